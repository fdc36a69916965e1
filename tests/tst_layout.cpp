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
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QtTest>

namespace {
// The room a line edit leaves for its text, worked out as QLineEdit paints: the style's contents
// rectangle less the text margins and the two pixels the edit keeps free on either side.
int textRoom(const QLineEdit *feld)
{
    QStyleOptionFrame option;
    option.initFrom(feld);
    option.rect = feld->rect();
    option.lineWidth = feld->hasFrame()
                           ? feld->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, feld)
                           : 0;
    option.state |= QStyle::State_Sunken;
    if (feld->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect innen = feld->style()
                            ->subElementRect(QStyle::SE_LineEditContents, &option, feld)
                            .marginsRemoved(feld->textMargins());
    return innen.width() - 2 * 2;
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
QStringList cutTexts(const QWidget *seite, const QWidget *unten)
{
    QStringList fehler;
    const auto pruefe = [&fehler](const QWidget *w, const QString &text, int platz) {
        // QLineEdit scrolls as soon as the text and the cursor after it do not fit.
        const int bedarf = w->fontMetrics().horizontalAdvance(text) + 1;
        if (bedarf > platz)
            fehler << QStringLiteral("%1 \"%2\": %3 > %4")
                          .arg(w->objectName(), text)
                          .arg(bedarf)
                          .arg(platz);
    };
    for (const QString &name :
         QStringList{"at", "ar", "atar", "bt", "br", "btbr", "nn", "ne", "en", "ee", "k"}) {
        const auto *feld = unten->findChild<QLineEdit *>(name);
        pruefe(feld, QStringLiteral("-100.00%"), textRoom(feld));
    }
    for (const QString &code : QStringList{"at", "ar", "bt", "br"}) {
        for (const QString &achse : QStringList{"x", "y"}) {
            const auto *feld = seite->findChild<QLineEdit *>(code + achse);
            for (const QString &text : QStringList{"-187.346", "-1000"})
                pruefe(feld, text, textRoom(feld));
        }
        const auto *box = seite->findChild<QComboBox *>(code + QLatin1Char('s'));
        for (int i = 0; i < box->count(); ++i)
            pruefe(box, box->itemText(i), textRoom(box));
    }
    for (const QWidget *panel : {seite, unten}) {
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->width() < label->sizeHint().width()
                || label->height() < label->minimumSizeHint().height())
                fehler << QStringLiteral("%1 \"%2\": %3x%4 < %5x%6")
                              .arg(label->objectName(), label->text())
                              .arg(label->width())
                              .arg(label->height())
                              .arg(label->sizeHint().width())
                              .arg(label->minimumSizeHint().height());
        }
        // A group box's minimum size hint covers its title as well as its contents.
        for (const QGroupBox *kasten : panel->findChildren<QGroupBox *>()) {
            if (kasten->width() < kasten->minimumSizeHint().width())
                fehler << QStringLiteral("%1 \"%2\": %3 < %4")
                              .arg(kasten->objectName(), kasten->title())
                              .arg(kasten->width())
                              .arg(kasten->minimumSizeHint().width());
            // Nothing in a box is pushed past its edges.
            for (const QWidget *kind :
                 kasten->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!kasten->rect().contains(kind->geometry()))
                    fehler << QStringLiteral("%1 sticks out of %2")
                                  .arg(kind->objectName(), kasten->objectName());
            }
        }
    }
    return fehler;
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
    QTest::addColumn<QSize>("groesse");
    QTest::addColumn<bool>("seiteRollt");
    QTest::addColumn<bool>("ergebnisRollt");

    QTest::newRow("800x600") << QSize(800, 600) << true << true;
    QTest::newRow("1600x1000") << QSize(1600, 1000) << false << false;
}

void TestLayout::threeWidgetsTileTheCentralArea()
{
    QFETCH(QSize, groesse);
    QFETCH(bool, seiteRollt);
    QFETCH(bool, ergebnisRollt);

    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    window.resize(groesse);

    Kegel *kegel = window.kegelView();
    legende *seite = window.legendePanel();
    ergebnis *unten = window.ergebnisPanel();
    QWidget *mitte = window.centralWidget();
    QCOMPARE(kegel->parentWidget(), mitte);
    QCOMPARE(seite->parentWidget(), mitte);
    QCOMPARE(unten->parentWidget(), mitte);

    auto *spalten = qobject_cast<QBoxLayout *>(mitte->layout());
    QVERIFY(spalten);
    auto *zeile = qobject_cast<QBoxLayout *>(spalten->itemAt(0)->layout());
    QVERIFY(zeile);
    const auto innen = [&] { return mitte->rect().marginsRemoved(spalten->contentsMargins()); };
    QTRY_COMPARE(unten->geometry().bottom(), innen().bottom());
    // Never smaller than the cone view's minimum and the results strip need together; with
    // the default style that is a little more than 600 pixels high.
    QCOMPARE(window.size(), groesse.expandedTo(window.minimumSize()));
    QVERIFY(window.height() - groesse.height() < 40);

    // At least the form's 185 pixels, more where the font needs it, and the same at every size.
    QVERIFY(seite->width() >= 185);
    QCOMPARE(seite->width(), seite->minimumWidth());
    QCOMPARE(seite->width(), seite->maximumWidth());
    QCOMPARE(unten->height(), 150);
    QCOMPARE(unten->x(), innen().x());
    QCOMPARE(unten->width(), innen().width());
    QCOMPARE(kegel->pos(), innen().topLeft());
    QCOMPARE(seite->y(), innen().y());
    QCOMPARE(seite->geometry().right(), innen().right());
    QCOMPARE(seite->height(), kegel->height());
    // The cone view takes everything else.
    QCOMPARE(seite->x() - kegel->geometry().right() - 1, zeile->spacing());
    QCOMPARE(unten->y() - kegel->geometry().bottom() - 1, spalten->spacing());

    auto *seitenRollbereich = seite->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    auto *untenRollbereich = unten->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(seitenRollbereich && untenRollbereich);
    QTRY_COMPARE(seitenRollbereich->verticalScrollBar()->isVisible(), seiteRollt);
    QTRY_COMPARE(untenRollbereich->horizontalScrollBar()->isVisible(), ergebnisRollt);
    QTRY_VERIFY(!untenRollbereich->verticalScrollBar()->isVisible());
    // Both panels scroll rather than squeeze their contents.
    for (const QScrollArea *bereich : {seitenRollbereich, untenRollbereich}) {
        const QWidget *inhalt = bereich->widget();
        QTRY_VERIFY(inhalt->width() >= inhalt->minimumSizeHint().width());
        QTRY_VERIFY(inhalt->height() >= inhalt->minimumSizeHint().height());
    }

    // The result boxes stay packed at the left, whatever the width.
    auto *ersterKasten = unten->findChild<QGroupBox *>(QStringLiteral("groupBox_2"));
    auto *fehlerKasten = unten->findChild<QGroupBox *>(QStringLiteral("groupBox"));
    QVERIFY(ersterKasten && fehlerKasten);
    const QBoxLayout *kaesten = qobject_cast<QBoxLayout *>(untenRollbereich->widget()->layout());
    QCOMPARE(ersterKasten->x(), kaesten->contentsMargins().left());
    QVERIFY(fehlerKasten->width() <= 350);
    if (!ergebnisRollt)
        QVERIFY(fehlerKasten->geometry().right() < untenRollbereich->viewport()->width() - 200);
}

void TestLayout::viewTextsReachTheirBoxes_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("kasten");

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
    QFETCH(QString, kasten);

    MainWindow window;
    QTRY_VERIFY(!window.kegelView()->tickScheduled());
    ergebnis *unten = window.ergebnisPanel();
    const auto text = [unten](const QString &name) {
        if (auto *zeile = unten->findChild<QLineEdit *>(name))
            return zeile->text();
        return unten->findChild<QPlainTextEdit *>(name)->toPlainText();
    };
    const QStringList alle{"at", "ar", "atar", "bt", "br", "btbr",
                           "nn", "ne", "en",   "ee", "k",  "fehler"};
    QMap<QString, QString> vorher;
    for (const QString &name : alle)
        vorher[name] = text(name);

    const QString neu = QStringLiteral("12.34%");
    QVERIFY(QMetaObject::invokeMethod(window.kegelView(), signal.constData(), Q_ARG(QString, neu)));
    QCOMPARE(text(kasten), neu);
    for (const QString &name : alle) {
        if (name != kasten)
            QCOMPARE(text(name), vorher[name]);
    }
}

void TestLayout::longestTextsFitInBothLanguages_data()
{
    QTest::addColumn<QStringList>("aktionen");
    QTest::addColumn<QString>("legende");

    QTest::newRow("english at start") << QStringList{} << "Legend";
    QTest::newRow("deutsch") << QStringList{"actionDeutsch"} << "Legende";
    QTest::newRow("english after deutsch")
        << QStringList{"actionDeutsch", "actionEnglisch"} << "Legend";
}

void TestLayout::longestTextsFitInBothLanguages()
{
    QFETCH(QStringList, aktionen);
    QFETCH(QString, legende);

    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    QWidget *seite = window.legendePanel();
    QWidget *unten = window.ergebnisPanel();
    auto *legendenKasten = seite->findChild<QGroupBox *>(QStringLiteral("groupBox_4"));
    QVERIFY(legendenKasten);
    QTRY_COMPARE(legendenKasten->title(), QStringLiteral("Legend"));
    for (const QString &name : aktionen) {
        auto *aktion = window.findChild<QAction *>(name);
        QVERIFY(aktion);
        aktion->trigger();
        QTRY_VERIFY(!window.kegelView()->tickScheduled());
    }
    QTRY_COMPARE(legendenKasten->title(), legende);

    QStringList fehler;
    QTRY_VERIFY2((fehler = cutTexts(seite, unten)).isEmpty(), qPrintable(fehler.join(u'\n')));

    // The window is too short for the side panel: it scrolls up and down, never sideways.
    auto *rollbereich = seite->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(rollbereich);
    QTRY_VERIFY(rollbereich->verticalScrollBar()->isVisible());
    QTRY_VERIFY(!rollbereich->horizontalScrollBar()->isVisible());
    QCOMPARE(rollbereich->widget()->width(), rollbereich->viewport()->width());
}

void TestLayout::resultRowsGetTheirHeight_data()
{
    longestTextsFitInBothLanguages_data();
}

// The strip's height is fixed; at the default font its boxes still give every row its full height.
void TestLayout::resultRowsGetTheirHeight()
{
    QFETCH(QStringList, aktionen);
    QFETCH(QString, legende);

    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    QWidget *strip = window.ergebnisPanel();
    auto *legendBox = window.legendePanel()->findChild<QGroupBox *>(QStringLiteral("groupBox_4"));
    QTRY_COMPARE(legendBox->title(), QStringLiteral("Legend"));
    for (const QString &name : aktionen)
        window.findChild<QAction *>(name)->trigger();
    QTRY_COMPARE(legendBox->title(), legende);
    QTRY_VERIFY(!window.kegelView()->tickScheduled());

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
    Kegel *kegel = window.kegelView();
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
        QWidget *panel = window.legendePanel()->isAncestorOf(focus)
                             ? static_cast<QWidget *>(window.legendePanel())
                             : window.ergebnisPanel();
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
