#include "app/mainwindow.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QtTest>

namespace {
// The room a line edit leaves for its text, worked out as QLineEdit paints: the style's contents
// rectangle less the text margins and the two pixels the edit keeps free on either side.
int textRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    option.state |= QStyle::State_Sunken;
    if (field->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect inner = field->style()
                            ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                            .marginsRemoved(field->textMargins());
    return inner.width() - 2 * 2;
}

// The room a non-editable combo box leaves for its current entry: its edit field, less the
// pixel the label keeps free on either side.
int textRoom(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    option.currentText = box->currentText();
    return box->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
               .width()
           - 2;
}

// Everything in the two panels that would be cut at the current font and language.
QStringList cutTexts(const QWidget *sidePanel, const QWidget *resultsPanel)
{
    QStringList problems;
    const auto checkFits = [&problems](const QWidget *w, const QString &text, int room) {
        // QLineEdit scrolls as soon as the text and the cursor after it do not fit.
        const int needed = w->fontMetrics().horizontalAdvance(text) + 1;
        if (needed > room)
            problems << QStringLiteral("%1 \"%2\": %3 > %4")
                            .arg(w->objectName(), text)
                            .arg(needed)
                            .arg(room);
    };
    for (const QString &name :
         QStringList{"at", "ar", "atar", "bt", "br", "btbr", "nn", "ne", "en", "ee", "k"}) {
        const auto *field = resultsPanel->findChild<QLineEdit *>(name);
        checkFits(field, QStringLiteral("-100.00%"), textRoom(field));
    }
    for (const QString &code : QStringList{"at", "ar", "bt", "br"}) {
        for (const QString &axis : QStringList{"x", "y"}) {
            const auto *field = sidePanel->findChild<QLineEdit *>(code + axis);
            for (const QString &text : QStringList{"-187.346", "-1000"})
                checkFits(field, text, textRoom(field));
        }
        const auto *box = sidePanel->findChild<QComboBox *>(code + QLatin1Char('s'));
        for (int i = 0; i < box->count(); ++i)
            checkFits(box, box->itemText(i), textRoom(box));
    }
    for (const QWidget *panel : {sidePanel, resultsPanel}) {
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->width() < label->sizeHint().width()
                || label->height() < label->minimumSizeHint().height())
                problems << QStringLiteral("%1 \"%2\": %3x%4 < %5x%6")
                                .arg(label->objectName(), label->text())
                                .arg(label->width())
                                .arg(label->height())
                                .arg(label->sizeHint().width())
                                .arg(label->minimumSizeHint().height());
        }
        // A group box's minimum size hint covers its title as well as its contents.
        for (const QGroupBox *group : panel->findChildren<QGroupBox *>()) {
            if (group->width() < group->minimumSizeHint().width())
                problems << QStringLiteral("%1 \"%2\": %3 < %4")
                                .arg(group->objectName(), group->title())
                                .arg(group->width())
                                .arg(group->minimumSizeHint().width());
            // Nothing in a box is pushed past its edges.
            for (const QWidget *child :
                 group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!group->rect().contains(child->geometry()))
                    problems << QStringLiteral("%1 sticks out of %2")
                                    .arg(child->objectName(), group->objectName());
            }
        }
    }
    return problems;
}
} // namespace

/// The main window's central area: where the cone view and the two panels sit, and how the
/// view's texts reach the results strip.
class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeWidgetsTileTheCentralArea_data();
    void threeWidgetsTileTheCentralArea();
    void viewTextsReachTheirBoxes_data();
    void viewTextsReachTheirBoxes();
    void longestTextsFitInBothLanguages_data();
    void longestTextsFitInBothLanguages();
    void resultRowsGetTheirHeight_data();
    void resultRowsGetTheirHeight();
    void tabVisitsEveryInputInOrder();
};

void TestLayout::threeWidgetsTileTheCentralArea_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<bool>("sideScroll");
    QTest::addColumn<bool>("resultsScroll");

    QTest::newRow("800x600") << QSize(800, 600) << true << true;
    QTest::newRow("1600x1000") << QSize(1600, 1000) << false << false;
}

void TestLayout::threeWidgetsTileTheCentralArea()
{
    QFETCH(QSize, windowSize);
    QFETCH(bool, sideScroll);
    QFETCH(bool, resultsScroll);

    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    window.resize(windowSize);

    Kegel *kegel = window.findChild<Kegel *>();
    legende *sidePanel = window.findChild<legende *>();
    ergebnis *resultsPanel = window.findChild<ergebnis *>();
    // The form's central widget; where the screen is too small it scrolls inside the window's.
    auto *centralArea = window.findChild<QWidget *>(QStringLiteral("centralwidget"));
    QVERIFY(centralArea);
    QCOMPARE(kegel->parentWidget(), centralArea);
    QCOMPARE(sidePanel->parentWidget(), centralArea);
    QCOMPARE(resultsPanel->parentWidget(), centralArea);

    auto *column = qobject_cast<QBoxLayout *>(centralArea->layout());
    QVERIFY(column);
    auto *row = qobject_cast<QBoxLayout *>(column->itemAt(0)->layout());
    QVERIFY(row);
    const auto inner = [&] {
        return centralArea->rect().marginsRemoved(column->contentsMargins());
    };
    QTRY_COMPARE(resultsPanel->geometry().bottom(), inner().bottom());
    // Never smaller than the cone view's minimum and the results strip need together; with
    // the default style that is a little more than 600 pixels high.
    QCOMPARE(window.size(), windowSize.expandedTo(window.minimumSize()));
    QVERIFY(window.height() - windowSize.height() < 40);

    // At least the form's 185 pixels, more where the font needs it, and the same at every size.
    QVERIFY(sidePanel->width() >= 185);
    QCOMPARE(sidePanel->width(), sidePanel->minimumWidth());
    QCOMPARE(sidePanel->width(), sidePanel->maximumWidth());
    QCOMPARE(resultsPanel->height(), 150);
    QCOMPARE(resultsPanel->x(), inner().x());
    QCOMPARE(resultsPanel->width(), inner().width());
    QCOMPARE(kegel->pos(), inner().topLeft());
    QCOMPARE(sidePanel->y(), inner().y());
    QCOMPARE(sidePanel->geometry().right(), inner().right());
    QCOMPARE(sidePanel->height(), kegel->height());
    // The cone view takes everything else.
    QCOMPARE(sidePanel->x() - kegel->geometry().right() - 1, row->spacing());
    QCOMPARE(resultsPanel->y() - kegel->geometry().bottom() - 1, column->spacing());

    auto *sideScrollArea = sidePanel->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    auto *resultsScrollArea = resultsPanel->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(sideScrollArea && resultsScrollArea);
    QTRY_COMPARE(sideScrollArea->verticalScrollBar()->isVisible(), sideScroll);
    QTRY_COMPARE(resultsScrollArea->horizontalScrollBar()->isVisible(), resultsScroll);
    QTRY_VERIFY(!resultsScrollArea->verticalScrollBar()->isVisible());
    // Both panels scroll rather than squeeze their contents.
    for (const QScrollArea *scrollArea : {sideScrollArea, resultsScrollArea}) {
        const QWidget *contents = scrollArea->widget();
        QTRY_VERIFY(contents->width() >= contents->minimumSizeHint().width());
        QTRY_VERIFY(contents->height() >= contents->minimumSizeHint().height());
    }

    // The result boxes stay packed at the left, whatever the width.
    auto *firstBox = resultsPanel->findChild<QGroupBox *>(QStringLiteral("groupBox_2"));
    auto *errorBox = resultsPanel->findChild<QGroupBox *>(QStringLiteral("groupBox"));
    QVERIFY(firstBox && errorBox);
    const QBoxLayout *boxLayout = qobject_cast<QBoxLayout *>(resultsScrollArea->widget()->layout());
    QCOMPARE(firstBox->x(), boxLayout->contentsMargins().left());
    QVERIFY(errorBox->width() <= 350);
    if (!resultsScroll)
        QVERIFY(errorBox->geometry().right() < resultsScrollArea->viewport()->width() - 200);
}

void TestLayout::viewTextsReachTheirBoxes_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("boxName");

    QTest::newRow("uat") << QByteArray("uat") << "at";
    QTest::newRow("uar") << QByteArray("uar") << "ar";
    QTest::newRow("uatar") << QByteArray("uatar") << "atar";
    QTest::newRow("ubt") << QByteArray("ubt") << "bt";
    QTest::newRow("ubr") << QByteArray("ubr") << "br";
    QTest::newRow("ubtbr") << QByteArray("ubtbr") << "btbr";
    QTest::newRow("enn") << QByteArray("enn") << "nn";
    QTest::newRow("ene") << QByteArray("ene") << "ne";
    QTest::newRow("een") << QByteArray("een") << "en";
    QTest::newRow("eee") << QByteArray("eee") << "ee";
    QTest::newRow("kfaktor") << QByteArray("kfaktor") << "k";
    QTest::newRow("fehler") << QByteArray("fehler") << "fehler";
}

void TestLayout::viewTextsReachTheirBoxes()
{
    QFETCH(QByteArray, signal);
    QFETCH(QString, boxName);

    MainWindow window;
    QTRY_VERIFY(!window.findChild<Kegel *>()->tickScheduled());
    ergebnis *resultsPanel = window.findChild<ergebnis *>();
    const auto text = [resultsPanel](const QString &name) {
        if (auto *row = resultsPanel->findChild<QLineEdit *>(name))
            return row->text();
        return resultsPanel->findChild<QPlainTextEdit *>(name)->toPlainText();
    };
    const QStringList all{"at", "ar", "atar", "bt", "br", "btbr",
                          "nn", "ne", "en",   "ee", "k",  "fehler"};
    QMap<QString, QString> before;
    for (const QString &name : all)
        before[name] = text(name);

    const QString newText = QStringLiteral("12.34%");
    QVERIFY(QMetaObject::invokeMethod(window.findChild<Kegel *>(), signal.constData(),
                                      Q_ARG(QString, newText)));
    QCOMPARE(text(boxName), newText);
    for (const QString &name : all) {
        if (name != boxName)
            QCOMPARE(text(name), before[name]);
    }
}

void TestLayout::longestTextsFitInBothLanguages_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("legendTitle");
    QTest::addColumn<QString>("styleSheet");

    // A dark scheme as users write it: frames, padding and a drop-down of its own.
    const QString dark = QStringLiteral(
        "QWidget { background-color: #2b2b2b; color: #dddddd; }"
        "QLineEdit, QComboBox, QPlainTextEdit { background-color: #1e1e1e; color: #f0f0f0;"
        " border: 1px solid #5a5a5a; border-radius: 3px; padding: 2px 4px; }"
        "QComboBox::drop-down { width: 20px; border-left: 1px solid #5a5a5a; }"
        "QGroupBox { border: 1px solid #5a5a5a; margin-top: 1.2em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; }");
    QTest::newRow("english at start") << QStringList{} << "Legend" << QString();
    QTest::newRow("deutsch") << QStringList{"actionDeutsch"} << "Legende" << QString();
    QTest::newRow("english after deutsch")
        << QStringList{"actionDeutsch", "actionEnglisch"} << "Legend" << QString();
    QTest::newRow("style sheet, english") << QStringList{} << "Legend" << dark;
    QTest::newRow("style sheet, deutsch") << QStringList{"actionDeutsch"} << "Legende" << dark;
    // Set while the program runs, as a theme switch does: the fields fit again.
    QTest::newRow("style sheet set later") << QStringList{} << "Legend" << QLatin1Char('+') + dark;
}

void TestLayout::longestTextsFitInBothLanguages()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, legendTitle);
    QFETCH(QString, styleSheet);

    const bool later = styleSheet.startsWith(u'+');
    if (!later)
        qApp->setStyleSheet(styleSheet);
    const auto noStyleSheet = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    QWidget *sidePanel = window.findChild<legende *>();
    QWidget *resultsPanel = window.findChild<ergebnis *>();
    auto *legendBox = sidePanel->findChild<QGroupBox *>(QStringLiteral("groupBox_4"));
    QVERIFY(legendBox);
    QTRY_COMPARE(legendBox->title(), QStringLiteral("Legend"));
    for (const QString &name : actions) {
        auto *action = window.findChild<QAction *>(name);
        QVERIFY(action);
        action->trigger();
        QTRY_VERIFY(!window.findChild<Kegel *>()->tickScheduled());
    }
    QTRY_COMPARE(legendBox->title(), legendTitle);
    if (later)
        qApp->setStyleSheet(styleSheet.mid(1));

    QStringList problems;
    QTRY_VERIFY2((problems = cutTexts(sidePanel, resultsPanel)).isEmpty(),
                 qPrintable(problems.join(u'\n')));

    // The window is too short for the side panel: it scrolls up and down, never sideways.
    auto *scrollArea = sidePanel->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(scrollArea);
    QTRY_VERIFY(scrollArea->verticalScrollBar()->isVisible());
    QTRY_VERIFY(!scrollArea->horizontalScrollBar()->isVisible());
    QCOMPARE(scrollArea->widget()->width(), scrollArea->viewport()->width());
}

void TestLayout::resultRowsGetTheirHeight_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("legendTitle");

    QTest::newRow("english at start") << QStringList{} << "Legend";
    QTest::newRow("deutsch") << QStringList{"actionDeutsch"} << "Legende";
    QTest::newRow("english after deutsch")
        << QStringList{"actionDeutsch", "actionEnglisch"} << "Legend";
}

// The strip's height is fixed; at the default font its boxes still give every row its full height.
void TestLayout::resultRowsGetTheirHeight()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, legendTitle);

    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    QWidget *strip = window.findChild<ergebnis *>();
    auto *legendBox =
        window.findChild<legende *>()->findChild<QGroupBox *>(QStringLiteral("groupBox_4"));
    QTRY_COMPARE(legendBox->title(), QStringLiteral("Legend"));
    for (const QString &name : actions)
        window.findChild<QAction *>(name)->trigger();
    QTRY_COMPARE(legendBox->title(), legendTitle);
    QTRY_VERIFY(!window.findChild<Kegel *>()->tickScheduled());

    QCOMPARE(strip->height(), 150);
    const QList<QLineEdit *> fields = strip->findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 11);
    QStringList squeezed;
    const auto check = [&] {
        squeezed.clear();
        for (const QLineEdit *field : fields) {
            const auto *box = qobject_cast<const QGroupBox *>(field->parentWidget());
            if (field->height() < field->sizeHint().height() || box->height() != 108
                || !box->contentsRect().contains(field->geometry()))
                squeezed << QStringLiteral("%1: %2 of %3 in %4")
                                .arg(field->objectName())
                                .arg(field->height())
                                .arg(field->sizeHint().height())
                                .arg(box->height());
        }
        return squeezed.isEmpty();
    };
    QTRY_VERIFY2(check(), qPrintable(squeezed.join(u'\n')));
}

// Tab goes from the cone view through the side panel's fields and size boxes, detector by
// detector, then through the result boxes and back to the view; the scroll areas are no stops,
// yet each panel scrolls the widget that Tab reaches into view.
void TestLayout::tabVisitsEveryInputInOrder()
{
    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Kegel *kegel = window.findChild<Kegel *>();
    kegel->setFocus();
    QVERIFY(kegel->hasFocus());

    const QStringList order{"atx",  "aty", "ats", "arx", "ary", "ars",  "btx", "bty",
                            "bts",  "brx", "bry", "brs", "at",  "atar", "ar",  "bt",
                            "btbr", "br",  "nn",  "ne",  "ee",  "en",   "k",   "fehler"};
    for (const QString &name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), name);
        QWidget *panel = window.findChild<legende *>()->isAncestorOf(focus)
                             ? static_cast<QWidget *>(window.findChild<legende *>())
                             : window.findChild<ergebnis *>();
        const QWidget *viewport =
            panel->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->viewport();
        // The error box shows its text cursor, the way Qt scrolls a text box into view; every
        // other box shows whole.
        const QRect part = qobject_cast<QPlainTextEdit *>(focus)
                               ? focus->inputMethodQuery(Qt::ImCursorRectangle).toRect()
                               : focus->rect();
        const QRect where(focus->mapTo(viewport, part.topLeft()), part.size());
        QVERIFY2(viewport->rect().contains(where), qPrintable(name));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), kegel);

    for (QScrollArea *area : window.findChildren<QScrollArea *>(QStringLiteral("scrollArea")))
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
