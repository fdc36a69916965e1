#include "core/placement.h"

#include "core/detectorarea.h"

#include <QCoreApplication>

#include <cmath>

const char *Placement::code(int index)
{
    static const char *const codes[Count] = {"at", "ar", "bt", "br"};
    return codes[index];
}

int Placement::indexOfCode(QStringView code)
{
    for (int i = 0; i < Count; ++i) {
        if (code == QLatin1String(Placement::code(i)))
            return i;
    }
    return -1;
}

// The desktop program's own names: keys of its catalogue in the cone view's context.
QString Placement::name(int index)
{
    switch (index) {
    case At:
        return QCoreApplication::translate("Kegel", "Alice Transmittiert");
    case Ar:
        return QCoreApplication::translate("Kegel", "Alice Reflektiert");
    case Bt:
        return QCoreApplication::translate("Kegel", "Bob Transmittiert");
    case Br:
        return QCoreApplication::translate("Kegel", "Bob Reflektiert");
    }
    return QString();
}

QRectF Placement::area(int index) const
{
    const Detector &d = detectors[index];
    return areaAroundCentre(QPointF(d.x, d.y), QSizeF(d.side, d.side));
}

int Placement::firstOutOfRange() const
{
    // The same test the desktop program applies before it pushes a detector back.
    for (int i = 0; i < Count; ++i) {
        const Detector &d = detectors[i];
        if (reachesAcross(i == At || i == Ar ? Half::Alice : Half::Bob, d.x, d.side))
            return i;
    }
    return -1;
}
