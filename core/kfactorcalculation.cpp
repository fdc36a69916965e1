#include "core/kfactorcalculation.h"

#include "core/fuzzycompare.h"
#include "core/pairweight.h"
#include "core/placementlight.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
// The plane model's tolerance of the consistency checks, in area units and as a plain number
// alike. Areas compare within max(planeTolerance, planeRelativeBound TA): one rounding step of
// large totals exceeds any fixed bound.
constexpr double planeTolerance = 1e-8;
constexpr double planeRelativeBound = 1e-12;
// Under a ring profile every comparison is relative to the common region's light.
constexpr double ringTolerance = 1e-9;
// Under a ring, an overlap whose light is at most this share of the common region's is none, and
// a scaling factor this close to 0 or 1 outside [0, 1] is that end: light even over the detectors
// then gives the plane model's verdicts, which rounding alone would otherwise flip.
constexpr double unlitOverlap = 1e-12;
constexpr double scalingSlack = 1e-9;
// An overlap thinner than this share of the smaller width or height is none.
constexpr double thinOverlap = 1e-9;

/// One side's beam splitter: s = (T / 2 - transmittedOnly) / both, the share of the doubly
/// covered area counted as transmitted, and c = 1 - s; both 0 when nothing is covered twice
/// (`none`). A share within `slack` of [0, 1] is taken as that end. False when no share in
/// [0, 1] brings the side to 50/50; s then holds the share found.
bool scalingFactor(double total, double transmittedOnly, double both, bool none, double slack,
                   double &s, double &c)
{
    if (none) {
        s = 0;
        c = 0;
        return true;
    }
    s = (total * 0.5 - transmittedOnly) / both;
    if (s < 0 && s >= -slack)
        s = 0;
    else if (s > 1 && s <= 1 + slack)
        s = 1;
    if (s < 0 || s > 1)
        return false;
    c = 1 - s;
    return true;
}

/// The eleven intersections the computation works with, I1 to I11 as i[0] to i[10].
using Intersections = std::array<QRectF, 11>;

/// The common region cut into the pieces covered by one set of areas each, and the coverage
/// sums built from them, all measured by one measure.
struct Pieces
{
    // Every field is set by the constructor.
    double q;
    double atArBt, atArBr, arBtBr, atBtBr;
    double atBt, arBt, atBr, arBr;
    double uat, uar, uatar, ubt, ubr, ubtbr;
    double ta, tb;

    template <class Measure>
    Pieces(const Intersections &i, Measure &&measure)
        : Pieces(
            ByIndex{}, [&i, &measure](int k) { return measure(i[k]); },
            [&i](int k, int l) { return fuzzyEqual(i[k], i[l]); })
    {}

    /// Measures and compares the intersections by their index, 0 for I1 to 10 for I11; same(k, l)
    /// tells that the two have surely equal measures.
    struct ByIndex
    {
    };
    template <class Measure, class Same> Pieces(ByIndex, Measure &&measure, Same &&same)
    {
        const int i1 = 0, i2 = 1, i3 = 2, i4 = 3, i6 = 5, i7 = 6, i9 = 8, i10 = 9, i11 = 10;
        q = measure(i11);

        // A piece is never negative; rounding alone can make a difference of nearly equal
        // measures so.
        const auto piece = [](double v) { return std::max(0.0, v); };

        // Pieces covered by exactly three of the four areas: the triple intersection minus the
        // fourfold one, and exactly 0 when the two coincide so that no rounding residue
        // survives.
        atArBt = same(i6, i11) ? 0.0 : piece(measure(i6) - q);
        atArBr = same(i7, i11) ? 0.0 : piece(measure(i7) - q);
        arBtBr = same(i10, i11) ? 0.0 : piece(measure(i10) - q);
        atBtBr = same(i9, i11) ? 0.0 : piece(measure(i9) - q);

        // Pieces covered by exactly one of Alice's and one of Bob's areas.
        atBt = same(i1, i6) && same(i1, i9) ? 0.0 : piece(measure(i1) - ((atArBt + atBtBr) + q));
        arBt = same(i2, i6) && same(i2, i10) ? 0.0 : piece(measure(i2) - ((atArBt + arBtBr) + q));
        atBr = same(i3, i7) && same(i3, i9) ? 0.0 : piece(measure(i3) - ((atArBr + atBtBr) + q));
        arBr = same(i4, i7) && same(i4, i10) ? 0.0 : piece(measure(i4) - ((atArBr + arBtBr) + q));

        uat = (atBt + atBr) + atBtBr;
        uar = (arBt + arBr) + arBtBr;
        uatar = (atArBt + atArBr) + q;
        ubt = (atBt + arBt) + atArBt;
        ubr = (atBr + arBr) + atArBr;
        ubtbr = (atBtBr + arBtBr) + q;
        ta = (uat + uar) + uatar;
        tb = (ubt + ubr) + ubtbr;
    }
};

double area(const QRectF &r)
{
    return r.width() * r.height();
}

} // namespace

QRectF KFactorCalculation::mirrored(const QRectF &r)
{
    return QRectF(-(r.x() + r.width()), -(r.y() + r.height()), r.width(), r.height());
}

QRectF KFactorCalculation::intersection(const QRectF &a, const QRectF &b)
{
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return QRectF(0, 0, 0, 0);
    const double left = std::max(a.x(), b.x());
    const double top = std::max(a.y(), b.y());
    const double right = std::min(a.x() + a.width(), b.x() + b.width());
    const double bottom = std::min(a.y() + a.height(), b.y() + b.height());
    // Rectangles that only touch along an edge or at a corner have nothing in common, nor have
    // those whose edges meet in exact arithmetic but differ in the last bits.
    if (right - left < thinOverlap * std::min(a.width(), b.width())
        || bottom - top < thinOverlap * std::min(a.height(), b.height()))
        return QRectF(0, 0, 0, 0);
    return QRectF(left, top, right - left, bottom - top);
}

KFactorCalculation::Result KFactorCalculation::compute(const QRectF &at, const QRectF &ar,
                                                       const QRectF &bt, const QRectF &br,
                                                       const LightProfile &light)
{
    return compute(at, ar, bt, br, light, Measuring::SharedEdges);
}

KFactorCalculation::Result KFactorCalculation::compute(const QRectF &at, const QRectF &ar,
                                                       const QRectF &bt, const QRectF &br,
                                                       const LightProfile &light, double pairSpread)
{
    Q_ASSERT(pairSpread >= 0);
    return run(at, ar, bt, br, light, Measuring::SharedEdges, pairSpread);
}

KFactorCalculation::Result KFactorCalculation::compute(const QRectF &at, const QRectF &ar,
                                                       const QRectF &bt, const QRectF &br,
                                                       const LightProfile &light,
                                                       Measuring measuring)
{
    return run(at, ar, bt, br, light, measuring, 0);
}

KFactorCalculation::Result KFactorCalculation::run(const QRectF &at, const QRectF &ar,
                                                   const QRectF &bt, const QRectF &br,
                                                   const LightProfile &light, Measuring measuring,
                                                   double pairSpread)
{
    Result r;

    // A photon meeting Alice's plane at a point meets Bob's at its reflection through the axis,
    // so Bob's areas are compared with Alice's after that reflection.
    const QRectF btm = mirrored(bt);
    const QRectF brm = mirrored(br);

    const QRectF i5 = intersection(at, ar);
    const QRectF i8 = intersection(btm, brm);
    const Intersections i{intersection(at, btm),
                          intersection(ar, btm),
                          intersection(at, brm),
                          intersection(ar, brm),
                          i5,
                          intersection(i5, btm),
                          intersection(i5, brm),
                          i8,
                          intersection(i8, at),
                          intersection(i8, ar),
                          intersection(i5, i8)};

    // The plane model is the uniform profile's light; it takes the same path.
    const Pieces plain(i, [](const QRectF &r) { return area(r); });
    const bool plane = light.isUniform() && pairSpread == 0;
    std::optional<Pieces> lit;
    if (pairSpread > 0) {
        // Each intersection becomes the weight of its Alice side and its Bob side, Bob's not
        // reflected: the pairs' density holds the reflection. I5 and I8 are never measured.
        const QRectF atAr = intersection(at, ar), btBr = intersection(bt, br);
        const std::array<QRectF, 11> alice{at,   ar,       at, ar, QRectF(), atAr,
                                           atAr, QRectF(), at, ar, atAr};
        const std::array<QRectF, 11> bob{bt, bt,       br,   br,   QRectF(), bt,
                                         br, QRectF(), btBr, btBr, btBr};
        const PairWeight weight(light, pairSpread);
        std::array<double, 11> weights;
        weights.fill(Result::none);
        lit.emplace(
            Pieces::ByIndex{},
            [&](int k) {
                if (std::isnan(weights[k]))
                    weights[k] = weight.weight(alice[k], bob[k]);
                return weights[k];
            },
            [&](int k, int l) {
                return fuzzyEqual(alice[k], alice[l]) && fuzzyEqual(bob[k], bob[l]);
            });
    } else if (!plane) {
        // The rectangles Pieces measures: every intersection but I5 and I8.
        const QRectF measured[] = {i[0], i[1], i[2], i[3], i[5], i[6], i[8], i[9], i[10]};
        lit.emplace(i, PlacementLight(light, {at, ar, btm, brm}, measured, 9,
                                      measuring == Measuring::SharedEdges));
    }
    const Pieces &p = plane ? plain : *lit;
    const double ta = p.ta, tb = p.tb;

    r.ta = ta;
    r.tb = tb;
    r.area = plain.ta;

    // A common region with area but no light: under a ring every share would be 0 / 0.
    if (!plane && plain.ta > 0 && !(ta > 0) && !(tb > 0)) {
        r.uat = r.uar = r.uatar = r.ubt = r.ubr = r.ubtbr = 0;
        r.verdict = Verdict::NoLight;
        return r;
    }

    r.uat = p.uat / ta;
    r.uar = p.uar / ta;
    r.uatar = p.uatar / ta;
    r.ubt = p.ubt / tb;
    r.ubr = p.ubr / tb;
    r.ubtbr = p.ubtbr / tb;

    const double bound =
        plane ? std::max(planeTolerance, planeRelativeBound * ta) : ringTolerance * ta;
    const double tolerance = plane ? planeTolerance : ringTolerance;
    // The plane model asks for exact zeros and bounds.
    const double overlapFloor = plane ? 0 : unlitOverlap * ta;
    const double slack = plane ? 0 : scalingSlack;
    const bool aliceNone = p.uatar <= overlapFloor, bobNone = p.ubtbr <= overlapFloor;

    // Both totals are the same measure; only rounding of the different sums tells them apart.
    if (std::abs(ta - tb) > bound) {
        r.verdict = Verdict::AreasDiffer;
        return r;
    }
    if (aliceNone && std::abs(p.uat - p.uar) > bound) {
        r.verdict = Verdict::AliceNoOverlap;
        r.unlitOverlap = plain.uatar > 0;
        return r;
    }
    if (bobNone && std::abs(p.ubt - p.ubr) > bound) {
        r.verdict = Verdict::BobNoOverlap;
        r.unlitOverlap = plain.ubtbr > 0;
        return r;
    }

    if (!scalingFactor(ta, p.uat, p.uatar, aliceNone, slack, r.sA, r.cA)) {
        r.verdict = Verdict::AliceScaling;
        return r;
    }
    if (!scalingFactor(tb, p.ubt, p.ubtbr, bobNone, slack, r.sB, r.cB)) {
        r.verdict = Verdict::BobScaling;
        return r;
    }

    const double sA = r.sA, cA = r.cA, sB = r.sB, cB = r.cB;
    r.p00 = (p.atBt + p.atArBt * sA + p.atBtBr * sB + p.q * sA * sB) / ta;
    r.p01 = (p.atBr + p.atArBr * sA + p.atBtBr * cB + p.q * sA * cB) / ta;
    r.p10 = (p.arBt + p.atArBt * cA + p.arBtBr * sB + p.q * cA * sB) / ta;
    r.p11 = (p.arBr + p.atArBr * cA + p.arBtBr * cB + p.q * cA * cB) / ta;

    const double s = r.p00 + r.p01 + r.p10 + r.p11;
    if (std::abs(s - 1) > tolerance || std::isnan(s)) {
        r.verdict = Verdict::SumNotOne;
        return r;
    }
    r.k = (((r.p00 + r.p11) - r.p01) - r.p10) / s;
    if (std::abs(r.k) > 1)
        r.verdict = Verdict::KOutOfRange;
    return r;
}

QString KFactorCalculation::prozent(double v)
{
    if (std::isnan(v))
        return QStringLiteral("0.00%");
    // Halves go towards positive infinity: 2.5 gives 3, -2.5 gives -2.
    const double n = std::floor(v * 10000 + 0.5);
    // QString::number always writes a point, whatever the user's locale.
    return QString::number(n / 100, 'f', 2) + QLatin1Char('%');
}

namespace {
// Shorter wordings of the two no-overlap messages. No check sends them; they stay in the catalogue
// for translators, and marking them here keeps lupdate from dropping them.
[[maybe_unused]] constexpr const char *unsentMessages[] = {
    QT_TRANSLATE_NOOP("Kegel", "Strahlteilerverhältnis bei Alice nicht einstellbar"),
    QT_TRANSLATE_NOOP("Kegel", "Strahlteilerverhältnis bei Bob nicht einstellbar"),
};
} // namespace

// Written out one by one so that lupdate finds every message. They belong to the cone view's
// context, which shows them.
QString KFactorCalculation::message(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Ok:
        break;
    case Verdict::NoLight:
        return QCoreApplication::translate("Kegel", "Kein Licht im gemeinsamen Bereich");
    case Verdict::AreasDiffer:
        return QCoreApplication::translate("Kegel",
                                           "Überdeckungs Flächen sind unterschiedlich groß");
    case Verdict::AliceNoOverlap:
        return QCoreApplication::translate(
            "Kegel", "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)");
    case Verdict::BobNoOverlap:
        return QCoreApplication::translate(
            "Kegel", "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)");
    case Verdict::AliceScaling:
        return QCoreApplication::translate(
            "Kegel", "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches");
    case Verdict::BobScaling:
        return QCoreApplication::translate(
            "Kegel", "Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches");
    case Verdict::SumNotOne:
        return QCoreApplication::translate("Kegel", "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins");
    case Verdict::KOutOfRange:
        return QCoreApplication::translate("Kegel", "K-Faktor außderhalb [-1;1]");
    }
    return QString();
}

QString KFactorCalculation::message(const Result &result)
{
    if (result.unlitOverlap && result.verdict == Verdict::AliceNoOverlap)
        return QCoreApplication::translate(
            "Kegel", "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)");
    if (result.unlitOverlap && result.verdict == Verdict::BobNoOverlap)
        return QCoreApplication::translate(
            "Kegel", "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)");
    return message(result.verdict);
}
