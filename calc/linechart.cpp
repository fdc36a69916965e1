/*
 * Collects the outcomes of a sweep step by step and draws them as five curves over shaded
 * stretches without an answer. record() thins the steps into parallel vectors, where one index
 * means the same step throughout. Both canvasSize() and paint() work from these vectors, so they
 * belong after the last record(). paint() layers its output: shading, axes, curves, then labels
 * and legends.
 */
#include "calc/linechart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <limits>

namespace {
constexpr qreal canvasWidth = 1000;
// The margins leave a plot 1000 - 80 - 160 = 760 wide; the right one holds the series' legend.
constexpr qreal top = 50;
constexpr qreal left = 80;
constexpr qreal right = 160;
constexpr qreal plotHeight = 440;
constexpr qreal belowPlot = 64;

// The entries of styles stand in the order of LineChart::series, and one index serves both, so a
// change of order must be made in both places.
struct SeriesStyle
{
    const char *name;
    QColor colour;
    qreal width;
    Qt::PenStyle line;
};

// P00 equals P11 and P01 equals P10 in symmetric placements: the second of each pair is dashed
// so that both stay visible where they coincide.
const SeriesStyle styles[5] = {{"K", QColor(20, 20, 20), 2.5, Qt::SolidLine},
                               {"P00 (0-0)", QColor(0x1f, 0x77, 0xb4), 1.5, Qt::SolidLine},
                               {"P01 (0-1)", QColor(0xff, 0x7f, 0x0e), 1.5, Qt::SolidLine},
                               {"P10 (1-0)", QColor(0x2c, 0xa0, 0x2c), 1.5, Qt::DashLine},
                               {"P11 (1-1)", QColor(0xd6, 0x27, 0x28), 1.5, Qt::DashLine}};
} // namespace

// The stride is count / maxSamples rounded up, so at most maxSamples steps are kept, plus the last
// one. If maxSamples were 1000, 2500 steps would give a stride of 3. The sweep needs at least one
// step, because the stride is a divisor here and in record().
LineChart::LineChart(const Placement &base, const Sweep &sweep)
    : base(base), sweep(sweep), stride((sweep.count + maxSamples - 1) / maxSamples)
{
    const auto kept = std::size_t(sweep.count / stride + 1);
    xs.reserve(kept);
    for (auto &s : series)
        s.reserve(kept);
    reasons.reserve(kept);
}

void LineChart::record(qint64 step, const Outcome &outcome)
{
    // The last step is kept even off the stride, so that the curves reach the end of the axis.
    // Steps must come in sweep order, as they are appended.
    if (step % stride != 0 && step != sweep.count - 1)
        return;
    // NaN keeps the vectors equally long and makes drawSeries() break the line there.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const bool ok = outcome.reason() == Outcome::Ok;
    const KFactorCalculation::Result &r = outcome.result;
    xs.push_back(sweep.value(step));
    series[0].push_back(ok ? r.k : none);
    series[1].push_back(ok ? r.p00 : none);
    series[2].push_back(ok ? r.p01 : none);
    series[3].push_back(ok ? r.p10 : none);
    series[4].push_back(ok ? r.p11 : none);
    reasons.push_back(outcome.reason());
}

std::vector<LineChart::Stretch> LineChart::stretches() const
{
    // Each kept step stands for the coordinates up to half way to its neighbours.
    std::vector<Stretch> result;
    const std::size_t n = xs.size();
    // Walks over runs of equal reasons, i being the first and j the last step of a run. Answered
    // runs yield nothing, and two different reasons side by side give two stretches that meet.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j + 1 < n && reasons[j + 1] == reasons[i])
            ++j;
        if (reasons[i] != Outcome::Ok) {
            // With steps at 0, 1, 2 and 3 and no answer at 1 and 2, the stretch runs from 0.5 to
            // 2.5. At either end of the sweep it stops at the step itself.
            const double from = i == 0 ? xs[0] : (xs[i - 1] + xs[i]) / 2;
            const double to = j + 1 == n ? xs[n - 1] : (xs[j] + xs[j + 1]) / 2;
            // In a falling sweep from is the larger one, so the ends are put in order for the
            // drawing.
            result.push_back({std::min(from, to), std::max(from, to), reasons[i]});
        }
        i = j + 1;
    }
    return result;
}

QSize LineChart::canvasSize() const
{
    const std::vector<Outcome::Reason> shown = reasonsWithoutAnswer(reasons);
    // The 12 is the gap paint() leaves above this legend; the two must agree or the legend runs
    // off the canvas.
    const qreal legend = shown.empty() ? 0 : reasonLegendHeight(shown) + 12;
    return QSize(int(canvasWidth), int(std::ceil(top + plotHeight + belowPlot + legend + 10)));
}

void LineChart::drawSeries(QPainter &painter, const QRectF &plot, int index, double xLow,
                           double xHigh) const
{
    const std::vector<double> &values = series[index];
    const auto xAt = [&](double v) {
        return plot.left() + (v - xLow) / (xHigh - xLow) * plot.width();
    };
    // Maps -1 to the bottom of the plot and 1 to its top, the same range paint() gives the axes; 0
    // lands at 490 - 220 = 270.
    const auto yAt = [&](double v) { return plot.bottom() - (v + 1) / 2 * plot.height(); };
    painter.setPen(QPen(styles[index].colour, styles[index].width, styles[index].line, Qt::FlatCap,
                        Qt::RoundJoin));
    painter.setBrush(styles[index].colour);

    // Runs of answered steps become polylines. Steps falling on the same quarter pixel keep
    // only their first, lowest, highest and last point, which draws the same.
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n;) {
        if (std::isnan(values[i])) {
            ++i;
            continue;
        }
        QPolygonF line;
        while (i < n && !std::isnan(values[i])) {
            const qreal x = xAt(xs[i]);
            // Positions 100.1 and 100.15 become columns 400 and 401, so they are kept apart.
            const long column = std::lround(x * 4);
            // These are pixels counted downwards, so low belongs to the largest value and high to
            // the smallest.
            qreal low = yAt(values[i]), high = low, last = low;
            const qreal first = low;
            std::size_t j = i + 1;
            while (j < n && !std::isnan(values[j]) && std::lround(xAt(xs[j]) * 4) == column) {
                last = yAt(values[j]);
                low = std::min(low, last);
                high = std::max(high, last);
                ++j;
            }
            line << QPointF(x, first);
            // Ending on the last point makes the line to the next column start where the data left
            // this one.
            if (j > i + 1)
                line << QPointF(x, low) << QPointF(x, high) << QPointF(x, last);
            i = j;
        }
        // A polyline of one point draws nothing, so a lone answered step becomes a dot.
        if (line.size() == 1)
            painter.drawEllipse(line.first(), styles[index].width, styles[index].width);
        else
            painter.drawPolyline(line);
    }
}

void LineChart::paint(QPainter &painter) const
{
    const QSize size = canvasSize();
    painter.fillRect(QRectF(0, 0, size.width(), size.height()), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(left, top, canvasWidth - left - right, plotHeight);

    double xLow = std::min(sweep.value(0), sweep.value(sweep.count - 1));
    double xHigh = std::max(sweep.value(0), sweep.value(sweep.count - 1));
    // A sweep over a single coordinate would divide by zero in xAt. At 5 the axis runs from 4 to
    // 6, with the point in the middle.
    if (xHigh == xLow) {
        xLow -= 1;
        xHigh += 1;
    }
    const auto xAt = [&](double v) {
        return plot.left() + (v - xLow) / (xHigh - xLow) * plot.width();
    };

    painter.setFont(font(tickSize));
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRectF(left, 10, canvasWidth - left - 20, top - 20),
                     Qt::AlignLeft | Qt::AlignVCenter, placementLine(base, {sweep}));

    // The "no answer" stretches go under the grid and the lines; at least a pixel wide.
    const std::vector<Stretch> shaded = stretches();
    for (const Stretch &s : shaded) {
        qreal from = xAt(s.from), to = xAt(s.to);
        if (to - from < 1) {
            const qreal middle = (from + to) / 2;
            // The clamping keeps a widened sliver from spilling over the plot's edge.
            from = std::max(plot.left(), middle - 0.5);
            to = std::min(plot.right(), middle + 0.5);
        }
        fillNoAnswer(painter, QRectF(QPointF(from, plot.top()), QPointF(to, plot.bottom())),
                     s.reason);
    }

    drawAxes(painter, plot, xLow, xHigh, -1, 1, axisTitle(sweep),
             QStringLiteral("K, P00, P01, P10, P11"), true);

    // The dashed ones over the solid ones, K on top of all.
    for (int s : {1, 2, 3, 4, 0})
        drawSeries(painter, plot, s, xLow, xHigh);

    // Each stretch wide enough for it carries its reason: across, wrapped, where there is room,
    // else upwards, shortened to the plot's height.
    const QFont labelFont = font(labelSize);
    const QFontMetricsF metrics(labelFont);
    painter.setFont(labelFont);
    painter.setPen(QColor(40, 40, 40));
    for (const Stretch &s : shaded) {
        const qreal from = xAt(s.from), to = xAt(s.to);
        const QString text = Outcome::message(s.reason);
        // The 12 is the margin of 6 on both sides. A text 80 wide thus goes across a stretch of
        // 100, although that is below the 150 for wrapping.
        if (to - from >= 150 || to - from >= metrics.horizontalAdvance(text) + 12) {
            painter.drawText(QRectF(from + 6, plot.top() + 10, to - from - 12, plot.height() - 20),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        } else if (to - from >= metrics.height() + 4) {
            const QString shown = metrics.elidedText(text, Qt::ElideRight, plot.height() - 20);
            painter.save();
            // Once turned, the text runs upwards with its ascent to the left, so the baseline
            // moves right by half of ascent minus descent to centre the letters in the stretch.
            // The translation must precede the rotation, which turns about the new origin.
            painter.translate((from + to) / 2 + (metrics.ascent() - metrics.descent()) / 2,
                              plot.bottom() - 10);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), shown);
            painter.restore();
        }
    }

    // The series' legend right of the plot.
    const qreal legendX = plot.right() + 20;
    qreal y = plot.top() + 4;
    for (const SeriesStyle &style : styles) {
        painter.setPen(QPen(style.colour, style.width, style.line, Qt::FlatCap));
        painter.drawLine(QPointF(legendX, y + 10), QPointF(legendX + 24, y + 10));
        painter.setPen(Qt::black);
        // Centres the name on its sample line at y + 10; metrics fits because labelFont is still
        // the painter's font.
        painter.drawText(QPointF(legendX + 32, y + 10 + (metrics.ascent() - metrics.descent()) / 2),
                         QLatin1String(style.name));
        y += 22;
    }

    const std::vector<Outcome::Reason> shown = reasonsWithoutAnswer(reasons);
    if (!shown.empty())
        drawReasonLegend(painter, QPointF(left, plot.bottom() + belowPlot + 12), shown);
}
