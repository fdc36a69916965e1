#pragma once

#include "calc/chart.h"

#include <QImage>

#include <vector>

/// K over a grid of two swept coordinates as colours, with a colour scale; cells where the
/// model gives no answer are hatched in the colour of their reason, which a legend names.
class ColourMap : public Chart
{
public:
    /// across varies along the horizontal axis and is the grid's outer sweep; up the inner.
    ColourMap(const Placement &base, const Sweep &across, const Sweep &up);

    void record(qint64 step, const Outcome &outcome) override;
    QSize canvasSize() const override;
    void paint(QPainter &painter) const override;

    /// K's colour, from dark violet at -1 through teal to yellow at 1.
    static QColor colourOf(double k);

private:
    /// The cells drawn at the plot's size, one pixel per device pixel.
    QImage cellImage(const QSize &size, double xLow, double xHigh, double yLow, double yHigh) const;

    Placement base;
    Sweep across, up;
    qint64 strideAcross, strideUp;
    qint64 columns, rows;
    std::vector<float> ks;
    std::vector<Outcome::Reason> reasons;
};
