#pragma once

#include "core/lightprofile.h"

#include <QRectF>

#include <array>
#include <optional>

/// The exact derivatives of K with respect to the detectors' centres and the cone's axis.
///
/// K is a formula in the light of the eleven regions the four areas cut the common region into,
/// and each region is a rectangle whose edges are detectors' edges. A region's light changes with
/// one of its edges at the rate of the light along that edge (LineLight), so the chain rule
/// through the formula gives every derivative as accurately as the light itself, with no step.
///
/// Where edges coincide, or a region is about to appear, K has a kink: each derivative is then
/// the mean of the two one-sided ones. Both sides are carried through the formula at once, as
/// directional derivatives along +e and −e, in which a maximum of equal edges follows the faster
/// one and a region that only touches grows only where its width does.
class KFactorGradient
{
public:
    /// The coordinates, in the order of the result.
    enum Coordinate { AtX, AtY, ArX, ArY, BtX, BtY, BrX, BrY, AxisX, AxisY, Count };

    using Derivatives = std::array<double, Count>;

    /// ∂K/∂ each coordinate, for the detectors' scene rectangles (top-left corner and size). A
    /// detector's centre moves its rectangle; the axis at c from the scene's centre is the same
    /// as all four detectors moved by −c. Empty when the placement has no K (a verdict other
    /// than ok).
    static std::optional<Derivatives> compute(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                              const QRectF &br,
                                              const LightProfile &light = LightProfile());
};
