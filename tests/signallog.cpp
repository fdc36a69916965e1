/*
 * Records what a cone view or a side panel emits, so that a test can compare a whole run of
 * signals as text. Each constructor walks tables of signal names and member pointers and connects
 * them to lambdas that append a name and a value to the shared entries list. lines() later turns
 * that list into strings through the two line() overloads, which tests also call to build the
 * expected text. Emissions from before construction are missing, so the moment a log is created
 * decides what it holds.
 */
#include "signallog.h"

#include "panels/legende.h"
#include "view/kegel.h"

#include <utility>

SignalLog::SignalLog(Kegel *view)
{
    const std::pair<const char *, void (Kegel::*)(QRectF)> rects[] = {{"posat", &Kegel::posat},
                                                                      {"posar", &Kegel::posar},
                                                                      {"posbt", &Kegel::posbt},
                                                                      {"posbr", &Kegel::posbr}};
    for (const auto &[name, signal] : rects) {
        // The lambda runs long after this loop has ended, so it captures its own QString copy of
        // the name.
        const QString n = QLatin1String(name);
        connect(view, signal, this, [this, n](QRectF r) { entries.append({n, r}); });
    }
    const std::pair<const char *, void (Kegel::*)(QString)> texts[] = {
        {"uat", &Kegel::uat}, {"uar", &Kegel::uar},         {"uatar", &Kegel::uatar},
        {"ubt", &Kegel::ubt}, {"ubr", &Kegel::ubr},         {"ubtbr", &Kegel::ubtbr},
        {"enn", &Kegel::enn}, {"ene", &Kegel::ene},         {"een", &Kegel::een},
        {"eee", &Kegel::eee}, {"kfaktor", &Kegel::kfaktor}, {"fehler", &Kegel::fehler}};
    for (const auto &[name, signal] : texts) {
        const QString n = QLatin1String(name);
        connect(view, signal, this, [this, n](const QString &text) { entries.append({n, text}); });
    }
}

// As the connections' context the log is disconnected when it goes, even if the panel sends
// later (closing the window moves the focus out of a field).
SignalLog::SignalLog(legende *sidePanel)
{
    const std::pair<const char *, void (legende::*)(QRectF)> rects[] = {
        {"atnpos", &legende::atnpos},
        {"arnpos", &legende::arnpos},
        {"btnpos", &legende::btnpos},
        {"brnpos", &legende::brnpos}};
    for (const auto &[name, signal] : rects) {
        const QString n = QLatin1String(name);
        connect(sidePanel, signal, this, [this, n](QRectF r) { entries.append({n, r}); });
    }
}

QStringList SignalLog::lines() const
{
    QStringList list;
    // The stored type picks the format: a rectangle is written as four numbers, and the rest is
    // read as a string, so an empty text gives "fehler=".
    for (const Entry &e : entries)
        list << (e.value.typeId() == QMetaType::QRectF ? line(e.name, e.value.toRectF())
                                                       : line(e.name, e.value.toString()));
    return list;
}

QString SignalLog::line(const QString &name, const QRectF &r)
{
    // Seventeen significant digits tell any two different doubles apart; 0.1, for instance, comes
    // out as 0.10000000000000001.
    return QStringLiteral("%1=(%2, %3, %4, %5)")
        .arg(name)
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width(), 0, 'g', 17)
        .arg(r.height(), 0, 'g', 17);
}

QString SignalLog::line(const QString &name, const QString &text)
{
    return name + QLatin1Char('=') + text;
}
