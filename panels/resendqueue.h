#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <set>

class QWidget;

/// Sends again what the cone view dropped. While its update tick is pending the view drops
/// whatever a panel sends, so a panel that sends twice within one tick would lose the second
/// value when the tick reports the detector back. The queue tells when that happened, holds the
/// widgets whose value was lost so that reports leave them alone, and once the tick has run has
/// the detector sent again, one detector per tick.
class ResendQueue : public QObject
{
    Q_OBJECT

public:
    /// send(detector) sends the detector again, from what its widgets hold.
    explicit ResendQueue(std::function<void(int detector)> send, QObject *parent = nullptr);

    /// To be called for every send, just before it goes out. origin is the widget whose change
    /// the user made; it stays held while the send waits to go out again.
    void sending(int detector, const QWidget *origin);
    /// To be called for each detector the view reports: its tick has run.
    void reported(int detector);
    /// True while the widget's value waits to be sent again: a report must not overwrite it.
    bool isHeld(const QWidget *widget) const { return held.contains(widget); }
    /// The user gave the widget's value up; reports may rewrite it again.
    void release(const QWidget *widget) { held.remove(widget); }

private:
    void sendNext();

    std::function<void(int detector)> send;
    /// The panel has sent since the view last reported. The view then has a tick pending and
    /// drops whatever else the panel sends until that tick has run.
    bool awaitingReport = false;
    /// Each held widget with its detector.
    QHash<const QWidget *, int> held;
    /// The detectors to send again, the lowest first.
    std::set<int> waiting;
    bool sendScheduled = false;
};
