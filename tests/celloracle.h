#pragma once

#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"

#include <QRectF>

#include <array>
#include <limits>

/// The computation worked out another way, apart from the program's intersections: every edge
/// of the four areas, Bob's reflected through the origin, cuts the plane into cells that each lie
/// wholly inside or outside every area. A cell's measure, its area or its light, counts in long
/// double towards every quantity its set of covering areas belongs to, and the beam splitters
/// act cell by cell.
class CellOracle
{
public:
    using Verdict = KFactorCalculation::Verdict;

    /// The plane model: a cell counts by its area, and the checks compare within 1e-8, as the
    /// program does at the desktop's sizes.
    explicit CellOracle(const std::array<QRectF, 4> &areas);
    /// The weighted model: a cell counts by its light, and the checks compare relative to the
    /// common region's light. The light is accurate to about 1e-12, so the margin is wide.
    CellOracle(const std::array<QRectF, 4> &areas, const LightProfile &light);

    static constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

    /// Uat, Uar, Uatar, Ubt, Ubr, Ubtbr; the rest as far as the checks let the model come.
    std::array<double, 6> shares{notANumber, notANumber, notANumber,
                                 notANumber, notANumber, notANumber};
    double sA = notANumber, cA = notANumber, sB = notANumber, cB = notANumber;
    std::array<double, 4> p{notANumber, notANumber, notANumber, notANumber};
    double k = notANumber;
    Verdict verdict = Verdict::Ok;
    /// The placement lies so near a point where a check changes its outcome that rounding alone
    /// may tip the verdict either way.
    bool nearBoundary = false;

private:
    /// How far apart two measures may lie and still count as equal, and how near a check's
    /// boundary a placement must come to count as near it; in the measure's units (areas) and
    /// as plain numbers (shares, sums, K).
    struct Bounds
    {
        double equalAreas;
        double sum;
        double areaMargin;
        double margin;
    };

    /// The measure of every set of covering areas, the set as bits at = 1, ar = 2, bt = 4,
    /// br = 8; only sets with an area of each side, the common region, are measured.
    template <class Measure>
    static std::array<long double, 16> coverPerSet(const std::array<QRectF, 4> &areas,
                                                   Measure measure);
    void evaluate(const std::array<long double, 16> &cover, Bounds (*bounds)(double total));
};
