#pragma once

#include "view/kegel.h"

#include <QTest>

/// Runs the event loop until the cone view has no update tick pending, and nothing is queued
/// that would schedule one: the side panel sends a value again after a tick that dropped it.
/// False when a tick is still pending after five seconds; use as QVERIFY(waitUntilIdle(view)).
[[nodiscard]] inline bool waitUntilIdle(const Kegel &view)
{
    return QTest::qWaitFor(
        [&view] {
            QCoreApplication::sendPostedEvents();
            return !view.tickScheduled();
        },
        5000);
}
