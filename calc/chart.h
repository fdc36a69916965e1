#pragma once

#include "calc/outcome.h"
#include "calc/placement.h"
#include "calc/sweep.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

/// A drawing of a sweep's results. Subclasses keep what they draw as the sweep runs and lay it
/// out in device-independent pixels; what they share (axes, ticks, the "no answer" marking and
/// its legend) lives here.
class Chart
{
public:
    virtual ~Chart();

    /// Takes the outcome of the sweep's step-th placement, in the order the sweep runs.
    virtual void record(qint64 step, const Outcome &outcome) = 0;
    /// The drawing's size in pixels.
    virtual QSize canvasSize() const = 0;
    /// Draws the whole chart, background included, onto a device of canvasSize().
    virtual void paint(QPainter &painter) const = 0;

protected:
    /// Most steps a chart keeps per sweep; longer sweeps are drawn from evenly spread steps,
    /// far more than the drawing has pixels.
    static constexpr qint64 maxSamples = 1'000'000;
    /// The same for each axis of a colour map.
    static constexpr qint64 maxCellsPerAxis = 1000;

    static QFont font(qreal pixelSize, bool bold = false);
    /// Round tick positions covering lo to hi, at most about maxCount of them.
    static QList<double> ticks(double lo, double hi, int maxCount, double &step);
    static QString tickText(double v, double step);

    /// The swept detector and coordinate as an axis title: "Bob transmitted (bt): x".
    static QString axisTitle(const Sweep &sweep);
    /// The fixed detectors and the swept ranges in one line above the drawing, as
    /// "bt = (90…110, 0), 30 × 30" and the like, in no language.
    static QString placementLine(const Placement &base, const QList<Sweep> &sweeps);

    /// Axes with ticks, tick labels, grid lines and titles around plot, for the value ranges
    /// [xLow, xHigh] and [yLow, yHigh] (y upwards).
    static void drawAxes(QPainter &painter, const QRectF &plot, double xLow, double xHigh,
                         double yLow, double yHigh, const QString &xTitle, const QString &yTitle,
                         bool gridLines);

    /// The fill that marks where the model gives no answer, one colour per reason.
    static QColor reasonColour(Outcome::Reason reason);
    /// The hatch drawn over that fill: lines running up to the right this far apart.
    static constexpr int hatchSpacing = 8;
    static QColor hatchColour(Outcome::Reason reason);
    static void fillNoAnswer(QPainter &painter, const QRectF &area, Outcome::Reason reason);

    /// The reasons other than Ok that occur, each once, in their order.
    static std::vector<Outcome::Reason>
    reasonsWithoutAnswer(const std::vector<Outcome::Reason> &reasons);
    /// Height the legend of the given reasons takes.
    static qreal reasonLegendHeight(const std::vector<Outcome::Reason> &reasons);
    /// One swatch and message per reason, from top left downwards.
    static void drawReasonLegend(QPainter &painter, QPointF topLeft,
                                 const std::vector<Outcome::Reason> &reasons);

    static constexpr qreal labelSize = 13;
    static constexpr qreal tickSize = 12;
};
