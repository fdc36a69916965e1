#pragma once

#include "calc/chart.h"

#include <array>
#include <vector>

/// K and the four joint probabilities against the swept coordinate; where the model gives no
/// answer the stretch is shaded and labelled with the reason.
class LineChart : public Chart
{
public:
    LineChart(const Placement &base, const Sweep &sweep);

    void record(qint64 step, const Outcome &outcome) override;
    QSize canvasSize() const override;
    void paint(QPainter &painter) const override;

private:
    struct Stretch
    {
        double from, to;
        Outcome::Reason reason;
    };
    std::vector<Stretch> stretches() const;
    void drawSeries(QPainter &painter, const QRectF &plot, int series, double xLow,
                    double xHigh) const;

    Placement base;
    Sweep sweep;
    qint64 stride;
    std::vector<double> xs;
    /// K, P00, P01, P10, P11 of each kept step; NaN where there is no answer.
    std::array<std::vector<double>, 5> series;
    std::vector<Outcome::Reason> reasons;
};
