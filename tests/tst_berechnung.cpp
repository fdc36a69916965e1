#include "tests/placementcase.h"
#include "view/detektor.h"
#include "view/kegel.h"
#include "view/randomsource.h"

#include <QtTest>

using Verdict = KFactorCalculation::Verdict;

namespace {

/// Every signal of the cone view in the order it arrives, as "name=text".
class SignalLog : public QObject
{
public:
    explicit SignalLog(Kegel *kegel)
    {
        const std::pair<const char *, void (Kegel::*)(QRectF)> rects[] = {{"posat", &Kegel::posat},
                                                                          {"posar", &Kegel::posar},
                                                                          {"posbt", &Kegel::posbt},
                                                                          {"posbr", &Kegel::posbr}};
        for (const auto &[name, signal] : rects) {
            const QString n = QLatin1String(name);
            connect(kegel, signal, this, [this, n](QRectF r) { entries << entry(n, r); });
        }
        const std::pair<const char *, void (Kegel::*)(QString)> texts[] = {
            {"uat", &Kegel::uat}, {"uar", &Kegel::uar},         {"uatar", &Kegel::uatar},
            {"ubt", &Kegel::ubt}, {"ubr", &Kegel::ubr},         {"ubtbr", &Kegel::ubtbr},
            {"enn", &Kegel::enn}, {"ene", &Kegel::ene},         {"een", &Kegel::een},
            {"eee", &Kegel::eee}, {"kfaktor", &Kegel::kfaktor}, {"fehler", &Kegel::fehler}};
        for (const auto &[name, signal] : texts) {
            const QString n = QLatin1String(name);
            connect(kegel, signal, this,
                    [this, n](const QString &text) { entries << n + QLatin1Char('=') + text; });
        }
    }

    static QString entry(const QString &name, const QRectF &r)
    {
        return QStringLiteral("%1=(%2, %3, %4, %5)")
            .arg(name)
            .arg(r.x(), 0, 'g', 17)
            .arg(r.y(), 0, 'g', 17)
            .arg(r.width(), 0, 'g', 17)
            .arg(r.height(), 0, 'g', 17);
    }

    QStringList entries;
};

QString message(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Ok:
        break;
    case Verdict::AreasDiffer:
        return QStringLiteral("Überdeckungs Flächen sind unterschiedlich groß");
    case Verdict::AliceNoOverlap:
        return QStringLiteral("Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)");
    case Verdict::BobNoOverlap:
        return QStringLiteral("Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)");
    case Verdict::AliceScaling:
        return QStringLiteral("Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches");
    case Verdict::BobScaling:
        return QStringLiteral("Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches");
    case Verdict::SumNotOne:
        return QStringLiteral("Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins");
    case Verdict::KOutOfRange:
        return QStringLiteral("K-Faktor außderhalb [-1;1]");
    }
    return QString();
}

/// What one update tick sends: the four rectangles, the cleared error text, the overlap shares,
/// then the joint probabilities and the K-factor, or a message and the cleared results.
QStringList tickEntries(const QList<QRectF> &rects, const QStringList &shares,
                        const QStringList &joint, const QString &k, Verdict verdict)
{
    QStringList list;
    const QStringList posNames{"posat", "posar", "posbt", "posbr"};
    for (int i = 0; i < 4; ++i)
        list << SignalLog::entry(posNames[i], rects[i]);
    list << QStringLiteral("fehler=");
    const QStringList shareNames{"uat", "uar", "uatar", "ubt", "ubr", "ubtbr"};
    for (int i = 0; i < 6; ++i)
        list << shareNames[i] + QLatin1Char('=') + shares[i];
    const QStringList jointNames{"enn", "ene", "een", "eee"};
    for (int i = 0; i < joint.size(); ++i)
        list << jointNames[i] + QLatin1Char('=') + joint[i];
    if (verdict == Verdict::Ok) {
        list << QStringLiteral("kfaktor=") + k;
    } else {
        list << QStringLiteral("fehler=") + message(verdict);
        for (const QString &name : jointNames)
            list << name + QLatin1Char('=');
        list << QStringLiteral("kfaktor=");
    }
    return list;
}

QList<QRectF> reported(const Kegel &kegel)
{
    QList<QRectF> rects;
    for (const detektor *d : kegel.detektoren())
        rects << d->sceneBoundingRect();
    return rects;
}

} // namespace

// The computation as the cone view runs it at every update tick.
class TestBerechnung : public QObject
{
    Q_OBJECT

private:
    static void waitIdle(Kegel &kegel) { QTRY_VERIFY(!kegel.tickScheduled()); }
    static void place(Kegel &kegel, const QList<QPointF> &centres, qreal side)
    {
        const QList<detektor *> d = kegel.detektoren();
        for (int i = 0; i < 4; ++i) {
            d[i]->setGroesse(side, side);
            d[i]->setPos(centres[i]);
        }
    }
    static QList<QPointF> centres(const PlacementCase &c)
    {
        return {c.centre[0], c.centre[1], c.centre[2], c.centre[3]};
    }

private Q_SLOTS:
    void placements_data();
    void placements();
    void passingRunClearsTheDetectorsMessage();
    void burstOfMovesRunsOneComputation();
    void viewSendsTheUnitsResult_data();
    void viewSendsTheUnitsResult();
};

void TestBerechnung::placements_data()
{
    QTest::addColumn<int>("index");
    const QList<PlacementCase> cases = placementCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestBerechnung::placements()
{
    QFETCH(int, index);
    const PlacementCase c = placementCases().at(index);

    Kegel kegel;
    waitIdle(kegel);
    SignalLog log(&kegel);
    place(kegel, centres(c), c.side);
    waitIdle(kegel);

    QList<QRectF> rects;
    for (const QPointF &centre : centres(c))
        rects << areaAround(centre, c.side);
    QCOMPARE(log.entries, tickEntries(rects, c.shares, c.joint, c.k, c.verdict));
}

void TestBerechnung::passingRunClearsTheDetectorsMessage()
{
    const PlacementCase c = placementCases().at(0);
    Kegel kegel;
    waitIdle(kegel);
    SignalLog log(&kegel);

    // Pushed across the centre line, then put back before the tick.
    detektor *at = kegel.detektoren().at(0);
    at->setPos(50, 0);
    place(kegel, centres(c), c.side);
    waitIdle(kegel);

    QList<QRectF> rects;
    for (const QPointF &centre : centres(c))
        rects << areaAround(centre, c.side);
    const QStringList expected =
        QStringList{QStringLiteral("fehler=Alice Transmittiert außerhalb des erlaubten Bereiches")}
        + tickEntries(rects, c.shares, c.joint, c.k, c.verdict);
    QCOMPARE(log.entries, expected);
}

void TestBerechnung::burstOfMovesRunsOneComputation()
{
    const PlacementCase c = placementCases().at(2);
    Kegel kegel;
    waitIdle(kegel);
    SignalLog log(&kegel);

    const QList<detektor *> d = kegel.detektoren();
    for (int step = 0; step < 25; ++step) {
        for (int i = 0; i < 4; ++i)
            d[i]->setPos(d[i]->pos() + QPointF(0.5, i % 2 ? -0.25 : 0.25));
    }
    kegel.zufallsposition();
    place(kegel, centres(c), c.side);
    QVERIFY(log.entries.isEmpty());
    waitIdle(kegel);
    // Nothing else may follow the one run.
    QTest::qWait(120);

    QList<QRectF> rects;
    for (const QPointF &centre : centres(c))
        rects << areaAround(centre, c.side);
    QCOMPARE(log.entries, tickEntries(rects, c.shares, c.joint, c.k, c.verdict));
}

void TestBerechnung::viewSendsTheUnitsResult_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<QPointF>>("moveTo");

    for (quint32 seed : {1u, 42u, 4711u, 86399u})
        QTest::newRow(qPrintable(QStringLiteral("start placement, seed %1").arg(seed)))
            << seed << QList<QPointF>();
    // Fractional centres whose two totals differ in the last bits only.
    QTest::newRow("dragged to fractional centres")
        << 1u
        << QList<QPointF>{
               {-93.7449, 4.645}, {-91.1987, 24.8549}, {103.8383, -4.6975}, {103.038, -20.1287}};
}

void TestBerechnung::viewSendsTheUnitsResult()
{
    QFETCH(quint32, seed);
    QFETCH(QList<QPointF>, moveTo);

    RandomSource::seed(seed);
    Kegel kegel;
    SignalLog log(&kegel);
    if (!moveTo.isEmpty()) {
        waitIdle(kegel);
        log.entries.clear();
        place(kegel, moveTo, 30);
    }
    waitIdle(kegel);

    const QList<QRectF> rects = reported(kegel);
    const auto r = KFactorCalculation::compute(rects[0], rects[1], rects[2], rects[3]);
    const QStringList shares{Kegel::prozent(r.uat), Kegel::prozent(r.uar), Kegel::prozent(r.uatar),
                             Kegel::prozent(r.ubt), Kegel::prozent(r.ubr), Kegel::prozent(r.ubtbr)};
    QStringList joint;
    if (r.jointComputed())
        joint = QStringList{Kegel::prozent(r.p00), Kegel::prozent(r.p01), Kegel::prozent(r.p10),
                            Kegel::prozent(r.p11)};
    QCOMPARE(log.entries, tickEntries(rects, shares, joint, Kegel::prozent(r.k), r.verdict));

    if (!moveTo.isEmpty()) {
        // Rounding alone separates the totals here; the user still gets a K-factor.
        QVERIFY(r.ta != r.tb);
        QCOMPARE(r.verdict, Verdict::Ok);
    }
}

QTEST_MAIN(TestBerechnung)
#include "tst_berechnung.moc"
