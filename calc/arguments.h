#pragma once

#include "calc/columns.h"
#include "calc/progressline.h"
#include "calc/shard.h"
#include "calc/sweep.h"
#include "calc/tableformat.h"
#include "calc/valuerange.h"
#include "core/placement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// The command line, read and checked: what to compute, where the table and the plot go.
class Arguments
{
public:
    enum class Action { Run, Help, Version, Fail };
    enum class Mode { Single, Batch, Sweep };

    Action action = Action::Run;
    /// The help text for Help; for Fail the line that says which argument is wrong and why.
    QString text;

    Mode mode = Mode::Single;
    Placement placement;
    /// One sweep, or two for a grid; the first varies slowest.
    QList<Sweep> sweeps;
    /// The CSV input for Batch; empty or "-" for standard input.
    QString inputPath;
    /// The table's file; empty or "-" for standard output.
    QString outputPath;
    /// No table at all: a plot without --output.
    bool writeTable = true;
    QString plotPath;
    /// A sweep plot's K axis and a grid plot's colour scale, when fixed rather than fitted.
    std::optional<ValueRange> yLimits;
    std::optional<ValueRange> zLimits;
    TableFormat format = TableFormat::Csv;
    /// "en" or "de".
    QString language = QStringLiteral("en");
    /// A bad input row becomes a bad-row row of the table instead of ending the run.
    bool keepGoing = false;
    /// The result columns to write, indices into Columns::resultColumns().
    std::vector<int> resultColumns = Columns::defaultResultColumns();
    /// The light, the photon pairs and their seed every placement is computed with.
    Outcome::Settings settings;
    /// Whether --ring named the light, which the table and the plot then show.
    bool ringGiven = false;
    /// The result column a grid's plot is coloured by, an index into
    /// Columns::resultColumns(); K's unless --plot-column names another.
    int plotColumn = Columns::indexOfResultColumn(u"k");
    /// The threads to compute on; 0 for every core the process may use.
    int threads = 0;
    ProgressLine::Mode progress = ProgressLine::Mode::Automatic;
    /// The part of the rows to compute, --shard; the whole run when not given.
    std::optional<Shard> shard;

    /// Reads the arguments, the program name first as in argv.
    static Arguments parse(const QStringList &arguments);

    /// True when the arguments ask for a plot; decides before any parsing whether the program
    /// needs a QGuiApplication.
    static bool asksForPlot(int argc, const char *const *argv);
};
