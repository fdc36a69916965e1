#pragma once

#include "core/lightprofile.h"

#include <QRectF>

#include <array>

/// The light of the regions of one placement, each region a rectangle whose edges lie on the edges
/// of the placement's four areas (Bob's reflected), with the work shared between the regions.
///
/// By Green's theorem a region's light is the sum of integrals along its four edges, and the
/// regions' edges are runs of pieces of at most eight vertical and eight horizontal lines. Each
/// piece is integrated once, however many regions it bounds. Every region's sum carries a bound
/// on its difference from LightProfile::light(); a region whose bound exceeds 2.5e-13 of its
/// light (a sliver, a region by the axis, one far out on the Gaussian's flank) takes
/// LightProfile::light() instead, as does every region under the uniform profile.
class PlacementLight
{
public:
    /// The lines are the edges of the four areas; regions are the rectangles whose light will be
    /// asked for, at most maxRegions of them. light must outlive this object. Without share,
    /// every region takes LightProfile::light().
    PlacementLight(const LightProfile &light, const std::array<QRectF, 4> &areas,
                   const QRectF *regions, int count, bool share = true);

    /// μ(region) within a relative 2.5e-13 of LightProfile::light(region); 0 for an empty region.
    /// Each distinct region is worked out once; one not named to the constructor takes
    /// LightProfile::light().
    double operator()(const QRectF &region);

    /// How many distinct non-empty regions came from the shared edges so far, and how many from
    /// LightProfile::light().
    int sharedRegions() const { return m_shared; }
    int separateRegions() const { return m_separate; }

    static constexpr int maxLines = 8;
    static constexpr int maxRegions = 11;

    /// One piece of a line between two neighbouring ends of the regions' edges on it, oriented
    /// along increasing x or y: ∫ I(r) Δφ t dt, t the coordinate along the line, Δφ the angle
    /// from the reference direction; ∫ I dt; a bound on the first integral's error; and
    /// ∫ δ I Δφ t dt, δ the relative rounding of I, whose sum over a region's edges is ∫∫ δ I dA.
    struct Piece
    {
        double value, light, error, rounding;
    };

private:
    /// A region as indices of its edges' lines and the edges' offsets from them.
    struct Region
    {
        QRectF rect;
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        double dx0 = 0, dx1 = 0, dy0 = 0, dy1 = 0;
        bool onLines = false;
        bool done = false;
        double value = 0;
    };

    void findLines(const std::array<QRectF, 4> &areas);
    double shared(const Region &region, bool &ok);
    /// The sum of the pieces along the line from index from to index to, and their bounds.
    void run(bool vertical, int line, int from, int to, double sign, double &sum, double &lineLight,
             double &error, double &size, double &rounding);

    const LightProfile &m_light;
    /// False when the placement's common region comes too near the axis for one reference
    /// direction, or the light is uniform.
    bool m_enabled = false;
    /// The reference direction, a unit vector towards (m_cx, m_cy), the middle of the common
    /// region's box.
    double m_ux = 1, m_uy = 0, m_cx = 0, m_cy = 0;
    std::array<double, maxLines> m_xs{}, m_ys{};
    int m_xCount = 0, m_yCount = 0;
    /// Per line, the crossing lines' indices where some region's edge on it ends, as bits; a
    /// piece runs from one such index to the next.
    std::array<unsigned, maxLines> m_verticalEnds{}, m_horizontalEnds{};
    /// Each line's pieces by the index they start at, valid where the bit of m_*Done is set.
    std::array<std::array<Piece, maxLines>, maxLines> m_vertical, m_horizontal;
    std::array<unsigned, maxLines> m_verticalDone{}, m_horizontalDone{};

    std::array<Region, maxRegions> m_regions;
    int m_count = 0;
    int m_shared = 0, m_separate = 0;
};
