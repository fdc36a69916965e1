#pragma once

#include "calc/plot/chart.h"

#include <optional>
#include <vector>

/// K and the four joint probabilities against the swept coordinate, K in a panel of its own
/// above the probabilities so that each gets a scale that shows how it changes; where the
/// model gives no answer the stretch is shaded across both and labelled with the reason.
class LineChart : public Chart
{
public:
    /// kRange fixes K's axis; without it the axis fits the values. With photons the K panel
    /// also shows the K of the photon pairs counted, as points with error bars; with budget the
    /// band of the error budget's draws from 2.5 % to 97.5 % around K and their mean, dashed.
    LineChart(const Placement &base, const Sweep &sweep,
              std::optional<ValueRange> kRange = std::nullopt, bool photons = false,
              bool budget = false);

    void record(qint64 step, const Outcome &outcome) override;

protected:
    QStringList header() const override;
    ValueRange xRange() const override;
    QString xTitle() const override;
    std::vector<Panel> panels() const override;
    qreal keyWidth() const override;
    void paintPlot(QPainter &painter, const Frame &frame) const override;
    void paintKey(QPainter &painter, const Frame &frame) const override;

private:
    /// The shape that marks a series along its line, so that lines lying on top of each other
    /// can still be told apart.
    enum class Marker { None, Circle, Square, Triangle, Diamond };
    struct Style
    {
        const char *name;
        QColor colour;
        qreal width;
        Qt::PenStyle line;
        Marker marker;
        std::size_t panel;
    };
    /// A series whose style has no line (Qt::NoPen) is drawn as points, each with its error
    /// bar.
    struct Series
    {
        Style style;
        /// One value per kept step; NaN where there is no answer.
        std::vector<double> values;
        /// The error bar's ends of each value, below and above it; empty for a series without
        /// bars.
        std::vector<double> lows = {}, highs = {};
    };
    struct Stretch
    {
        double from, to;
        Reason reason;
    };

    std::vector<Stretch> stretches() const;
    ValueRange fittedRange(std::size_t panel, ValueRange fallback) const;
    /// Draws one series, the layer-th of the layers in its panel.
    void drawSeries(QPainter &painter, const Frame &frame, const Series &series, int layer,
                    int layers) const;
    static void drawMarker(QPainter &painter, QPointF at, const Style &style, qreal scale = 1);
    /// Draws text upwards through band, wrapped onto as many lines as the band is wide enough
    /// for, in the largest font down to a smallest that lets it fit whole; nothing when none
    /// does.
    static void drawUpwards(QPainter &painter, const QRectF &band, const QString &text);
    /// Draws a series of points with their error bars, cut to the panel.
    void drawPoints(QPainter &painter, const Frame &frame, const Series &series) const;
    /// Fills the draws' band in the K panel, cut to it.
    void drawBand(QPainter &painter, const Frame &frame) const;

    Placement base;
    Sweep sweep;
    std::optional<ValueRange> kRange;
    qint64 stride;
    std::vector<double> xs;
    /// K first, then P00, P01, P10, P11, with photons the K they give and with the budget the
    /// draws' mean K.
    std::vector<Series> series;
    /// The indices of the photon pairs' K and of the draws' mean in series; 0 without them.
    std::size_t photonSeries = 0;
    std::size_t meanSeries = 0;
    /// The draws' 2.5 % and 97.5 % quantiles of K at each kept step; empty without the budget.
    std::vector<double> bandLow, bandHigh;
};
