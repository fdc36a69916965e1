/*
 * Checks that the message column of kfaktor-calc carries the desktop program's texts in German or
 * English, and that its error lines stay English. messagesOfPlacements runs the tool on placements
 * chosen for their verdicts, while everyReason fills an Outcome by hand and so also covers
 * AreasDiffer and KOutOfRange, which have no placement here. The expected English comes from the
 * catalogue through english(), so each German string in the data is both an expected text and a
 * lookup key.
 */
#include "calcprocess.h"
#include "catalogue.h"

#include "calc/outcome.h"

#include <QTranslator>

// Qt Test keeps data columns as QVariant, so the enum has to be a known metatype before addColumn
// and QFETCH use it.
Q_DECLARE_METATYPE(KFactorCalculation::Verdict)
#include <QtTest>

namespace {
/// The text the catalogue gives a German source in English; fails the test when the catalogue
/// does not hold the source at all.
QString english(const QString &german)
{
    const QString shown = Catalogue::shownInEnglish(german);
    // A null string means that the catalogue lacks the source. It is only logged and returned
    // here; the check in the calling test turns it into a failure.
    if (shown.isNull())
        qWarning("not in the catalogue: %s", qPrintable(german));
    return shown;
}

// The catalogue holds the text with %1 in it, so it is looked up in this form, and the detector's
// name, translated on its own, is filled in afterwards.
const char *const outOfRange = "%1 außerhalb des erlaubten Bereiches";
} // namespace

class TestCalcLanguage : public QObject
{
    Q_OBJECT

private slots:
    void messagesOfPlacements_data()
    {
        QTest::addColumn<QStringList>("placement");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("detector");
        const QString none;
        QTest::newRow("ok") << QStringList{"at=-100,0", "ar=-100,50", "bt=100,0", "br=100,-50"}
                            << "ok" << QString() << none;
        // The numbers are x, y and side. Alice's squares cover y from -20 to 20 and from 40 to 80.
        // Bob's are apart too, -10 to 30 and -80 to -40, yet the verdict names Alice.
        QTest::newRow("Alice no overlap")
            << QStringList{"at=-100,0,40", "ar=-100,60,40", "bt=110,10,40", "br=100,-60,40"}
            << "alice-no-overlap"
            << "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)" << none;
        QTest::newRow("Bob no overlap")
            << QStringList{"at=-100,0", "ar=-90,0", "bt=100,0", "br=130,0"} << "bob-no-overlap"
            << "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)" << none;
        QTest::newRow("Alice scaling")
            << QStringList{"at=-100,0", "ar=-100,20", "bt=100,0", "br=100,0"} << "alice-scaling"
            << "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches" << none;
        QTest::newRow("Bob scaling")
            << QStringList{"at=-100,0", "ar=-100,0", "bt=100,0", "br=100,-20"} << "bob-scaling"
            << "Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches" << none;
        QTest::newRow("sum not one")
            << QStringList{"at=-100,0", "ar=-100,50", "bt=100,100", "br=100,150"} << "sum-not-one"
            << "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins" << none;
        // Alice's squares must lie wholly at x <= 0 and Bob's at x >= 0. The ar row reaches 0 +
        // 0.25 = 0.25, and the bt row 19 - 20 = -1.
        QTest::newRow("at out of range")
            << QStringList{"at=-14,0", "ar=-100,50", "bt=100,0", "br=100,-50"} << "out-of-range"
            << outOfRange << "Alice Transmittiert";
        QTest::newRow("ar out of range")
            << QStringList{"at=-100,0", "ar=0,50,0.5", "bt=100,0", "br=100,-50"} << "out-of-range"
            << outOfRange << "Alice Reflektiert";
        QTest::newRow("bt out of range")
            << QStringList{"at=-100,0", "ar=-100,50", "bt=19,0,40", "br=100,-50"} << "out-of-range"
            << outOfRange << "Bob Transmittiert";
        QTest::newRow("br out of range")
            << QStringList{"at=-100,0", "ar=-100,50", "bt=100,0", "br=-100,-50"} << "out-of-range"
            << outOfRange << "Bob Reflektiert";
        // Under a narrow ring: the common region far outside it; and under the ring as drawn a
        // side whose overlap lies in the hole while the rest of its areas is lit.
        QTest::newRow("no light") << QStringList{"--ring",     "annulus:190:210", "at=-300,0",
                                                 "ar=-300,20", "bt=300,0",        "br=300,-20"}
                                  << "no-light"
                                  << "Kein Licht im gemeinsamen Bereich" << none;
        // Alice's squares meet around x = -177.5, midway between -190 and -165 and inside the
        // ring's inner radius of 185. Bob's overlap is just as dark, but Alice is the one named.
        QTest::newRow("no light in Alice's overlap")
            << QStringList{"--ring", "annulus", "at=-190,0", "ar=-165,0", "bt=190,0", "br=165,0"}
            << "alice-no-overlap"
            << "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)"
            << none;
        // Alice's squares coincide, so her overlap is the whole square, which reaches into the
        // ring; that leaves Bob's dark overlap to decide.
        QTest::newRow("no light in Bob's overlap")
            << QStringList{"--ring", "annulus", "at=-190,0", "ar=-190,0", "bt=190,0", "br=165,0"}
            << "bob-no-overlap"
            << "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)" << none;
    }

    /// The message column holds the desktop program's own text: the catalogue's German source
    /// with --lang de, its English text by default.
    void messagesOfPlacements()
    {
        QFETCH(QStringList, placement);
        QFETCH(QString, code);
        QFETCH(QString, german);
        QFETCH(QString, detector);
        QString germanText = german;
        // An ok row has an empty message. The literal is empty but not null, so the check below
        // still tells it from a source missing in the catalogue.
        QString englishText = german.isEmpty() ? QStringLiteral("") : english(german);
        QVERIFY(!englishText.isNull());
        if (!detector.isEmpty()) {
            germanText = german.arg(detector);
            englishText = englishText.arg(english(detector));
        }
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            const CalcProcess::Run run =
                CalcProcess::run(placement + QStringList{"--lang", language});
            // A placement that gives no K is still an answered question: the exit code is 0 and
            // the reason stands in the table.
            QVERIFY2(run.exitCode == 0, run.err.constData());
            const QList<QStringList> rows = CalcProcess::csvRows(run.out);
            QCOMPARE(rows.size(), 2);
            // Under a ring the column light comes before them.
            const qsizetype verdict = rows[0].indexOf(QStringLiteral("verdict"));
            // Without a verdict column indexOf gives -1, and this reads column 0, which is not
            // message. The test then stops before -1 is used as an index below.
            QCOMPARE(rows[0].value(verdict + 1), QStringLiteral("message"));
            QCOMPARE(rows[1][verdict], code);
            QCOMPARE(rows[1][verdict + 1],
                     language == QLatin1String("de") ? germanText : englishText);
        }
    }

    /// The diagnostics are English whatever --lang and the environment say, the system's
    /// reason included: no line mixes two languages. The environment asks glibc for German
    /// texts, which it gives where its translations (libc-l10n) are installed.
    void diagnosticsInOneLanguage()
    {
        QProcessEnvironment environment = CalcProcess::environment();
        // LC_ALL outranks LANG and the other LC_ variables, so the locale of the machine running
        // the test has no say.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
        const QString missing = QStringLiteral("/nonexistent/placements.csv");
        for (const char *language : {"de", "en"}) {
            const CalcProcess::Run run =
                CalcProcess::run({"--csv", missing, "--lang", language}, QByteArray(), environment);
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.errorLines(),
                     QStringList("kfaktor-calc: " + missing + ": No such file or directory"));
        }
    }

    void everyReason_data()
    {
        using V = KFactorCalculation::Verdict;
        QTest::addColumn<V>("verdict");
        // Chooses between two texts for the same verdict: no overlap at all, or an overlap that
        // gets no light.
        QTest::addColumn<bool>("unlitOverlap");
        QTest::addColumn<QString>("german");
        QTest::newRow("no light") << V::NoLight << false << "Kein Licht im gemeinsamen Bereich";
        QTest::newRow("areas differ")
            << V::AreasDiffer << false << "Überdeckungs Flächen sind unterschiedlich groß";
        QTest::newRow("Alice no overlap")
            << V::AliceNoOverlap << false
            << "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)";
        QTest::newRow("Bob no overlap")
            << V::BobNoOverlap << false
            << "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)";
        QTest::newRow("no light in Alice's overlap")
            << V::AliceNoOverlap << true
            << "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)";
        QTest::newRow("no light in Bob's overlap")
            << V::BobNoOverlap << true
            << "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)";
        // The German text has to match the catalogue's key letter for letter, spelling included;
        // with one letter changed the lookup finds nothing.
        QTest::newRow("Alice scaling")
            << V::AliceScaling << false
            << "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches";
        QTest::newRow("Bob scaling") << V::BobScaling << false
                                     << "Skalierunsfaktor bei Bob außerhalb des zulässigen "
                                        "Bereiches";
        QTest::newRow("sum not one")
            << V::SumNotOne << false << "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins";
        QTest::newRow("K out of range") << V::KOutOfRange << false << "K-Faktor außderhalb [-1;1]";
    }

    /// Also the reasons no placement reaches in practice speak the catalogue's texts.
    void everyReason()
    {
        QFETCH(KFactorCalculation::Verdict, verdict);
        QFETCH(bool, unlitOverlap);
        Outcome outcome;
        outcome.result.verdict = verdict;
        outcome.result.unlitOverlap = unlitOverlap;
        // A chart's key and the Python module know an outcome by its reason alone.
        QCOMPARE(Outcome::message(outcome.reason()), outcome.message());
        QFETCH(QString, german);
        // With no translator installed the source text itself comes back, and that is German.
        QCOMPARE(outcome.message(), german);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/trans_en")));
        QCoreApplication::installTranslator(&translator);
        // The text is translated at the moment of the call, so it is fetched while the translator
        // is installed. The comparison waits until the translator is removed, because a failing
        // QCOMPARE returns at once.
        const QString shown = outcome.message();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(shown, english(german));
    }
};

QTEST_GUILESS_MAIN(TestCalcLanguage)
#include "tst_calc_language.moc"
