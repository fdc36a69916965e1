#pragma once

#include "core/lightprofile.h"

/// The light along a straight segment parallel to an axis of the scene: ∫ I(√(offset² + t²)) dt
/// over t from `from` to `to`, where |offset| is the segment's distance from the cone's axis.
///
/// A rectangle's light changes with one of its edges at the rate of the light along that edge,
/// so these are the exact derivatives of LightProfile::light(). Accurate to a relative 1e-13:
/// exactly the length under the uniform profile, in closed form under the annulus, and by graded
/// Gauss–Legendre rules under the Gaussian ring.
class LineLight
{
public:
    explicit LineLight(const LightProfile &light) : m_light(light) {}

    /// 0 when to ≤ from.
    double segment(double offset, double from, double to) const;

private:
    /// The part with 0 ≤ from < to, where r grows with t.
    double half(double offset, double from, double to) const;
    double gaussHalf(double offset, double from, double to) const;

    LightProfile m_light;
};
