#include "calc/runner.h"

#include "calc/arguments.h"
#include "calc/columns.h"
#include "calc/errors.h"
#include "calc/files.h"
#include "calc/outputbuffer.h"
#include "calc/parallelrows.h"
#include "calc/placementreader.h"
#include "calc/plot/colourmap.h"
#include "calc/plot/linechart.h"
#include "calc/plot/plotfile.h"
#include "calc/progressline.h"
#include "calc/shard.h"
#include "calc/standardstreams.h"
#include "calc/tablewriter.h"
#include "calc/workerpool.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
/// What a run's progress counts: rows, or photon pairs when it draws any.
const char *progressUnit(const Arguments &arguments)
{
    return arguments.settings.pairs > 0 ? "pairs" : "rows";
}

/// Whether the run shows its progress: as asked, but not on its own accord while the table
/// itself scrolls by on a terminal, where the line would land among the rows.
ProgressLine::Mode progressMode(const Arguments &arguments, const Files::Output &output)
{
    if (arguments.progress == ProgressLine::Mode::Automatic && arguments.writeTable
        && ::isatty(output.descriptor) == 1)
        return ProgressLine::Mode::Off;
    return arguments.progress;
}

/// The settings rows are computed with: a run of fewer rows than threads shares each row's
/// error budget among the threads the rows leave idle. rows is 0 when not known.
Outcome::Settings rowSettings(const Arguments &arguments, const WorkerPool &pool,
                              std::uint64_t rows)
{
    Outcome::Settings settings = arguments.settings;
    if (rows > 0 && rows < std::uint64_t(pool.threads()))
        settings.budgetThreads = int(std::uint64_t(pool.threads()) / rows);
    return settings;
}

std::uint64_t progressTotal(const Arguments &arguments, std::uint64_t rows)
{
    return rows * std::max<std::uint64_t>(1, arguments.settings.pairs);
}

/// The batch's rows, counted by a reader of their own before the run reads them, and the input
/// wound back to where it was. Status Row when counted; End when they cannot be counted first
/// (not a regular file, a header the run will refuse); otherwise what kept the input from being
/// read through, which error() says.
struct RowCount
{
    PlacementReader::Status status = PlacementReader::Status::End;
    std::uint64_t rows = 0;
    QString error;
};

RowCount countRows(const Files::Input &input)
{
    RowCount count;
    if (!S_ISREG(input.status.st_mode))
        return count;
    const off_t start = ::lseek(input.descriptor, 0, SEEK_CUR);
    if (start < 0)
        return count;
    PlacementReader counter(input.descriptor);
    if (counter.readHeader() == PlacementReader::Status::Row) {
        PlacementReader::Status status;
        while ((status = counter.skip()) == PlacementReader::Status::Row)
            ++count.rows;
        count.status =
            status == PlacementReader::Status::End ? PlacementReader::Status::Row : status;
        count.error = counter.error();
    }
    if (::lseek(input.descriptor, start, SEEK_SET) != start) {
        count.status = PlacementReader::Status::ReadError;
        count.error = Errors::system();
    }
    return count;
}

/// Reads the batch, or the part of its rows --shard asks for, and writes its rows; reports
/// what stopped it and returns the status.
int runBatch(const Arguments &arguments, const Files::Input &input, Files::Output &output,
             WorkerPool &pool)
{
    const QString &inputName = input.name;
    // The rows are counted first for a part, and for a progress line that may be drawn.
    std::optional<std::uint64_t> total;
    const ProgressLine::Mode progressShown = progressMode(arguments, output);
    if (arguments.shard || progressShown == ProgressLine::Mode::On
        || (progressShown == ProgressLine::Mode::Automatic && ::isatty(2) == 1)) {
        const RowCount count = countRows(input);
        if (count.status == PlacementReader::Status::Row)
            total = count.rows;
        else if (count.status != PlacementReader::Status::End && arguments.shard)
            return Errors::report(count.status == PlacementReader::Status::ReadError
                                      ? Errors::FileError
                                      : Errors::BadInput,
                                  inputName + QStringLiteral(": ") + count.error);
    }

    PlacementReader reader(input.descriptor);
    std::vector<std::string> written;
    for (int r : arguments.resultColumns)
        written.emplace_back(Columns::resultColumns()[std::size_t(r)].name);
    PlacementReader::Status status = reader.readHeader(written);
    if (status != PlacementReader::Status::Row)
        return Errors::report(status == PlacementReader::Status::ReadError ? Errors::FileError
                                                                           : Errors::BadInput,
                              inputName + QStringLiteral(": ") + reader.error());
    const Shard shard = arguments.shard.value_or(Shard());
    // Without a count, a whole run reads to the end.
    const Shard::Rows part =
        total ? shard.rowsOf(*total) : Shard::Rows{0, std::numeric_limits<std::uint64_t>::max()};

    OutputBuffer out(output.descriptor);
    const auto makeWriter = [&arguments, &reader](OutputBuffer &buffer) {
        return std::make_unique<TableWriter>(buffer, arguments.format, arguments.resultColumns,
                                             reader.extraColumns());
    };
    // The header and the end; the rows are written by the rows' own writers.
    const std::unique_ptr<TableWriter> writer = makeWriter(out);
    if (shard.isFirst())
        writer->begin();
    ProgressLine progress(progressShown, 2, progressUnit(arguments),
                          total ? progressTotal(arguments, part.size()) : 0);
    qint64 badRows = 0;
    {
        ParallelRows rows(pool, rowSettings(arguments, pool, total ? part.size() : 0), &out,
                          makeWriter, nullptr, &progress);
        // A bad row takes its number too, so that a row's photon pairs do not depend on
        // whether the rows before it could be read, nor on where a part begins.
        std::uint64_t row = 0;
        for (; row < part.begin; ++row) {
            status = reader.skip();
            if (status != PlacementReader::Status::Row)
                break;
        }
        Placement placement;
        for (; row < part.end && status == PlacementReader::Status::Row; ++row) {
            status = reader.next(placement);
            if (status == PlacementReader::Status::Row) {
                ParallelRows::Row &r = rows.add();
                r.placement = placement;
                r.number = row;
                r.keepFields(reader.line(), reader.canonicalTexts(), reader.extraFields());
            } else if (status == PlacementReader::Status::BadRow && arguments.keepGoing) {
                ParallelRows::Row &r = rows.add();
                r.bad = true;
                r.number = row;
                r.problem = reader.rowProblem();
                r.keepFields(reader.line(), reader.placementFields(), reader.extraFields());
                ++badRows;
                status = PlacementReader::Status::Row;
            }
        }
        rows.finish();
        writer->setRowsBefore(part.begin > 0 || rows.anyDelivered());
    }
    progress.finish();
    // Whatever stopped the reading, the rows so far form a whole table on a stream.
    if (shard.isLast())
        writer->end();
    if (!out.flush())
        return Errors::report(Errors::FileError, Errors::file(output.name, out.error()));
    switch (status) {
    case PlacementReader::Status::End:
    case PlacementReader::Status::Row:
        break;
    case PlacementReader::Status::ReadError:
        return Errors::report(Errors::FileError, inputName + QStringLiteral(": ") + reader.error());
    default:
        return Errors::report(Errors::BadInput, inputName + QStringLiteral(": ") + reader.error());
    }
    if (const std::optional<int> failed = output.commit())
        return *failed;
    if (badRows > 0)
        return Errors::report(Errors::BadInput,
                              inputName + QStringLiteral(": ") + Errors::badRows(badRows));
    return Errors::Done;
}

/// Computes the steps of a sweep or grid in part, or the single placement, and hands each to
/// the writer and the chart in order.
/// Returns whether any row was computed.
bool runSweep(const Arguments &arguments, OutputBuffer *table, Chart *chart, WorkerPool &pool,
              ProgressLine &progress, Shard::Rows part)
{
    ParallelRows rows(
        pool, rowSettings(arguments, pool, part.size()), table,
        [&arguments](OutputBuffer &buffer) {
            return std::make_unique<TableWriter>(buffer, arguments.format, arguments.resultColumns);
        },
        [chart](const ParallelRows::Row &row) {
            if (chart)
                chart->record(qint64(row.number), row.outcome);
        },
        &progress);
    if (arguments.mode == Arguments::Mode::Single) {
        ParallelRows::Row &row = rows.add();
        row.placement = arguments.placement;
        row.number = 0;
        rows.finish();
        return true;
    }
    const Sweep &outer = arguments.sweeps[0];
    const Sweep *inner = arguments.sweeps.size() > 1 ? &arguments.sweeps[1] : nullptr;
    const auto innerCount = std::uint64_t(inner ? inner->count : 1);
    Placement placement = arguments.placement;
    const auto coordinate = [&placement](const Sweep &sweep) -> double & {
        Detector &d = placement.detectors[std::size_t(sweep.detector)];
        return sweep.axis == 0 ? d.x : d.y;
    };
    for (std::uint64_t step = part.begin; step < part.end; ++step) {
        coordinate(outer) = outer.value(qint64(step / innerCount));
        if (inner)
            coordinate(*inner) = inner->value(qint64(step % innerCount));
        ParallelRows::Row &row = rows.add();
        row.placement = placement;
        row.number = step;
    }
    rows.finish();
    return rows.anyDelivered();
}

/// What the plot's header says about how the placements were computed, after the placement.
QStringList modelParts(const Arguments &arguments)
{
    QStringList parts;
    if (arguments.ringGiven)
        parts << QStringLiteral("light: ") + arguments.settings.light.text();
    if (arguments.settings.pairSpread > 0)
        parts << QStringLiteral("pair spread %1").arg(arguments.settings.pairSpread);
    if (arguments.settings.pairs > 0)
        parts << QStringLiteral("%1 photon pairs each, seed %2")
                     .arg(arguments.settings.pairs)
                     .arg(arguments.settings.seed);
    if (arguments.settings.tolerance)
        parts << QStringLiteral("tolerance %1, axis %2, %3 draws each, seed %4")
                     .arg(*arguments.settings.tolerance)
                     .arg(arguments.settings.axisTolerance)
                     .arg(arguments.settings.draws)
                     .arg(arguments.settings.seed);
    if (arguments.settings.targetK)
        parts << QStringLiteral("target K >= %1 in %2 of draws")
                     .arg(*arguments.settings.targetK)
                     .arg(arguments.settings.confidence);
    return parts;
}

/// Writes text to standard output for --help and --version.
int writeText(const QByteArray &text, const StandardStreams &streams)
{
    if (streams.outputClosed)
        return Errors::report(Errors::FileError, Errors::standardOutputClosed());
    OutputBuffer out(1);
    out.append(std::string_view(text.constData(), std::size_t(text.size())));
    if (!out.flush())
        return Errors::report(Errors::FileError,
                              Errors::file(QStringLiteral("standard output"), out.error()));
    return Errors::Done;
}
} // namespace

int Runner::run(const Arguments &arguments, const StandardStreams &streams)
{
    switch (arguments.action) {
    case Arguments::Action::Help:
        return writeText(arguments.text.toUtf8(), streams);
    case Arguments::Action::Version:
        return writeText(QStringLiteral("kfaktor-calc %1\n")
                             .arg(QCoreApplication::applicationVersion())
                             .toUtf8(),
                         streams);
    case Arguments::Action::Fail:
        return Errors::report(Errors::BadInput, arguments.text);
    case Arguments::Action::Run:
        break;
    }

    // German is the messages' source language; English comes from the embedded catalogue.
    QTranslator translator;
    if (arguments.language == QLatin1String("en")) {
        if (!translator.load(QStringLiteral(":/trans_en")))
            return Errors::report(Errors::FileError, Errors::catalogueMissing());
        QCoreApplication::installTranslator(&translator);
    }

    // The input first: a run that cannot read it must not touch the table's file.
    Files::Input input;
    if (arguments.mode == Arguments::Mode::Batch) {
        // A part needs the rows counted first, which only a regular file can be read twice
        // for; a named pipe is refused before opening it waits for a writer.
        const auto notCountable = [&arguments](const struct stat &status) {
            return arguments.shard && !S_ISREG(status.st_mode);
        };
        const auto refuse = [&arguments] {
            return Errors::report(Errors::BadInput,
                                  QStringLiteral("--shard: ")
                                      + Errors::shardOfStream(arguments.inputPath));
        };
        struct stat status;
        if (::stat(QFile::encodeName(arguments.inputPath).constData(), &status) == 0
            && notCountable(status))
            return refuse();
        if (const std::optional<int> failed = input.open(arguments.inputPath, streams))
            return *failed;
        if (notCountable(input.status))
            return refuse();
    }
    std::unique_ptr<PlotFile> plotFile;
    std::unique_ptr<Chart> chart;
    if (!arguments.plotPath.isEmpty()) {
        plotFile = std::make_unique<PlotFile>(arguments.plotPath);
        if (!plotFile->open())
            return Errors::report(Errors::FileError, plotFile->error());
        if (arguments.sweeps.size() == 1)
            chart = std::make_unique<LineChart>(arguments.placement, arguments.sweeps[0],
                                                arguments.yLimits, arguments.settings.pairs > 0,
                                                arguments.settings.tolerance.has_value());
        else
            chart = std::make_unique<ColourMap>(arguments.placement, arguments.sweeps[0],
                                                arguments.sweeps[1], arguments.zLimits,
                                                arguments.settings.pairs > 0, arguments.plotColumn);
        chart->setModelParts(modelParts(arguments));
    }
    Files::Output output;
    if (arguments.writeTable) {
        if (const std::optional<int> failed =
                output.open(arguments.outputPath, streams,
                            arguments.mode == Arguments::Mode::Batch ? &input : nullptr))
            return *failed;
    }

    WorkerPool pool(arguments.threads > 0 ? arguments.threads : WorkerPool::availableCores());
    if (arguments.mode == Arguments::Mode::Batch)
        return runBatch(arguments, input, output, pool);

    const Shard shard = arguments.shard.value_or(Shard());
    std::uint64_t rows = 1;
    for (const Sweep &sweep : arguments.sweeps)
        rows *= std::uint64_t(sweep.count);
    const Shard::Rows part = shard.rowsOf(rows);
    std::optional<OutputBuffer> out;
    std::optional<TableWriter> writer;
    if (arguments.writeTable) {
        out.emplace(output.descriptor);
        writer.emplace(*out, arguments.format, arguments.resultColumns);
        if (shard.isFirst())
            writer->begin();
    }
    const Arguments &run = arguments;
    bool anyRows = false;
    {
        ProgressLine progress(progressMode(run, output), 2, progressUnit(run),
                              progressTotal(run, part.size()));
        anyRows = runSweep(run, out ? &*out : nullptr, chart.get(), pool, progress, part);
    }
    if (writer) {
        writer->setRowsBefore(part.begin > 0 || anyRows);
        if (shard.isLast())
            writer->end();
        if (!out->flush())
            return Errors::report(Errors::FileError, Errors::file(output.name, out->error()));
    }
    if (plotFile && !plotFile->write(*chart))
        return Errors::report(Errors::FileError, plotFile->error());
    if (const std::optional<int> failed = output.commit())
        return *failed;
    return Errors::Done;
}
