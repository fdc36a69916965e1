/*
 * Triggers menu actions by object name and finds the dialog one opens by comparing the visible
 * dialogs before and after.
 */
#include "menudriver.h"

#include "dialogs/beschreibung.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

namespace {
QList<Beschreibung *> shownDialogs()
{
    QList<Beschreibung *> dialogs;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<Beschreibung *>(w); d && d->isVisible())
            dialogs << d;
    }
    return dialogs;
}
} // namespace

void MenuDriver::trigger(const QWidget *window, const char *action)
{
    auto *a = window->findChild<QAction *>(QLatin1String(action));
    QVERIFY2(a, action);
    a->trigger();
}

Beschreibung *MenuDriver::openDescription(const QWidget *window)
{
    // Must be taken before the trigger, or a dialog already open could be returned. A missing
    // action ends only trigger, so this then yields null.
    const QList<Beschreibung *> before = shownDialogs();
    trigger(window, "actionBeschreibung");
    for (Beschreibung *d : shownDialogs()) {
        if (!before.contains(d))
            return d;
    }
    return nullptr;
}
