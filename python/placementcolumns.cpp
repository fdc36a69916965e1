/*
 * Gives row-wise access to placement columns that stay in numpy memory. The constructor reduces
 * either input form to one start pointer and byte stride per column and keeps the arrays
 * referenced, so later reads touch raw memory without Python calls. check() is to run before
 * placement(), which copies a row's values without testing them. Both treat a null column pointer
 * as a side column left out.
 */
#include "python/placementcolumns.h"

#include "calc/columns.h"
#include "calc/errors.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>

namespace py = pybind11;

namespace {
constexpr int columnCount = 12;

bool isSide(int column)
{
    // Columns run x, y, side for each detector, so 2, 5, 8 and 11 are the sides.
    return column % 3 == 2;
}

const char *columnName(int column)
{
    return Columns::placementColumns()[std::size_t(column)];
}

using Doubles = py::array_t<double, py::array::forcecast>;

/// The column as float64, converted if need be; what is wrong is named after `what`.
Doubles doubles(py::handle column, const std::string &what)
{
    // A float64 array comes back as the same object with its strides, while integers, for example,
    // are converted into a new array. Failure gives an empty handle rather than an exception.
    Doubles array = Doubles::ensure(column);
    if (!array) {
        PyErr_Clear();
        throw py::value_error(what + " cannot be read as numbers");
    }
    return array;
}

std::string shapeText(const py::array &array)
{
    std::string text = "(";
    for (py::ssize_t d = 0; d < array.ndim(); ++d)
        text += (d ? ", " : "") + std::to_string(array.shape(d));
    return text + (array.ndim() == 1 ? ",)" : ")");
}
} // namespace

std::string PlacementColumns::Problem::text(bool withRow) const
{
    const std::string place = withRow ? "row " + std::to_string(row) + ", " : std::string();
    return place + Errors::column(columnName(column), QString::fromStdString(what)).toStdString();
}

PlacementColumns::PlacementColumns(py::handle placements)
{
    // A DataFrame, a dict and any other mapping have keys(); an array or a list of rows has not.
    if (py::hasattr(placements, "keys"))
        readMapping(placements);
    else
        readArray(placements);
}

void PlacementColumns::readArray(py::handle placements)
{
    const Doubles array = doubles(placements, "placements");
    if (array.ndim() != 2 || array.shape(1) != columnCount)
        throw py::value_error("placements must have the shape (N, 12), the columns at_x, at_y, "
                              "at_side, ar_x, …, br_side, or be a mapping of these names to "
                              "columns; this one has the shape "
                              + shapeText(array));
    m_rows = std::size_t(array.shape(0));
    const char *data = reinterpret_cast<const char *>(array.data());
    // Strides are in bytes: in a packed row-major float64 array, column 3 starts 3 * 8 = 24 bytes
    // in and advances 12 * 8 = 96 bytes per row. Transposed or sliced arrays work the same way
    // with other strides.
    for (int c = 0; c < columnCount; ++c)
        m_columns[std::size_t(c)] = Column{data + c * array.strides(1), array.strides(0)};
    // This reference keeps the memory behind the column pointers alive. Releasing it touches a
    // Python reference count, so the object must also be destroyed with the GIL held.
    m_arrays.push_back(array);
}

void PlacementColumns::readMapping(py::handle placements)
{
    const char *first = nullptr;
    for (int c = 0; c < columnCount; ++c) {
        const char *name = columnName(c);
        const py::str key(name);
        if (!placements.contains(key)) {
            if (isSide(c))
                continue;
            throw py::value_error(
                Errors::column(name, QStringLiteral("missing; the placements need at_x, at_y, "
                                                    "ar_x, ar_y, bt_x, bt_y, br_x and br_y"))
                    .toStdString());
        }
        const Doubles array = doubles(placements[key], std::string("column ") + name);
        if (array.ndim() != 1)
            throw py::value_error(std::string("column ") + name
                                  + " must be one-dimensional; it has the shape "
                                  + shapeText(array));
        const std::size_t length = std::size_t(array.shape(0));
        // The first column found sets the row count. Testing the name rather than m_rows matters
        // for empty columns: after a first column of 0 rows, one of 5 rows is still refused.
        if (!first) {
            first = name;
            m_rows = length;
        } else if (length != m_rows) {
            throw py::value_error(std::string("column ") + name + " has " + std::to_string(length)
                                  + " rows, column " + first + " " + std::to_string(m_rows));
        }
        m_columns[std::size_t(c)] =
            Column{reinterpret_cast<const char *>(array.data()), array.strides(0)};
        m_arrays.push_back(array);
    }
}

double PlacementColumns::Column::at(std::size_t row) const
{
    // An array of another's memory need not be aligned.
    double v;
    // The row offset is signed because a reversed view has a negative stride.
    std::memcpy(&v, data + std::ptrdiff_t(row) * stride, sizeof v);
    return v;
}

std::optional<PlacementColumns::Problem> PlacementColumns::check() const
{
    // Going row by row reports the problem in the lowest row, and within it the lowest column.
    for (std::size_t row = 0; row < m_rows; ++row) {
        for (int c = 0; c < columnCount; ++c) {
            const Column &column = m_columns[std::size_t(c)];
            if (!column.data)
                continue;
            const double v = column.at(row);
            // Only a side may be NaN; a NaN coordinate goes on to fieldAllowed().
            if (isSide(c) && std::isnan(v))
                continue;
            if (!Placement::fieldAllowed(c, v))
                return Problem{row, c, Errors::fieldProblem(c, v).toStdString()};
        }
    }
    return std::nullopt;
}

Placement PlacementColumns::placement(std::size_t row) const
{
    Placement placement;
    for (int d = 0; d < Placement::Count; ++d) {
        Detector &detector = placement.detectors[std::size_t(d)];
        // Detector 2, for example, starts at column 6, with y in 7 and its side in 8. The row must
        // be below rows(), as at() does no bounds check.
        const Column *fields = &m_columns[std::size_t(d * 3)];
        detector.x = fields[0].at(row);
        detector.y = fields[1].at(row);
        if (fields[2].data) {
            const double side = fields[2].at(row);
            // Skipping the assignment leaves the side that a new Placement starts with.
            if (!std::isnan(side))
                detector.side = side;
        }
    }
    return placement;
}
