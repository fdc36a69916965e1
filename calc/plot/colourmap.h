#pragma once

#include "calc/plot/chart.h"

#include <QImage>

#include <optional>
#include <vector>

/// K over a grid of two swept coordinates as colours, with a colour scale; cells where the
/// model gives no answer are hatched in the colour of their reason, which a legend names.
class ColourMap : public Chart
{
public:
    /// across varies along the horizontal axis and is the grid's outer sweep; up the inner.
    /// kRange fixes the colour scale; without it the scale fits the values. The colours show
    /// the computed K also when photon pairs were counted, and the header then says so.
    ColourMap(const Placement &base, const Sweep &across, const Sweep &up,
              std::optional<ValueRange> kRange = std::nullopt, bool photons = false);

    void record(qint64 step, const Outcome &outcome) override;

    /// The colour of t from 0 (dark violet) through teal to 1 (yellow); beyond them the ends.
    static QColor colourOf(double t);

protected:
    QStringList header() const override;
    ValueRange xRange() const override;
    QString xTitle() const override;
    std::vector<Panel> panels() const override;
    qreal keyWidth() const override;
    void paintPlot(QPainter &painter, const Frame &frame) const override;
    void paintKey(QPainter &painter, const Frame &frame) const override;

private:
    /// The cells drawn at the plot's size, one pixel per device pixel.
    QImage cellImage(const QSize &size, ValueRange x, ValueRange y, ValueRange k) const;
    /// The colour scale's range: kRange, or the answered cells' values with a margin.
    ValueRange scale() const;

    Placement base;
    Sweep across, up;
    std::optional<ValueRange> kRange;
    bool photons;
    qint64 strideAcross, strideUp;
    qint64 columns, rows;
    std::vector<float> ks;
};
