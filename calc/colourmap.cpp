/*
 * Collects K and the reason for each kept cell of a two-coordinate grid, then draws them as an
 * image with axes, a colour bar and a legend. The constructor picks strides that hold each axis to
 * maxCellsPerAxis and sizes the two parallel arrays; record fills them from the running step
 * number. canvasSize and paint read the arrays, and the height depends on which reasons occurred,
 * so both belong after the last record. In paint, cellRange fixes the limits that cellImage and
 * drawAxes share, which keeps the ticks aligned with the cells.
 */
#include "calc/colourmap.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// The plot ends at 790 and the bar spans 830 to 852, which leaves the rest of the width for the
// bar's tick labels.
constexpr qreal canvasWidth = 1000;
constexpr qreal top = 50;
constexpr qreal left = 90;
constexpr qreal plotWidth = 700;
constexpr qreal plotHeight = 520;
// Has to hold the tick labels and the x title that drawAxes puts under the plot, since the legend
// starts below it.
constexpr qreal belowPlot = 64;
constexpr qreal barWidth = 22;

/// Points of the scale, evenly spaced over [-1, 1], after the viridis map.
const QColor scale[] = {QColor(0x44, 0x01, 0x54), QColor(0x3b, 0x52, 0x8b),
                        QColor(0x21, 0x91, 0x8c), QColor(0x5e, 0xc9, 0x62),
                        QColor(0xfd, 0xe7, 0x25)};

/// The range the cells of a sweep cover, each cell centred on its coordinate.
void cellRange(const Sweep &sweep, qint64 stride, double &low, double &high)
{
    const double first = sweep.value(0);
    // The integer division finds the last kept index: with 1500 values and a stride of 2 it is
    // 1498, not 1499.
    const double last = sweep.value((sweep.count - 1) / stride * stride);
    // Values from 90 to 110 in steps of 2 cover 89 to 111. A single kept cell has no neighbour to
    // measure against and gets a width of 1, so the range is never empty.
    const double half = sweep.count > stride ? std::abs(sweep.step) * double(stride) / 2 : 0.5;
    low = std::min(first, last) - half;
    high = std::max(first, last) + half;
}

/// The kept cell whose coordinate is nearest v.
qint64 cellOf(const Sweep &sweep, qint64 stride, qint64 cells, double v)
{
    // A step of zero makes this infinite or NaN; the clamp and the NaN test turn either into a
    // valid cell.
    const double index = std::round((v - sweep.from) / (sweep.step * double(stride)));
    // Clamped as a double: converting a NaN or a huge value to an integer is undefined.
    return std::isnan(index) ? 0 : qint64(std::clamp(index, 0.0, double(cells - 1)));
}
} // namespace

// Strides round up: 1000 values keep stride 1, while 1001 get stride 2 and 501 cells. Both counts
// must be at least 1, as a count of 0 gives a stride of 0, which is then a divisor. The members
// depend on each other in declaration order: strides, cell counts, arrays. A cell not yet recorded
// reads as Ok with K 0.
ColourMap::ColourMap(const Placement &base, const Sweep &across, const Sweep &up)
    : base(base), across(across), up(up),
      strideAcross((across.count + maxCellsPerAxis - 1) / maxCellsPerAxis),
      strideUp((up.count + maxCellsPerAxis - 1) / maxCellsPerAxis),
      columns((across.count + strideAcross - 1) / strideAcross),
      rows((up.count + strideUp - 1) / strideUp), ks(std::size_t(columns * rows)),
      reasons(std::size_t(columns * rows), Outcome::Ok)
{}

void ColourMap::record(qint64 step, const Outcome &outcome)
{
    // The up sweep runs fastest, so the quotient is the across index and the remainder the up
    // index. With 1500 up values at stride 2 and across at stride 1, step 3004 is i = 2, j = 4 and
    // lands in cell 2 * 750 + 2 = 1502.
    const qint64 i = step / up.count;
    const qint64 j = step % up.count;
    if (i % strideAcross != 0 || j % strideUp != 0)
        return;
    const std::size_t cell = std::size_t((i / strideAcross) * rows + j / strideUp);
    ks[cell] = float(outcome.result.k);
    reasons[cell] = outcome.reason();
}

QSize ColourMap::canvasSize() const
{
    const std::vector<Outcome::Reason> shown = reasonsWithoutAnswer(reasons);
    // The 12 is the gap paint leaves above the legend; the two must change together. Two reasons
    // make the canvas 696 pixels high, none 644.
    const qreal legend = shown.empty() ? 0 : reasonLegendHeight(shown) + 12;
    return QSize(int(canvasWidth), int(std::ceil(top + plotHeight + belowPlot + legend + 10)));
}

QColor ColourMap::colourOf(double k)
{
    // Maps [-1, 1] onto positions 0 to 4 along the scale, so 0.25 lands at 2.5, halfway between
    // the third and fourth colours. Capping the index below lets K = 1 blend fully into the last
    // colour instead of reading past it.
    const double t = std::clamp((k + 1) / 2, 0.0, 1.0) * (std::size(scale) - 1);
    const auto i = std::min<std::size_t>(std::size_t(t), std::size(scale) - 2);
    const double f = t - double(i);
    const QColor &a = scale[i];
    const QColor &b = scale[i + 1];
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                            float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

// Samples the nearest cell at each pixel's centre without averaging, so a grid with more cells
// than pixels leaves some cells out. Columns are looked up once, as they are the same for every
// line.
QImage ColourMap::cellImage(const QSize &size, double xLow, double xHigh, double yLow,
                            double yHigh) const
{
    QImage image(size, QImage::Format_RGB32);
    std::vector<qint64> columnOf(std::size_t(size.width()));
    for (int px = 0; px < size.width(); ++px) {
        const double x = xLow + (px + 0.5) / size.width() * (xHigh - xLow);
        columnOf[std::size_t(px)] = cellOf(across, strideAcross, columns, x);
    }
    for (int py = 0; py < size.height(); ++py) {
        // Image lines run downwards while the axis runs upwards, hence the count from yHigh.
        const double y = yHigh - (py + 0.5) / size.height() * (yHigh - yLow);
        const qint64 row = cellOf(up, strideUp, rows, y);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            const std::size_t cell = std::size_t(columnOf[std::size_t(px)] * rows + row);
            const Outcome::Reason reason = reasons[cell];
            if (reason == Outcome::Ok)
                line[px] = colourOf(ks[cell]).rgb();
            else if ((px + py) % hatchSpacing == 0)
                line[px] = hatchColour(reason).rgb();
            else
                line[px] = reasonColour(reason).rgb();
        }
    }
    return image;
}

void ColourMap::paint(QPainter &painter) const
{
    const QSize size = canvasSize();
    painter.fillRect(QRectF(0, 0, size.width(), size.height()), Qt::white);
    const QRectF plot(left, top, plotWidth, plotHeight);

    painter.setFont(font(tickSize));
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRectF(left, 10, canvasWidth - left - 20, top - 20),
                     Qt::AlignLeft | Qt::AlignVCenter, placementLine(base, {across, up}));

    double xLow, xHigh, yLow, yHigh;
    cellRange(across, strideAcross, xLow, xHigh);
    cellRange(up, strideUp, yLow, yHigh);
    // The image goes down before the axes so that frame and ticks stay on top; grid lines are off,
    // as they would cross the cells.
    painter.drawImage(plot, cellImage(plot.size().toSize(), xLow, xHigh, yLow, yHigh));
    painter.setRenderHint(QPainter::Antialiasing);
    drawAxes(painter, plot, xLow, xHigh, yLow, yHigh, axisTitle(across), axisTitle(up), false);

    // The colour scale right of the map, with its own ticks.
    const QRectF bar(plot.right() + 40, plot.top(), barWidth, plot.height());
    const int steps = int(bar.height());
    for (int s = 0; s < steps; ++s) {
        // Takes K at the middle of each one-pixel strip, from just under 1 at the top to just
        // above -1 at the bottom.
        const double k = 1 - 2 * (s + 0.5) / steps;
        painter.fillRect(QRectF(bar.left(), bar.top() + s, bar.width(), 1.0), colourOf(k));
    }
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    const QFont tickFont = font(tickSize);
    const QFontMetricsF tickMetrics(tickFont);
    painter.setFont(tickFont);
    double step = 0;
    // This yields nine ticks 0.25 apart, both ends included.
    for (double k : ticks(-1, 1, 8, step)) {
        const qreal y = bar.bottom() - (k + 1) / 2 * bar.height();
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 5, y));
        painter.drawText(QPointF(bar.right() + 8, y + tickMetrics.ascent() / 2 - 1),
                         tickText(k, step));
    }
    painter.setFont(font(labelSize, true));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(bar.left() + 4, bar.top() - 10), QStringLiteral("K"));

    const std::vector<Outcome::Reason> shown = reasonsWithoutAnswer(reasons);
    if (!shown.empty())
        drawReasonLegend(painter, QPointF(left, plot.bottom() + belowPlot + 12), shown);
}
