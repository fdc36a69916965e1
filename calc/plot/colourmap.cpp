/*
 * Draws one result column over two swept coordinates as a grid of coloured cells, with a colour
 * bar as its key. The constructor thins each axis to a limited number of cells, and record() files
 * the kept steps in ks and reasons, which share the index column × rows + row. Scale, header and
 * key are worked out from these cells whenever they are asked for, so the results must be recorded
 * before the chart is measured or painted. Code that reads ks looks at reasons first, as only
 * answered cells count.
 */
#include "calc/plot/colourmap.h"

#include "calc/columns.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <limits>

namespace {
constexpr qreal plotHeight = 400;
constexpr qreal barGap = 24;
constexpr qreal barWidth = 20;
// The triangle at an end of the bar that says some cells lie beyond the scale.
constexpr qreal beyondHeight = 14;

/// Points of the scale, evenly spaced over [0, 1], after the viridis map.
const QColor stops[] = {QColor(0x44, 0x01, 0x54), QColor(0x3b, 0x52, 0x8b),
                        QColor(0x21, 0x91, 0x8c), QColor(0x5e, 0xc9, 0x62),
                        QColor(0xfd, 0xe7, 0x25)};

/// The range the cells of a sweep cover, each cell centred on its coordinate.
ValueRange cellRange(const Sweep &sweep, qint64 stride)
{
    const double first = sweep.value(0);
    // The last step that is kept, not the last of the sweep: 1500 steps at a stride of 2 end at
    // step 1498.
    const double last = sweep.value((sweep.count - 1) / stride * stride);
    // Half a cell's width, positive for a sweep that runs downwards too. A single cell is given a
    // width of 1, since a range without a span could not be divided by.
    const double half = sweep.count > stride ? std::abs(sweep.step) * double(stride) / 2 : 0.5;
    return {std::min(first, last) - half, std::max(first, last) + half};
}

/// The values a column can take at most, which a fitted scale does not run past: K's from -1
/// to 1, shares' from 0 to 1, the others' unbounded.
ValueRange boundsOf(const QString &name)
{
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    // scale() recognises these columns by their lower bound of -1, so no other kind of column
    // should be given that bound.
    if (name == QLatin1String("k") || name == QLatin1String("k_sim")
        || name == QLatin1String("k_mean") || name.startsWith(QLatin1String("k_q")))
        return {-1, 1};
    static const char *const shares[] = {"uat", "uar", "uatar", "ubt", "ubr",      "ubtbr",
                                         "p00", "p01", "p10",   "p11", "no_answer"};
    for (const char *share : shares) {
        if (name == QLatin1String(share))
            return {0, 1};
    }
    return {-unbounded, unbounded};
}

/// The kept cell whose coordinate is nearest v.
qint64 cellOf(const Sweep &sweep, qint64 stride, qint64 cells, double v)
{
    // From 90 in steps of 0.5 with a stride of 2, 93.4 gives 3.4 and so cell 3. A step of 0 gives
    // NaN or an infinity, which the next line turns into a valid cell.
    const double index = std::round((v - sweep.from) / (sweep.step * double(stride)));
    // Clamped as a double: converting a NaN or a huge value to an integer is undefined.
    return std::isnan(index) ? 0 : qint64(std::clamp(index, 0.0, double(cells - 1)));
}
} // namespace

// The strides round up: 2500 steps give a stride of 3 and 834 cells, while up to 1000 steps are
// all kept. A negative column selects k. Later members are computed from earlier ones, so the
// class must declare column before name, name before bounds, and the strides before columns and
// rows.
ColourMap::ColourMap(const Placement &base, const Sweep &across, const Sweep &up,
                     std::optional<ValueRange> kRange, bool photons, int column)
    : base(base), across(across), up(up), kRange(kRange), photons(photons),
      column(column >= 0 ? column : Columns::indexOfResultColumn(u"k")),
      name(QLatin1String(Columns::resultColumns()[std::size_t(this->column)].name)),
      bounds(boundsOf(name)), strideAcross((across.count + maxCellsPerAxis - 1) / maxCellsPerAxis),
      strideUp((up.count + maxCellsPerAxis - 1) / maxCellsPerAxis),
      columns((across.count + strideAcross - 1) / strideAcross),
      rows((up.count + strideUp - 1) / strideUp), ks(std::size_t(columns * rows))
{
    // Until record() reaches a cell, it counts as answered with the value 0.
    reasons.assign(std::size_t(columns * rows), answered);
}

void ColourMap::record(qint64 step, const Outcome &outcome)
{
    // The up sweep runs fastest: with 50 steps up, step 123 is column 2, row 23.
    const qint64 i = step / up.count;
    const qint64 j = step % up.count;
    if (i % strideAcross != 0 || j % strideUp != 0)
        return;
    const std::size_t cell = std::size_t((i / strideAcross) * rows + j / strideUp);
    ks[cell] = float(Columns::resultColumns()[std::size_t(column)].value(outcome));
    reasons[cell] = reasonOf(outcome);
}

// For t = 0.6 the position is 2.4, so the colour lies 40 % of the way from stop 2 to stop 3.
// Values beyond the ends take the end colours, but a NaN must be kept out by the caller.
QColor ColourMap::colourOf(double t)
{
    const double at = std::clamp(t, 0.0, 1.0) * double(std::size(stops) - 1);
    // Capped at the last pair of stops, so that t = 1 does not read past the table.
    const auto i = std::min<std::size_t>(std::size_t(at), std::size(stops) - 2);
    const double f = at - double(i);
    const QColor &a = stops[i];
    const QColor &b = stops[i + 1];
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                            float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

ValueRange ColourMap::scale() const
{
    // A given range is used as it is, without regard to the column's bounds, so cells may lie
    // beyond it.
    if (kRange)
        return *kRange;
    double min = std::numeric_limits<double>::infinity();
    double max = -min;
    for (std::size_t cell = 0; cell < ks.size(); ++cell) {
        if (reasons[cell] != answered || std::isnan(ks[cell]))
            continue;
        min = std::min(min, double(ks[cell]));
        max = std::max(max, double(ks[cell]));
    }
    // The margin stops where the values themselves must: a scale for K that runs past 1 would
    // promise values that cannot occur.
    const ValueRange fitted =
        ValueRange::fitted(min, max, bounds.low == -1 ? ValueRange{-1, 1} : ValueRange{0, 1});
    return {std::max(fitted.low, bounds.low), std::min(fitted.high, bounds.high)};
}

QStringList ColourMap::header() const
{
    QStringList parts = placementParts(base, {across, up}) + modelParts;
    // k_sim is in the table beside K; a reader must not take the colours for it.
    if (name != QLatin1String("k"))
        parts << QStringLiteral("colours: %1").arg(name);
    else if (photons)
        parts << QStringLiteral("colours: the computed K, not k_sim");
    // An answered cell can still lack this column's value. The legend lists only reasons for no
    // answer, so the header has to explain the white.
    bool blank = false;
    for (std::size_t cell = 0; cell < ks.size(); ++cell)
        blank = blank || (reasons[cell] == answered && std::isnan(ks[cell]));
    if (blank)
        parts << QStringLiteral("white: K but no %1").arg(name);
    return parts;
}

ValueRange ColourMap::xRange() const
{
    return cellRange(across, strideAcross);
}

QString ColourMap::xTitle() const
{
    return axisTitle(across);
}

std::vector<Chart::Panel> ColourMap::panels() const
{
    return {{cellRange(up, strideUp), axisTitle(up), plotHeight}};
}

// Has to use the same scale, tick count, font and offset of 8 as paintKey(), or the labels would
// not fit. layout() calls this before the panels are placed, hence the constant height.
qreal ColourMap::keyWidth() const
{
    const QFontMetricsF metrics(font(tickSize));
    const ValueRange k = scale();
    double step = 1;
    qreal widest = 0;
    for (double v : ticks(k.low, k.high, int(plotHeight / 32), step))
        widest = std::max(widest, metrics.horizontalAdvance(tickText(v, step)));
    return barGap + barWidth + 8 + widest;
}

QImage ColourMap::cellImage(const QSize &size, ValueRange x, ValueRange y, ValueRange k) const
{
    QImage image(size, QImage::Format_RGB32);
    std::vector<qint64> columnOf(std::size_t(size.width()));
    for (int px = 0; px < size.width(); ++px) {
        // Sampled at the pixel's centre. The cell for each column of pixels is looked up once and
        // reused for every line.
        const double v = x.low + (px + 0.5) / size.width() * x.span();
        columnOf[std::size_t(px)] = cellOf(across, strideAcross, columns, v);
    }
    for (int py = 0; py < size.height(); ++py) {
        // Image lines run downwards, so the first one belongs to the top of the range.
        const double v = y.high - (py + 0.5) / size.height() * y.span();
        const qint64 row = cellOf(up, strideUp, rows, v);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            const std::size_t cell = std::size_t(columnOf[std::size_t(px)] * rows + row);
            // Unanswered cells are hatched by the pixel's place in the image, not in the cell, so
            // the lines run on across neighbouring cells.
            const Reason reason = reasons[cell];
            // Comes first so that no NaN reaches colourOf().
            if (reason == answered && std::isnan(ks[cell]))
                line[px] = qRgb(255, 255, 255);
            else if (reason == answered)
                line[px] = colourOf((ks[cell] - k.low) / k.span()).rgb();
            else if ((px + py) % hatchSpacing == 0)
                line[px] = hatchColour(reason).rgb();
            else
                line[px] = reasonColour(reason).rgb();
        }
    }
    return image;
}

void ColourMap::paintPlot(QPainter &painter, const Frame &frame) const
{
    const QRectF &plot = frame.rects.front();
    painter.drawImage(plot,
                      cellImage(plot.size().toSize(), frame.x, frame.panels.front().y, scale()));
}

void ColourMap::paintKey(QPainter &painter, const Frame &frame) const
{
    const ValueRange k = scale();
    // Cells beyond a fixed scale take its end colours; a triangle at that end says so.
    bool below = false, above = false;
    // Comparisons with NaN are false, so cells without a value set neither flag.
    for (std::size_t cell = 0; cell < ks.size(); ++cell) {
        if (reasons[cell] != answered)
            continue;
        below = below || ks[cell] < k.low;
        above = above || ks[cell] > k.high;
    }
    const QRectF &plot = frame.rects.front();
    const qreal left = frame.key.left() + barGap;
    // Bar and triangles together keep the plot's height: with only the upper triangle the bar
    // starts 14 pixels lower and is 386 high.
    const QRectF bar(left, plot.top() + (above ? beyondHeight : 0), barWidth,
                     plot.height() - (above ? beyondHeight : 0) - (below ? beyondHeight : 0));
    const int steps = int(bar.height());
    // Without antialiasing, so that the strips, one pixel high, join without seams.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int s = 0; s < steps; ++s)
        painter.fillRect(QRectF(bar.left(), bar.top() + s, bar.width(), 1.0),
                         colourOf(1 - (s + 0.5) / steps));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 60, 60));
    if (above) {
        painter.setBrush(colourOf(1));
        painter.drawPolygon(
            QPolygonF{bar.topLeft(), bar.topRight(), QPointF(bar.center().x(), plot.top())});
    }
    if (below) {
        painter.setBrush(colourOf(0));
        painter.drawPolygon(QPolygonF{bar.bottomLeft(), bar.bottomRight(),
                                      QPointF(bar.center().x(), plot.bottom())});
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);

    const QFont tickFont = font(tickSize);
    const QFontMetricsF tickMetrics(tickFont);
    painter.setFont(tickFont);
    double step = 0;
    for (double v : ticks(k.low, k.high, int(plotHeight / 32), step)) {
        // Measured along the bar, not the plot, as the triangles are no part of the scale.
        const qreal y = bar.bottom() - (v - k.low) / k.span() * bar.height();
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 5, y));
        painter.drawText(
            QPointF(bar.right() + 8, y + (tickMetrics.ascent() - tickMetrics.descent()) / 2),
            tickText(v, step));
    }
    // The scale's title in the room above the panel.
    const QFont titleFont = font(labelSize, true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(bar.left(), plot.top() - QFontMetricsF(titleFont).descent() - 6),
                     name == QLatin1String("k") ? QStringLiteral("K") : name);
}
