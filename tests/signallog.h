#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVariant>

class Kegel;
class legende;

/// The signals of the cone view or of the side panel, in the order they arrive.
class SignalLog : public QObject
{
public:
    /// Every signal the view sends: the four rectangles and every text.
    explicit SignalLog(Kegel *view);
    /// The four rectangles the side panel sends.
    explicit SignalLog(legende *sidePanel);

    struct Entry
    {
        QString name;
        QVariant value; ///< a QRectF or a QString
    };

    /// The entries as "name=value"; rectangles with all 17 digits, so that the last bit shows.
    QStringList lines() const;
    static QString line(const QString &name, const QRectF &r);
    static QString line(const QString &name, const QString &text);

    QList<Entry> entries;
};
