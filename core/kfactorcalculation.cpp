#include "core/kfactorcalculation.h"

#include "core/fuzzycompare.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// Tolerance of the consistency checks, in area units and as a plain number alike.
constexpr double tolerance = 1e-8;

double area(const QRectF &r)
{
    return r.width() * r.height();
}

/// One side's beam splitter: s = (T / 2 - transmittedOnly) / both, the share of the doubly
/// covered area counted as transmitted, and c = 1 - s; both 0 when nothing is covered twice.
/// False when no share in [0, 1] brings the side to 50/50; s then holds the share found.
bool scalingFactor(double total, double transmittedOnly, double both, double &s, double &c)
{
    if (both == 0) {
        s = 0;
        c = 0;
        return true;
    }
    s = (total * 0.5 - transmittedOnly) / both;
    if (s < 0 || s > 1)
        return false;
    c = 1 - s;
    return true;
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
    // Rectangles that only touch along an edge or at a corner have nothing in common.
    if (right <= left || bottom <= top)
        return QRectF(0, 0, 0, 0);
    return QRectF(left, top, right - left, bottom - top);
}

KFactorCalculation::Result KFactorCalculation::compute(const QRectF &at, const QRectF &ar,
                                                       const QRectF &bt, const QRectF &br)
{
    Result r;

    // A photon meeting Alice's plane at a point meets Bob's at its reflection through the axis,
    // so Bob's areas are compared with Alice's after that reflection.
    const QRectF btm = mirrored(bt);
    const QRectF brm = mirrored(br);

    const QRectF i1 = intersection(at, btm);
    const QRectF i2 = intersection(ar, btm);
    const QRectF i3 = intersection(at, brm);
    const QRectF i4 = intersection(ar, brm);
    const QRectF i5 = intersection(at, ar);
    const QRectF i6 = intersection(i5, btm);
    const QRectF i7 = intersection(i5, brm);
    const QRectF i8 = intersection(btm, brm);
    const QRectF i9 = intersection(i8, at);
    const QRectF i10 = intersection(i8, ar);
    const QRectF i11 = intersection(i5, i8);
    const double q = area(i11);

    // Pieces covered by exactly three of the four areas: the triple intersection minus the
    // fourfold one, and exactly 0 when the two coincide so that no rounding residue survives.
    const double pAtArBt = fuzzyEqual(i6, i11) ? 0.0 : area(i6) - q;
    const double pAtArBr = fuzzyEqual(i7, i11) ? 0.0 : area(i7) - q;
    const double pArBtBr = fuzzyEqual(i10, i11) ? 0.0 : area(i10) - q;
    const double pAtBtBr = fuzzyEqual(i9, i11) ? 0.0 : area(i9) - q;

    // Pieces covered by exactly one of Alice's and one of Bob's areas.
    const double pAtBt =
        fuzzyEqual(i1, i6) && fuzzyEqual(i1, i9) ? 0.0 : area(i1) - ((pAtArBt + pAtBtBr) + q);
    const double pArBt =
        fuzzyEqual(i2, i6) && fuzzyEqual(i2, i10) ? 0.0 : area(i2) - ((pAtArBt + pArBtBr) + q);
    const double pAtBr =
        fuzzyEqual(i3, i7) && fuzzyEqual(i3, i9) ? 0.0 : area(i3) - ((pAtArBr + pAtBtBr) + q);
    const double pArBr =
        fuzzyEqual(i4, i7) && fuzzyEqual(i4, i10) ? 0.0 : area(i4) - ((pAtArBr + pArBtBr) + q);

    const double uat = (pAtBt + pAtBr) + pAtBtBr;
    const double uar = (pArBt + pArBr) + pArBtBr;
    const double uatar = (pAtArBt + pAtArBr) + q;
    const double ubt = (pAtBt + pArBt) + pAtArBt;
    const double ubr = (pAtBr + pArBr) + pAtArBr;
    const double ubtbr = (pAtBtBr + pArBtBr) + q;
    const double ta = (uat + uar) + uatar;
    const double tb = (ubt + ubr) + ubtbr;

    r.uat = uat / ta;
    r.uar = uar / ta;
    r.uatar = uatar / ta;
    r.ubt = ubt / tb;
    r.ubr = ubr / tb;
    r.ubtbr = ubtbr / tb;
    r.ta = ta;
    r.tb = tb;

    // Both totals are the same area; only rounding of the different sums tells them apart.
    if (std::abs(ta - tb) > tolerance) {
        r.verdict = Verdict::AreasDiffer;
        return r;
    }
    if (uatar == 0 && std::abs(uat - uar) > tolerance) {
        r.verdict = Verdict::AliceNoOverlap;
        return r;
    }
    if (ubtbr == 0 && std::abs(ubt - ubr) > tolerance) {
        r.verdict = Verdict::BobNoOverlap;
        return r;
    }

    if (!scalingFactor(ta, uat, uatar, r.sA, r.cA)) {
        r.verdict = Verdict::AliceScaling;
        return r;
    }
    if (!scalingFactor(tb, ubt, ubtbr, r.sB, r.cB)) {
        r.verdict = Verdict::BobScaling;
        return r;
    }

    const double sA = r.sA, cA = r.cA, sB = r.sB, cB = r.cB;
    r.p00 = (pAtBt + pAtArBt * sA + pAtBtBr * sB + q * sA * sB) / ta;
    r.p01 = (pAtBr + pAtArBr * sA + pAtBtBr * cB + q * sA * cB) / ta;
    r.p10 = (pArBt + pAtArBt * cA + pArBtBr * sB + q * cA * sB) / ta;
    r.p11 = (pArBr + pAtArBr * cA + pArBtBr * cB + q * cA * cB) / ta;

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
