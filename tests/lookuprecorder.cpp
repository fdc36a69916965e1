/*
 * Notes translation lookups as they arrive and filters them on request.
 */
#include "lookuprecorder.h"

QString LookupRecorder::translate(const char *context, const char *sourceText, const char *,
                                  int) const
{
    // The null string returned next makes Qt ask the next translator, so the shown texts stay as
    // they were.
    recorded.append({QString::fromUtf8(context), QString::fromUtf8(sourceText)});
    return QString();
}

QList<LookupRecorder::Lookup> LookupRecorder::programLookups() const
{
    QList<Lookup> own;
    for (const Lookup &l : recorded) {
        if (l.first.startsWith(QLatin1Char('Q')) && l.first != QLatin1String("QObject"))
            continue;
        if (!own.contains(l))
            own.append(l);
    }
    return own;
}
