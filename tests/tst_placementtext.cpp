/*
 * Tests the writer and the reader of a one-line command text that holds four detectors, a light
 * profile and a pair spread. A fixed sample goes through the writer alone, against literal
 * strings, and then through writer and reader together, so a change of format shows even if both
 * sides change alike. Hand-written lines then go to the reader alone: loosely laid out ones it
 * must accept, filling in defaults, and a table of broken ones it must refuse, naming the kind of
 * problem and the word at fault.
 */
#include "core/placementtext.h"

#include <QtTest>

// The table of refusals stores this enum as a column, which passes through Qt's meta-type system.
Q_DECLARE_METATYPE(PlacementText::Problem::Kind)

// The text form of a placement: the kfaktor-calc line that copy writes and paste reads.
class TestPlacementText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheCalcLine();
    void readsWhatItWrites();
    void readsWordsInAnyOrder();
    void refusesNoPlacement_data();
    void refusesNoPlacement();
};

namespace {
Placement sample()
{
    Placement p;
    // The order matches the written words at, ar, bt, br. The values strain number formatting:
    // 1e-7 comes out in exponent form, and -0.30000000000000004 needs 17 significant digits, since
    // 15 would shorten it to -0.3.
    p.detectors = {Detector{-190, 0, 30}, Detector{-212.125, 0.1, 30}, Detector{190, 1e-7, 20},
                   Detector{212, -0.30000000000000004, 40}};
    return p;
}
} // namespace

void TestPlacementText::writesTheCalcLine()
{
    // Without a pair spread argument the line carries no --pair-spread word.
    QCOMPARE(PlacementText::write(sample(), LightProfile::gauss(200, 30)),
             QStringLiteral("kfaktor-calc --ring gauss:200:30 at=-190,0,30 ar=-212.125,0.1,30 "
                            "bt=190,1e-07,20 br=212,-0.30000000000000004,40"));
    // The uniform profile is written by leaving --ring out, so the reader has to take its absence
    // as uniform.
    QCOMPARE(PlacementText::write(sample(), LightProfile::uniform(), 2.5),
             QStringLiteral("kfaktor-calc --pair-spread 2.5 at=-190,0,30 ar=-212.125,0.1,30 "
                            "bt=190,1e-07,20 br=212,-0.30000000000000004,40"));
}

// Every number comes back to the last bit: the line gives exactly the placement written.
void TestPlacementText::readsWhatItWrites()
{
    for (const LightProfile &light : {LightProfile::uniform(), LightProfile::annulus(185.5, 215),
                                      LightProfile::gauss(0, 1e-3)}) {
        const auto reading = PlacementText::read(PlacementText::write(sample(), light, 3));
        // QVERIFY returns from the test on failure, so an empty reading is never dereferenced
        // below.
        QVERIFY(reading);
        QCOMPARE(reading->light, light);
        QCOMPARE(reading->pairSpread, 3.0);
        for (int i = 0; i < Placement::Count; ++i) {
            QCOMPARE(reading->placement.detectors[i].x, sample().detectors[i].x);
            QCOMPARE(reading->placement.detectors[i].y, sample().detectors[i].y);
            QCOMPARE(reading->placement.detectors[i].side, sample().detectors[i].side);
        }
    }
}

void TestPlacementText::readsWordsInAnyOrder()
{
    // Covers mixed whitespace, no program name, a plus sign, the --ring=value spelling and
    // detectors out of order; br and bt give no side.
    const auto reading = PlacementText::read(QStringLiteral(
        "  br=212,5 \n at=-190,0,30\tbt=+190,0 --ring=annulus:185:215 ar=-212,0,35\n"));
    QVERIFY(reading);
    QCOMPARE(reading->light, LightProfile::annulus(185, 215));
    QCOMPARE(reading->placement.detectors[Placement::Br].y, 5.0);
    QCOMPARE(reading->placement.detectors[Placement::Br].side, defaultDetectorSide);
    QCOMPARE(reading->placement.detectors[Placement::Ar].side, 35.0);
    QCOMPARE(reading->placement.detectors[Placement::Bt].x, 190.0);
    QCOMPARE(reading->pairSpread, 0.0);
    // The program word may carry a directory.
    const auto withPath =
        PlacementText::read(QStringLiteral("/usr/bin/kfaktor-calc at=-1,0 ar=-2,0 bt=1,0 br=2,0"));
    QVERIFY(withPath);
    QCOMPARE(withPath->light, LightProfile::uniform());
}

void TestPlacementText::refusesNoPlacement_data()
{
    using Kind = PlacementText::Problem::Kind;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("word");

    // Three valid detectors with a leading space, so that a row appending them has its fault
    // elsewhere.
    const QString rest = QStringLiteral(" ar=-212,0 bt=190,0 br=212,0");
    QTest::newRow("empty") << QStringLiteral(" \n ") << Kind::Empty << QString();
    QTest::newRow("prose") << QStringLiteral("hello world") << Kind::UnknownWord
                           << QStringLiteral("hello");
    // The program name is accepted only as the first word.
    QTest::newRow("program later") << QStringLiteral("at=-190,0") + rest + " kfaktor-calc"
                                   << Kind::UnknownWord << QStringLiteral("kfaktor-calc");
    QTest::newRow("unknown code") << QStringLiteral("ax=-190,0") + rest << Kind::UnknownWord
                                  << QStringLiteral("ax=-190,0");
    QTest::newRow("one number") << QStringLiteral("at=-190") + rest << Kind::DetectorFormat
                                << QStringLiteral("at=-190");
    QTest::newRow("four numbers") << QStringLiteral("at=1,2,3,4") + rest << Kind::DetectorFormat
                                  << QStringLiteral("at=1,2,3,4");
    QTest::newRow("letters") << QStringLiteral("at=-190,abc") + rest << Kind::NotANumber
                             << QStringLiteral("at=-190,abc");
    QTest::newRow("infinite") << QStringLiteral("at=inf,0") + rest << Kind::NotFinite
                              << QStringLiteral("at=inf,0");
    QTest::newRow("side 0") << QStringLiteral("at=-190,0,0") + rest << Kind::SideNotPositive
                            << QStringLiteral("at=-190,0,0");
    QTest::newRow("twice") << QStringLiteral("at=-190,0 at=-191,0") + rest << Kind::DetectorTwice
                           << QStringLiteral("at=-191,0");
    // No word of the text is at fault here, so the bare code of the absent detector is reported.
    QTest::newRow("missing") << QStringLiteral("at=-190,0 ar=-212,0 bt=190,0")
                             << Kind::DetectorMissing << QStringLiteral("br");
    QTest::newRow("ring without value") << QStringLiteral("at=-190,0") + rest + " --ring"
                                        << Kind::ValueMissing << QStringLiteral("--ring");
    // The radii are reversed, 215 before 185; the reported word is the value without its option.
    QTest::newRow("bad ring") << QStringLiteral("--ring annulus:215:185 at=-190,0") + rest
                              << Kind::Light << QStringLiteral("annulus:215:185");
    QTest::newRow("negative spread") << QStringLiteral("--pair-spread -1 at=-190,0") + rest
                                     << Kind::PairSpread << QStringLiteral("-1");
}

void TestPlacementText::refusesNoPlacement()
{
    QFETCH(QString, text);
    QFETCH(PlacementText::Problem::Kind, kind);
    QFETCH(QString, word);
    PlacementText::Problem problem;
    // The reading must come back empty before the problem's fields mean anything.
    QVERIFY(!PlacementText::read(text, &problem));
    QCOMPARE(problem.kind, kind);
    QCOMPARE(problem.word, word);
}

QTEST_GUILESS_MAIN(TestPlacementText)
#include "tst_placementtext.moc"
