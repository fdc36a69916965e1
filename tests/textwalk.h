#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <Qt>

class QTextDocument;
class QWidget;

namespace TextWalk {

/// Every user-visible text of a window and its children: window titles, tool, status and
/// what's-this tips, accessible names set on widgets, label, button, group box and menu texts,
/// action texts, and the tool tips of the cone view's detectors. Keyed by where the text sits;
/// empty texts are left out.
QMap<QString, QString> shownTexts(const QWidget *window);

/// How one paragraph of a rich text looks.
struct ParagraphLook
{
    QString text;
    bool alignmentSet = false;
    Qt::Alignment alignment;
    qreal pointSize = 0;
    int weight = 0;
    bool zeroMargins = false;
    bool uniform = true; // every fragment has the same size and weight

    bool sameFormat(const ParagraphLook &o) const
    {
        return alignmentSet == o.alignmentSet && alignment == o.alignment
               && pointSize == o.pointSize && weight == o.weight && zeroMargins == o.zeroMargins
               && uniform == o.uniform;
    }
};

QList<ParagraphLook> paragraphs(const QTextDocument &document);

} // namespace TextWalk
