#pragma once

#include <QObject>
#include <QRectF>
#include <QStringList>

class Kegel;

/// Every signal of the cone view in the order it arrives, as "name=value". Rectangles are written
/// with all 17 digits, so that a difference in the last bit shows.
class SignalLog : public QObject
{
public:
    explicit SignalLog(Kegel *view);

    static QString entry(const QString &name, const QRectF &r);
    static QString entry(const QString &name, const QString &text);

    QStringList entries;
};
