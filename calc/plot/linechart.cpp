#include "calc/plot/linechart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qreal kHeight = 200;
constexpr qreal probabilitiesHeight = 170;
constexpr qreal keyGap = 16;
constexpr qreal sampleLength = 34;
constexpr qreal keyRow = 22;
// Markers sit this far apart along each line; the series of a panel take turns within the
// spacing, so that the markers of lines lying on top of each other do not cover one another.
constexpr qreal markerSpacing = 56;
constexpr qreal markerRadius = 5;
// The smallest font a stretch's reason is shrunk to; smaller would not stay legible with the
// plot printed a journal column wide.
constexpr qreal smallestLabelSize = 13;
// The error budget's band: K's colour, faint, so that the lines stay in front.
const QColor bandColour(20, 20, 20, 40);
const char *const bandName = "K draws 2.5-97.5 %";

/// The pieces of a line inside the band top..bottom, cut where it leaves or enters it: SVG
/// output ignores clipping, and a fixed K axis may leave part of a line outside.
std::vector<QPolygonF> clippedToBand(const QPolygonF &line, qreal top, qreal bottom)
{
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    const auto inside = [&](const QPointF &p) { return p.y() >= top && p.y() <= bottom; };
    const auto crossing = [](const QPointF &a, const QPointF &b, qreal y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    if (inside(line.first()))
        piece << line.first();
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF &a = line[i - 1];
        const QPointF &b = line[i];
        if (inside(a) && inside(b)) {
            piece << b;
            continue;
        }
        // The part of a to b inside the band, if any: t in [t0, t1] along the segment.
        double t0 = 0, t1 = 1;
        if (a.y() == b.y()) {
            if (!inside(a))
                continue;
        } else {
            const double ta = (top - a.y()) / (b.y() - a.y());
            const double tb = (bottom - a.y()) / (b.y() - a.y());
            t0 = std::max(t0, std::min(ta, tb));
            t1 = std::min(t1, std::max(ta, tb));
        }
        if (t0 > t1)
            continue;
        if (!inside(a)) {
            if (piece.size() > 1)
                pieces.push_back(piece);
            piece.clear();
            piece << crossing(a, b, a.y() + (b.y() - a.y()) * t0);
        }
        if (inside(b)) {
            piece << b;
        } else {
            piece << crossing(a, b, a.y() + (b.y() - a.y()) * t1);
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.push_back(piece);
    return pieces;
}
} // namespace

LineChart::LineChart(const Placement &base, const Sweep &sweep, std::optional<ValueRange> kRange,
                     bool photons, bool budget)
    : base(base), sweep(sweep), kRange(kRange), stride((sweep.count + maxSamples - 1) / maxSamples)
{
    // P00 equals P11 and P01 equals P10 in symmetric placements: the second of each pair is
    // dashed and every series has a marker of its own, so that both stay visible where they
    // coincide.
    series = {{{"K", QColor(20, 20, 20), 2.5, Qt::SolidLine, Marker::None, 0}, {}},
              {{"P00 (0-0)", QColor(0x1f, 0x77, 0xb4), 2, Qt::SolidLine, Marker::Circle, 1}, {}},
              {{"P01 (0-1)", QColor(0xff, 0x7f, 0x0e), 2, Qt::SolidLine, Marker::Square, 1}, {}},
              {{"P10 (1-0)", QColor(0x2c, 0xa0, 0x2c), 2, Qt::DashLine, Marker::Triangle, 1}, {}},
              {{"P11 (1-1)", QColor(0xd6, 0x27, 0x28), 2, Qt::DashLine, Marker::Diamond, 1}, {}}};
    // Names are Latin-1, as the key reads them.
    if (photons) {
        photonSeries = series.size();
        series.push_back(
            {{"k_sim, 95 % interval", QColor(0x94, 0x2b, 0xc4), 1.5, Qt::NoPen, Marker::Circle, 0},
             {}});
    }
    if (budget) {
        meanSeries = series.size();
        series.push_back(
            {{"K mean of draws", QColor(90, 90, 90), 1.5, Qt::DashLine, Marker::None, 0}, {}});
    }
    const auto kept = std::size_t(sweep.count / stride + 1);
    if (budget) {
        bandLow.reserve(kept);
        bandHigh.reserve(kept);
    }
    xs.reserve(kept);
    for (Series &s : series)
        s.values.reserve(kept);
    if (photons) {
        series[photonSeries].lows.reserve(kept);
        series[photonSeries].highs.reserve(kept);
    }
    reasons.reserve(kept);
}

void LineChart::record(qint64 step, const Outcome &outcome)
{
    if (step % stride != 0 && step != sweep.count - 1)
        return;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const Reason reason = reasonOf(outcome);
    const bool ok = reason == answered;
    const KFactorCalculation::Result &r = outcome.result;
    xs.push_back(sweep.value(step));
    series[0].values.push_back(ok ? r.k : none);
    series[1].values.push_back(ok ? r.p00 : none);
    series[2].values.push_back(ok ? r.p01 : none);
    series[3].values.push_back(ok ? r.p10 : none);
    series[4].values.push_back(ok ? r.p11 : none);
    if (photonSeries > 0) {
        const bool counted = ok && outcome.counts;
        series[photonSeries].values.push_back(counted ? outcome.counts->k() : none);
        // The interval, unlike k_sim ± se, keeps its width where k_sim is ±1.
        const PhotonSimulation::Counts::Interval interval =
            counted ? outcome.counts->interval() : PhotonSimulation::Counts::Interval{none, none};
        series[photonSeries].lows.push_back(interval.low);
        series[photonSeries].highs.push_back(interval.high);
    }
    // The draws have K also where the placement itself has none.
    if (meanSeries > 0) {
        const bool drawn = outcome.budget.has_value();
        series[meanSeries].values.push_back(drawn ? outcome.budget->mean : none);
        bandLow.push_back(drawn ? outcome.budget->q025 : none);
        bandHigh.push_back(drawn ? outcome.budget->q975 : none);
    }
    reasons.push_back(reason);
}

std::vector<LineChart::Stretch> LineChart::stretches() const
{
    // Each kept step stands for the coordinates up to half way to its neighbours.
    std::vector<Stretch> result;
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j + 1 < n && reasons[j + 1] == reasons[i])
            ++j;
        if (reasons[i] != answered) {
            const double from = i == 0 ? xs[0] : (xs[i - 1] + xs[i]) / 2;
            const double to = j + 1 == n ? xs[n - 1] : (xs[j] + xs[j + 1]) / 2;
            result.push_back({std::min(from, to), std::max(from, to), reasons[i]});
        }
        i = j + 1;
    }
    return result;
}

QStringList LineChart::header() const
{
    return placementParts(base, {sweep}) + modelParts;
}

ValueRange LineChart::xRange() const
{
    const double a = sweep.value(0);
    const double b = sweep.value(sweep.count - 1);
    if (a == b)
        return {a - 1, a + 1};
    return {std::min(a, b), std::max(a, b)};
}

QString LineChart::xTitle() const
{
    return axisTitle(sweep);
}

ValueRange LineChart::fittedRange(std::size_t panel, ValueRange fallback) const
{
    double min = std::numeric_limits<double>::infinity();
    double max = -min;
    for (const Series &s : series) {
        if (s.style.panel != panel)
            continue;
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            const double v = s.values[i];
            const double low = s.lows.empty() ? v : std::min(v, s.lows[i]);
            const double high = s.highs.empty() ? v : std::max(v, s.highs[i]);
            // NaN fails both comparisons.
            if (low < min)
                min = low;
            if (high > max)
                max = high;
        }
    }
    if (panel == 0) {
        for (std::size_t i = 0; i < bandLow.size(); ++i) {
            if (bandLow[i] < min)
                min = bandLow[i];
            if (bandHigh[i] > max)
                max = bandHigh[i];
        }
    }
    return ValueRange::fitted(min, max, fallback);
}

std::vector<Chart::Panel> LineChart::panels() const
{
    return {{kRange ? *kRange : fittedRange(0, {-1, 1}), QStringLiteral("K"), kHeight},
            {fittedRange(1, {0, 1}), QStringLiteral("P00 … P11"), probabilitiesHeight}};
}

qreal LineChart::keyWidth() const
{
    const QFontMetricsF metrics(font(tickSize));
    qreal widest = bandLow.empty() ? 0 : metrics.horizontalAdvance(QLatin1String(bandName));
    for (const Series &s : series)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(s.style.name)));
    return keyGap + sampleLength + 8 + widest;
}

void LineChart::drawMarker(QPainter &painter, QPointF at, const Style &style, qreal scale)
{
    if (style.marker == Marker::None)
        return;
    painter.save();
    // A white rim keeps the marker apart from the lines it sits on.
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(style.colour);
    const qreal r = markerRadius * scale;
    switch (style.marker) {
    case Marker::None:
        break;
    case Marker::Circle:
        painter.drawEllipse(at, r, r);
        break;
    case Marker::Square:
        painter.drawRect(QRectF(at.x() - r * 0.9, at.y() - r * 0.9, r * 1.8, r * 1.8));
        break;
    case Marker::Triangle:
        painter.drawPolygon(QPolygonF{at + QPointF(0, -r * 1.2), at + QPointF(r, r * 0.8),
                                      at + QPointF(-r, r * 0.8)});
        break;
    case Marker::Diamond:
        painter.drawPolygon(QPolygonF{at + QPointF(0, -r * 1.3), at + QPointF(r, 0),
                                      at + QPointF(0, r * 1.3), at + QPointF(-r, 0)});
        break;
    }
    painter.restore();
}

void LineChart::drawPoints(QPainter &painter, const Frame &frame, const Series &s) const
{
    const QRectF &plot = frame.rects[s.style.panel];
    const auto yAt = [&](double v) { return frame.yAt(s.style.panel, v); };
    // Markers and caps shrink with the spacing of the steps, so that neighbours stay apart.
    const qreal spacing = xs.size() > 1 ? plot.width() / qreal(xs.size() - 1) : plot.width();
    const qreal scale = std::clamp(spacing / (3 * markerRadius), 0.3, 0.8);
    const qreal cap = std::min<qreal>(4, spacing * 0.3);
    painter.save();
    painter.setPen(QPen(s.style.colour, s.style.width, Qt::SolidLine, Qt::FlatCap));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double v = s.values[i];
        if (std::isnan(v))
            continue;
        const qreal x = frame.xAt(xs[i]);
        const bool bar = !s.lows.empty() && !std::isnan(s.lows[i]) && !std::isnan(s.highs[i]);
        const qreal high = std::max(plot.top(), yAt(bar ? s.highs[i] : v));
        const qreal low = std::min(plot.bottom(), yAt(bar ? s.lows[i] : v));
        if (high < low) {
            painter.drawLine(QPointF(x, high), QPointF(x, low));
            if (cap >= 1) {
                if (high > plot.top())
                    painter.drawLine(QPointF(x - cap, high), QPointF(x + cap, high));
                if (low < plot.bottom())
                    painter.drawLine(QPointF(x - cap, low), QPointF(x + cap, low));
            }
        }
    }
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const qreal y = yAt(s.values[i]);
        if (!std::isnan(s.values[i]) && plot.top() <= y && y <= plot.bottom())
            drawMarker(painter, QPointF(frame.xAt(xs[i]), y), s.style, scale);
    }
    painter.restore();
}

void LineChart::drawSeries(QPainter &painter, const Frame &frame, const Series &s, int layer,
                           int layers) const
{
    if (s.style.line == Qt::NoPen) {
        drawPoints(painter, frame, s);
        return;
    }
    const std::vector<double> &values = s.values;
    const QRectF &plot = frame.rects[s.style.panel];
    const auto yAt = [&](double v) { return frame.yAt(s.style.panel, v); };
    painter.save();
    painter.setPen(QPen(s.style.colour, s.style.width, s.style.line, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(s.style.colour);

    // Runs of answered steps become polylines. Steps falling on the same quarter pixel keep
    // only their first, lowest, highest and last point, which draws the same.
    std::vector<QPolygonF> pieces;
    std::vector<QPointF> dots;
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n;) {
        if (std::isnan(values[i])) {
            ++i;
            continue;
        }
        QPolygonF line;
        while (i < n && !std::isnan(values[i])) {
            const qreal x = frame.xAt(xs[i]);
            const long column = std::lround(x * 4);
            qreal low = yAt(values[i]), high = low, last = low;
            const qreal first = low;
            std::size_t j = i + 1;
            while (j < n && !std::isnan(values[j]) && std::lround(frame.xAt(xs[j]) * 4) == column) {
                last = yAt(values[j]);
                low = std::min(low, last);
                high = std::max(high, last);
                ++j;
            }
            line << QPointF(x, first);
            if (j > i + 1)
                line << QPointF(x, low) << QPointF(x, high) << QPointF(x, last);
            i = j;
        }
        if (line.size() == 1) {
            if (plot.top() <= line.first().y() && line.first().y() <= plot.bottom())
                dots.push_back(line.first());
            continue;
        }
        for (QPolygonF &piece : clippedToBand(line, plot.top(), plot.bottom()))
            pieces.push_back(std::move(piece));
    }
    for (const QPolygonF &piece : pieces)
        painter.drawPolyline(piece);
    for (const QPointF &dot : dots)
        painter.drawEllipse(dot, s.style.width, s.style.width);
    painter.restore();

    // Markers at evenly spaced columns along the drawn line, each column once.
    if (s.style.marker == Marker::None)
        return;
    const qreal origin = plot.left() + markerSpacing * (0.5 + layer) / layers;
    std::vector<bool> marked(std::size_t(plot.width() / markerSpacing) + 2);
    for (const QPolygonF &piece : pieces) {
        for (qsizetype k = 1; k < piece.size(); ++k) {
            const QPointF &a = piece[k - 1];
            const QPointF &b = piece[k];
            if (a.x() == b.x())
                continue;
            const qreal lo = std::min(a.x(), b.x()), hi = std::max(a.x(), b.x());
            for (auto slot = qint64(std::ceil((lo - origin) / markerSpacing));
                 origin + slot * markerSpacing <= hi; ++slot) {
                if (slot < 0 || std::size_t(slot) >= marked.size() || marked[std::size_t(slot)])
                    continue;
                marked[std::size_t(slot)] = true;
                const qreal x = origin + slot * markerSpacing;
                drawMarker(painter,
                           QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())),
                           s.style);
            }
        }
    }
    // A lone step has its marker at its own place, where those of other series may lie too:
    // the first series of a panel has the largest, so that each shows around the next.
    for (const QPointF &dot : dots)
        drawMarker(painter, dot, s.style, 1 + 0.5 * (layers - 1 - layer));
}

void LineChart::drawBand(QPainter &painter, const Frame &frame) const
{
    // Each run of steps with a band is one polygon: along the upper quantile, back along the
    // lower. Cut to the panel as a path, since SVG output ignores clipping.
    QPainterPath band;
    const std::size_t n = bandLow.size();
    for (std::size_t i = 0; i < n;) {
        if (std::isnan(bandLow[i]) || std::isnan(bandHigh[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < n && !std::isnan(bandLow[j + 1]) && !std::isnan(bandHigh[j + 1]))
            ++j;
        QPolygonF outline;
        for (std::size_t k = i; k <= j; ++k)
            outline << QPointF(frame.xAt(xs[k]), frame.yAt(0, bandHigh[k]));
        for (std::size_t k = j + 1; k-- > i;)
            outline << QPointF(frame.xAt(xs[k]), frame.yAt(0, bandLow[k]));
        // A lone step is a bar a pixel wide.
        if (i == j)
            outline = QPolygonF(QRectF(QPointF(outline[0].x() - 0.5, outline[0].y()),
                                       QPointF(outline[0].x() + 0.5, outline[1].y()))
                                    .normalized());
        band.addPolygon(outline);
        band.closeSubpath();
        i = j + 1;
    }
    QPainterPath panel;
    panel.addRect(frame.rects.front());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(bandColour);
    painter.drawPath(band.intersected(panel));
    painter.restore();
}

void LineChart::paintPlot(QPainter &painter, const Frame &frame) const
{
    // The "no answer" stretches go under the grid and the lines, as one band through all
    // panels; at least a pixel wide.
    const qreal top = frame.rects.front().top();
    const qreal bottom = frame.rects.back().bottom();
    const QRectF &plot = frame.rects.front();
    const std::vector<Stretch> shaded = stretches();
    for (const Stretch &s : shaded) {
        qreal from = frame.xAt(s.from), to = frame.xAt(s.to);
        if (to - from < 1) {
            const qreal middle = (from + to) / 2;
            from = std::max(plot.left(), middle - 0.5);
            to = std::min(plot.right(), middle + 0.5);
        }
        fillNoAnswer(painter, QRectF(QPointF(from, top), QPointF(to, bottom)), s.reason);
    }
    for (std::size_t p = 0; p < frame.rects.size(); ++p)
        drawGridLines(painter, frame, p);
    if (!bandLow.empty())
        drawBand(painter, frame);

    // The dashed ones over the solid ones, K on top of all; the series of a panel take turns
    // in the marker spacing.
    std::vector<int> layers(frame.rects.size());
    std::vector<int> layer(series.size());
    for (std::size_t i = 0; i < series.size(); ++i)
        layer[i] = layers[series[i].style.panel]++;
    for (std::size_t i : {1, 2, 3, 4, 0})
        drawSeries(painter, frame, series[i], layer[i], layers[series[i].style.panel]);
    // The draws' mean and the photon pairs' K over the exact line.
    for (std::size_t i = 5; i < series.size(); ++i)
        drawSeries(painter, frame, series[i], layer[i], layers[series[i].style.panel]);

    // Each stretch wide enough for it carries its reason: across, wrapped, where there is room,
    // else upwards through the panels, wrapped too; a stretch too narrow for it whole is named
    // by the legend alone.
    const QFont labelFont = font(tickSize);
    const QFontMetricsF metrics(labelFont);
    painter.setFont(labelFont);
    painter.setPen(QColor(40, 40, 40));
    for (const Stretch &s : shaded) {
        const qreal from = frame.xAt(s.from), to = frame.xAt(s.to);
        const QString text = reasonMessage(s.reason);
        if (to - from >= 150 || to - from >= metrics.horizontalAdvance(text) + 12)
            painter.drawText(QRectF(from + 6, top + 10, to - from - 12, bottom - top - 20),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        else
            drawUpwards(painter, QRectF(from + 2, top + 10, to - from - 4, bottom - top - 20),
                        text);
    }
}

void LineChart::drawUpwards(QPainter &painter, const QRectF &band, const QString &text)
{
    for (qreal size = tickSize; size >= smallestLabelSize; --size) {
        const QFont f = font(size);
        // Laid out as if the band stood upright: its height is the lines' length.
        const QRectF lines = QFontMetricsF(f).boundingRect(QRectF(0, 0, band.height(), 1e6),
                                                           Qt::AlignLeft | Qt::TextWordWrap, text);
        if (lines.width() > band.height() || lines.height() > band.width())
            continue;
        painter.save();
        painter.setFont(f);
        painter.translate(band.center().x() - lines.height() / 2, band.bottom());
        painter.rotate(-90);
        painter.drawText(QRectF(0, 0, band.height(), lines.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter.restore();
        return;
    }
}

void LineChart::paintKey(QPainter &painter, const Frame &frame) const
{
    // Each panel's series beside its top, each as its line with its marker.
    const QFontMetricsF metrics(font(tickSize));
    painter.setFont(font(tickSize));
    std::vector<qreal> y(frame.rects.size());
    for (std::size_t p = 0; p < frame.rects.size(); ++p)
        y[p] = frame.rects[p].top() + 4;
    const qreal x = frame.key.left() + keyGap;
    for (const Series &s : series) {
        qreal &row = y[s.style.panel];
        const qreal middle = row + keyRow / 2;
        const QPointF centre(x + sampleLength / 2, middle);
        if (s.style.line == Qt::NoPen) {
            painter.setPen(QPen(s.style.colour, s.style.width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(centre - QPointF(0, 8), centre + QPointF(0, 8));
            painter.drawLine(centre + QPointF(-4, -8), centre + QPointF(4, -8));
            painter.drawLine(centre + QPointF(-4, 8), centre + QPointF(4, 8));
            drawMarker(painter, centre, s.style, 0.8);
        } else {
            painter.setPen(QPen(s.style.colour, s.style.width, s.style.line, Qt::FlatCap));
            painter.drawLine(QPointF(x, middle), QPointF(x + sampleLength, middle));
            drawMarker(painter, centre, s.style);
        }
        painter.setPen(Qt::black);
        painter.drawText(
            QPointF(x + sampleLength + 8, middle + (metrics.ascent() - metrics.descent()) / 2),
            QLatin1String(s.style.name));
        row += keyRow;
    }
    if (!bandLow.empty()) {
        const qreal middle = y[0] + keyRow / 2;
        painter.fillRect(QRectF(x, middle - 6, sampleLength, 12), bandColour);
        painter.setPen(Qt::black);
        painter.drawText(
            QPointF(x + sampleLength + 8, middle + (metrics.ascent() - metrics.descent()) / 2),
            QLatin1String(bandName));
    }
}
