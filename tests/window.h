#pragma once

#include "idle.h"

#include "app/mainwindow.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QLineEdit>
#include <QWheelEvent>
#include <QtTest>

/// The main window as the user meets it, its view and panels found by type, once the first
/// update tick has run. Use as: Window window; QVERIFY(window.idle);
struct Window
{
    MainWindow main;
    Kegel *kegel = main.findChild<Kegel *>();
    legende *sidePanel = main.findChild<legende *>();
    ergebnis *resultsPanel = main.findChild<ergebnis *>();
    /// False when the first tick had not run after five seconds.
    const bool idle = kegel && sidePanel && resultsPanel && waitUntilIdle(*kegel);
};

/// Selects the field's text and types the new one over it, key by key, as a user does.
inline void replaceText(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

/// Turns the mouse wheel over the view: delta in eighths of a degree, 120 for one notch away
/// from the user; at the viewport's centre unless given.
inline void sendWheel(Kegel &kegel, int delta, QPointF at = QPointF(-1, -1))
{
    if (at == QPointF(-1, -1))
        at = kegel.viewport()->rect().center();
    QWheelEvent event(at, kegel.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(kegel.viewport(), &event);
}
