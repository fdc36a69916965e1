#pragma once

/// The cone's cross-section in scene units, the axis at the origin: the square the view shows, the
/// ring it draws, the light's default profiles and the square the uniform light's photons land in.
namespace ConeGeometry {

/// The scene runs from −sceneHalfSide to sceneHalfSide in x and in y.
constexpr double sceneHalfSide = 400;

/// The ring as drawn: a band of width ringWidth around the circle of radius ringRadius, from
/// ringInner to ringOuter. The annulus's default edges and the Gaussian ring's default radius and
/// full width at half maximum are these numbers.
constexpr double ringRadius = 200;
constexpr double ringWidth = 30;
constexpr double ringInner = ringRadius - ringWidth / 2;
constexpr double ringOuter = ringRadius + ringWidth / 2;

} // namespace ConeGeometry
