#include "calc/runner.h"

#include "calc/arguments.h"
#include "calc/columns.h"
#include "calc/errors.h"
#include "calc/files.h"
#include "calc/outputbuffer.h"
#include "calc/placementreader.h"
#include "calc/plot/colourmap.h"
#include "calc/plot/linechart.h"
#include "calc/plot/plotfile.h"
#include "calc/standardstreams.h"
#include "calc/tablewriter.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <optional>

namespace {
/// Reads the batch and writes its rows; reports what stopped it and returns the status.
int runBatch(const Arguments &arguments, PlacementReader &reader, const QString &inputName,
             Files::Output &output)
{
    std::vector<std::string> written;
    for (int r : arguments.resultColumns)
        written.emplace_back(Columns::resultColumns()[std::size_t(r)].name);
    PlacementReader::Status status = reader.readHeader(written);
    if (status != PlacementReader::Status::Row)
        return Errors::report(status == PlacementReader::Status::ReadError ? Errors::FileError
                                                                           : Errors::BadInput,
                              inputName + QStringLiteral(": ") + reader.error());
    OutputBuffer out(output.descriptor);
    TableWriter writer(out, arguments.format, arguments.resultColumns, reader.extraColumns());
    writer.begin();
    qint64 badRows = 0;
    // A bad row takes its number too, so that a row's photon pairs do not depend on whether
    // the rows before it could be read.
    std::uint64_t row = 0;
    Placement placement;
    for (;; ++row) {
        status = reader.next(placement);
        if (status == PlacementReader::Status::Row) {
            writer.writeRow(placement, Outcome::of(placement, arguments.settings, row),
                            &reader.canonicalTexts(), &reader.extraFields());
        } else if (status == PlacementReader::Status::BadRow && arguments.keepGoing) {
            writer.writeBadRow(reader.placementFields(), reader.extraFields(), reader.rowProblem());
            ++badRows;
        } else {
            break;
        }
    }
    // Whatever stopped the reading, the rows so far form a whole table on a stream.
    writer.end();
    if (!out.flush())
        return Errors::report(Errors::FileError, Errors::file(output.name, out.error()));
    switch (status) {
    case PlacementReader::Status::End:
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

void runSweep(const Arguments &arguments, TableWriter *writer, Chart *chart)
{
    const Sweep &outer = arguments.sweeps[0];
    const Sweep *inner = arguments.sweeps.size() > 1 ? &arguments.sweeps[1] : nullptr;
    Placement placement = arguments.placement;
    const auto coordinate = [&placement](const Sweep &sweep) -> double & {
        Detector &d = placement.detectors[std::size_t(sweep.detector)];
        return sweep.axis == 0 ? d.x : d.y;
    };
    qint64 step = 0;
    for (qint64 i = 0; i < outer.count; ++i) {
        coordinate(outer) = outer.value(i);
        const qint64 innerCount = inner ? inner->count : 1;
        for (qint64 j = 0; j < innerCount; ++j, ++step) {
            if (inner)
                coordinate(*inner) = inner->value(j);
            const Outcome outcome = Outcome::of(placement, arguments.settings, std::uint64_t(step));
            if (writer)
                writer->writeRow(placement, outcome);
            if (chart)
                chart->record(step, outcome);
        }
    }
}

/// What the plot's header says about how the placements were computed, after the placement.
QStringList modelParts(const Arguments &arguments)
{
    QStringList parts;
    if (arguments.ringGiven)
        parts << QStringLiteral("light: ") + arguments.settings.light.text();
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
        if (const std::optional<int> failed = input.open(arguments.inputPath, streams))
            return *failed;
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

    if (arguments.mode == Arguments::Mode::Batch) {
        PlacementReader reader(input.descriptor);
        return runBatch(arguments, reader, input.name, output);
    }

    std::optional<OutputBuffer> out;
    std::optional<TableWriter> writer;
    if (arguments.writeTable) {
        out.emplace(output.descriptor);
        writer.emplace(*out, arguments.format, arguments.resultColumns);
        writer->begin();
    }
    if (arguments.mode == Arguments::Mode::Single)
        writer->writeRow(arguments.placement,
                         Outcome::of(arguments.placement, arguments.settings, 0));
    else
        runSweep(arguments, writer ? &*writer : nullptr, chart.get());
    if (writer) {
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
