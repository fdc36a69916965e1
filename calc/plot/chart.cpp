/*
 * Lays out and draws a chart whose width is fixed and whose height follows from its contents.
 * layout() gets the header, ranges, panels and key width from the virtual functions and stacks the
 * parts from top to bottom: header, key title room, panels, x labels and title, legend.
 * canvasSize() and paint() each compute that layout afresh, so they agree only while the recorded
 * reasons and model parts stay unchanged between the two calls. The drawing functions repeat the
 * fonts, gaps and wrap widths that layout() measured with, so a change to one side needs the same
 * change on the other.
 */
#include "calc/plot/chart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal margin = 12;
constexpr qreal panelGap = 14;
constexpr qreal tickLength = 5;
constexpr qreal tickGap = 3;
// About this many pixels per tick along each axis.
constexpr qreal xTickSpacing = 80;
constexpr qreal yTickSpacing = 32;
constexpr qreal swatchSize = 14;
constexpr qreal swatchGap = 8;
constexpr qreal legendRowGap = 4;
} // namespace

Chart::~Chart() = default;

// The size is in pixels, not points, so that the text does not grow with the device's resolution
// and metrics taken without a painter fit what is drawn.
QFont Chart::font(qreal pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    return f;
}

// Needs lo < hi. For 90 to 110 with maxCount 5 the raw step is 4 and the magnitude 1; the factors
// 1, 2 and 2.5 are too small, so step becomes 5 and the ticks are 90, 95, 100, 105 and 110. With
// both ends on a tick there can be one more than maxCount.
QList<double> Chart::ticks(double lo, double hi, int maxCount, double &step)
{
    const double span = hi - lo;
    const double raw = span / std::max(1, maxCount);
    // The largest power of ten not above raw, so one of the factors up to 10 reaches it.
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
    // Ticks are whole multiples of step, counted from this one, so rounding errors do not add up
    // along the axis.
    const double first = std::ceil((lo - slack) / step);
    // Bounded: far from 0 a tiny step may not advance a double at all.
    for (int i = 0; i <= 4 * maxCount + 4; ++i) {
        const double v = (first + i) * step;
        // Written as a negation so that a NaN ends the loop too.
        if (!(v <= hi + slack))
            break;
        positions.append(v == 0 ? 0.0 : v);
    }
    return positions;
}

QString Chart::tickText(double v, double step)
{
    // As many decimals as the step needs, so that neighbouring ticks read differently.
    int decimals = 0;
    // A step of 2.5 takes one decimal, since 25 is whole, so its labels read 90.0, 92.5 and so on.
    // The tolerance is relative because products such as these are rarely exact in binary; the
    // limit of 15 ends the loop for tiny steps.
    while (decimals < 15) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6 * scaled)
            break;
        ++decimals;
    }
    QString text = QString::number(v, 'f', decimals);
    // A real minus sign replaces the hyphen, so the text is for display and not for parsing back
    // as a number.
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, QChar(0x2212));
    return text;
}

QString Chart::axisTitle(const Sweep &sweep)
{
    // The scene's units are those of the desktop program's coordinates; they have no name
    // there, so the tool's own English names them in every language.
    return QStringLiteral("%1 (%2): %3 in scene units")
        .arg(Placement::name(sweep.detector), QLatin1String(Placement::code(sweep.detector)),
             QLatin1String(sweep.axis == 0 ? "x" : "y"));
}

QStringList Chart::placementParts(const Placement &base, const QList<Sweep> &sweeps)
{
    // The numbers as the user would type them.
    const auto text = [](double v) {
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    };
    QStringList parts;
    for (int d = 0; d < Placement::Count; ++d) {
        const Detector &detector = base.detectors[d];
        QString coordinates[2] = {text(detector.x), text(detector.y)};
        // A range replaces the base's value for the swept axis, so one detector swept along both
        // axes shows two ranges. The axis is used as an index and must be 0 or 1.
        for (const Sweep &sweep : sweeps) {
            if (sweep.detector == d)
                coordinates[sweep.axis] = text(sweep.from) + QStringLiteral("…") + text(sweep.to);
        }
        parts << QStringLiteral("%1 = (%2, %3), %4 × %4")
                     .arg(QLatin1String(Placement::code(d)), coordinates[0], coordinates[1],
                          text(detector.side));
    }
    return parts;
}

qreal Chart::Frame::xAt(double v) const
{
    // The panels share their left edge and width, so the first one serves for all of them. Values
    // outside the range land outside the panel; nothing is clamped.
    const QRectF &r = rects.front();
    return r.left() + (v - x.low) / x.span() * r.width();
}

qreal Chart::Frame::yAt(std::size_t panel, double v) const
{
    const QRectF &r = rects[panel];
    const ValueRange &y = panels[panel].y;
    // Measured up from the bottom because the painter's y grows downwards: on a range from -1 to
    // 1, 0 falls at half the height.
    return r.bottom() - (v - y.low) / y.span() * r.height();
}

// headerHeights runs parallel to headerLines, one height per line, and paint() steps through both
// with the same index.
struct Chart::Layout
{
    Frame frame;
    QStringList headerLines;
    std::vector<qreal> headerHeights;
    QRectF legend;
    qreal height = 0;
};

// The order matters: the header's height fixes where the panels start, the y labels fix their left
// edge, and only the width that remains decides how many x ticks fit.
Chart::Layout Chart::layout() const
{
    Layout l;
    Frame &f = l.frame;
    const QFontMetricsF headerMetrics(font(headerSize));
    const QFontMetricsF tickMetrics(font(tickSize));
    const QFontMetricsF titleMetrics(font(labelSize, true));

    // The header fills lines part by part; a part alone wider than a line wraps at its blanks.
    const qreal textWidth = canvasWidth - 2 * margin;
    const QString gap = QStringLiteral("   ");
    QString line;
    for (const QString &part : header()) {
        const QString longer = line.isEmpty() ? part : line + gap + part;
        // The test for an empty line lets a part that is too wide by itself start a line instead
        // of pushing out an empty one.
        if (!line.isEmpty() && headerMetrics.horizontalAdvance(longer) > textWidth) {
            l.headerLines << line;
            line = part;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        l.headerLines << line;
    qreal y = margin;
    for (const QString &text : std::as_const(l.headerLines)) {
        // The very tall rectangle leaves only the width to limit the text, so the result is the
        // height after wrapping.
        const qreal h =
            headerMetrics
                .boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::AlignLeft | Qt::TextWordWrap, text)
                .height();
        l.headerHeights.push_back(h);
        y += h;
    }
    const qreal keyTop = y + 4;
    const qreal panelsTop = keyTop + titleRoom;

    f.x = xRange();
    f.panels = panels();
    qreal widest = 0;
    for (const Panel &panel : f.panels) {
        double step = 1;
        // yTicks and ySteps get one entry per panel, in the panels' order, since drawFrame() looks
        // them up by panel index. ticks() sets step, which is therefore stored only after this
        // call.
        f.yTicks.push_back(
            ticks(panel.y.low, panel.y.high, std::max(2, int(panel.height / yTickSpacing)), step));
        f.ySteps.push_back(step);
        for (double v : f.yTicks.back())
            widest = std::max(widest, tickMetrics.horizontalAdvance(tickText(v, step)));
    }
    // The title is drawn rotated, so its height counts as width here. The widest label of all
    // panels sets one common left edge, which keeps their x axes aligned.
    const qreal left = margin + titleMetrics.height() + 8 + widest + tickGap + tickLength;
    const qreal right = canvasWidth - margin - keyWidth();
    const qreal width = right - left;

    // As many x ticks as their labels leave room between them for.
    for (int count = std::max(2, int(width / xTickSpacing));; --count) {
        // The labels are measured again for each count, since fewer ticks can mean longer labels:
        // a step of 2.5 needs a decimal that a step of 2 does not.
        f.xTicks = ticks(f.x.low, f.x.high, count, f.xStep);
        qreal widestX = 0;
        for (double v : std::as_const(f.xTicks))
            widestX = std::max(widestX, tickMetrics.horizontalAdvance(tickText(v, f.xStep)));
        const qreal spacing = f.xStep / f.x.span() * width;
        // Neighbouring labels need 16 pixels between them. At a count of 2 the ticks are taken as
        // they are, which ends the loop.
        if (count <= 2 || spacing >= widestX + 16)
            break;
    }

    y = panelsTop;
    for (const Panel &panel : f.panels) {
        f.rects.emplace_back(left, y, width, panel.height);
        y += panel.height + panelGap;
    }
    // Needs at least one panel, so panels() must not return an empty list.
    const qreal bottom = f.rects.back().bottom();
    f.key = QRectF(right, keyTop, canvasWidth - margin - right, bottom - keyTop);

    // Follows the positions in drawFrame(): tick, gap, label, 6 pixels, title; the 14 after that
    // separates the legend from the title.
    const qreal legendTop =
        bottom + tickLength + tickGap + tickMetrics.height() + 6 + titleMetrics.height() + 14;
    const std::vector<Reason> shown = reasonsWithoutAnswer();
    const qreal legendWidth = canvasWidth - margin - left;
    l.legend = QRectF(left, legendTop, legendWidth, reasonLegendHeight(legendWidth, shown));
    // Without reasons to list, the gap before the legend is dropped as well.
    l.height = (shown.empty() ? legendTop - 14 : l.legend.bottom()) + margin;
    return l;
}

QSize Chart::canvasSize() const
{
    // Rounded up so that a fraction of a pixel at the bottom is not cut off; paint() fills its
    // background to the same height.
    return QSize(int(canvasWidth), int(std::ceil(layout().height)));
}

void Chart::paint(QPainter &painter) const
{
    const Layout l = layout();
    painter.fillRect(QRectF(0, 0, canvasWidth, std::ceil(l.height)), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    painter.setFont(font(headerSize));
    painter.setPen(QColor(60, 60, 60));
    qreal y = margin;
    for (qsizetype i = 0; i < l.headerLines.size(); ++i) {
        const qreal h = l.headerHeights[std::size_t(i)];
        painter.drawText(QRectF(margin, y, canvasWidth - 2 * margin, h),
                         Qt::AlignLeft | Qt::TextWordWrap, l.headerLines[i]);
        y += h;
    }
    painter.restore();

    // The subclass may change the painter's state freely, as it is restored afterwards. The frame
    // comes after the plot so that its border and ticks lie on top of what the subclass filled.
    painter.save();
    paintPlot(painter, l.frame);
    painter.restore();
    drawFrame(painter, l.frame);
    painter.save();
    paintKey(painter, l.frame);
    painter.restore();
    drawReasonLegend(painter, l.legend, reasonsWithoutAnswer());
}

void Chart::drawGridLines(QPainter &painter, const Frame &frame, std::size_t panel)
{
    painter.save();
    // Mostly transparent black, so the lines darken whatever has been drawn under them instead of
    // hiding it.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    const QRectF &r = frame.rects[panel];
    for (double v : frame.xTicks) {
        const qreal x = frame.xAt(v);
        painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (double v : frame.yTicks[panel]) {
        const qreal y = frame.yAt(panel, v);
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    painter.restore();
}

void Chart::drawFrame(QPainter &painter, const Frame &frame) const
{
    painter.save();
    const QFont tickFont = font(tickSize);
    const QFontMetricsF tickMetrics(tickFont);
    const QFont titleFont = font(labelSize, true);
    const QFontMetricsF titleMetrics(titleFont);
    const QPen axisPen(QColor(60, 60, 60), 1);

    for (std::size_t p = 0; p < frame.rects.size(); ++p) {
        const QRectF &r = frame.rects[p];
        const bool last = p + 1 == frame.rects.size();
        painter.setFont(tickFont);
        painter.setPen(axisPen);
        painter.setBrush(Qt::NoBrush);
        for (double v : frame.xTicks) {
            const qreal x = frame.xAt(v);
            painter.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + tickLength));
            // Every panel gets tick marks, but only the lowest one the numbers, since all share
            // the x axis.
            if (!last)
                continue;
            const QString text = tickText(v, frame.xStep);
            const qreal w = tickMetrics.horizontalAdvance(text);
            painter.drawText(
                QPointF(x - w / 2, r.bottom() + tickLength + tickGap + tickMetrics.ascent()), text);
        }
        for (double v : frame.yTicks[p]) {
            const qreal y = frame.yAt(p, v);
            painter.drawLine(QPointF(r.left() - tickLength, y), QPointF(r.left(), y));
            const QString text = tickText(v, frame.ySteps[p]);
            const qreal w = tickMetrics.horizontalAdvance(text);
            // Text is placed by its baseline; half of ascent minus descent below the tick centres
            // the digits on it. An ascent of 14 and a descent of 4 give 5 pixels.
            painter.drawText(QPointF(r.left() - tickLength - tickGap - w,
                                     y + (tickMetrics.ascent() - tickMetrics.descent()) / 2),
                             text);
        }
        painter.drawRect(r);

        // The panel's title upwards along its left edge, shortened to the panel's height.
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        const QString title =
            titleMetrics.elidedText(frame.panels[p].yTitle, Qt::ElideRight, r.height());
        painter.save();
        // Moving before turning puts the origin at the panel's middle, so that half the title's
        // length to either side centres it. The surrounding save and restore keep the turns from
        // adding up over the panels.
        painter.translate(margin + titleMetrics.ascent(), r.center().y());
        painter.rotate(-90);
        painter.drawText(QPointF(-titleMetrics.horizontalAdvance(title) / 2, 0), title);
        painter.restore();
    }

    const QRectF &r = frame.rects.back();
    const QString title = xTitle();
    // Uses the title font and black pen that the last pass of the loop left set.
    painter.drawText(QPointF(r.center().x() - titleMetrics.horizontalAdvance(title) / 2,
                             r.bottom() + tickLength + tickGap + tickMetrics.height() + 6
                                 + titleMetrics.ascent()),
                     title);
    painter.restore();
}

// The table is indexed by the reason's code and needs an entry for each: with too few, the
// remaining colours would be invalid, and with too many it does not compile.
QColor Chart::reasonColour(Reason reason)
{
    // Pale, so that lines and labels stay readable on them; none of them in the colour map.
    static const QColor colours[reasonCount] = {
        QColor(255, 255, 255),    QColor(0xf4, 0xc7, 0xc3), QColor(0xc6, 0xdb, 0xef),
        QColor(0xc7, 0xe9, 0xc0), QColor(0xfd, 0xe0, 0xb2), QColor(0xda, 0xd0, 0xec),
        QColor(0xe0, 0xe0, 0xe0), QColor(0xf6, 0xc8, 0xe4), QColor(0xd4, 0xcc, 0xbf),
        QColor(0xc9, 0xc9, 0xc9), QColor(0xbf, 0xcd, 0xd4), QColor(0xcd, 0xd4, 0xbf),
        QColor(0xd9, 0xd9, 0xb8), QColor(0xb8, 0xd9, 0xd0), QColor(0xd9, 0xc0, 0xb8)};
    return colours[reason];
}

QColor Chart::hatchColour(Reason reason)
{
    return reasonColour(reason).darker(135);
}

void Chart::fillNoAnswer(QPainter &painter, const QRectF &area, Reason reason)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, reasonColour(reason));
    painter.setPen(QPen(hatchColour(reason), 1));
    // Lines x + y = c at every multiple of the spacing, as the colour map's pixels have them,
    // cut to the area here: SVG output ignores clipping.
    const int first = int(std::ceil((area.left() + area.top()) / hatchSpacing)) * hatchSpacing;
    // For an area from (10, 20) to (24, 34) c starts at 32, the first multiple of 8 not below 30,
    // and that line runs from (10, 22) to (12, 20). Counting from the origin, not from the area,
    // lets the lines of adjoining areas meet.
    for (qreal c = first; c <= area.right() + area.bottom(); c += hatchSpacing) {
        const qreal from = std::max(area.left(), c - area.bottom());
        const qreal to = std::min(area.right(), c - area.top());
        if (from < to)
            painter.drawLine(QPointF(from, c - from), QPointF(to, c - to));
    }
    painter.restore();
}

// Each reason appears once, in the order of the codes and not of the steps, so the legend's order
// does not depend on the sweep.
std::vector<Chart::Reason> Chart::reasonsWithoutAnswer() const
{
    bool seen[reasonCount] = {};
    for (Reason r : reasons)
        seen[r] = true;
    std::vector<Reason> shown;
    for (int r = 0; r < reasonCount; ++r) {
        if (seen[r] && r != answered)
            shown.push_back(Reason(r));
    }
    return shown;
}

qreal Chart::reasonLegendHeight(qreal width, const std::vector<Reason> &shown)
{
    const QFontMetricsF metrics(font(tickSize));
    qreal height = 0;
    for (Reason reason : shown) {
        const QRectF text = metrics.boundingRect(QRectF(0, 0, width - swatchSize - swatchGap, 1e6),
                                                 Qt::TextWordWrap, reasonMessage(reason));
        height += std::max(swatchSize, text.height()) + legendRowGap;
    }
    return height;
}

void Chart::drawReasonLegend(QPainter &painter, const QRectF &area,
                             const std::vector<Reason> &shown)
{
    painter.save();
    const QFont f = font(tickSize);
    const QFontMetricsF metrics(f);
    painter.setFont(f);
    const qreal textWidth = area.width() - swatchSize - swatchGap;
    qreal y = area.top();
    // Each message wraps beside its swatch, which sits level with the first line.
    for (Reason reason : shown) {
        const QString message = reasonMessage(reason);
        const qreal height = std::max(
            swatchSize,
            metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, message).height());
        const QRectF swatch(area.left(), y + (metrics.height() - swatchSize) / 2, swatchSize,
                            swatchSize);
        // Restores the painter's state, so the border's pen and brush are set after it; the border
        // then covers the ends of the hatch lines.
        fillNoAnswer(painter, swatch, reason);
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(swatch.right() + swatchGap, y, textWidth, height),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message);
        y += height + legendRowGap;
    }
    painter.restore();
}
