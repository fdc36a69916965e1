#pragma once

#include "calc/outcome.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

/// The table's columns, which the reader, the arguments and the writer all take from here: the
/// four detectors' placement fields, then any extra input columns, then the result columns.
class Columns
{
public:
    /// One result column: its name and where a row's value comes from. A new column is one
    /// more entry in resultColumns().
    struct ResultColumn
    {
        enum class Kind { Number, Code, Message };
        /// Which option brings the column into the table when --columns does not choose.
        enum class Shown { Always, WithRing, WithPhotons, WithTolerance, WithTarget };
        const char *name;
        Kind kind;
        /// For Number columns: the value, NaN when the outcome has none.
        double (*value)(const Outcome &outcome);
        Shown shown = Shown::Always;
    };

    /// The placement fields' columns, detector × 3 + x, y, side.
    static constexpr std::size_t placementCount = 12;
    static const std::array<const char *, placementCount> &placementColumns();
    /// The placement field a column name stands for, or -1.
    static int indexOfPlacementColumn(std::string_view name);

    /// Every result column in its default order.
    static const std::vector<ResultColumn> &resultColumns();
    /// The index of a result column by name, or -1.
    static int indexOfResultColumn(QStringView name);
    static QStringList resultColumnNames();
    /// Which options a run was given that bring columns of their own.
    struct Asked
    {
        bool ring = false;
        bool photons = false;
        bool tolerance = false;
        bool target = false;

        /// Whether a run so asked computes the column's values.
        bool computes(ResultColumn::Shown shown) const;
    };
    /// The result columns a table has when --columns does not choose them, in their order:
    /// those always shown, and those of the light, the photon pairs, the error budget and the
    /// target when they are asked for.
    static std::vector<int> defaultResultColumns(const Asked &asked);
    static std::vector<int> defaultResultColumns() { return defaultResultColumns(Asked()); }
};
