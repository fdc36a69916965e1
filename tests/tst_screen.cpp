#include "window.h"

#include "app/mainwindow.h"
#include "view/kegel.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

/// The main window on the screen it is given (ctest runs this once per screen size): every box
/// can be reached, and a screen large enough changes nothing.
class TestScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyInputCanBeReached();
};

void TestScreen::everyInputCanBeReached()
{
    Window fixture;
    QVERIFY(fixture.idle);
    MainWindow &window = fixture.main;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QRect screen = window.screen()->availableGeometry();
    qInfo("screen %dx%d", screen.width(), screen.height());

    // The whole window lies on the screen.
    QTRY_VERIFY(screen.contains(window.frameGeometry()));

    auto *content = window.findChild<QWidget *>(QStringLiteral("centralwidget"));
    auto *scroller = qobject_cast<QScrollArea *>(window.centralWidget());
    QVERIFY(content && scroller);
    const QSize needed = content->minimumSizeHint();
    const bool fits = window.height() - scroller->height() + needed.height() <= screen.height()
                      && window.width() - scroller->width() + needed.width() <= screen.width();
    if (fits) {
        // As before: the window keeps its full minimum and nothing scrolls.
        QCOMPARE(scroller->minimumSize(), needed);
        QVERIFY(!scroller->horizontalScrollBar()->isVisible());
        QVERIFY(!scroller->verticalScrollBar()->isVisible());
        QCOMPARE(content->size(), scroller->viewport()->size());
    } else {
        QVERIFY(content->width() >= needed.width() && content->height() >= needed.height());
    }

    // Tab visits every input, and each shows whole inside the window when it has the focus.
    fixture.kegel->setFocus();
    QStringList hidden;
    for (int i = 0; i < 24; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        // The error box shows its text cursor, the way Qt scrolls a text box into view.
        const QRect part = qobject_cast<QPlainTextEdit *>(focus)
                               ? focus->inputMethodQuery(Qt::ImCursorRectangle).toRect()
                               : focus->rect();
        const QRect where(focus->mapTo(scroller->viewport(), part.topLeft()), part.size());
        if (!scroller->viewport()->rect().contains(where))
            hidden << QStringLiteral("%1@%2,%3 %4x%5 in %6x%7")
                          .arg(focus->objectName())
                          .arg(where.x())
                          .arg(where.y())
                          .arg(where.width())
                          .arg(where.height())
                          .arg(scroller->viewport()->width())
                          .arg(scroller->viewport()->height());
    }
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u' ')));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("fehler"));
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
