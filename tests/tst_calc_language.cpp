#include "calcprocess.h"
#include "catalogue.h"

#include "calc/outcome.h"

#include <QTranslator>

Q_DECLARE_METATYPE(KFactorCalculation::Verdict)
#include <QtTest>

namespace {
/// The text the catalogue gives a German source in English; fails the test when the catalogue
/// does not hold the source at all.
QString english(const QString &german)
{
    const QString shown = Catalogue::shownInEnglish(german);
    if (shown.isNull())
        qWarning("not in the catalogue: %s", qPrintable(german));
    return shown;
}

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
        QString englishText = german.isEmpty() ? QStringLiteral("") : english(german);
        QVERIFY(!englishText.isNull());
        if (!detector.isEmpty()) {
            germanText = german.arg(detector);
            englishText = englishText.arg(english(detector));
        }
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            const CalcProcess::Run run =
                CalcProcess::run(placement + QStringList{"--lang", language});
            QVERIFY2(run.exitCode == 0, run.err.constData());
            const QList<QStringList> rows = CalcProcess::csvRows(run.out);
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[1][23], code);
            QCOMPARE(rows[1][24], language == QLatin1String("de") ? germanText : englishText);
        }
    }

    /// The diagnostics are English whatever --lang and the environment say, the system's
    /// reason included: no line mixes two languages. The environment asks glibc for German
    /// texts, which it gives where its translations (libc-l10n) are installed.
    void diagnosticsInOneLanguage()
    {
        QProcessEnvironment environment = CalcProcess::environment();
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
        QTest::addColumn<KFactorCalculation::Verdict>("verdict");
        QTest::addColumn<QString>("german");
        QTest::newRow("areas differ") << KFactorCalculation::Verdict::AreasDiffer
                                      << "Überdeckungs Flächen sind unterschiedlich groß";
        QTest::newRow("Alice no overlap")
            << KFactorCalculation::Verdict::AliceNoOverlap
            << "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)";
        QTest::newRow("Bob no overlap")
            << KFactorCalculation::Verdict::BobNoOverlap
            << "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)";
        QTest::newRow("Alice scaling")
            << KFactorCalculation::Verdict::AliceScaling
            << "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches";
        QTest::newRow("Bob scaling") << KFactorCalculation::Verdict::BobScaling
                                     << "Skalierunsfaktor bei Bob außerhalb des zulässigen "
                                        "Bereiches";
        QTest::newRow("sum not one") << KFactorCalculation::Verdict::SumNotOne
                                     << "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins";
        QTest::newRow("K out of range")
            << KFactorCalculation::Verdict::KOutOfRange << "K-Faktor außderhalb [-1;1]";
    }

    /// Also the reasons no placement reaches in practice speak the catalogue's texts.
    void everyReason()
    {
        QFETCH(KFactorCalculation::Verdict, verdict);
        Outcome outcome;
        outcome.result.verdict = verdict;
        QFETCH(QString, german);
        QCOMPARE(outcome.message(), german);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/trans_en")));
        QCoreApplication::installTranslator(&translator);
        const QString shown = outcome.message();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(shown, english(german));
    }
};

QTEST_GUILESS_MAIN(TestCalcLanguage)
#include "tst_calc_language.moc"
