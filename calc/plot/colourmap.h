#pragma once

#include "calc/plot/chart.h"

#include <QImage>

#include <optional>
#include <vector>

/// K, or another numeric result column, over a grid of two swept coordinates as colours, with
/// a colour scale; cells where the model gives no answer are hatched in the colour of their
/// reason, which a legend names, and cells with an answer but no value in the column are left
/// white.
class ColourMap : public Chart
{
public:
    /// across varies along the horizontal axis and is the grid's outer sweep; up the inner.
    /// kRange fixes the colour scale; without it the scale fits the values. The colours show
    /// the computed K also when photon pairs were counted, and the header then says so. column
    /// is the result column shown, an index into Columns::resultColumns(); K's when negative.
    ColourMap(const Placement &base, const Sweep &across, const Sweep &up,
              std::optional<ValueRange> kRange = std::nullopt, bool photons = false,
              int column = -1);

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
    /// The column shown: its index and name, and the range its values can take at most.
    int column;
    QString name;
    ValueRange bounds;
    qint64 strideAcross, strideUp;
    qint64 columns, rows;
    /// The column's value in each kept cell; NaN where an answered cell has none.
    std::vector<float> ks;
};
