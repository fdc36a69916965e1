#pragma once

#include "view/kegel.h"

#include <QTest>

/// Runs the event loop until the cone view has no update tick pending. False when one is still
/// pending after five seconds; use it as QVERIFY(waitUntilIdle(view)).
[[nodiscard]] inline bool waitUntilIdle(const Kegel &view)
{
    return QTest::qWaitFor([&view] { return !view.tickScheduled(); }, 5000);
}
