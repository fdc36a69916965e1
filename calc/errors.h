#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

/// Every diagnostic kfaktor-calc gives, in one place: the exit statuses, the texts of each kind
/// of error and how a line reaches standard error. The tool's diagnostics are English whatever
/// --lang says (it chooses the table's messages); main() keeps the system's error texts English
/// too, so that no line mixes two languages.
class Errors
{
public:
    /// Exit statuses, stable for scripts.
    enum Status { Done = 0, FileError = 1, BadInput = 2 };

    /// Writes "kfaktor-calc: what" and a line break to standard error, control characters
    /// escaped, and returns status.
    static int report(int status, const QString &what);

    /// text with every control character, NUL included, written as an escape (\n, \t, \x1b …),
    /// so that a message stays one whole line.
    static QString escaped(const QString &text);
    /// A field or argument as a message quotes it: escaped, in single quotes, long text cut.
    static QString quoted(std::string_view text);
    static QString quoted(const QString &text);

    /// The system's text for an error number; errno when left out (EIO when errno is 0).
    static QString system(int error = 0);
    /// "path: the system's text".
    static QString file(const QString &path, int error = 0);

    // Numbers, in arguments, sweeps and input fields alike (NumberReading::read() picks the
    // text). what names the number ("x", "from", …) and may be empty.
    static QString notANumber(const QString &what, std::string_view text);
    static QString notFinite(const QString &what, std::string_view text);
    static QString sideNotPositive();
    /// What is wrong with a value that Placement::fieldAllowed() refuses; empty for one it takes.
    static QString fieldProblem(int field, double value);

    // Arguments.
    static QString parser(const QString &qtText);
    static QString detectorFormat();
    static QString detectorExpected();
    static QString unknownDetector();
    static QString detectorTwice(const char *code);
    static QString detectorMissing();
    static QString unknownLanguage();
    static QString onePlot();
    static QString oneTable();
    static QString plotSuffix();
    static QString sweepWithBatch();
    static QString plotWithBatch();
    static QString detectorsWithBatch();
    static QString oneInput();
    static QString tableIsInput();
    static QString tableIsPlot();
    static QString plotWithoutSweep();
    static QString tooManySweeps();
    static QString sweptTwice(const QString &coordinate);
    static QString gridTooLarge(qint64 placements, qint64 limit);
    static QString unknownResultColumn(const QString &name, const QStringList &known);
    static QString resultColumnTwice(const QString &name);
    static QString keepGoingWithoutBatch();
    static QString givenTwice();
    static QString limitsWithoutPlot();
    static QString yLimitsWithoutSweep();
    static QString zLimitsWithoutGrid();

    // Light and photon pairs.
    static QString pairCount();
    static QString seedFormat();
    static QString seedWithoutDraws();
    static QString photonColumnWithoutPhotons(const QString &name);
    static QString pairSpreadNegative();
    static QString pairSpreadWithBudget();

    // The error budget and the target.
    static QString toleranceFormat();
    static QString toleranceNegative();
    static QString drawCount();
    static QString drawsWithoutBudget();
    static QString targetFormat();
    static QString targetRange();
    static QString confidenceRange();
    static QString targetWithAxisAlone();
    static QString budgetColumnWithoutTolerance(const QString &name);
    static QString targetColumnWithoutTarget(const QString &name);
    static QString plotColumnNotNumber(const QString &name);
    static QString plotColumnWithoutGrid();

    // Plot ranges, LO:HI.
    static QString rangeFormat();
    static QString rangeOrder();
    static QString rangeTooWide();

    // Sweeps.
    static QString sweepFormat();
    static QString sweepNumbers();
    static QString stepZero();
    static QString stepWrongWay(const QString &step, const QString &from, const QString &to,
                                bool positive);
    static QString tooManySteps(double steps, qint64 limit);
    static QString exponentOutOfRange(const QString &what, const QString &text);

    // Input.
    static QString emptyInput();
    static QString header(qint64 line, const QString &what);
    static QString unknownColumn(std::string_view name, const char *suggestion);
    static QString columnTwice(std::string_view name);
    static QString columnMissing(const char *name);
    static QString columnIsWritten(const QString &name);
    static QString lineTooLong(qint64 line, std::size_t limit);
    /// Where a row's problem lies: "row 4 (line 6)".
    static QString row(qint64 row, qint64 line);
    static QString column(const char *name, const QString &what);
    static QString fieldCount(qsizetype fields, qsizetype headerFields);
    static QString fieldEmpty();
    static QString quoteNotClosed();
    static QString badRows(qint64 count);

    // Threads, progress and shards.
    static QString threadCount(int limit);
    static QString shardFormat();
    static QString shardCount(std::uint64_t limit);
    static QString shardIndex(std::uint64_t count);
    static QString shardWithoutRows();
    static QString shardWithPlot();
    static QString shardOfStandardInput();
    static QString shardOfStream(const QString &path);

    // Standard streams.
    static QString standardOutputClosed();
    static QString standardInputClosed();
    static QString catalogueMissing();
};
