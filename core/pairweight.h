#pragma once

#include "core/lightprofile.h"

#include <QRectF>

#include <cmath>

/// The weight of photon pairs whose partners scatter. An ideal pair lands at (u, −u), u drawn
/// from the light profile; both photons then move by δ / 2 with δ ~ N(0, σ² I₂), so that the
/// pair's density over the two planes is I(|p1 − p2| / 2) φ_σ(p1 + p2).
///
/// weight(g, h) is the light of the pairs whose first photon lands in g and whose partner lands
/// in h, h on Bob's plane as it is, not reflected through the axis:
///
///     W(g, h) = ∫_g ∫_h I(|p1 − p2| / 2) φ_σ(p1 + p2) dp1 dp2.
///
/// As σ → 0 it tends to the light of g ∩ h reflected, so that the model goes over continuously
/// into the one without spread. W is bilinear in the two regions' indicators: the weight of
/// pieces cut from rectangles follows by inclusion and exclusion.
class PairWeight
{
public:
    /// σ ≥ 0; a debug build asserts it. light must outlive this object.
    PairWeight(const LightProfile &light, double sigma);

    double sigma() const { return m_sigma; }

    /// Whether σ is a spread the model takes: finite and at least 0. kfaktor-calc, the Python
    /// module and a pasted placement line all ask this.
    static bool spreadAllowed(double sigma) { return sigma >= 0 && std::isfinite(sigma); }

    /// W(g, h); 0 when either rectangle is empty. With σ = 0 the light of g ∩ h reflected.
    /// Under the uniform profile in closed form, to a relative 1e-9 or better; under a ring by
    /// quadrature over u, to a relative 1e-6.
    double weight(const QRectF &g, const QRectF &h) const;

    /// How far, in each coordinate, a photon of a pair may stray from its ideal point before the
    /// pairs beyond are below any share that counts: 4.5 σ, half of 9 σ of δ.
    double reach() const;

    /// ∫_{a0}^{a1} ∫_{b0}^{b1} φ_σ(x + y) dy dx, φ_σ the 1-D normal density, σ > 0: the uniform
    /// profile's weight along one axis.
    static double axisWeight(double a0, double a1, double b0, double b1, double sigma);

private:
    const LightProfile &m_light;
    double m_sigma;
};
