/*
 * Supplies the drawing helpers that chart subclasses share: tick placement and labels, titled
 * axes, and the hatched fill and legend for placements without an answer. The helpers are static,
 * so what they need arrives as arguments and drawing goes through the caller's painter, whose
 * state is saved and restored around it. drawAxes gets positions and a step from ticks and hands
 * that step to tickText, which derives the decimals from it. The legend works from the list
 * reasonsWithoutAnswer returns: reasonLegendHeight reserves its space, and drawReasonLegend fills
 * its swatches through fillNoAnswer.
 */
#include "calc/chart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {
// Both reasonLegendHeight and drawReasonLegend advance by this row height, which keeps the
// reserved space equal to the drawn one.
constexpr qreal legendRow = 20;
constexpr qreal swatchSize = 14;
} // namespace

Chart::~Chart() = default;

// Sized in pixels, not points, so text keeps its proportion to the pixel layout whatever the
// device's resolution. The style hint steers the fallback to a sans serif face when the family is
// not installed.
QFont Chart::font(qreal pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    return f;
}

// Rounds span / maxCount up to 1, 2, 2.5, 5 or 10 times a power of ten and returns that through
// step. For 90 to 110 with maxCount 7, the raw step 2.86 becomes 5 and the ticks are 90, 95, 100,
// 105 and 110. Equal or reversed limits give an empty list.
QList<double> Chart::ticks(double lo, double hi, int maxCount, double &step)
{
    const double span = hi - lo;
    const double raw = span / std::max(1, maxCount);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    step = magnitude;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw)
            break;
    }
    QList<double> positions;
    // A tick within a hair of an end still counts, so that 90 to 110 shows both ends.
    const double slack = step * 1e-9;
    const double first = std::ceil((lo - slack) / step);
    // Bounded: far from 0 a tiny step may not advance a double at all.
    for (int i = 0; i <= 4 * maxCount + 4; ++i) {
        // Multiplying from the first index keeps rounding errors from adding up as repeated
        // addition would. The negated test below also ends the loop when v is NaN, as it is for
        // equal limits.
        const double v = (first + i) * step;
        if (!(v <= hi + slack))
            break;
        // Negative zero compares equal to 0 and is stored as plain 0, so no sign can reach the
        // label.
        positions.append(v == 0 ? 0.0 : v);
    }
    return positions;
}

// Needs the step that ticks returned, not the distance to some other value. A step of 5 gives no
// decimals; 0.25 scales to 2.5 and then 25, so it gives two, and 0.5 reads 0.50 beside 0.25.
QString Chart::tickText(double v, double step)
{
    // As many decimals as the step needs, so that neighbouring ticks read differently.
    int decimals = 0;
    while (decimals < 15) {
        const double scaled = step * std::pow(10.0, decimals);
        // The tolerance is relative to the scaled step, since steps such as 0.1 have no exact
        // binary form. The limit of 15 ends the search if no scaling comes out whole.
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled)
            break;
        ++decimals;
    }
    QString text = QString::number(v, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, QChar(0x2212));
    return text;
}

QString Chart::axisTitle(const Sweep &sweep)
{
    return QStringLiteral("%1 (%2): %3")
        .arg(Placement::name(sweep.detector), QLatin1String(Placement::code(sweep.detector)),
             QLatin1String(sweep.axis == 0 ? "x" : "y"));
}

QString Chart::placementLine(const Placement &base, const QList<Sweep> &sweeps)
{
    // The numbers as the user would type them.
    const auto text = [](double v) {
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    };
    QStringList parts;
    for (int d = 0; d < Placement::Count; ++d) {
        const Detector &detector = base.detectors[d];
        QString coordinates[2] = {text(detector.x), text(detector.y)};
        for (const Sweep &sweep : sweeps) {
            // Two sweeps of one detector replace both its coordinates; if they share an axis, the
            // later one in the list wins.
            if (sweep.detector == d)
                coordinates[sweep.axis] = text(sweep.from) + QStringLiteral("…") + text(sweep.to);
        }
        parts << QStringLiteral("%1 = (%2, %3), %4 × %4")
                     .arg(QLatin1String(Placement::code(d)), coordinates[0], coordinates[1],
                          text(detector.side));
    }
    return parts.join(QStringLiteral("   "));
}

void Chart::drawAxes(QPainter &painter, const QRectF &plot, double xLow, double xHigh, double yLow,
                     double yHigh, const QString &xTitle, const QString &yTitle, bool gridLines)
{
    painter.save();
    const QFont tickFont = font(tickSize);
    const QFontMetricsF tickMetrics(tickFont);
    painter.setFont(tickFont);
    // Equal limits would divide by zero here, but ticks returns nothing for them, so neither
    // mapping is then called.
    const auto xAt = [&](double v) {
        return plot.left() + (v - xLow) / (xHigh - xLow) * plot.width();
    };
    const auto yAt = [&](double v) {
        return plot.bottom() - (v - yLow) / (yHigh - yLow) * plot.height();
    };

    const QPen gridPen(QColor(0, 0, 0, 40), 1);
    const QPen axisPen(QColor(60, 60, 60), 1);
    // Filled by each call to ticks in turn, so the x labels must be written before the y ticks are
    // computed.
    double step = 0;
    // Tick labels take about 70 pixels each along x.
    const QList<double> xTicks = ticks(xLow, xHigh, std::max(2, int(plot.width() / 90)), step);
    for (double v : xTicks) {
        const qreal x = xAt(v);
        if (gridLines) {
            painter.setPen(gridPen);
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        painter.setPen(axisPen);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 5));
        const QString text = tickText(v, step);
        const qreal w = tickMetrics.horizontalAdvance(text);
        painter.drawText(QPointF(x - w / 2, plot.bottom() + 7 + tickMetrics.ascent()), text);
    }
    const QList<double> yTicks = ticks(yLow, yHigh, std::max(2, int(plot.height() / 50)), step);
    // The widest y label decides how far left the y title goes, so that title has to wait until
    // this loop is done.
    qreal widest = 0;
    for (double v : yTicks) {
        const qreal y = yAt(v);
        if (gridLines) {
            painter.setPen(gridPen);
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(axisPen);
        painter.drawLine(QPointF(plot.left() - 5, y), QPointF(plot.left(), y));
        const QString text = tickText(v, step);
        const qreal w = tickMetrics.horizontalAdvance(text);
        widest = std::max(widest, w);
        painter.drawText(QPointF(plot.left() - 8 - w, y + tickMetrics.ascent() / 2 - 1), text);
    }
    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    const QFont titleFont = font(labelSize, true);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const qreal xTitleWidth = titleMetrics.horizontalAdvance(xTitle);
    painter.drawText(QPointF(plot.center().x() - xTitleWidth / 2,
                             plot.bottom() + 12 + tickMetrics.height() + titleMetrics.ascent()),
                     xTitle);
    // The y title comes last because the moved and rotated coordinates hold until restore. After
    // the turn, text runs upwards and its descenders point at the tick labels; adding the descent
    // leaves 6 pixels between them and the widest label.
    painter.translate(plot.left() - 14 - widest - titleMetrics.descent(), plot.center().y());
    painter.rotate(-90);
    painter.drawText(QPointF(-titleMetrics.horizontalAdvance(yTitle) / 2, 0), yTitle);
    painter.restore();
}

// The table is indexed by the enum's value, so its order must follow Outcome::Reason. A reason
// appended there without a colour here still compiles and gets an invalid default QColor.
QColor Chart::reasonColour(Outcome::Reason reason)
{
    // Pale, so that lines and labels stay readable on them; none of them in the colour map.
    static const QColor colours[Outcome::ReasonCount] = {
        QColor(255, 255, 255),    QColor(0xf4, 0xc7, 0xc3), QColor(0xc6, 0xdb, 0xef),
        QColor(0xc7, 0xe9, 0xc0), QColor(0xfd, 0xe0, 0xb2), QColor(0xda, 0xd0, 0xec),
        QColor(0xe0, 0xe0, 0xe0), QColor(0xf6, 0xc8, 0xe4), QColor(0xd4, 0xcc, 0xbf),
        QColor(0xc9, 0xc9, 0xc9), QColor(0xbf, 0xcd, 0xd4), QColor(0xcd, 0xd4, 0xbf)};
    return colours[reason];
}

QColor Chart::hatchColour(Outcome::Reason reason)
{
    return reasonColour(reason).darker(135);
}

// For a 14 by 14 area at the origin, c = 8 draws from (0, 8) to (8, 0) and c = 16 from (2, 14) to
// (14, 2). At c = 0 the line shrinks to the corner point and is skipped.
void Chart::fillNoAnswer(QPainter &painter, const QRectF &area, Outcome::Reason reason)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, reasonColour(reason));
    painter.setPen(QPen(hatchColour(reason), 1));
    // Lines x + y = c at every multiple of the spacing, as the colour map's pixels have them,
    // cut to the area here: SVG output ignores clipping.
    const int first = int(std::ceil((area.left() + area.top()) / hatchSpacing)) * hatchSpacing;
    for (qreal c = first; c <= area.right() + area.bottom(); c += hatchSpacing) {
        const qreal from = std::max(area.left(), c - area.bottom());
        const qreal to = std::min(area.right(), c - area.top());
        if (from < to)
            painter.drawLine(QPointF(from, c - from), QPointF(to, c - to));
    }
    painter.restore();
}

// Marks what occurs, then walks the enum, so the legend's order does not depend on when a reason
// first turned up. Starting after Ok relies on Ok standing before the other reasons.
std::vector<Outcome::Reason>
Chart::reasonsWithoutAnswer(const std::vector<Outcome::Reason> &reasons)
{
    bool seen[Outcome::ReasonCount] = {};
    for (Outcome::Reason r : reasons)
        seen[r] = true;
    std::vector<Outcome::Reason> shown;
    for (int r = Outcome::Ok + 1; r < Outcome::ReasonCount; ++r) {
        if (seen[r])
            shown.push_back(static_cast<Outcome::Reason>(r));
    }
    return shown;
}

qreal Chart::reasonLegendHeight(const std::vector<Outcome::Reason> &reasons)
{
    return legendRow * qreal(reasons.size());
}

void Chart::drawReasonLegend(QPainter &painter, QPointF topLeft,
                             const std::vector<Outcome::Reason> &reasons)
{
    painter.save();
    const QFont f = font(labelSize);
    const QFontMetricsF metrics(f);
    painter.setFont(f);
    qreal y = topLeft.y();
    for (Outcome::Reason reason : reasons) {
        // Centres the swatch in its row, 3 pixels from the top and bottom edge.
        const QRectF swatch(topLeft.x(), y + (legendRow - swatchSize) / 2, swatchSize, swatchSize);
        fillNoAnswer(painter, swatch, reason);
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(swatch.right() + 8,
                                 y + legendRow / 2 + (metrics.ascent() - metrics.descent()) / 2),
                         Outcome::message(reason));
        y += legendRow;
    }
    painter.restore();
}
