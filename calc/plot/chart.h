#pragma once

#include "calc/outcome.h"
#include "calc/sweep.h"
#include "calc/valuerange.h"
#include "core/placement.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

/// A drawing of a sweep's results: a header that names the placement, one or more plot panels
/// stacked on a common x axis with a key to their right, and below them the legend of the
/// reasons for which the model gives no answer. The chart lays these out and draws the frame,
/// the header and the legend; subclasses draw what lies inside the panels and the key. Sizes
/// are device-independent pixels.
class Chart
{
public:
    virtual ~Chart();

    /// Takes the outcome of the sweep's step-th placement, in the order the sweep runs.
    virtual void record(qint64 step, const Outcome &outcome) = 0;
    /// The drawing's size in pixels.
    QSize canvasSize() const;
    /// Draws the whole chart, background included, onto a device of canvasSize().
    void paint(QPainter &painter) const;
    /// Header parts after the placement's, saying how it was computed: the light, the photon
    /// pairs.
    void setModelParts(const QStringList &parts) { modelParts = parts; }

protected:
    /// What a step shows: answered, or the reason the model gives no answer. The charts keep
    /// this small code per step and learn everything else about it from the functions below.
    using Reason = unsigned char;
    static constexpr Reason answered = Outcome::Ok;
    static constexpr int reasonCount = Outcome::ReasonCount;
    static Reason reasonOf(const Outcome &outcome) { return outcome.reason(); }
    static QString reasonMessage(Reason reason) { return Outcome::message(reason); }

    struct Panel
    {
        ValueRange y;
        QString yTitle;
        qreal height;
    };

    /// Where paint() put things, handed to the subclass to draw in.
    struct Frame
    {
        ValueRange x;
        /// Top to bottom, as panels() gave them.
        std::vector<Panel> panels;
        std::vector<QRectF> rects;
        /// Right of the panels, from the top of the first panel's title room down to the last
        /// panel's bottom.
        QRectF key;
        QList<double> xTicks;
        double xStep = 1;
        std::vector<QList<double>> yTicks;
        std::vector<double> ySteps;

        qreal xAt(double v) const;
        qreal yAt(std::size_t panel, double v) const;
    };

    /// Most steps a chart keeps per sweep; longer sweeps are drawn from evenly spread steps,
    /// far more than the drawing has pixels.
    static constexpr qint64 maxSamples = 1'000'000;
    /// The same for each axis of a colour map.
    static constexpr qint64 maxCellsPerAxis = 1000;

    static constexpr qreal canvasWidth = 640;
    /// Room above the first panel for a key's title and the top tick label.
    static constexpr qreal titleRoom = 26;
    static constexpr qreal headerSize = 15;
    static constexpr qreal labelSize = 16;
    static constexpr qreal tickSize = 15;

    /// The header's parts, each kept on one line; the header wraps between them.
    virtual QStringList header() const = 0;
    virtual ValueRange xRange() const = 0;
    virtual QString xTitle() const = 0;
    virtual std::vector<Panel> panels() const = 0;
    /// Width of the key right of the panels.
    virtual qreal keyWidth() const = 0;
    /// Draws inside the panels, before their frames and ticks.
    virtual void paintPlot(QPainter &painter, const Frame &frame) const = 0;
    virtual void paintKey(QPainter &painter, const Frame &frame) const = 0;

    static QFont font(qreal pixelSize, bool bold = false);
    /// Round tick positions covering lo to hi, at most about maxCount of them.
    static QList<double> ticks(double lo, double hi, int maxCount, double &step);
    static QString tickText(double v, double step);

    /// The swept detector and coordinate as an axis title, with its unit: "Bob transmitted
    /// (bt): x in scene units". K, the shares and the probabilities have no unit.
    static QString axisTitle(const Sweep &sweep);
    /// The fixed detectors and the swept ranges, one part per detector, as
    /// "bt = (90…110, 0), 30 × 30" and the like, in no language.
    static QStringList placementParts(const Placement &base, const QList<Sweep> &sweeps);

    /// Grid lines at the ticks of one panel.
    static void drawGridLines(QPainter &painter, const Frame &frame, std::size_t panel);

    /// The fill that marks where the model gives no answer, one colour per reason.
    static QColor reasonColour(Reason reason);
    /// The hatch drawn over that fill: lines running up to the right this far apart.
    static constexpr int hatchSpacing = 8;
    static QColor hatchColour(Reason reason);
    static void fillNoAnswer(QPainter &painter, const QRectF &area, Reason reason);

    /// The reason of each kept step or cell; the legend names those other than answered.
    std::vector<Reason> reasons;
    QStringList modelParts;

private:
    struct Layout;
    Layout layout() const;
    std::vector<Reason> reasonsWithoutAnswer() const;
    void drawFrame(QPainter &painter, const Frame &frame) const;
    static void drawReasonLegend(QPainter &painter, const QRectF &area,
                                 const std::vector<Reason> &shown);
    static qreal reasonLegendHeight(qreal width, const std::vector<Reason> &shown);
};
