#pragma once

#include "core/detectorarea.h"

#include <QRectF>
#include <QString>

#include <array>
#include <cmath>
#include <limits>

/// One detector as the user gives it: its centre and the side of its square active area.
struct Detector
{
    double x = 0;
    double y = 0;
    double side = defaultDetectorSide;
};

/// The four detectors at, ar, bt and br, in this order everywhere: arguments, columns and the
/// choice of which detector an out-of-range message names.
class Placement
{
public:
    enum Index { At, Ar, Bt, Br, Count };

    std::array<Detector, Count> detectors;

    /// "at", "ar", "bt" or "br".
    static const char *code(int index);
    /// The index of a code, or -1.
    static int indexOfCode(QStringView code);
    /// The detector's name as the desktop program shows it, in the current language.
    static QString name(int index);

    /// Whether a value fits a placement field (detector × 3 + x, y, side): every field must be
    /// finite, a side greater than 0.
    static bool fieldAllowed(int field, double value)
    {
        return field % 3 == 2 ? value > 0 && value <= std::numeric_limits<double>::max()
                              : std::isfinite(value);
    }
    /// The active area with x and y its top-left corner, as the computation takes it.
    QRectF area(int index) const;

    /// The first detector, in the order at, ar, bt, br, that lies on the wrong side of the
    /// centre line: Alice's must end left of x = 0, Bob's begin right of it. -1 when none does.
    int firstOutOfRange() const;
};
