#pragma once

#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTest>

#include <limits>

/// A placement of the four detectors with its results worked out by hand, shared by the tests of
/// the computation and of the cone view that sends its texts.
struct PlacementCase
{
    const char *name;
    QPointF centre[4]; ///< at, ar, bt, br
    qreal side;        ///< all four detectors are squares of this side
    QStringList shares;
    QStringList joint; ///< as sent before the last checks; empty when an earlier check failed
    QString k;         ///< empty unless every check passed
    KFactorCalculation::Verdict verdict;
    double sA, sB; ///< NaN where a check ended the run before the factor

    QList<QPointF> centres() const { return {centre[0], centre[1], centre[2], centre[3]}; }

    /// The four active areas, as the detector items report them.
    QList<QRectF> areas() const
    {
        QList<QRectF> list;
        for (const QPointF &c : centre)
            list << areaAroundCentre(c, QSizeF(side, side));
        return list;
    }
};
Q_DECLARE_METATYPE(PlacementCase)

inline QList<PlacementCase> placementCases()
{
    using V = KFactorCalculation::Verdict;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const QString p0 = QStringLiteral("0.00%");
    const QString p5 = QStringLiteral("50.00%");
    const QStringList halves{p5, p5, p0, p5, p5, p0};
    return {
        {"mirrored pairs",
         {{-100, 0}, {-100, 50}, {100, 0}, {100, -50}},
         30,
         halves,
         {p5, p0, p0, p5},
         QStringLiteral("100.00%"),
         V::Ok,
         0,
         0},
        {"crossed pairs",
         {{-100, 0}, {-100, 50}, {100, -50}, {100, 0}},
         30,
         halves,
         {p0, p5, p5, p0},
         QStringLiteral("-100.00%"),
         V::Ok,
         0,
         0},
        {"each side's detectors overlapping",
         {{-100, 0}, {-100, 20}, {100, 0}, {100, -20}},
         30,
         {"40.00%", "40.00%", "20.00%", "40.00%", "40.00%", "20.00%"},
         {"45.00%", "5.00%", "5.00%", "45.00%"},
         QStringLiteral("80.00%"),
         V::Ok,
         0.5,
         0.5},
        {"touching detectors do not overlap",
         {{-100, 0}, {-100, 30}, {100, 0}, {100, -30}},
         30,
         halves,
         {p5, p0, p0, p5},
         QStringLiteral("100.00%"),
         V::Ok,
         0,
         0},
        {"no common region",
         {{-100, 0}, {-100, 50}, {100, 100}, {100, 150}},
         30,
         {p0, p0, p0, p0, p0, p0},
         {p0, p0, p0, p0},
         QString(),
         V::SumNotOne,
         0,
         0},
        {"Bob's detectors apart",
         {{-100, 0}, {-90, 0}, {100, 0}, {130, 0}},
         30,
         {"33.33%", p0, "66.67%", "100.00%", p0, p0},
         {},
         QString(),
         V::BobNoOverlap,
         none,
         none},
        {"Alice's transmitted area more than half",
         {{-100, 0}, {-100, 20}, {100, 0}, {100, 0}},
         30,
         {"66.67%", p0, "33.33%", p0, p0, "100.00%"},
         {},
         QString(),
         V::AliceScaling,
         -0.5,
         none},
        {"Bob's transmitted area more than half",
         {{-100, 0}, {-100, 0}, {100, 0}, {100, -20}},
         30,
         {p0, p0, "100.00%", "66.67%", p0, "33.33%"},
         {},
         QString(),
         V::BobScaling,
         0.5,
         -0.5},
        // Alice's transmitted-only area is exactly half: all of her overlap counts as reflected.
        {"Alice's factor at its bound 0",
         {{-100, 0}, {-100, 15}, {100, 0}, {100, 0}},
         30,
         {p5, p0, p5, p0, p0, "100.00%"},
         {"25.00%", "25.00%", "25.00%", "25.00%"},
         QStringLiteral("0.00%"),
         V::Ok,
         0,
         0.5},
        // Bob's areas are reflected through the axis whatever their side.
        {"side 20, mirrored pairs",
         {{-100, 0}, {-100, 20}, {100, 0}, {100, -20}},
         20,
         halves,
         {p5, p0, p0, p5},
         QStringLiteral("100.00%"),
         V::Ok,
         0,
         0},
        {"side 40, each side's detectors overlapping",
         {{-100, 0}, {-100, 10}, {100, 0}, {100, -10}},
         40,
         {"20.00%", "20.00%", "60.00%", "20.00%", "20.00%", "60.00%"},
         {"35.00%", "15.00%", "15.00%", "35.00%"},
         QStringLiteral("40.00%"),
         V::Ok,
         0.5,
         0.5},
        {"side 40, Bob's transmitted covering Alice's whole",
         {{-100, 0}, {-100, 60}, {100, 0}, {100, -60}},
         40,
         halves,
         {p5, p0, p0, p5},
         QStringLiteral("100.00%"),
         V::Ok,
         0,
         0},
        // Fractional centres: the two totals are sums of the same pieces in another order and
        // differ in the last bits; the user still gets a K-factor. Worked out with exact
        // fractions over the cells the sixteen edges cut.
        {"fractional centres, totals apart in the last bits",
         {{-93.7449, 4.645}, {-91.1987, 24.8549}, {103.8383, -4.6975}, {103.038, -20.1287}},
         30,
         {"48.37%", "31.63%", "20.00%", "34.56%", "32.84%", "32.61%"},
         {"41.63%", "8.37%", "8.37%", "41.63%"},
         QStringLiteral("66.54%"),
         V::Ok,
         0.08159582403428912,
         0.4736410977536013},
        {"side 40, Bob's transmitted moved by (10, 10)",
         {{-100, 0}, {-100, 60}, {110, 10}, {100, -60}},
         40,
         {"36.00%", "64.00%", p0, "36.00%", "64.00%", p0},
         {},
         QString(),
         V::AliceNoOverlap,
         none,
         none},
    };
}

/// Adds the data column "placement" and one row per case, named after it.
inline void addPlacementRows()
{
    QTest::addColumn<PlacementCase>("placement");
    for (const PlacementCase &c : placementCases())
        QTest::newRow(c.name) << c;
}
