#include "app/mainwindow.h"
#include "view/kegel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsMaximizedWithMenus();
    void firstTickRunsOnceTheLoopStarts();
    void viewHasTheKeyboardFocus();
    void beendenEndsTheRunWithZero();
};

void TestMainWindow::startsMaximizedWithMenus()
{
    MainWindow window;
    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximized());
    // Every run starts in English.
    QCOMPARE(window.windowTitle(), QStringLiteral("Geometrically fault of the C factor"));

    QStringList titles;
    for (QAction *action : window.menuBar()->actions())
        titles << action->menu()->objectName();
    QCOMPARE(titles, (QStringList{QStringLiteral("menuMen"), QStringLiteral("menuLight"),
                                  QStringLiteral("menuTolerance"), QStringLiteral("menuSprache"),
                                  QStringLiteral("menuBeschreibung")}));
    QVERIFY(window.statusBar()->currentMessage().isEmpty());

    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
}

// Where the detectors start and what the first tick sends is the view's own test; here the
// window must neither run the tick while it is built nor run it twice.
void TestMainWindow::firstTickRunsOnceTheLoopStarts()
{
    MainWindow window;
    Kegel *kegel = window.findChild<Kegel *>();
    QSignalSpy posat(kegel, &Kegel::posat);
    QSignalSpy posbr(kegel, &Kegel::posbr);
    QCOMPARE(posat.count(), 0);
    QTRY_COMPARE(posat.count(), 1);
    QCOMPARE(posbr.count(), 1);
    QTest::qWait(100);
    QCOMPARE(posat.count(), 1);
}

// The keys of the view (zoom, the space bar) work from the start, without a click.
void TestMainWindow::viewHasTheKeyboardFocus()
{
    MainWindow window;
    Kegel *kegel = window.findChild<Kegel *>();
    QCOMPARE(window.focusWidget(), kegel);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(kegel->hasFocus());
    QCOMPARE(QApplication::focusWidget(), kegel);
}

void TestMainWindow::beendenEndsTheRunWithZero()
{
    MainWindow window;
    auto *beenden = window.findChild<QAction *>(QStringLiteral("actionBeenden"));
    QVERIFY(beenden);
    QTimer::singleShot(100, beenden, &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
