// The Python module kfaktor: kfaktor-calc's rows on numpy arrays. It converts, checks and hands
// on; every number comes from the row model kfaktor-calc writes its tables with.

#include "calc/columns.h"
#include "calc/errors.h"
#include "calc/outcome.h"
#include "calc/parallelrows.h"
#include "calc/workerpool.h"
#include "core/pairweight.h"
#include "python/lightargument.h"
#include "python/messagetable.h"
#include "python/placementcolumns.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {
/// Which of the table's result columns a call gives, besides the verdict and the messages.
enum class Part { Computation, Photons, Budget };

/// The columns of part; a budget's with tolerance_needed when it searches a target.
std::vector<int> numberColumns(Part part, bool target = false)
{
    using Column = Columns::ResultColumn;
    using Shown = Column::Shown;
    // Indices into Columns::resultColumns(), in the table's order. computeRows() uses the same
    // index for a column's name and for its value, so the two cannot drift apart.
    std::vector<int> columns;
    const std::vector<Column> &table = Columns::resultColumns();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Column &column = table[i];
        // Columns of another kind have no double to put in a float64 array. The verdict and the
        // message are added by computeRows() from the reason codes instead.
        if (column.kind != Column::Kind::Number)
            continue;
        bool wanted = false;
        switch (part) {
        case Part::Computation:
            wanted = column.shown == Shown::Always || column.shown == Shown::WithRing;
            break;
        case Part::Photons:
            wanted = column.shown == Shown::WithPhotons;
            break;
        case Part::Budget:
            // K beside its spread, so that the bias needs no second call.
            wanted = column.shown == Shown::WithTolerance
                     || (column.shown == Shown::WithTarget && target)
                     || std::string_view(column.name) == "k";
            break;
        }
        if (wanted)
            columns.push_back(int(i));
    }
    return columns;
}

// The index must be one that numberColumns() gave. The name serves both as a key of the returned
// dict and as a field of the Result tuple, so it has to be a valid Python identifier.
const char *columnName(int column)
{
    return Columns::resultColumns()[std::size_t(column)].name;
}

/// How a call computes its rows.
struct Request
{
    // What the row model itself needs: light, spread, pairs, seed, tolerances. The other fields
    // steer this module: which columns come back, in which language, on how many threads.
    Outcome::Settings settings;
    Part part = Part::Computation;
    // Set by budget() once readTarget() has run. It adds the columns shown WithTarget; the search
    // itself is driven by settings.targetK.
    bool target = false;
    /// English or German messages, or none.
    std::optional<bool> english;
    unsigned threads = 1;
};

/// The messages argument: None, "en" or "de", as kfaktor-calc's --lang.
std::optional<bool> readMessages(const std::optional<std::string> &messages)
{
    // An empty optional means no message column at all, which differs from false, the value for
    // German. Callers therefore test first whether there is a value and then what it is.
    if (!messages)
        return std::nullopt;
    // Lower-cased before the comparison, so "EN" and "De" pass too. The error below quotes the
    // text as the caller wrote it.
    const QString language = QString::fromStdString(*messages).toLower();
    if (language != QLatin1String("en") && language != QLatin1String("de"))
        throw py::value_error("messages " + Errors::quoted(*messages).toStdString() + ": "
                              + Errors::unknownLanguage().toStdString());
    return language == QLatin1String("en");
}

// Takes a signed 64-bit number, so that 0 or -1 reaches the range check and gets a ValueError
// naming the limits. With an unsigned parameter pybind11 would turn -1 away with a TypeError about
// the signature.
unsigned readThreads(const std::optional<long long> &threads)
{
    if (!threads)
        return unsigned(WorkerPool::availableCores());
    if (*threads < 1 || *threads > WorkerPool::maxThreads)
        throw py::value_error("threads must be a whole number from 1 to "
                              + std::to_string(WorkerPool::maxThreads));
    return unsigned(*threads);
}

/// The spread of a pair's partners, kfaktor-calc's --pair-spread: finite and at least 0.
double readPairSpread(double pairSpread)
{
    // Checked before any row is touched, so one bad spread refuses the whole call rather than
    // spoiling every row.
    if (!PairWeight::spreadAllowed(pairSpread))
        throw py::value_error("pair_spread must be a finite number of at least 0");
    return pairSpread;
}

// Read as a double, so that 1e6 is taken as well as 1000000. The documented top, 1e10, lies far
// below 2^53, up to which a double holds every whole number, so the conversion back loses nothing.
std::uint64_t readPairs(py::handle pairs)
{
    double count = 0;
    try {
        count = pairs.cast<double>();
    } catch (const py::cast_error &) {
        // Something that is no number becomes NaN and so shares the error of a count out of range.
        // pairsAllowed() has to refuse NaN, since converting it to an integer below would be
        // undefined.
        count = std::nan("");
    }
    if (!Outcome::pairsAllowed(count))
        throw py::value_error("pairs: " + Errors::pairCount().toStdString());
    return std::uint64_t(count);
}

// Does not go through a double as readPairs() does: seeds run up to 2^64 - 1, and above 2^53
// neighbouring seeds would round to the same value and draw the same stream.
std::uint64_t readSeed(py::handle seed)
{
    // PyIndex_Check lets in Python's and numpy's integers and turns away floats, even 1.0. A bool
    // is an int to Python and would pass as seed 0 or 1, so it is refused by name.
    if (!PyIndex_Check(seed.ptr()) || PyBool_Check(seed.ptr()))
        throw py::value_error("seed: " + Errors::seedFormat().toStdString());
    // PyNumber_Index returns a new reference, hence steal and not borrow; borrowing would leak one
    // object per call.
    const py::object whole = py::reinterpret_steal<py::object>(PyNumber_Index(seed.ptr()));
    if (!whole)
        throw py::error_already_set();
    const unsigned long long value = PyLong_AsUnsignedLongLong(whole.ptr());
    // The all-ones value is both the call's error mark and the valid seed 2^64 - 1, so only a
    // pending Python error tells them apart. A negative or too large integer leaves an
    // OverflowError, which is cleared and replaced by the seed's own message.
    if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        PyErr_Clear();
        throw py::value_error("seed: " + Errors::seedFormat().toStdString());
    }
    return value;
}

/// Strings for every Outcome::Reason, in an object array that take() turns into a column
/// without a Python object per row.
py::array reasonTable(const std::vector<std::string> &texts)
{
    // The place of a text in the list is its reason's number. The dtype object keeps the entries
    // as Python strings; left to itself numpy would build a fixed-width text array. take() then
    // repeats references to these few strings, however many rows there are.
    py::list list;
    for (const std::string &text : texts)
        list.append(py::str(text));
    return py::module_::import("numpy").attr("array")(list, "dtype"_a = "object");
}

/// Computes every row on kfaktor-calc's threads, its number the row's place, which picks the
/// photon pairs' streams as a batch's row number does; deliver gets each row on the calling
/// thread. Between rows and while it waits the calling thread lets Python run its signal
/// handlers every few hundredths of a second; false when one raised, such as Ctrl-C's, and the
/// run stopped. Runs without the GIL.
bool computeWithoutGil(const PlacementColumns &columns, const Request &request,
                       const std::function<void(const ParallelRows::Row &)> &deliver)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t rows = columns.rows();
    // No more workers than rows, but at least one, since an empty input still builds a pool. With
    // 8 threads asked for and 3 rows the pool has 3 workers.
    WorkerPool pool(int(std::min<std::size_t>(request.threads, std::max<std::size_t>(rows, 1))));
    // As in kfaktor-calc, fewer rows than threads share each row's budget among the idle ones.
    Outcome::Settings settings = request.settings;
    // The test for 0 rows guards the division. 8 threads over 3 rows give each row 8 / 3 = 2
    // threads for its budget; the remainder stays unused. With at least as many rows as threads
    // the setting is left as the request has it.
    if (rows > 0 && rows < request.threads)
        settings.budgetThreads = int(request.threads / rows);
    ParallelRows parallel(pool, settings, nullptr, {}, deliver);
    bool stopped = false;
    Clock::time_point asked = Clock::now();
    // Called from the loop below and, through setWait(), while the run waits. The time check comes
    // first because taking the GIL may mean waiting for another Python thread, which is too dear
    // to do at every call.
    const auto listen = [&] {
        if (stopped || Clock::now() - asked < std::chrono::milliseconds(50))
            return;
        asked = Clock::now();
        const py::gil_scoped_acquire acquire;
        // A nonzero result leaves the handler's exception set on this thread, where computeRows()
        // picks it up after the run. Python runs signal handlers on its main thread alone, so a
        // call made from another thread gets 0 here and is not interrupted this way.
        if (PyErr_CheckSignals() != 0) {
            stopped = true;
            parallel.stop();
        }
    };
    parallel.setWait(listen);
    // A plain row costs a fraction of a microsecond: the clock is read every so many rows.
    const std::size_t every =
        request.settings.light.isUniform() && request.settings.pairs == 0 ? 1024 : 16;
    for (std::size_t i = 0; i < rows && !stopped; ++i) {
        // True for row 0 as well, but the 50 milliseconds have hardly passed by then, so the call
        // mostly returns at once. A plain run looks at the clock at rows 0, 1024, 2048 and so on.
        if (i % every == 0)
            listen();
        ParallelRows::Row &row = parallel.add();
        row.placement = columns.placement(i);
        // The number also tells deliver where the results belong: computeRows() writes to that
        // place in its arrays, whatever order the rows come back in.
        row.number = i;
    }
    // Reached after a stop as well. The wait callback may still run in here and set stopped, so
    // the return value has to be read after this call and not before.
    parallel.finish();
    return !stopped;
}

/// The rows' result columns; single names no row in a message, for one placement.
py::dict computeRows(py::handle placements, const Request &request, bool single = false)
{
    // Reads Python objects and so needs the GIL, which is still held here. Everything that creates
    // or looks up a Python object stays outside the released block further down.
    const PlacementColumns columns(placements);
    const std::size_t rows = columns.rows();
    const std::vector<int> numbers = numberColumns(request.part, request.target);
    std::vector<py::array_t<double>> arrays;
    // Raw pointers into the arrays, taken now because the rows are written without the GIL. They
    // stay valid when the vector of arrays grows: that moves the handles, not the numpy buffers
    // they refer to.
    std::vector<double *> outputs;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        arrays.emplace_back(py::ssize_t(rows));
        outputs.push_back(arrays.back().mutable_data());
    }
    // One byte per row holds the reason's number, from which verdict and message are looked up at
    // the end. Outcome::ReasonCount must therefore not exceed 256, or numbers would wrap round.
    py::array_t<std::uint8_t> reasons{py::ssize_t(rows)};
    std::uint8_t *reasonData = reasons.mutable_data();
    const Columns::ResultColumn *table = Columns::resultColumns().data();

    // Both results are declared outside the block so that the errors are raised after it, when the
    // GIL is held again.
    std::optional<PlacementColumns::Problem> problem;
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        // All placements are checked before the first is computed, so a bad value in the last row
        // costs no computing time and no partial result is returned.
        problem = columns.check();
        if (!problem)
            interrupted = !computeWithoutGil(columns, request, [&](const ParallelRows::Row &row) {
                // Runs on the calling thread, one row at a time, so the writes need no lock. It
                // must not touch Python objects: only the raw pointers and the table are used
                // here.
                const std::size_t i = std::size_t(row.number);
                for (std::size_t k = 0; k < numbers.size(); ++k)
                    outputs[k][i] = table[numbers[k]].value(row.outcome);
                reasonData[i] = row.outcome.reason();
            });
    }
    // For compute_one() the message leaves out the row, which its caller has never numbered.
    if (problem)
        throw py::value_error(problem->text(!single));
    // Takes over the exception that PyErr_CheckSignals() left pending, such as KeyboardInterrupt.
    // No Python call may come between the two, or it would run with an error already set. The
    // partly filled arrays are dropped.
    if (interrupted)
        throw py::error_already_set();

    py::dict result;
    for (std::size_t k = 0; k < numbers.size(); ++k)
        result[columnName(numbers[k])] = arrays[k];
    // One code per reason, in the order of the enumeration, so that a row's reason is the index of
    // its code.
    std::vector<std::string> codes;
    for (int r = 0; r < Outcome::ReasonCount; ++r)
        codes.emplace_back(Outcome::code(Outcome::Reason(r)));
    // Reasons 0, 2, 0 give codes[0], codes[2], codes[0]: one lookup for the whole column, with no
    // loop over the rows here.
    result["verdict"] = reasonTable(codes).attr("take")(reasons);
    // Asks whether messages are wanted, not whether they are English: German is a value of false
    // and enters this branch too.
    if (request.english) {
        const MessageTable::Messages &messages = MessageTable::of(*request.english);
        // The messages must stand in the order of Outcome::Reason, as the codes above do, or a row
        // would get another verdict's text.
        result["message"] = reasonTable(std::vector<std::string>(messages.begin(), messages.end()))
                                .attr("take")(reasons);
    }
    return result;
}
} // namespace

namespace {
// The example sweeps bt_x because column 6, counted from 0, follows three columns each for at and
// ar. Its five rows get 205, 210, 215, 220 and 225.
const char *const moduleDoc = R"(The K-factor of detector placements on numpy arrays.

kfaktor-calc's computation for Python: each function takes many placements at once, as an array
of shape (N, 12) or a mapping of column names to arrays such as a pandas DataFrame, and returns a
dict of column names to numpy arrays, which pandas.DataFrame takes as it is. The numbers are
kfaktor-calc's for the same rows, bit for bit. The work runs without the GIL, on every core the
process may use for large N, with the same results for any number of threads.

The placement columns, in this order: at_x, at_y, at_side, ar_x, ar_y, ar_side, bt_x, bt_y,
bt_side, br_x, br_y, br_side; x and y are a detector's centre, side the side of its square
active area. A side left out, or NaN, is 30. Rows count from 0.

    import kfaktor, numpy as np
    rows = np.tile([-215, 0, 30, -215, 20, 30, 215, 0, 30, 215, -20, 30.0], (5, 1))
    rows[:, 6] = np.linspace(205, 225, 5)           # sweep bt_x across the ring
    result = kfaktor.compute(rows, light="gauss:200:30")
    result["k"], result["verdict"]
)";

const char *const lightDoc =
    R"(How bright the cone's cross-section is at distance r from its axis; peak 1.

Light() and Light.uniform() are the plane model, every region counted by its area;
Light.annulus(inner, outer) lights inner <= r <= outer fully and nothing else;
Light.gauss(radius, fwhm) falls off as a Gaussian of r around radius with the full width at half
maximum fwhm. Light(text) and Light.parse(text) read the text form kfaktor-calc's --ring takes,
and str() gives it back: "uniform", "annulus:185:215", "gauss:200:30".

Raises ValueError, with kfaktor-calc's message, for what --ring refuses.)";

// The column names are written out by hand here, while the dict takes them from
// Columns::resultColumns(). A column added or renamed there has to be changed in this text too,
// and likewise in the texts of the other functions.
const char *const computeDoc = R"(The K-factor of every placement, as kfaktor-calc computes it.

placements: an array of shape (N, 12) in the order at_x, at_y, at_side, ar_x, ..., br_side, or a
    mapping of these names to one-dimensional arrays of one length, such as a pandas DataFrame
    (other columns are left alone). A side column left out, or a side of NaN, is 30.
light: a kfaktor.Light, its text form such as "gauss:200:30", or None for the uniform light.
pair_spread: σ of the scatter of a pair's partners in scene units, as kfaktor-calc's
    --pair-spread: both photons move by half of a normal offset of that σ in x and in y.
    At least 0; 0, partners exactly opposite, by default.
messages: None, "en" or "de": adds the column message in that language.
threads: how many threads work on the rows; all cores the process may use when None. The
    results do not depend on it.

Returns a dict of numpy arrays of length N: kfaktor-calc's result columns uat, uar, uatar, ubt,
ubr, ubtbr, p00, p01, p10, p11, k and light as float64, NaN where kfaktor-calc leaves a field
empty; verdict, kfaktor-calc's code of each row ("ok", "areas-differ", ..., "out-of-range");
and with messages the message of each row, empty for ok. A verdict other than ok is data, not an
error.

Raises ValueError, naming the row and the column, for a wrong shape, a missing column, a centre
that is not finite or a side that is not a finite number greater than 0; and for an unknown
light, language or thread count.)";

const char *const photonsDoc =
    R"(Photon pairs counted for every placement, as kfaktor-calc's --photons counts them.

placements, light, pair_spread, threads: as for compute().
pairs: the pairs drawn for each placement, a whole number from 1 to 1e10.
seed: the draws' seed, a whole number from 0 to 2**64 - 1. Row i draws from kfaktor-calc's
    stream for row i, so the counts are kfaktor-calc's for the same rows and seed.

Returns a dict of numpy arrays of length N: kfaktor-calc's photon columns n00, n01, n10, n11
(the coincidences by bits, first digit Alice's), k_sim, k_sim_se, k_sim_lo and k_sim_hi (the 95 %
Wilson interval of k_sim) and yield (coincidences per emitted pair), as float64, NaN where the
computation did not get as far as the scaling factors the pairs need; and verdict, as compute()
gives it.

Raises ValueError as compute() does, and for pairs or a seed out of range.)";

const char *const computeOneDoc = R"(The K-factor of one placement.

at, ar, bt, br: each detector as (x, y) or (x, y, side); side 30 when left out.
light, pair_spread, messages: as for compute().

Returns a kfaktor.Result, a named tuple with compute()'s columns as attributes: uat, ..., k and
light as floats, verdict as a string, and message, a string with messages and None without.

Raises ValueError as compute() does, naming the column.)";

const char *const budgetDoc =
    R"(The error budget of every placement, as kfaktor-calc's --tolerance gives it.

Each of the eight centre coordinates moves by its own normal offset with standard deviation
sigma, and the cone's axis by one with standard deviation axis in x and in y; sizes stay.

placements, light, messages, threads: as for compute().
sigma, axis: the tolerances in scene units, finite and at least 0.
draws: the Monte Carlo's draws for each placement, a whole number from 1 to 1e7.
seed: as for photons(). Row i draws from kfaktor-calc's stream for row i, so the figures are
    kfaktor-calc's for the same rows and seed.
target: None, KMIN, or (KMIN, CONF): also search the largest sigma at which a share CONF
    (default 0.95) of the draws has K >= KMIN, the axis keeping its proportion to sigma.

Returns a dict of numpy arrays of length N, float64 and NaN where a row has no K: k; the exact
sensitivities dk_at_x, dk_at_y, ..., dk_br_y, dk_axis_x, dk_axis_y; the linear spread
k_sd_linear; over the draws k_mean, k_sd, k_q025, k_q50, k_q975 and no_answer, the share of
draws without K; with a target tolerance_needed, which is largest_tolerance when even that
reaches the target and NaN when the placement itself misses it; and verdict, as compute() gives
it.

Raises ValueError as compute() does, and for a tolerance, draws, seed or target out of range.)";

/// The target argument: KMIN or (KMIN, CONF), under kfaktor-calc's rules for --target.
void readTarget(py::handle target, Outcome::Settings &settings)
{
    // Leaves targetK unset, by which budget() knows that no search was asked for.
    if (target.is_none())
        return;
    double kMin = 0, confidence = ErrorBudget::defaultConfidence;
    try {
        // A string is a sequence to Python, so it is excluded by hand; it then fails the cast to
        // double in the other branch and gets the same error as a pair of the wrong length.
        if (py::isinstance<py::sequence>(target) && !py::isinstance<py::str>(target)) {
            const py::sequence pair = py::reinterpret_borrow<py::sequence>(target);
            if (pair.size() != 2)
                throw py::cast_error();
            kMin = pair[0].cast<double>();
            confidence = pair[1].cast<double>();
        } else {
            kMin = target.cast<double>();
        }
    } catch (const py::cast_error &) {
        throw py::value_error("target: expected KMIN or (KMIN, CONF)");
    }
    if (!Outcome::targetAllowed(kMin))
        throw py::value_error("target: " + Errors::targetRange().toStdString());
    if (!Outcome::confidenceAllowed(confidence))
        throw py::value_error("target: " + Errors::confidenceRange().toStdString());
    // Needs settings.tolerance to be set already, as it is dereferenced without a test; budget()
    // sets both tolerances before it calls this function.
    if (!Outcome::targetTakesTolerance(*settings.tolerance, settings.axisTolerance))
        throw py::value_error("target: the axis keeps its proportion to sigma, which is 0; give "
                              "sigma above 0");
    // Stored after every check has passed, so settings never hold half a target.
    settings.targetK = kMin;
    settings.confidence = confidence;
}

// Works as readPairs() does: 1e4 is accepted, and what is no number turns into NaN, which
// drawsAllowed() has to refuse. The documented top of 1e7 fits an int.
int readDraws(py::handle draws)
{
    double count = 0;
    try {
        count = draws.cast<double>();
    } catch (const py::cast_error &) {
        count = std::nan("");
    }
    if (!Outcome::drawsAllowed(count))
        throw py::value_error("draws: " + Errors::drawCount().toStdString());
    return int(count);
}

// The arguments the functions share. They are read before computeRows() looks at the placements,
// so a wrong light is reported ahead of a wrong row. Part, pairs, seed and tolerances keep their
// defaults until the caller sets them.
Request request(py::handle light, double pairSpread, const std::optional<std::string> &messages,
                const std::optional<long long> &threads)
{
    Request r;
    r.settings.light = LightArgument::read(light);
    r.settings.pairSpread = readPairSpread(pairSpread);
    r.english = readMessages(messages);
    r.threads = readThreads(threads);
    return r;
}

/// One detector of compute_one(): (x, y) or (x, y, side), written into row 0 of the columns.
void readDetector(const char *code, py::handle detector, double *fields)
{
    const std::string wrong = std::string(code) + ": expected (x, y) or (x, y, side)";
    if (!py::isinstance<py::sequence>(detector) || py::isinstance<py::str>(detector))
        throw py::value_error(wrong);
    const py::sequence values = py::reinterpret_borrow<py::sequence>(detector);
    if (values.size() != 2 && values.size() != 3)
        throw py::value_error(wrong);
    // A side of NaN counts as left out. It is written first and overwritten when there is a third
    // value: (215, 0) gives 215, 0, NaN and (215, 0, 20) gives 215, 0, 20.
    fields[2] = std::nan("");
    // Checks only that the values are numbers. An infinite centre or a side of 0 passes here and
    // is caught by the column check in computeRows(), which names the column.
    for (std::size_t i = 0; i < values.size(); ++i) {
        try {
            fields[i] = values[i].cast<double>();
        } catch (const py::cast_error &) {
            throw py::value_error(wrong);
        }
    }
}
} // namespace

// Runs once, at the first import. The name must match that of the built extension, because Python
// looks for an initialisation function derived from it.
PYBIND11_MODULE(kfaktor, m)
{
    m.doc() = moduleDoc;

    // The defaults of Light.annulus() and Light.gauss() are read from the profiles' own defaults,
    // so that Python and the text forms without numbers agree.
    const LightProfile annulus = LightProfile::annulus(), gauss = LightProfile::gauss();
    // Hashing and pickling both go through the text form. For a copy to equal its original,
    // parse() must read back what text() writes, without losing digits.
    py::class_<LightProfile>(m, "Light", lightDoc)
        .def(py::init(&LightArgument::parse), "text"_a = "uniform",
             "The light of a text form such as \"gauss:200:30\"; the uniform light without.")
        .def_static("uniform", &LightProfile::uniform,
                    "The plane model: every region counts "
                    "with its area.")
        .def_static("annulus", &LightArgument::annulus, "inner"_a = annulus.inner(),
                    "outer"_a = annulus.outer(),
                    "Full light for inner <= r <= outer, none elsewhere; 0 <= inner < outer.")
        .def_static("gauss", &LightArgument::gauss, "radius"_a = gauss.radius(),
                    "fwhm"_a = gauss.fwhm(),
                    "Light falling off as a Gaussian of r around radius, fwhm its full width at "
                    "half maximum; radius >= 0, fwhm > 0.")
        .def_static("parse", &LightArgument::parse, "text"_a,
                    "Reads the text form kfaktor-calc's --ring takes: uniform, "
                    "annulus[:INNER:OUTER] or gauss[:RADIUS:FWHM].")
        .def_property_readonly(
            "shape",
            [](const LightProfile &light) {
                switch (light.shape()) {
                case LightProfile::Shape::Annulus:
                    return "annulus";
                case LightProfile::Shape::Gauss:
                    return "gauss";
                case LightProfile::Shape::Uniform:
                    // Leaves the switch for the return below it, which also gives the function a
                    // value on every path.
                    break;
                }
                return "uniform";
            },
            "\"uniform\", \"annulus\" or \"gauss\".")
        .def_property_readonly(
            "inner",
            [](const LightProfile &l) -> std::optional<double> {
                return l.shape() == LightProfile::Shape::Annulus ? std::optional(l.inner())
                                                                 : std::nullopt;
            },
            "The annulus's inner edge; None for the other shapes.")
        .def_property_readonly(
            "outer",
            [](const LightProfile &l) -> std::optional<double> {
                return l.shape() == LightProfile::Shape::Annulus ? std::optional(l.outer())
                                                                 : std::nullopt;
            },
            "The annulus's outer edge; None for the other shapes.")
        .def_property_readonly(
            "radius",
            [](const LightProfile &l) -> std::optional<double> {
                return l.shape() == LightProfile::Shape::Gauss ? std::optional(l.radius())
                                                               : std::nullopt;
            },
            "The Gaussian ring's radius; None for the other shapes.")
        .def_property_readonly(
            "fwhm",
            [](const LightProfile &l) -> std::optional<double> {
                return l.shape() == LightProfile::Shape::Gauss ? std::optional(l.fwhm())
                                                               : std::nullopt;
            },
            "The Gaussian ring's full width at half maximum; None for the other shapes.")
        .def("__str__", [](const LightProfile &l) { return l.text().toStdString(); })
        .def(
            "__repr__",
            [](const LightProfile &l) { return "kfaktor.Light('" + l.text().toStdString() + "')"; })
        .def("__eq__",
             [](const LightProfile &l, py::object other) -> py::object {
                 // NotImplemented lets Python try the other operand and then fall back to
                 // identity, so that comparing a light with a string gives False rather than an
                 // exception.
                 if (!py::isinstance<LightProfile>(other))
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 // Lights that compare equal must have the same text(), since __hash__ is built
                 // from it; otherwise equal lights could sit side by side in a set or a dict.
                 return py::bool_(l == other.cast<LightProfile>());
             })
        .def("__hash__",
             [](const LightProfile &l) { return py::hash(py::str(l.text().toStdString())); })
        .def(py::pickle([](const LightProfile &l) { return l.text().toStdString(); },
                        [](const std::string &text) { return LightArgument::parse(text); }));

    // Built from the same list as compute()'s columns, so that compute_one() can pass its dict on
    // by name. A column missing on either side would make the call of Result fail.
    std::vector<std::string> fields;
    for (int column : numberColumns(Part::Computation))
        fields.emplace_back(columnName(column));
    fields.emplace_back("verdict");
    fields.emplace_back("message");
    // The module name lets pickle find the class again as kfaktor.Result; that works because the
    // class is also set as an attribute of the module below.
    const py::object result = py::module_::import("collections")
                                  .attr("namedtuple")("Result", fields, "module"_a = "kfaktor");
    result.attr("__doc__") = "The results of one placement, as compute_one() gives them.";
    m.attr("Result") = result;

    m.def(
        "compute",
        [](py::object placements, py::object light, double pairSpread,
           const std::optional<std::string> &messages, const std::optional<long long> &threads) {
            return computeRows(placements, request(light, pairSpread, messages, threads));
        },
        "placements"_a, "light"_a = py::none(), "pair_spread"_a = 0.0, "messages"_a = py::none(),
        py::kw_only(), "threads"_a = py::none(), computeDoc);

    m.def(
        "photons",
        [](py::object placements, py::object pairs, py::object seed, py::object light,
           double pairSpread, const std::optional<long long> &threads) {
            Request r = request(light, pairSpread, std::nullopt, threads);
            r.part = Part::Photons;
            // The pair count is what turns the photon simulation on; compute() leaves it at its
            // default. The seed is used together with the row's number.
            r.settings.pairs = readPairs(pairs);
            r.settings.seed = readSeed(seed);
            return computeRows(placements, r);
        },
        "placements"_a, "pairs"_a, "seed"_a = Outcome::defaultSeed, "light"_a = py::none(),
        "pair_spread"_a = 0.0, py::kw_only(), "threads"_a = py::none(), photonsDoc);

    m.def(
        "compute_one",
        [result](py::object at, py::object ar, py::object bt, py::object br, py::object light,
                 double pairSpread, const std::optional<std::string> &messages) {
            // A single row gains nothing from more threads, so compute_one() has no such argument.
            Request r = request(light, pairSpread, messages, 1);
            // numpy does not clear this memory. The loop below fills all 12 cells, three for each
            // of the four detectors.
            py::array_t<double> row({py::ssize_t(1), py::ssize_t(12)});
            double *fields = row.mutable_data();
            // The order must be that of Placement::code() and of the placement columns: bt is
            // detector 2 and goes to cells 6 to 8.
            const py::handle detectors[] = {at, ar, bt, br};
            for (int d = 0; d < Placement::Count; ++d)
                readDetector(Placement::code(d), detectors[d], fields + 3 * d);
            const py::dict columns = computeRows(row, r, true);
            py::dict values;
            // Each column has length 1. item(0) turns its entry into a plain Python float or
            // string, where indexing a float64 column would give a numpy scalar.
            for (const auto &[name, column] : columns)
                values[name] = column.cast<py::array>().attr("item")(0);
            // Result has a message field in either case, and a named tuple refuses to be built
            // with a field left out.
            if (!r.english)
                values["message"] = py::none();
            return result(**values);
        },
        "at"_a, "ar"_a, "bt"_a, "br"_a, "light"_a = py::none(), "pair_spread"_a = 0.0,
        "messages"_a = py::none(), computeOneDoc);

    // Lets a script tell a tolerance_needed that hit the upper end of the search from one that was
    // found below it.
    m.attr("largest_tolerance") = ErrorBudget::largestTolerance;

    m.def(
        "budget",
        [](py::object placements, double sigma, double axis, py::object draws, py::object seed,
           py::object light, py::object target, const std::optional<std::string> &messages,
           const std::optional<long long> &threads) {
            // The spread is fixed at 0 because budget() takes no pair_spread.
            Request r = request(light, 0.0, messages, threads);
            r.part = Part::Budget;
            if (!Outcome::toleranceAllowed(sigma, axis))
                throw py::value_error("sigma, axis: " + Errors::toleranceNegative().toStdString());
            // Has to come before readTarget(), which reads both tolerances to decide whether a
            // search for sigma makes sense.
            r.settings.tolerance = sigma;
            r.settings.axisTolerance = axis;
            r.settings.draws = readDraws(draws);
            r.settings.seed = readSeed(seed);
            readTarget(target, r.settings);
            r.target = r.settings.targetK.has_value();
            return computeRows(placements, r);
        },
        "placements"_a, "sigma"_a, "axis"_a = 0.0, "draws"_a = ErrorBudget::defaultDraws,
        "seed"_a = Outcome::defaultSeed, "light"_a = py::none(), "target"_a = py::none(),
        "messages"_a = py::none(), py::kw_only(), "threads"_a = py::none(), budgetDoc);
}
