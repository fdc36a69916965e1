#pragma once

#include <QColor>

// The detectors' colours, shared by the cone view and the legend. Alpha 200 lets overlapping
// detectors and the cone show through.
inline const QColor farbeAt{255, 255, 0, 200};
inline const QColor farbeAr{255, 0, 0, 200};
inline const QColor farbeBt{0, 255, 0, 200};
inline const QColor farbeBr{0, 255, 255, 200};
