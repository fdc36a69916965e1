#include "app/mainwindow.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QAction>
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

void TestMainWindow::firstTickRunsOnceTheLoopStarts()
{
    MainWindow window;
    Kegel *kegel = window.findChild<Kegel *>();
    QSignalSpy posat(kegel, &Kegel::posat);
    QSignalSpy posbr(kegel, &Kegel::posbr);
    QCOMPARE(posat.count(), 0);
    QTRY_COMPARE(posat.count(), 1);
    QCOMPARE(posbr.count(), 1);

    const QList<detektor *> d = kegel->detectors();
    for (int i = 0; i < 4; ++i) {
        QVERIFY(qAbs(d[i]->pos().x() - (i < 2 ? -200 : 200)) < 1);
        QVERIFY(qAbs(d[i]->pos().y()) < 1);
        QCOMPARE(d[i]->boundingRect().size(), QSizeF(30, 30));
    }
    QVERIFY(kegel->hasFocus() || !window.isActiveWindow());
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
