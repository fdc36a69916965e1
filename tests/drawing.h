#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

/// What a test needs to know of an SVG drawing: its texts, lines, frames and small filled
/// shapes, each with the group's style and placed by the group's transform.
struct Drawing
{
    struct Text
    {
        QString text;
        QRectF box; ///< As the text's font measures it; empty for turned texts.
        QPointF at;
    };
    struct Line
    {
        QString stroke;
        QString dashes;
        qreal width = 0;
        QPolygonF points;
    };
    /// A filled shape no larger than a marker, with what makes its form: the element's name and
    /// its outline relative to its centre.
    struct Mark
    {
        QString fill;
        QPointF centre;
        QString form;
        QSizeF size;
    };

    QSizeF size;
    QList<Text> texts;
    QList<Line> lines;
    /// Rectangles drawn as outlines only: the panels' frames, the colour bar, swatches.
    QList<QRectF> frames;
    /// In the order drawn, the last on top.
    QList<Mark> marks;

    /// The frames of the plot panels, top to bottom.
    QList<QRectF> panels() const;
    /// The values of a frame's ticks on its left (or right) edge, each with its height: the
    /// short marks outside the edge, matched in order with the numbers written beside them.
    QList<QPointF> axis(const QRectF &frame, bool right = false) const;
    /// The style of the line sample beside a key entry, found as the short line ending just
    /// left of the entry's text.
    const Line *keySample(const QString &entry) const;
    /// The points of every line drawn in a style inside a frame.
    QPolygonF pointsOf(const Line &style, const QRectF &frame) const;
    QList<Mark> marksIn(const QString &fill, const QRectF &area) const;
};

/// Reads an SVG drawing; size is empty when the file is not a well-formed SVG. Texts are
/// measured with the fonts the drawing names, so a QGuiApplication must exist.
Drawing readDrawing(const QString &path);

/// Every text of an SVG drawing, in document order, joined by blanks; empty when the file is
/// not well-formed XML.
QString svgTexts(const QString &path);

/// The transform an SVG element's "transform" attribute gives; identity when it names none.
QTransform transformOf(const QString &attribute);
