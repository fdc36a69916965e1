#include "calc/runner.h"

#include "calc/arguments.h"
#include "calc/colourmap.h"
#include "calc/linechart.h"
#include "calc/outputbuffer.h"
#include "calc/placementreader.h"
#include "calc/plotfile.h"
#include "calc/tablewriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
int report(int status, const QString &what)
{
    std::fputs(QStringLiteral("kfaktor-calc: %1\n").arg(what).toLocal8Bit().constData(), stderr);
    return status;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
}

bool isStandardStream(const QString &path)
{
    return path.isEmpty() || path == QLatin1String("-");
}

/// Closes a stream the program opened itself; the standard ones stay.
struct StreamCloser
{
    void operator()(std::FILE *stream) const
    {
        if (stream != stdin && stream != stdout)
            std::fclose(stream);
    }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

int runBatch(const Arguments &arguments, TableWriter &writer, OutputBuffer &out)
{
    Stream input(stdin);
    if (!isStandardStream(arguments.inputPath)) {
        input.reset(std::fopen(QFile::encodeName(arguments.inputPath).constData(), "rb"));
        if (!input)
            return report(Runner::FileError,
                          arguments.inputPath + QStringLiteral(": ") + systemError());
    }
    const QString inputName =
        isStandardStream(arguments.inputPath) ? QStringLiteral("input") : arguments.inputPath;
    PlacementReader reader(input.get());
    PlacementReader::Status status = reader.readHeader();
    if (status == PlacementReader::Status::Row) {
        writer.begin();
        Placement placement;
        while ((status = reader.next(placement)) == PlacementReader::Status::Row)
            writer.writeRow(placement, Outcome::of(placement), &reader.canonicalTexts());
        // Whatever stopped the reading, the rows so far stay a whole table.
        writer.end();
    }
    if (!out.flush())
        return Runner::FileError;
    switch (status) {
    case PlacementReader::Status::BadInput:
        return report(Runner::BadInput, inputName + QStringLiteral(": ") + reader.error());
    case PlacementReader::Status::ReadError:
        return report(Runner::FileError, inputName + QStringLiteral(": ") + reader.error());
    default:
        return Runner::Done;
    }
}

void runSweep(const Arguments &arguments, TableWriter *writer, Chart *chart)
{
    const Sweep &outer = arguments.sweeps[0];
    const Sweep *inner = arguments.sweeps.size() > 1 ? &arguments.sweeps[1] : nullptr;
    Placement placement = arguments.placement;
    const auto coordinate = [&placement](const Sweep &sweep) -> double & {
        Detector &d = placement.detectors[sweep.detector];
        return sweep.axis == 0 ? d.x : d.y;
    };
    qint64 step = 0;
    for (qint64 i = 0; i < outer.count; ++i) {
        coordinate(outer) = outer.value(i);
        const qint64 innerCount = inner ? inner->count : 1;
        for (qint64 j = 0; j < innerCount; ++j, ++step) {
            if (inner)
                coordinate(*inner) = inner->value(j);
            const Outcome outcome = Outcome::of(placement);
            if (writer)
                writer->writeRow(placement, outcome);
            if (chart)
                chart->record(step, outcome);
        }
    }
}
} // namespace

int Runner::run(const Arguments &arguments)
{
    switch (arguments.action) {
    case Arguments::Action::Help:
        std::fputs(arguments.text.toLocal8Bit().constData(), stdout);
        return Done;
    case Arguments::Action::Version:
        std::printf("kfaktor-calc %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return Done;
    case Arguments::Action::Fail:
        return report(BadInput, arguments.text);
    case Arguments::Action::Run:
        break;
    }

    // German is the messages' source language; English comes from the embedded catalogue.
    QTranslator translator;
    if (arguments.language == QLatin1String("en")) {
        if (!translator.load(QStringLiteral(":/trans_en")))
            return report(FileError, QStringLiteral("the English catalogue is missing"));
        QCoreApplication::installTranslator(&translator);
    }

    // The plot's file first: opening it leaves any old file as it is, opening the table's
    // empties it.
    std::unique_ptr<PlotFile> plotFile;
    std::unique_ptr<Chart> chart;
    if (!arguments.plotPath.isEmpty()) {
        plotFile = std::make_unique<PlotFile>(arguments.plotPath);
        if (!plotFile->open())
            return report(FileError, plotFile->error());
        if (arguments.sweeps.size() == 1)
            chart = std::make_unique<LineChart>(arguments.placement, arguments.sweeps[0],
                                                arguments.yLimits);
        else
            chart = std::make_unique<ColourMap>(arguments.placement, arguments.sweeps[0],
                                                arguments.sweeps[1], arguments.zLimits);
    }
    Stream output(stdout);
    const QString outputName = isStandardStream(arguments.outputPath)
                                   ? QStringLiteral("standard output")
                                   : arguments.outputPath;
    if (arguments.writeTable && !isStandardStream(arguments.outputPath)) {
        output.reset(std::fopen(QFile::encodeName(arguments.outputPath).constData(), "wb"));
        if (!output)
            return report(FileError, arguments.outputPath + QStringLiteral(": ") + systemError());
    }

    OutputBuffer out(output.get());
    TableWriter writer(out, arguments.format);
    int status = Done;
    switch (arguments.mode) {
    case Arguments::Mode::Single:
        writer.begin();
        writer.writeRow(arguments.placement, Outcome::of(arguments.placement));
        writer.end();
        break;
    case Arguments::Mode::Batch:
        status = runBatch(arguments, writer, out);
        break;
    case Arguments::Mode::Sweep:
        if (arguments.writeTable)
            writer.begin();
        runSweep(arguments, arguments.writeTable ? &writer : nullptr, chart.get());
        if (arguments.writeTable)
            writer.end();
        break;
    }

    if (!out.flush() || (output.get() != stdout && std::fclose(output.release()) != 0))
        return report(FileError, QStringLiteral("%1: %2").arg(outputName, out.error().isEmpty()
                                                                              ? systemError()
                                                                              : out.error()));
    if (status != Done)
        return status;
    if (plotFile && !plotFile->write(*chart))
        return report(FileError, plotFile->error());
    return Done;
}
