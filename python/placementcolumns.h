#pragma once

#include "core/placement.h"

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// The twelve placement columns of a call, read where they lie: from an array of shape (N, 12)
/// in the table's column order, or from a mapping of column names to arrays such as a pandas
/// DataFrame, whose other columns are left alone. Columns of another type than float64 are
/// converted once; float64 columns are never copied.
class PlacementColumns
{
public:
    /// Needs the GIL. Throws pybind11::value_error for a wrong shape, a column missing or of
    /// another length, or one that is no numbers.
    explicit PlacementColumns(pybind11::handle placements);

    std::size_t rows() const { return m_rows; }

    /// A field that no placement has, with its place: rows count from 0, as numpy's do.
    struct Problem
    {
        std::size_t row;
        /// The placement column, detector × 3 + x, y, side.
        int column;
        std::string what;

        /// "row 3, column at_x: 'inf' is not a finite number"; without the row when withRow is
        /// false.
        std::string text(bool withRow = true) const;
    };

    /// The first field that no placement has: a centre that is not finite, a side that is not
    /// a finite number greater than 0. A side of NaN is the default side, as an empty side
    /// field is for kfaktor-calc. Runs without the GIL.
    std::optional<Problem> check() const;

    /// The placement of a row that check() passed; a side left out or NaN is the default side.
    /// Runs without the GIL.
    Placement placement(std::size_t row) const;

private:
    struct Column
    {
        /// Null for a side column left out.
        const char *data = nullptr;
        std::ptrdiff_t stride = 0;

        double at(std::size_t row) const;
    };

    void readArray(pybind11::handle placements);
    void readMapping(pybind11::handle placements);

    std::array<Column, 12> m_columns;
    /// The arrays the columns point into.
    std::vector<pybind11::object> m_arrays;
    std::size_t m_rows = 0;
};
