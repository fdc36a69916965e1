#pragma once

#include "core/conegeometry.h"

#include <QRectF>
#include <QString>

/// How bright the cone's cross-section is at distance r from its axis; peak 1.
///
/// The computation weighs every region by its light, μ(g) = ∫∫_g I(|p|) dp. Under the uniform
/// profile that is the plain area, which keeps the plane model as it always was.
class LightProfile
{
public:
    enum class Shape { Uniform, Annulus, Gauss };

    /// Uniform.
    LightProfile();
    static LightProfile uniform();
    /// 1 for inner ≤ r ≤ outer, else 0; 0 ≤ inner < outer.
    static LightProfile annulus(double inner = ConeGeometry::ringInner,
                                double outer = ConeGeometry::ringOuter);
    /// exp(−(r − radius)² / 2σ²) with σ = fwhm / (2 √(2 ln 2)); radius ≥ 0, fwhm > 0.
    static LightProfile gauss(double radius = ConeGeometry::ringRadius,
                              double fwhm = ConeGeometry::ringWidth);

    Shape shape() const { return m_shape; }
    bool isUniform() const { return m_shape == Shape::Uniform; }
    /// The annulus's edges; NaN for the other shapes.
    double inner() const;
    double outer() const;
    /// The Gaussian ring's radius and full width at half maximum; NaN for the other shapes.
    double radius() const;
    double fwhm() const;
    /// σ of the Gaussian ring; NaN for the other shapes.
    double sigma() const;

    /// I(r).
    double intensity(double r) const;

    /// μ(rect) to a relative 1e-12; exactly width × height under the uniform profile, 0 for an
    /// empty rectangle.
    double light(const QRectF &rect) const;

    /// "uniform", "annulus:185:215", "gauss:200:30", each number in its shortest exact form.
    QString text() const;

    bool operator==(const LightProfile &other) const;
    bool operator!=(const LightProfile &other) const { return !(*this == other); }

private:
    LightProfile(Shape shape, double a, double b);

    Shape m_shape = Shape::Uniform;
    /// inner and outer, or radius and fwhm.
    double m_a = 0, m_b = 0;
    /// σ of the Gaussian.
    double m_sigma = 0;
};
