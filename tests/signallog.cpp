#include "signallog.h"

#include "view/kegel.h"

#include <utility>

SignalLog::SignalLog(Kegel *view)
{
    const std::pair<const char *, void (Kegel::*)(QRectF)> rects[] = {{"posat", &Kegel::posat},
                                                                      {"posar", &Kegel::posar},
                                                                      {"posbt", &Kegel::posbt},
                                                                      {"posbr", &Kegel::posbr}};
    for (const auto &[name, signal] : rects) {
        const QString n = QLatin1String(name);
        connect(view, signal, this, [this, n](QRectF r) { entries << entry(n, r); });
    }
    const std::pair<const char *, void (Kegel::*)(QString)> texts[] = {
        {"uat", &Kegel::uat}, {"uar", &Kegel::uar},         {"uatar", &Kegel::uatar},
        {"ubt", &Kegel::ubt}, {"ubr", &Kegel::ubr},         {"ubtbr", &Kegel::ubtbr},
        {"enn", &Kegel::enn}, {"ene", &Kegel::ene},         {"een", &Kegel::een},
        {"eee", &Kegel::eee}, {"kfaktor", &Kegel::kfaktor}, {"fehler", &Kegel::fehler}};
    for (const auto &[name, signal] : texts) {
        const QString n = QLatin1String(name);
        connect(view, signal, this, [this, n](const QString &text) { entries << entry(n, text); });
    }
}

QString SignalLog::entry(const QString &name, const QRectF &r)
{
    return QStringLiteral("%1=(%2, %3, %4, %5)")
        .arg(name)
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width(), 0, 'g', 17)
        .arg(r.height(), 0, 'g', 17);
}

QString SignalLog::entry(const QString &name, const QString &text)
{
    return name + QLatin1Char('=') + text;
}
