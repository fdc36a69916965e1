#include "panels/resendqueue.h"

#include <QTimer>

#include <utility>

ResendQueue::ResendQueue(std::function<void(int detector)> send, QObject *parent)
    : QObject(parent), send(std::move(send))
{}

void ResendQueue::sending(int detector, const QWidget *origin)
{
    // The view drops this send; without a second one the user's value would be lost at the
    // report. Quick typists and typing tools commit two fields within one tick.
    if (awaitingReport) {
        held.insert(origin, detector);
        waiting.insert(detector);
    }
    awaitingReport = true;
}

void ResendQueue::reported(int detector)
{
    awaitingReport = false;
    // Sent from within the tick, it would be dropped again.
    if (waiting.count(detector) && !sendScheduled) {
        sendScheduled = true;
        QTimer::singleShot(0, this, &ResendQueue::sendNext);
    }
}

// One detector per tick: the view takes one send and drops the rest until its tick has run.
void ResendQueue::sendNext()
{
    sendScheduled = false;
    if (awaitingReport || waiting.empty())
        return;
    const int detector = *waiting.begin();
    waiting.erase(waiting.begin());
    held.removeIf([detector](const auto &entry) { return entry.value() == detector; });
    send(detector);
}
