#include "calcprocess.h"
#include "drawing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPolygonF>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
const QStringList base = {"at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"};
// From the wrong side of the centre line across Bob's no-overlap stretch to the answers at 100.
const QStringList lineSweep = QStringList{"--sweep", "bt.x=0:120:0.25"} + base;
const QStringList grid =
    QStringList{"--sweep", "bt.x=80:120:0.5", "--sweep", "br.y=-40:0:0.5"} + base;
// Under the Gaussian ring, with photon pairs: K answered in the middle, not at the ends.
const QStringList photonSweep = {"--ring",    "gauss",      "--photons", "20000",
                                 "--seed",    "9",          "--sweep",   "br.y=-40:0:1",
                                 "at=-215,0", "ar=-215,20", "bt=215,0",  "br=215,-20"};

/// The environment of a script on a machine without a desktop session: no display, no
/// platform chosen, no runtime folder.
QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment env = CalcProcess::environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

/// The K column of a table the tool wrote, answered rows only.
QList<double> kValues(const QString &csvPath)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QStringList> rows = CalcProcess::csvRows(file.readAll());
    const qsizetype k = rows.value(0).indexOf(QStringLiteral("k"));
    QList<double> values;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (!rows[i].value(k).isEmpty())
            values << rows[i][k].toDouble();
    }
    return values;
}

/// A number column of a table the tool wrote, in its rows' order; NaN where empty.
QList<double> columnValues(const QString &csvPath, const QString &name)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QStringList> rows = CalcProcess::csvRows(file.readAll());
    const qsizetype c = rows.value(0).indexOf(name);
    QList<double> values;
    for (qsizetype i = 1; c >= 0 && i < rows.size(); ++i)
        values << (rows[i].value(c).isEmpty() ? std::nan("") : rows[i][c].toDouble());
    return values;
}

/// True when the ticks are evenly spaced round numbers: a step of 1, 2, 2.5 or 5 times a
/// power of ten, every value a multiple of it.
bool niceTicks(const QList<QPointF> &ticks)
{
    if (ticks.size() < 3)
        return false;
    QList<double> values;
    for (const QPointF &t : ticks)
        values << t.x();
    std::sort(values.begin(), values.end());
    const double step = values[1] - values[0];
    const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
    const double factor = step / magnitude;
    bool round = false;
    for (double f : {1.0, 2.0, 2.5, 5.0})
        round = round || qAbs(factor - f) < 1e-6;
    if (!round)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (qAbs(values[i] - values[0] - i * step) > step * 1e-6)
            return false;
        if (qAbs(values[i] / step - std::round(values[i] / step)) > 1e-6)
            return false;
    }
    return true;
}

/// The height at which an axis given by its ticks draws v.
qreal heightOf(const QList<QPointF> &ticks, double v)
{
    const QPointF &a = ticks.first();
    const QPointF &b = ticks.last();
    return a.y() + (v - a.x()) * (b.y() - a.y()) / (b.x() - a.x());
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
        QTest::newRow("sweep with photons")
            << photonSweep
            << QStringList{"k_sim, 95 % interval", "light: gauss:200:30",
                           "20000 photon pairs each, seed 9"};
        QTest::newRow("sweep with a pair spread")
            << (photonSweep + QStringList{"--pair-spread", "2.5"})
            << QStringList{"k_sim, 95 % interval", "light: gauss:200:30", "pair spread 2.5",
                           "20000 photon pairs each, seed 9"};
        QTest::newRow("grid under the annulus")
            << (grid + QStringList{"--ring", "annulus:90:130"})
            << QStringList{"K", "br = (100, -40…0), 30 × 30", "light: annulus:90:130"};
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
        QTest::newRow("sweep with photons") << photonSweep;
    }

    /// The PNG loads and shows a drawing: many colours, a good part of it not white.
    void pngIsAPicture()
    {
        QFETCH(QStringList, arguments);
        const QString path = plot(arguments, QStringLiteral("%1.png").arg(QTest::currentDataTag()));
        QVERIFY(!path.isEmpty());
        QImage image;
        QVERIFY(image.load(path, "PNG"));
        QVERIFY(image.width() >= 500 && image.height() >= 400);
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

    /// Draws an SVG and writes the table beside it; the run must succeed quietly.
    bool plotWithTable(const QStringList &arguments, const QString &name, Drawing &drawing,
                       QList<double> &ks)
    {
        const QString table = scratch.filePath(name + QStringLiteral(".csv"));
        const QString path =
            plot(arguments + QStringList{"--output", table}, name + QStringLiteral(".svg"));
        if (path.isEmpty())
            return false;
        drawing = readDrawing(path);
        ks = kValues(table);
        return !drawing.size.isEmpty() && !ks.isEmpty();
    }

    void kAxisFitsTheValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("K between 0.80 and 0.83")
            << (QStringList{"--sweep", "bt.x=90:110:0.05"} + base);
        QTest::newRow("answers between stretches without") << lineSweep;
        QTest::newRow("falling sweep") << (QStringList{"--sweep", "br.y=-10:-30:-0.1"} + base);
        QTest::newRow("K constant") << QStringList{"--sweep",      "bt.y=-1:1:0.5", "at=-100,0,60",
                                                   "ar=-100,0,60", "bt=100,0,60",   "br=100,0,60"};
    }

    /// Without --ylim the K axis fits the values: the line fills most of its panel's height
    /// yet touches neither edge, and the axis has round, evenly spaced ticks that put each
    /// value where the line draws it.
    void kAxisFitsTheValues()
    {
        QFETCH(QStringList, arguments);
        Drawing drawing;
        QList<double> ks;
        QVERIFY(plotWithTable(arguments, QStringLiteral("fit"), drawing, ks));
        const double low = *std::min_element(ks.begin(), ks.end());
        const double high = *std::max_element(ks.begin(), ks.end());
        const Drawing::Line *k = drawing.keySample(QStringLiteral("K"));
        QVERIFY(k);
        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 2);
        const QPolygonF line = drawing.pointsOf(*k, panels[0]);
        QVERIFY(line.size() >= 2);
        const QRectF extent = line.boundingRect();
        const QList<QPointF> ticks = drawing.axis(panels[0]);
        QVERIFY2(niceTicks(ticks), qPrintable(QString::number(ticks.size())));
        QVERIFY(extent.top() > panels[0].top() + 2);
        QVERIFY(extent.bottom() < panels[0].bottom() - 2);
        if (high - low > 1e-9) {
            QVERIFY2(extent.height() > 0.8 * panels[0].height(),
                     qPrintable(QString::number(extent.height() / panels[0].height())));
            QVERIFY(qAbs(heightOf(ticks, high) - extent.top()) < 1.5);
            QVERIFY(qAbs(heightOf(ticks, low) - extent.bottom()) < 1.5);
        } else {
            // A constant is a level line with ticks round it.
            QVERIFY(extent.height() < 0.5);
            QVERIFY(ticks.first().x() < low && ticks.last().x() > high);
        }
    }

    void kAxisTakesTheLimits_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("0:1") << QStringList{"--ylim", "0:1"} << 0.0 << 1.0;
        QTest::newRow("-1:1 as the next argument") << QStringList{"--ylim", "-1:1"} << -1.0 << 1.0;
        QTest::newRow("written with =") << QStringList{"--ylim=0.7:0.9"} << 0.7 << 0.9;
        QTest::newRow("narrower than the values")
            << QStringList{"--ylim", "0.79:0.81"} << 0.79 << 0.81;
    }

    /// --ylim fixes the K axis: its ends are the limits and carry ticks, every value sits at
    /// its height on that axis, and a line beyond the limits is cut at the panel's edge.
    void kAxisTakesTheLimits()
    {
        QFETCH(QStringList, limits);
        QFETCH(double, low);
        QFETCH(double, high);
        Drawing drawing;
        QList<double> ks;
        QVERIFY(plotWithTable(QStringList{"--sweep", "bt.x=90:110:0.05"} + base + limits,
                              QStringLiteral("limits"), drawing, ks));
        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 2);
        const QList<QPointF> ticks = drawing.axis(panels[0]);
        QVERIFY(niceTicks(ticks));
        QCOMPARE(ticks.first().x(), low);
        QCOMPARE(ticks.last().x(), high);
        QVERIFY(qAbs(ticks.first().y() - panels[0].bottom()) < 0.5);
        QVERIFY(qAbs(ticks.last().y() - panels[0].top()) < 0.5);

        const Drawing::Line *k = drawing.keySample(QStringLiteral("K"));
        QVERIFY(k);
        const QPolygonF line = drawing.pointsOf(*k, panels[0]);
        QVERIFY(line.size() >= 2);
        const double kLow = *std::min_element(ks.begin(), ks.end());
        const double kHigh = *std::max_element(ks.begin(), ks.end());
        const QRectF extent = line.boundingRect();
        QVERIFY(panels[0].adjusted(0, -0.5, 0, 0.5).contains(extent));
        QVERIFY(qAbs(extent.top() - std::max(heightOf(ticks, kHigh), panels[0].top())) < 1.5);
        QVERIFY(qAbs(extent.bottom() - std::min(heightOf(ticks, kLow), panels[0].bottom())) < 1.5);
    }

    /// In a symmetric placement P00 equals P11 and P01 equals P10, so their lines lie on top
    /// of each other. Each series still shows: the line on top is dashed, each series has its
    /// own style and its key's marker recurs along its line, clear of the other's markers.
    void coincidingLinesStayVisible()
    {
        Drawing drawing;
        QList<double> ks;
        QVERIFY(plotWithTable(QStringList{"--sweep", "bt.x=90:110:0.05"} + base,
                              QStringLiteral("symmetric"), drawing, ks));
        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 2);
        const QStringList entries = {"K", "P00 (0-0)", "P01 (0-1)", "P10 (1-0)", "P11 (1-1)"};
        QSet<QString> styles;
        for (const QString &entry : entries) {
            const Drawing::Line *sample = drawing.keySample(entry);
            QVERIFY2(sample, qPrintable(entry));
            styles.insert(sample->stroke + sample->dashes);
        }
        QCOMPARE(styles.size(), entries.size());

        for (const auto &[first, second] :
             {std::pair("P00 (0-0)", "P11 (1-1)"), std::pair("P01 (0-1)", "P10 (1-0)")}) {
            const Drawing::Line *a = drawing.keySample(QLatin1String(first));
            const Drawing::Line *b = drawing.keySample(QLatin1String(second));
            const QPolygonF lineA = drawing.pointsOf(*a, panels[1]);
            const QPolygonF lineB = drawing.pointsOf(*b, panels[1]);
            QVERIFY(lineA.size() >= 2 && lineB.size() >= 2);
            // The case at hand: the two lines coincide.
            QVERIFY(qAbs(lineA.boundingRect().top() - lineB.boundingRect().top()) < 1);
            QVERIFY(qAbs(lineA.boundingRect().bottom() - lineB.boundingRect().bottom()) < 1);
            QVERIFY2(!a->dashes.isEmpty() || !b->dashes.isEmpty(), first);

            QList<Drawing::Mark> marks[2];
            int i = 0;
            for (const Drawing::Line *style : {a, b}) {
                const QList<Drawing::Mark> inKey = drawing.marksIn(
                    style->stroke, QRectF(panels[1].right(), 0, 1000, drawing.size.height()));
                QCOMPARE(inKey.size(), 1);
                marks[i] = drawing.marksIn(style->stroke, panels[1]);
                QVERIFY2(marks[i].size() >= 3, qPrintable(QString::number(marks[i].size())));
                for (const Drawing::Mark &m : std::as_const(marks[i]))
                    QCOMPARE(m.form, inKey[0].form);
                ++i;
            }
            QVERIFY(marks[0][0].form != marks[1][0].form);
            for (const Drawing::Mark &m : std::as_const(marks[0])) {
                for (const Drawing::Mark &n : std::as_const(marks[1]))
                    QVERIFY(QLineF(m.centre, n.centre).length() > 8);
            }
        }
    }

    /// A step answered alone has no line, only its marker; where the markers of two series
    /// fall on one place the one underneath is the larger, so that it shows around the other.
    void loneStepKeepsEveryMarker()
    {
        Drawing drawing;
        QList<double> ks;
        QVERIFY(plotWithTable(QStringList{"--sweep", "bt.x=90:110:0.05", "at=-100,0", "ar=-100,30",
                                          "bt=100,0", "br=100,-30"},
                              QStringLiteral("lone"), drawing, ks));
        QCOMPARE(ks.size(), 1);
        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 2);
        for (const auto &[first, second] :
             {std::pair("P00 (0-0)", "P11 (1-1)"), std::pair("P01 (0-1)", "P10 (1-0)")}) {
            const Drawing::Line *a = drawing.keySample(QLatin1String(first));
            const Drawing::Line *b = drawing.keySample(QLatin1String(second));
            QVERIFY(a && b);
            // Markers, not the step's own dot.
            const auto markers = [&](const Drawing::Line *style) {
                QList<Drawing::Mark> found = drawing.marksIn(style->stroke, panels[1]);
                found.removeIf([](const Drawing::Mark &m) { return m.size.width() <= 6; });
                return found;
            };
            const QList<Drawing::Mark> marksA = markers(a);
            const QList<Drawing::Mark> marksB = markers(b);
            QCOMPARE(marksA.size(), 1);
            QCOMPARE(marksB.size(), 1);
            QVERIFY(QLineF(marksA[0].centre, marksB[0].centre).length() < 3);
            const auto order = [&](const Drawing::Mark &m) {
                return std::find_if(drawing.marks.begin(), drawing.marks.end(),
                                    [&](const Drawing::Mark &n) {
                                        return n.fill == m.fill && n.centre == m.centre;
                                    })
                       - drawing.marks.begin();
            };
            const bool aFirst = order(marksA[0]) < order(marksB[0]);
            const Drawing::Mark &below = aFirst ? marksA[0] : marksB[0];
            const Drawing::Mark &above = aFirst ? marksB[0] : marksA[0];
            QVERIFY2(below.size.width() > above.size.width() + 2
                         && below.size.height() > above.size.height() + 2,
                     first);
        }
    }

    void layoutKeepsTextsApart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList longPlacement = {
            "at=-100.0000001,0.0000001,30.125", "ar=-100.0000001,20.0000001,30.125",
            "bt=100.0000001,0.0000001,30.125", "br=100.0000001,-20.0000001,30.125"};
        QTest::newRow("sweep") << (QStringList{"--sweep", "bt.x=90.0000001:110.0000001:0.5"}
                                   + longPlacement);
        QTest::newRow("grid") << (QStringList{"--sweep", "bt.x=80.0000001:120.0000001:1", "--sweep",
                                              "br.y=-40.0000001:0.0000001:1"}
                                  + longPlacement);
        QTest::newRow("grid in German")
            << (QStringList{"--lang", "de", "--sweep", "bt.x=80.0000001:120.0000001:1", "--sweep",
                            "br.y=-40.0000001:0.0000001:1"}
                + longPlacement);
    }

    /// A header longer than the drawing is wide wraps between detectors onto more lines;
    /// no text runs past the drawing's edge or into another text, the colour scale's title
    /// included.
    void layoutKeepsTextsApart()
    {
        QFETCH(QStringList, arguments);
        const QString path = plot(arguments, QStringLiteral("header.svg"));
        QVERIFY(!path.isEmpty());
        const Drawing drawing = readDrawing(path);
        QVERIFY(!drawing.size.isEmpty());

        QStringList header;
        for (const Drawing::Text &t : drawing.texts) {
            if (t.text.contains(QLatin1String(" = (")))
                header << t.text;
        }
        QVERIFY2(header.size() >= 2, qPrintable(header.join(QLatin1Char('|'))));
        for (const char *code : {"at = (", "ar = (", "bt = (", "br = ("})
            QCOMPARE(header.join(QLatin1Char('|')).count(QLatin1String(code)), 1);

        const QRectF canvas(QPointF(0, 0), drawing.size);
        QList<Drawing::Text> upright;
        for (const Drawing::Text &t : drawing.texts) {
            if (!t.box.isEmpty())
                upright << t;
        }
        QVERIFY(upright.size() > 10);
        for (qsizetype i = 0; i < upright.size(); ++i) {
            QVERIFY2(canvas.contains(upright[i].box), qPrintable(upright[i].text));
            for (qsizetype j = i + 1; j < upright.size(); ++j) {
                // Lines of one text touch; a shared edge is not an overlap.
                QVERIFY2(!upright[i].box.adjusted(0, 0.5, 0, -0.5).intersects(upright[j].box),
                         qPrintable(upright[i].text + QLatin1String(" / ") + upright[j].text));
            }
        }
    }

    void colourScaleFitsTheValues_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // 0 and 0 for fitted to the values.
        QTest::newRow("fitted") << QStringList() << 0.0 << 0.0;
        QTest::newRow("-1:1") << QStringList{"--zlim", "-1:1"} << -1.0 << 1.0;
        QTest::newRow("0.5:0.9") << QStringList{"--zlim=0.5:0.9"} << 0.5 << 0.9;
    }

    /// The colour scale spans the answered cells' values with little to spare, or the limits
    /// --zlim gives, with round ticks; the cells then take colours from its two ends only
    /// where their values reach them.
    void colourScaleFitsTheValues()
    {
        QFETCH(QStringList, limits);
        QFETCH(double, low);
        QFETCH(double, high);
        Drawing drawing;
        QList<double> ks;
        QVERIFY(plotWithTable(grid + limits, QStringLiteral("scale"), drawing, ks));
        const double kLow = *std::min_element(ks.begin(), ks.end());
        const double kHigh = *std::max_element(ks.begin(), ks.end());
        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 1);
        QRectF bar;
        for (const QRectF &r : drawing.frames) {
            if (r.left() > panels[0].right() && r.height() > 100)
                bar = r;
        }
        QVERIFY(!bar.isEmpty());
        const QList<QPointF> ticks = drawing.axis(bar, true);
        QVERIFY(niceTicks(ticks));
        const bool fitted = low == high;
        if (fitted) {
            const double step = ticks[1].x() - ticks[0].x();
            QVERIFY(ticks.first().x() >= kLow - step && ticks.first().x() <= kLow + step);
            QVERIFY(ticks.last().x() <= kHigh + step && ticks.last().x() >= kHigh - step);
            low = kLow - (kHigh - kLow) * 0.1;
            high = kHigh + (kHigh - kLow) * 0.1;
        } else {
            QCOMPARE(ticks.last().x(), high);
            QCOMPARE(ticks.first().x(), low);
        }

        // The same drawing as a picture: compare the cells with the bar's two ends.
        const QString png = plot(grid + limits, QStringLiteral("scale.png"));
        QVERIFY(!png.isEmpty());
        QImage image;
        QVERIFY(image.load(png, "PNG"));
        const QRect barPixels = bar.toAlignedRect().adjusted(3, 3, -3, -3);
        const QColor ends[2] = {image.pixelColor(barPixels.center().x(), barPixels.bottom()),
                                image.pixelColor(barPixels.center().x(), barPixels.top())};
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue())
                   < 40;
        };
        bool reached[2] = {};
        const QRect map = panels[0].toAlignedRect().adjusted(2, 2, -2, -2);
        for (int y = map.top(); y <= map.bottom(); ++y) {
            for (int x = map.left(); x <= map.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                reached[0] = reached[0] || near(c, ends[0]);
                reached[1] = reached[1] || near(c, ends[1]);
            }
        }
        const double span = high - low;
        QCOMPARE(reached[0], kLow < low + 0.1 * span);
        QCOMPARE(reached[1], kHigh > high - 0.1 * span);
    }

    void limitsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList sweep = QStringList{"--sweep", "bt.x=90:110:1"} + base;
        const QStringList withPlot = sweep + QStringList{"--plot", "refused.svg"};
        QTest::newRow("LO above HI")
            << (withPlot + QStringList{"--ylim", "1:0"}) << "--ylim 1:0: LO must be less than HI";
        QTest::newRow("LO equal to HI") << (withPlot + QStringList{"--ylim", "0.5:0.5"})
                                        << "--ylim 0.5:0.5: LO must be less than HI";
        QTest::newRow("one number")
            << (withPlot + QStringList{"--ylim", "1"}) << "--ylim 1: expected two numbers LO:HI";
        QTest::newRow("three numbers") << (withPlot + QStringList{"--ylim", "0:1:2"})
                                       << "--ylim 0:1:2: expected two numbers LO:HI";
        QTest::newRow("not a number")
            << (withPlot + QStringList{"--ylim", "a:1"}) << "--ylim a:1: LO 'a' is not a number";
        QTest::newRow("not finite") << (withPlot + QStringList{"--ylim", "0:inf"})
                                    << "--ylim 0:inf: HI 'inf' is not a finite number";
        QTest::newRow("span beyond a double")
            << (withPlot + QStringList{"--ylim", "-1e308:1e308"})
            << "--ylim -1e308:1e308: HI - LO is too large to draw";
        QTest::newRow("twice") << (withPlot + QStringList{"--ylim", "0:1", "--ylim", "0:2"})
                               << "--ylim: given more than once";
        QTest::newRow("without a plot") << (sweep + QStringList{"--ylim", "0:1"})
                                        << "--ylim: fixes a plot's scale; give --plot too";
        QTest::newRow("colour scale of a sweep")
            << (withPlot + QStringList{"--zlim", "0:1"})
            << "--zlim: fixes the colour scale of a grid; a sweep's K axis takes --ylim";
        QTest::newRow("K axis of a grid")
            << (withPlot + QStringList{"--sweep", "bt.y=0:1:1", "--ylim", "0:1"})
            << "--ylim: fixes the K axis of a sweep; a grid's colour scale takes --zlim";
        QTest::newRow("bad colour scale")
            << (withPlot + QStringList{"--sweep", "bt.y=0:1:1", "--zlim", "1:-1"})
            << "--zlim 1:-1: LO must be less than HI";
    }

    /// A bad --ylim or --zlim ends with status 2 and one line naming it, before any file is
    /// written.
    void limitsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString path = scratch.filePath(QStringLiteral("refused.svg"));
        arguments.replaceInStrings(QStringLiteral("refused.svg"), path);
        const CalcProcess::Run run = CalcProcess::run(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errorLines(), QStringList{QStringLiteral("kfaktor-calc: ") + message});
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    /// With photon pairs the K panel shows their K as points over the exact line: one at each
    /// answered step, level with its value on the K axis, its error bar reaching from k_sim_lo
    /// to k_sim_hi; the key shows the points' marker.
    void photonPointsSitOnTheirValues()
    {
        const QString table = scratch.filePath(QStringLiteral("photons.csv"));
        const QString path =
            plot(photonSweep + QStringList{"--output", table}, QStringLiteral("photons.svg"));
        QVERIFY(!path.isEmpty());
        const Drawing drawing = readDrawing(path);
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = CalcProcess::csvRows(file.readAll());
        const qsizetype k = rows[0].indexOf(QStringLiteral("k"));
        const qsizetype kSim = rows[0].indexOf(QStringLiteral("k_sim"));
        const qsizetype low = rows[0].indexOf(QStringLiteral("k_sim_lo"));
        const qsizetype high = rows[0].indexOf(QStringLiteral("k_sim_hi"));
        QVERIFY(k > 0 && kSim > 0 && low > 0 && high > 0);
        QList<QPointF> points;    // k_sim, answered steps only
        QList<QPointF> intervals; // and its interval
        for (qsizetype i = 1; i < rows.size(); ++i) {
            if (!rows[i][k].isEmpty()) {
                points << QPointF(rows[i][kSim].toDouble(), 0);
                intervals << QPointF(rows[i][low].toDouble(), rows[i][high].toDouble());
            }
        }
        QVERIFY(points.size() >= 5 && points.size() < rows.size() - 1);

        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 2);
        const QList<QPointF> ticks = drawing.axis(panels[0]);
        QVERIFY(niceTicks(ticks));
        // The points' colour is that of the key's marker level with their entry.
        QString fill;
        for (const Drawing::Text &t : drawing.texts) {
            if (t.text != QStringLiteral("k_sim, 95 % interval"))
                continue;
            for (const Drawing::Mark &m : drawing.marks) {
                if (m.centre.x() > panels[0].right() && m.centre.x() < t.box.left()
                    && qAbs(m.centre.y() - t.box.center().y()) < 6)
                    fill = m.fill;
            }
        }
        QVERIFY(!fill.isEmpty());
        QList<Drawing::Mark> marks = drawing.marksIn(fill, panels[0]);
        QCOMPARE(marks.size(), points.size());
        std::sort(marks.begin(), marks.end(), [](const Drawing::Mark &a, const Drawing::Mark &b) {
            return a.centre.x() < b.centre.x();
        });
        // The exact line has a point at each answered step.
        QPolygonF line = drawing.pointsOf(*drawing.keySample(QStringLiteral("K")), panels[0]);
        std::sort(line.begin(), line.end(),
                  [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        QCOMPARE(line.size(), points.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF at = marks[i].centre;
            QVERIFY2(qAbs(at.x() - line[i].x()) < 0.5, qPrintable(QString::number(i)));
            QVERIFY2(qAbs(at.y() - heightOf(ticks, points[i].x())) < 1,
                     qPrintable(QString::number(i)));
            bool barFound = false;
            for (const Drawing::Line &l : drawing.lines) {
                if (l.stroke != fill || l.points.size() != 2 || qAbs(l.points[0].x() - at.x()) > 0.5
                    || qAbs(l.points[1].x() - at.x()) > 0.5)
                    continue;
                const qreal top = std::min(l.points[0].y(), l.points[1].y());
                const qreal bottom = std::max(l.points[0].y(), l.points[1].y());
                barFound = barFound
                           || (qAbs(top - heightOf(ticks, intervals[i].y())) < 1
                               && qAbs(bottom - heightOf(ticks, intervals[i].x())) < 1);
            }
            QVERIFY2(barFound, qPrintable(QString::number(i)));
        }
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

private:
    /// A text drawn upwards, as the reasons of narrow stretches are: its lines, bottom to top
    /// of the page read left to right, each with where it starts and how long it runs.
    struct UpwardText
    {
        QStringList lines;
        QList<QPointF> starts;
        QList<qreal> lengths;
        QString text() const { return lines.join(QLatin1Char(' ')); }
    };

    /// Every text an SVG drawing turns a quarter to the left, one per group of lines.
    static QList<UpwardText> upwardTexts(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QXmlStreamReader xml(&file);
        QList<UpwardText> found;
        QTransform transform;
        bool upward = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("g")) {
                transform = transformOf(xml.attributes().value("transform").toString());
                // x runs up the page, y to the right.
                upward = qFuzzyIsNull(transform.m11()) && qFuzzyCompare(transform.m12(), -1)
                         && qFuzzyCompare(transform.m21(), 1) && qFuzzyIsNull(transform.m22());
                if (upward)
                    found << UpwardText();
            } else if (upward && xml.isStartElement() && xml.name() == QLatin1String("text")) {
                const QXmlStreamAttributes a = xml.attributes();
                QFont font(a.value("font-family").toString());
                font.setPixelSize(qRound(a.value("font-size").toDouble()));
                const QPointF at(a.value("x").toDouble(), a.value("y").toDouble());
                const QString line = xml.readElementText();
                found.last().lines << line;
                found.last().starts << transform.map(at);
                found.last().lengths << QFontMetricsF(font).horizontalAdvance(line);
            }
        }
        return found;
    }

private slots:
    void noAnswerLabelsFit_data()
    {
        QTest::addColumn<QString>("sweep");
        QTest::addColumn<QStringList>("labelled");
        const QString noOverlap = QStringLiteral(
            "The beam splitting ratio on the site of Bob isn't adjustable (no overlap)");
        // Stretches of no answer about three, two and one and a half lines wide.
        QTest::newRow("wide enough for two lines") << "bt.x=60:140:0.25" << QStringList{noOverlap};
        QTest::newRow("two lines in a smaller font")
            << "bt.x=64:136:0.25" << QStringList{noOverlap};
        QTest::newRow("both stretches of one line") << "bt.x=66:134:0.25" << QStringList();
    }

    /// A stretch without an answer too narrow for its reason across carries it upwards, whole
    /// and within the panels: wrapped onto more lines, in a smaller font if need be, or left to
    /// the legend, but never cut short.
    void noAnswerLabelsFit()
    {
        QFETCH(QString, sweep);
        QFETCH(QStringList, labelled);
        const QString path = plot(QStringList{"--sweep", sweep} + base, QStringLiteral("up.svg"));
        QVERIFY(!path.isEmpty());
        const QList<QRectF> panels = readDrawing(path).panels();
        QCOMPARE(panels.size(), 2);
        const QStringList reasons = {
            QStringLiteral("The beam splitting ratio on the site of Bob isn't adjustable (no "
                           "overlap)"),
            QStringLiteral("Scaling factor on the site of Alice is out of range"),
            QStringLiteral("Scaling factor on the site of Bob is out of range")};
        QStringList shown;
        for (const UpwardText &t : upwardTexts(path)) {
            // The panels' own titles stand left of them.
            if (t.lines.isEmpty() || t.starts[0].x() < panels[0].left())
                continue;
            QVERIFY2(reasons.contains(t.text()), qPrintable(t.text()));
            shown << t.text();
            for (qsizetype i = 0; i < t.lines.size(); ++i) {
                const QPointF start = t.starts[i];
                QVERIFY2(start.y() <= panels[1].bottom() + 0.5
                             && start.y() - t.lengths[i] >= panels[0].top() - 0.5,
                         qPrintable(t.lines[i]));
                QVERIFY2(start.x() < panels[0].right(), qPrintable(t.lines[i]));
            }
        }
        // The Alice and Bob scaling stretches are wide enough on either side in every sweep.
        QVERIFY2(shown.count(reasons[1]) == 2 && shown.count(reasons[2]) == 2,
                 qPrintable(shown.join(QLatin1Char('|'))));
        for (const QString &text : labelled)
            QVERIFY2(shown.count(text) == 2, qPrintable(shown.join(QLatin1Char('|'))));
    }

    void axesCarryUnits_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("across");
        QTest::addColumn<QStringList>("upwards");
        QTest::newRow("sweep") << lineSweep << "Bob transmitted (bt): x in scene units"
                               << QStringList{"K", "P00 … P11"};
        QTest::newRow("grid") << grid << "Bob transmitted (bt): x in scene units"
                              << QStringList{"Bob reflected (br): y in scene units"};
        QTest::newRow("grid in German")
            << (grid + QStringList{"--lang", "de"}) << "Bob Transmittiert (bt): x in scene units"
            << QStringList{"Bob Reflektiert (br): y in scene units"};
    }

    /// A coordinate's axis names its unit, the scene's; K and the probabilities, which have
    /// none, stand alone, and so does the colour scale's K.
    void axesCarryUnits()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, across);
        QFETCH(QStringList, upwards);
        const QString path = plot(arguments, QStringLiteral("units.svg"));
        QVERIFY(!path.isEmpty());
        const Drawing drawing = readDrawing(path);
        const QList<QRectF> panels = drawing.panels();
        QVERIFY(!panels.isEmpty());
        QStringList below, right;
        for (const Drawing::Text &t : drawing.texts) {
            if (t.box.top() > panels.last().bottom() + 20
                && t.box.top() < panels.last().bottom() + 60)
                below << t.text;
            if (t.box.left() > panels.first().right() && t.box.bottom() < panels.first().top())
                right << t.text;
        }
        QVERIFY2(below.contains(across), qPrintable(below.join(QLatin1Char('|'))));
        QStringList titles;
        for (const UpwardText &t : upwardTexts(path)) {
            if (!t.lines.isEmpty() && t.starts[0].x() < panels.first().left())
                titles << t.text();
        }
        QCOMPARE(titles, upwards);
        if (panels.size() == 1)
            QCOMPARE(right, QStringList{"K"});
    }

    void gridSaysWhatItsColoursShow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("photons");
        QTest::newRow("without photon pairs") << grid << false;
        QTest::newRow("with photon pairs")
            << (grid + QStringList{"--ring", "gauss:100:60", "--photons", "200"}) << true;
    }

    /// With photon pairs the table has k_sim beside K; the grid's header says that its colours
    /// are K. Without them there is nothing to tell apart and no k_sim to name.
    void gridSaysWhatItsColoursShow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, photons);
        const QString path = plot(arguments, QStringLiteral("colours.svg"));
        QVERIFY(!path.isEmpty());
        const QString texts = svgTexts(path);
        QCOMPARE(texts.contains(QLatin1String("colours: the computed K, not k_sim")), photons);
        QCOMPARE(texts.contains(QLatin1String("k_sim")), photons);
    }

    /// Under a tolerance the K panel shows the draws' mean as a dashed line at the table's
    /// k_mean and fits its axis to the band from k_q025 to k_q975.
    void sweepShowsTheDraws()
    {
        const QString table = scratch.filePath(QStringLiteral("draws.csv"));
        const QString path = plot(QStringList{"--tolerance", "0.5", "--draws", "300", "--sweep",
                                              "bt.x=95:105:0.5", "--output", table}
                                      + base,
                                  QStringLiteral("draws.svg"));
        QVERIFY(!path.isEmpty());
        const Drawing drawing = readDrawing(path);
        const QList<double> means = columnValues(table, QStringLiteral("k_mean"));
        const QList<double> low = columnValues(table, QStringLiteral("k_q025"));
        const QList<double> high = columnValues(table, QStringLiteral("k_q975"));
        QCOMPARE(means.size(), 21);
        QVERIFY(svgTexts(path).contains(QLatin1String("K draws 2.5-97.5 %")));

        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 2);
        const QList<QPointF> ticks = drawing.axis(panels[0]);
        QVERIFY(niceTicks(ticks));
        const double bottom = *std::min_element(low.begin(), low.end());
        const double top = *std::max_element(high.begin(), high.end());
        QVERIFY(heightOf(ticks, top) > panels[0].top()
                && heightOf(ticks, top) < panels[0].top() + 20);
        QVERIFY(heightOf(ticks, bottom) < panels[0].bottom()
                && heightOf(ticks, bottom) > panels[0].bottom() - 20);

        const Drawing::Line *mean = drawing.keySample(QStringLiteral("K mean of draws"));
        QVERIFY(mean);
        QVERIFY(!mean->dashes.isEmpty());
        QPolygonF line = drawing.pointsOf(*mean, panels[0]);
        std::sort(line.begin(), line.end(),
                  [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        QCOMPARE(line.size(), means.size());
        for (qsizetype i = 0; i < line.size(); ++i)
            QVERIFY2(qAbs(line[i].y() - heightOf(ticks, means[i])) < 0.5,
                     qPrintable(QString::number(i)));
    }

    /// --plot-column colours the grid by another column, whose values the scale fits and
    /// whose name the scale and the header carry.
    void gridColoursTheChosenColumn()
    {
        const QString table = scratch.filePath(QStringLiteral("spread.csv"));
        const QString path =
            plot(QStringList{"--tolerance", "0.5", "--draws", "200", "--sweep", "bt.x=96:104:1",
                             "--sweep", "bt.y=-4:4:1", "--plot-column", "k_sd", "--output", table}
                     + base,
                 QStringLiteral("spread.svg"));
        QVERIFY(!path.isEmpty());
        const Drawing drawing = readDrawing(path);
        QList<double> sds = columnValues(table, QStringLiteral("k_sd"));
        sds.removeIf([](double v) { return std::isnan(v); });
        QVERIFY(sds.size() > 10);
        const double low = *std::min_element(sds.begin(), sds.end());
        const double high = *std::max_element(sds.begin(), sds.end());

        const QList<QRectF> panels = drawing.panels();
        QCOMPARE(panels.size(), 1);
        QRectF bar;
        for (const QRectF &r : drawing.frames) {
            if (r.left() > panels[0].right() && r.height() > 100)
                bar = r;
        }
        QVERIFY(!bar.isEmpty());
        const QList<QPointF> ticks = drawing.axis(bar, true);
        QVERIFY(niceTicks(ticks));
        const double step = ticks[1].x() - ticks[0].x();
        QVERIFY(ticks.first().x() >= low - step && ticks.first().x() <= low + step);
        QVERIFY(ticks.last().x() <= high + step && ticks.last().x() >= high - step);
        const QString texts = svgTexts(path);
        QVERIFY(texts.contains(QLatin1String("colours: k_sd")));
        QVERIFY(!texts.contains(QLatin1String("not k_sim")));
    }

    void pdfIsTheDrawing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("sweep") << lineSweep << "sweep.pdf"
                               << QStringList{"Bob transmitted (bt): x in scene units", "P00 (0-0)",
                                              "Bob transmitted is out of range",
                                              "Scaling factor on the site of Bob is out of range",
                                              "bt = (0…120, 0), 30 × 30"};
        QTest::newRow("grid, suffix in capitals")
            << grid << "GRID.PDF"
            << QStringList{"Bob transmitted (bt): x in scene units",
                           "Bob reflected (br): y in scene units",
                           "Scaling factor on the site of Alice is out of range"};
    }

    /// --plot FILE.pdf writes a one-page PDF the size of the drawing, holding its texts as
    /// text, as an independent reader (poppler's) finds them.
    void pdfIsTheDrawing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString toText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!info.isEmpty() && !toText.isEmpty(), "poppler-utils are missing; `make test` "
                                                       "installs them");
        const QString path = plot(arguments, name);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        const auto run = [](const QString &program, const QStringList &arguments) {
            QProcess process;
            process.start(program, arguments);
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                return QString();
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        const QString properties = run(info, {path});
        QVERIFY2(properties.contains(QRegularExpression(QStringLiteral("^Pages: +1$"),
                                                        QRegularExpression::MultilineOption)),
                 qPrintable(properties));
        const QRegularExpressionMatch page =
            QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts"))
                .match(properties);
        QVERIFY2(page.hasMatch(), qPrintable(properties));
        // The drawing's pixels at 96 per inch, in points.
        const Drawing svg = readDrawing(plot(arguments, QStringLiteral("beside.svg")));
        QVERIFY(!svg.size.isEmpty());
        QVERIFY(qAbs(page.captured(1).toDouble() - svg.size.width() * 0.75) < 1);
        QVERIFY(qAbs(page.captured(2).toDouble() - svg.size.height() * 0.75) < 1);

        const QString shown = run(
            toText, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        // The PDF may set "fl" as one ligature glyph.
        const auto plain = [](const QString &text) {
            return text.normalized(QString::NormalizationForm_KC);
        };
        for (const QString &text : texts)
            QVERIFY2(plain(shown).contains(plain(text)),
                     qPrintable(text + QLatin1String(" not in: ") + shown));
    }
};

QTEST_MAIN(TestCalcPlot)
#include "tst_calc_plot.moc"
