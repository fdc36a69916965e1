#pragma once

#include "core/lightprofile.h"

#include <QRectF>

/// The light of one rectangle under a ring profile, μ = ∫∫ I(|p|) dp, to a relative 1e-12 however
/// small, thin or far from the axis the rectangle is; 0 for an empty rectangle.
class RingIntegral
{
public:
    static double light(const LightProfile::Annulus &ring, const QRectF &rect);
    static double light(const LightProfile::Gauss &ring, const QRectF &rect);
};
