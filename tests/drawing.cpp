/*
 * Reads an SVG file into flat lists of texts, lines, frames and small marks, and answers questions
 * about them by geometry alone. readDrawing streams the XML once and applies the latest group's
 * style and transform to each shape, so the queries all work in the same mapped coordinates. A
 * test typically takes a frame from panels, reads its scale with axis, finds a line style with
 * keySample and collects that style's points with pointsOf. svgTexts is a separate, simpler pass
 * that needs no fonts.
 */
#include "drawing.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>

QTransform transformOf(const QString &attribute)
{
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    const QRegularExpressionMatch m = matrix.match(attribute);
    if (!m.hasMatch())
        return QTransform();
    const QStringList v = m.captured(1).split(QLatin1Char(','));
    if (v.size() != 6)
        return QTransform();
    // SVG's a, b, c, d, e, f come in the order this constructor takes: matrix(1,0,0,1,5,3) shifts
    // by (5, 3). Other forms, such as translate(5,3), have already returned the identity.
    return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(),
                      v[4].toDouble(), v[5].toDouble());
}

namespace {

// Pairs up the numbers in order and ignores everything between them, so it reads both polyline
// points and path data: "M10,20 L30,40" gives (10, 20) and (30, 40). Control points of curves
// count like other points, and an odd number at the end is dropped.
QPolygonF pointsOf(const QString &text)
{
    QPolygonF points;
    static const QRegularExpression number(QStringLiteral("-?[0-9.]+(e-?[0-9]+)?"));
    QList<double> values;
    for (const QRegularExpressionMatch &m : number.globalMatch(text))
        values << m.captured().toDouble();
    for (qsizetype i = 0; i + 1 < values.size(); i += 2)
        points << QPointF(values[i], values[i + 1]);
    return points;
}
} // namespace

QList<QRectF> Drawing::panels() const
{
    QList<QRectF> result;
    for (const QRectF &r : frames) {
        // The size limit keeps swatches and other small outlines out.
        if (r.width() > 100 && r.height() > 100)
            result << r;
    }
    std::sort(result.begin(), result.end(),
              [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    return result;
}

QList<QPointF> Drawing::axis(const QRectF &frame, bool right) const
{
    const qreal edge = right ? frame.right() : frame.left();
    QList<qreal> marks;
    for (const Line &l : lines) {
        // A tick mark is a level line at most 8 long that touches the edge and lies outside it.
        // With the left edge at 50, a line from 44 to 50 counts and one from 50 to 56 does not.
        if (l.points.size() == 2 && qAbs(l.points[0].y() - l.points[1].y()) < 0.01
            && qAbs(l.points[0].x() - l.points[1].x()) <= 8
            && (right ? qMin(l.points[0].x(), l.points[1].x()) >= edge - 0.5
                      : qMax(l.points[0].x(), l.points[1].x()) <= edge + 0.5)
            && qMin(qAbs(l.points[0].x() - edge), qAbs(l.points[1].x() - edge)) < 0.5
            && l.points[0].y() >= frame.top() - 0.5 && l.points[0].y() <= frame.bottom() + 0.5)
            marks << l.points[0].y();
    }
    QList<QPair<qreal, double>> labels;
    for (const Text &t : texts) {
        bool ok = false;
        // Numbers may be written with the minus sign U+2212, which is made a plain hyphen before
        // parsing; ok then sorts out texts that are not numbers.
        const double v = QString(t.text).replace(QChar(0x2212), QLatin1Char('-')).toDouble(&ok);
        const bool beside = right ? t.box.left() > edge && t.box.left() < edge + 20
                                  : t.box.right() < edge && t.box.right() > edge - 20;
        // Turned texts have an empty box and drop out here. The slack of 12 admits labels centred
        // slightly beyond the frame's ends.
        if (ok && !t.box.isEmpty() && beside && t.box.center().y() >= frame.top() - 12
            && t.box.center().y() <= frame.bottom() + 12)
            labels.append({t.box.center().y(), v});
    }
    std::sort(marks.begin(), marks.end());
    std::sort(labels.begin(), labels.end());
    QList<QPointF> ticks;
    // Marks and labels are paired by their order in height, so one missing or extra entry would
    // shift the pairs after it; unequal counts therefore give no ticks.
    if (marks.size() != labels.size()) {
        qWarning("%lld tick marks, %lld labels", qlonglong(marks.size()), qlonglong(labels.size()));
        return ticks;
    }
    for (qsizetype i = 0; i < marks.size(); ++i) {
        // Each label sits level with its mark.
        if (qAbs(labels[i].first - marks[i]) > 4) {
            qWarning("label %g at %g, its mark at %g", labels[i].second, labels[i].first, marks[i]);
            return {};
        }
        ticks << QPointF(labels[i].second, marks[i]);
    }
    // Height grows downwards, so the order changes here from height to value: 10 at height 100 and
    // 0 at height 200 come out as (0, 200), (10, 100).
    std::sort(ticks.begin(), ticks.end(),
              [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    return ticks;
}

// The result points into lines, so it lasts only as long as this drawing and its list stay
// unchanged. It is null when no text matches or no sample ends within 20 of it.
const Drawing::Line *Drawing::keySample(const QString &entry) const
{
    for (const Text &t : texts) {
        if (t.text != entry || t.box.isEmpty())
            continue;
        const Line *best = nullptr;
        qreal distance = 20;
        for (const Line &l : lines) {
            if (l.points.size() != 2 || l.width < 1.5)
                continue;
            // The sample's right end is measured against the middle of the text's left side,
            // whichever way the line was drawn.
            const QPointF end = l.points[0].x() > l.points[1].x() ? l.points[0] : l.points[1];
            const qreal d = QLineF(end, QPointF(t.box.left(), t.box.center().y())).length();
            if (d < distance) {
                distance = d;
                best = &l;
            }
        }
        // Only the first text that matches is tried, even when no sample was found beside it.
        return best;
    }
    return nullptr;
}

// Style must match exactly, and a line counts only if all its points lie in the frame, with 1 to
// spare. The points of separate lines are run together, and a key sample inside the frame adds its
// own.
QPolygonF Drawing::pointsOf(const Line &style, const QRectF &frame) const
{
    QPolygonF points;
    for (const Line &l : lines) {
        if (l.stroke != style.stroke || l.dashes != style.dashes || l.width != style.width)
            continue;
        const QRectF inside = frame.adjusted(-1, -1, 1, 1);
        if (!std::all_of(l.points.begin(), l.points.end(),
                         [&](const QPointF &p) { return inside.contains(p); }))
            continue;
        points << l.points;
    }
    return points;
}

// Judges a mark by its centre alone, so one that sticks out over the area's edge still counts.
// Drawing order is kept.
QList<Drawing::Mark> Drawing::marksIn(const QString &fill, const QRectF &area) const
{
    QList<Mark> result;
    for (const Mark &m : marks) {
        if (m.fill == fill && area.contains(m.centre))
            result << m;
    }
    return result;
}

Drawing readDrawing(const QString &path)
{
    Drawing d;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return d;
    QXmlStreamReader xml(&file);
    QXmlStreamAttributes group;
    QSizeF size;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto name = xml.name();
        const QTransform transform = transformOf(group.value("transform").toString());
        if (name == QLatin1String("svg")) {
            size = QSizeF(a.value("width").toString().remove("mm").toDouble(),
                          a.value("height").toString().remove("mm").toDouble());
            const QStringList box = a.value("viewBox").toString().split(QLatin1Char(' '));
            // The shapes' coordinates are in viewBox units, so its size takes precedence over
            // width and height.
            if (box.size() == 4)
                size = QSizeF(box[2].toDouble(), box[3].toDouble());
        } else if (name == QLatin1String("g")) {
            // A group replaces the one before and stays in force until the next begins, as end
            // tags are not looked at. Styles and transforms of nested groups are not combined.
            group = a;
        } else if (name == QLatin1String("text")) {
            Drawing::Text t;
            QFont font(a.value("font-family").toString());
            font.setPixelSize(qRound(a.value("font-size").toDouble()));
            font.setBold(a.value("font-weight").toInt() >= 600);
            const QFontMetricsF metrics(font);
            t.at = transform.map(QPointF(a.value("x").toDouble(), a.value("y").toDouble()));
            // Consumes the element up to its end tag. A child element inside the text is a reader
            // error, which discards the whole drawing below.
            t.text = xml.readElementText().simplified();
            // SVG places text by its baseline, so the box starts one ascent higher. Under any
            // transform beyond a shift the box stays empty, which axis and keySample rely on to
            // pass over such texts.
            if (transform.type() <= QTransform::TxTranslate)
                t.box = QRectF(t.at.x(), t.at.y() - metrics.ascent(),
                               metrics.horizontalAdvance(t.text), metrics.height());
            d.texts << t;
        } else if (name == QLatin1String("polyline")) {
            d.lines << Drawing::Line{group.value("stroke").toString(),
                                     group.value("stroke-dasharray").toString(),
                                     group.value("stroke-width").toDouble(),
                                     transform.map(pointsOf(a.value("points").toString()))};
        } else if (name == QLatin1String("rect") || name == QLatin1String("circle")
                   || name == QLatin1String("path")) {
            QPolygonF outline;
            if (name == QLatin1String("rect")) {
                const QRectF r(a.value("x").toDouble(), a.value("y").toDouble(),
                               a.value("width").toDouble(), a.value("height").toDouble());
                outline = transform.map(QPolygonF(r));
            } else if (name == QLatin1String("circle")) {
                const QPointF c(a.value("cx").toDouble(), a.value("cy").toDouble());
                const double r = a.value("r").toDouble();
                // A circle is outlined by its bounding square; the element name in the form still
                // tells it from a rectangle.
                outline = transform.map(QPolygonF(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)));
            } else {
                outline = transform.map(pointsOf(a.value("d").toString()));
            }
            const QRectF bounds = outline.boundingRect();
            const QString fill = group.value("fill").toString();
            if (fill == QLatin1String("none")) {
                d.frames << bounds;
            } else if (bounds.width() <= 30 && bounds.height() <= 30) {
                QString form = name.toString();
                // Offsets from the centre in tenths make the form independent of position: an
                // untransformed 6 × 6 rectangle begins "rect -30,-30 30,-30" wherever it stands.
                // Filled shapes over 30 in either direction are left out.
                for (const QPointF &p : std::as_const(outline))
                    form += QStringLiteral(" %1,%2")
                                .arg(qRound((p.x() - bounds.center().x()) * 10))
                                .arg(qRound((p.y() - bounds.center().y()) * 10));
                d.marks << Drawing::Mark{fill, bounds.center(), form, bounds.size()};
            }
        }
    }
    if (xml.hasError()) {
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
        return Drawing();
    }
    // Set only at the end, so an empty size tells the caller that reading failed.
    d.size = size;
    return d;
}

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
    // XML without an svg element counts as a failure too. A drawing without texts also gives an
    // empty string.
    if (xml.hasError() || !svgRoot) {
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
        return QString();
    }
    return texts.join(QLatin1Char(' '));
}
