#include "calcprocess.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
const QStringList base = {"at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"};
// From the wrong side of the centre line across Bob's no-overlap stretch to the answers at 100.
const QStringList lineSweep = QStringList{"--sweep", "bt.x=0:120:0.25"} + base;
const QStringList grid =
    QStringList{"--sweep", "bt.x=80:120:0.5", "--sweep", "br.y=-40:0:0.5"} + base;

/// The environment of a script on a machine without a desktop session: no display, no
/// platform chosen, no runtime folder.
QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment env = CalcProcess::environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

/// Every text of an SVG drawing, in document order, joined by blanks; empty when the file is
/// not well-formed XML.
QString svgTexts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader xml(&file);
    QStringList texts;
    bool svgRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("svg"))
            svgRoot = true;
        if (xml.isStartElement() && xml.name() == QLatin1String("text"))
            texts << xml.readElementText().simplified();
    }
    if (xml.hasError() || !svgRoot) {
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
        return QString();
    }
    return texts.join(QLatin1Char(' '));
}
} // namespace

class TestCalcPlot : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch;

    /// Draws into a fresh file of the scratch folder and returns its path; the run must
    /// succeed quietly and write nothing to standard output.
    QString plot(const QStringList &arguments, const QString &name)
    {
        const QString path = scratch.filePath(name);
        const CalcProcess::Run run = CalcProcess::run(arguments + QStringList{"--plot", path},
                                                      QByteArray(), bareEnvironment());
        if (run.exitCode != 0 || !run.err.isEmpty() || !run.out.isEmpty()) {
            qWarning("status %d: %s", run.exitCode, run.err.constData());
            return QString();
        }
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(scratch.isValid()); }

    void svgHoldsTheChartsTexts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("sweep") << lineSweep
                               << QStringList{"Bob transmitted (bt): x",
                                              "K",
                                              "P00 (0-0)",
                                              "P11 (1-1)",
                                              "Bob transmitted is out of range",
                                              "The beam splitting ratio on the site of Bob isn't "
                                              "adjustable (no overlap)",
                                              "Scaling factor on the site of Bob is out of range",
                                              "bt = (0…120, 0), 30 × 30"};
        QTest::newRow("sweep in German")
            << (lineSweep + QStringList{"--lang", "de"})
            << QStringList{"Bob Transmittiert (bt): x",
                           "Bob Transmittiert außerhalb des "
                           "erlaubten Bereiches",
                           "Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches"};
        QTest::newRow("grid") << grid
                              << QStringList{"Bob transmitted (bt): x", "Bob reflected (br): y",
                                             "K",
                                             "Scaling factor on the site of Alice is out of "
                                             "range",
                                             "br = (100, -40…0), 30 × 30"};
    }

    /// The SVG is well-formed and names the swept coordinates, the series and every reason
    /// for which the model gives no answer.
    void svgHoldsTheChartsTexts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, texts);
        const QString path = plot(arguments, QStringLiteral("%1.svg").arg(QTest::currentDataTag()));
        QVERIFY(!path.isEmpty());
        const QString all = svgTexts(path);
        QVERIFY(!all.isEmpty());
        for (const QString &text : texts)
            QVERIFY2(all.contains(text), qPrintable(text + QLatin1String(" not in: ") + all));
    }

    void pngIsAPicture_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("sweep") << lineSweep;
        QTest::newRow("grid") << grid;
    }

    /// The PNG loads and shows a drawing: many colours, a good part of it not white.
    void pngIsAPicture()
    {
        QFETCH(QStringList, arguments);
        const QString path = plot(arguments, QStringLiteral("%1.png").arg(QTest::currentDataTag()));
        QVERIFY(!path.isEmpty());
        QImage image;
        QVERIFY(image.load(path, "PNG"));
        QVERIFY(image.width() >= 800 && image.height() >= 500);
        QSet<QRgb> colours;
        qint64 coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                colours.insert(pixel);
                coloured += pixel != qRgb(255, 255, 255);
            }
        }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
        QVERIFY2(coloured * 5 > qint64(image.width()) * image.height(),
                 qPrintable(QString::number(coloured)));
    }

    void longSweepsAreDrawn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.2 million steps") << (QStringList{"--sweep", "bt.x=0:120:0.0001"} + base)
                                           << "Bob transmitted is out of range";
        QTest::newRow("2001 × 2001 grid")
            << (QStringList{"--sweep", "bt.x=80:120:0.02", "--sweep", "bt.y=-20:20:0.02"} + base)
            << "Scaling factor on the site of Alice is out of range";
    }

    /// Sweeps longer than the drawing has pixels are drawn from evenly spread steps: the
    /// drawing still has every part, and about as many points as pixels, not one per step.
    void longSweepsAreDrawn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        const QString path = plot(arguments, QStringLiteral("long.svg"));
        QVERIFY(!path.isEmpty());
        QVERIFY2(svgTexts(path).contains(text), qPrintable(svgTexts(path)));
        QVERIFY2(QFileInfo(path).size() < 5'000'000,
                 qPrintable(QString::number(QFileInfo(path).size())));
    }

    /// A failed plot leaves an existing file as it was.
    void failedPlotKeepsTheOldFile()
    {
        const QString path = scratch.filePath(QStringLiteral("kept.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        // Refused before anything is drawn: a step of 0.
        const CalcProcess::Run run =
            CalcProcess::run(QStringList{"--sweep", "bt.x=0:1:0", "--plot", path} + base);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestCalcPlot)
#include "tst_calc_plot.moc"
