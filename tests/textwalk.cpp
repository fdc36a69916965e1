/*
 * Reads the visible texts out of a window, and the look of each paragraph out of a rich text
 * document, so that tests can compare them. shownTexts() visits the window, its descendant widgets
 * and its actions, and files each text under a key made by where(). paragraphs() walks the blocks
 * of a document and condenses each one into a ParagraphLook. Neither function changes what it
 * reads.
 */
#include "textwalk.h"

#include "view/detektor.h"
#include "view/kegel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

namespace TextWalk {

namespace {
QString where(const QObject *o, const QString &property)
{
    // The address keeps two unnamed objects of one class apart. It also ties a key to the live
    // object, so keys can be compared before and after a language switch but not between runs.
    return QStringLiteral("%1 %2 (%3 %4)")
        .arg(QString::asprintf("%p", static_cast<const void *>(o)), property,
             QLatin1String(o->metaObject()->className()), o->objectName());
}

void note(QMap<QString, QString> &texts, const QObject *o, const char *property,
          const QString &text)
{
    if (!text.isEmpty())
        texts.insert(where(o, QLatin1String(property)), text);
}
} // namespace

QMap<QString, QString> shownTexts(const QWidget *window)
{
    QMap<QString, QString> texts;
    // findChildren() returns descendants only, so the window itself has to be put in first.
    QList<const QWidget *> widgets{window};
    for (const QWidget *w : window->findChildren<QWidget *>())
        widgets << w;

    for (const QWidget *w : widgets) {
        note(texts, w, "windowTitle", w->windowTitle());
        note(texts, w, "toolTip", w->toolTip());
        note(texts, w, "statusTip", w->statusTip());
        note(texts, w, "whatsThis", w->whatsThis());
        // What a screen reader announces where Qt's own choice would be wrong.
        note(texts, w, "accessibleName", w->accessibleName());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            note(texts, w, "text", label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            note(texts, w, "text", button->text());
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            note(texts, w, "title", box->title());
        if (const auto *menu = qobject_cast<const QMenu *>(w))
            note(texts, w, "title", menu->title());
        if (const auto *kegel = qobject_cast<const Kegel *>(w)) {
            const QList<detektor *> d = kegel->detectors();
            // The detectors of one view share its address in their keys; the index is what stops
            // them from overwriting each other in the map.
            for (int i = 0; i < d.size(); ++i)
                texts.insert(where(kegel, QStringLiteral("toolTip of detector %1").arg(i)),
                             d[i]->toolTip());
        }
    }
    for (const QAction *a : window->findChildren<QAction *>())
        note(texts, a, "text", a->text());
    return texts;
}

QList<ParagraphLook> paragraphs(const QTextDocument &document)
{
    QList<ParagraphLook> looks;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        ParagraphLook look;
        look.text = b.text();
        const QTextBlockFormat f = b.blockFormat();
        look.alignmentSet = f.hasProperty(QTextFormat::BlockAlignment);
        // Qt reports left alignment for a block that sets none. Storing empty flags instead keeps
        // "not set" distinct from an explicit left.
        look.alignment = look.alignmentSet ? f.alignment() : Qt::Alignment();
        look.zeroMargins = f.topMargin() == 0 && f.bottomMargin() == 0 && f.leftMargin() == 0
                           && f.rightMargin() == 0 && f.indent() == 0 && f.textIndent() == 0;

        // An empty paragraph carries its size and weight in the block's own character format.
        QList<QTextCharFormat> formats;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            formats << it.fragment().charFormat();
        if (formats.isEmpty())
            formats << b.charFormat();
        // The first fragment stands for the paragraph, and the others are measured against it:
        // sizes 12, 12 and 14 give pointSize 12 and uniform false. The fallback above guarantees
        // that there is a first one.
        look.pointSize = formats.first().fontPointSize();
        look.weight = formats.first().fontWeight();
        for (const QTextCharFormat &c : formats)
            look.uniform = look.uniform && c.fontPointSize() == look.pointSize
                           && c.fontWeight() == look.weight;
        looks << look;
    }
    return looks;
}

} // namespace TextWalk
