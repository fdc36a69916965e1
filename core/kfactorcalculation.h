#pragma once

#include "core/lightprofile.h"

#include <QRectF>
#include <QString>

#include <limits>

/// The K-factor of one detector placement: from the four active areas the overlap shares, the
/// beam-splitter scaling factors, the joint probabilities and K, with the checks that decide
/// whether the placement is one the model can handle. Pure arithmetic, no state.
///
/// Every region counts with its light under a LightProfile; under the uniform profile (the
/// default) that is its plain area, the plane model.
class KFactorCalculation
{
public:
    /// The first check that failed, or Ok. The checks run in the order of the enumerators.
    enum class Verdict {
        Ok,
        NoLight,        ///< under a ring: the common region has area but no light
        AreasDiffer,    ///< |TA - TB| > bound
        AliceNoOverlap, ///< Uatar = 0 and |Uat - Uar| > bound
        BobNoOverlap,   ///< Ubtbr = 0 and |Ubt - Ubr| > bound
        AliceScaling,   ///< Uatar != 0 and sA outside [0, 1]
        BobScaling,     ///< Ubtbr != 0 and sB outside [0, 1]
        SumNotOne,      ///< |S - 1| > tolerance or S is not a number
        KOutOfRange     ///< |K| > 1
    };
    // The plane model's bound is max(1e-8, 1e-12 TA) and its tolerance 1e-8; under a ring profile
    // the bound is 1e-9 TA and the tolerance 1e-9, an overlap with light of at most 1e-12 TA is
    // none, and a scaling factor within 1e-9 of [0, 1] is taken as that end.

    /// Everything one run yields. Values a failed check kept from being computed stay NaN.
    struct Result
    {
        static constexpr double none = std::numeric_limits<double>::quiet_NaN();

        /// Shares of the common region (at ∪ ar) ∩ (bt' ∪ br'): Uat / TA, Uar / TA, Uatar / TA.
        double uat = none, uar = none, uatar = none;
        /// Ubt / TB, Ubr / TB, Ubtbr / TB.
        double ubt = none, ubr = none, ubtbr = none;
        /// The common region's measure as Alice's (Uat + Uar) + Uatar and Bob's coverage add it
        /// up: its area under the uniform profile, its light under a ring. Every U above is a
        /// measure of the same kind.
        double ta = none, tb = none;
        /// sA = (TA / 2 - Uat) / Uatar, the share of Alice's doubly covered area counted as
        /// transmitted, so that Uat + sA Uatar = TA / 2; cA = 1 - sA. Both 0 when Uatar = 0.
        double sA = none, cA = none;
        /// sB = (TB / 2 - Ubt) / Ubtbr, cB = 1 - sB; both 0 when Ubtbr = 0.
        double sB = none, cB = none;
        /// Joint probabilities, first digit Alice's bit, second Bob's, all divided by TA.
        double p00 = none, p01 = none, p10 = none, p11 = none;
        /// K = (((P00 + P11) - P01) - P10) / S with S = P00 + P01 + P10 + P11.
        double k = none;
        Verdict verdict = Verdict::Ok;
        /// The common region's plain area, added up as TA is; equal to TA under the uniform
        /// profile. Last, so that brace-initialised results keep their order.
        double area = none;
        /// Under a ring, with AliceNoOverlap or BobNoOverlap: the side's detectors do overlap in
        /// the common region, but no light falls there.
        bool unlitOverlap = false;

        /// True when the run got as far as the joint probabilities (checks 1 to 5 passed).
        bool jointComputed() const
        {
            return verdict == Verdict::Ok || verdict == Verdict::SumNotOne
                   || verdict == Verdict::KOutOfRange;
        }
    };

    /// Runs the computation on the detectors' scene rectangles (top-left corner and size), every
    /// region measured by its light under `light`.
    static Result compute(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                          const LightProfile &light = LightProfile());

    /// How compute() measures the regions under a ring: by integrals along their edges, each piece
    /// of an edge shared by several regions worked out once (PlacementLight), or one rectangle at
    /// a time by LightProfile::light(), the slower way the shared one is held against. The two
    /// agree to a relative 2.5e-13 in every light.
    enum class Measuring { SharedEdges, ByRectangle };
    static Result compute(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                          const LightProfile &light, Measuring measuring);

    /// Runs the computation for pairs whose partners scatter by pairSpread ≥ 0 (PairWeight's σ,
    /// in scene units): every region's light becomes the weight of its Alice side and its Bob
    /// side, and the checks compare relatively, as under a ring. 0 is compute() without it,
    /// to the last bit.
    static Result compute(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                          const LightProfile &light, double pairSpread);

    /// The percent text of v: floor(v × 10000 + 0.5) / 100 with two decimals and a point,
    /// whatever the locale, followed by "%". A v that is not a number gives "0.00%".
    static QString prozent(double v);

    /// The program's own message for a failed check, in the current language; empty for Ok.
    static QString message(Verdict verdict);
    /// The same for a result: under a ring the no-overlap messages tell an overlap without light
    /// from none.
    static QString message(const Result &result);

    /// Bob's area carried to Alice's plane: (x, y, w, h) becomes (-(x + w), -(y + h), w, h), the
    /// point reflection through the cone's axis.
    static QRectF mirrored(const QRectF &r);

    /// The common part of a and b; (0, 0, 0, 0) when either is empty, when they only touch, or
    /// when the overlap is thinner than 1e-9 of the smaller of the two widths or heights: edges
    /// that meet in exact arithmetic may differ in the last bit in floating point.
    static QRectF intersection(const QRectF &a, const QRectF &b);

private:
    static Result run(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                      const LightProfile &light, Measuring measuring, double pairSpread);
};
