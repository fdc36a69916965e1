/*
 * Builds the texts of the tool's diagnostics and writes them to standard error. Apart from
 * report(), which does the writing, the functions just return a string, so a caller can nest them,
 * as in header() around columnTwice(), before the whole goes out as one line. Text that comes from
 * outside passes through quoted() or escaped() in many of them, and report() escapes the finished
 * line once more. That second pass changes nothing already escaped, because a backslash is not a
 * control character.
 */
#include "calc/errors.h"

#include "core/placement.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

int Errors::report(int status, const QString &what)
{
    // The line break is added after the escaping, so it is the one real break in the output; added
    // before, it would come out as a visible \n.
    const QByteArray line = (QStringLiteral("kfaktor-calc: ") + escaped(what)).toUtf8() + '\n';
    // The line goes out in a single call, prefix and break included, rather than in pieces that
    // other output could come between.
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    // Handing the status back lets a caller report and leave in one return statement.
    return status;
}

QString Errors::escaped(const QString &text)
{
    const auto isControl = [](QChar c) {
        // Covers the range below 0x20, DEL, and 0x80 to 0x9f. The last range matters because some
        // terminals act on those characters too, such as 0x9b, which can start a control sequence.
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
    };
    // Most messages hold nothing to escape; returning text itself shares its data instead of
    // building a copy.
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString out;
    // The extra 8 is just a guess at the growth: \n adds one character and \x1b three, and the
    // string still grows when more is needed.
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!isControl(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            // Two digits are enough, since the largest value that gets here is 0x9f; the zero
            // padding makes 0x07 read \x07.
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

QString Errors::quoted(std::string_view text)
{
    // Long garbage would swamp the message. It is cut between characters, so that a cut
    // does not show as a byte that is not UTF-8.
    std::size_t shown = std::min<std::size_t>(text.size(), 40);
    // text[shown] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut
    // falls inside a character and moves back. With 39 ASCII bytes and a two-byte é, byte 40 is a
    // continuation byte, so shown drops to 39, where the lead byte stops the loop. The first test
    // keeps a text of 40 bytes or fewer from being read past its end.
    while (shown < text.size() && shown > 0 && (text[shown] & 0xc0) == 0x80)
        --shown;
    // Bytes that are not valid UTF-8 become replacement characters here, so even binary input
    // gives a printable message.
    QString s = QString::fromUtf8(text.data(), qsizetype(shown));
    if (text.size() > shown)
        s += QStringLiteral("…");
    // Escaping comes after the cut, so no escape is cut in half; the shown text can therefore be
    // longer than 40 characters.
    return QLatin1Char('\'') + escaped(s) + QLatin1Char('\'');
}

QString Errors::quoted(const QString &text)
{
    // Goes through UTF-8 so that both overloads cut at the same number of bytes. The array has to
    // outlive the view, which it does, as the result holds its own text.
    const QByteArray bytes = text.toUtf8();
    return quoted(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString Errors::system(int error)
{
    // errno is read at this point, so a caller that leaves error out must not make other calls in
    // between that could change it. EIO as a last resort keeps a failure from being reported with
    // the text for success.
    if (error == 0)
        error = errno ? errno : EIO;
    // strerror() may reuse its buffer on the next call, so the text is copied into a QString at
    // once.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Errors::file(const QString &path, int error)
{
    return path + QStringLiteral(": ") + system(error);
}

namespace {
QString named(const QString &what, std::string_view text)
{
    // An empty what leaves out the blank as well: "x" and "abc" give x 'abc', an empty name gives
    // just 'abc'.
    return (what.isEmpty() ? QString() : what + QLatin1Char(' ')) + Errors::quoted(text);
}
} // namespace

QString Errors::notANumber(const QString &what, std::string_view text)
{
    return named(what, text) + QStringLiteral(" is not a number");
}

QString Errors::notFinite(const QString &what, std::string_view text)
{
    return named(what, text) + QStringLiteral(" is not a finite number");
}

QString Errors::sideNotPositive()
{
    return QStringLiteral("the side must be greater than 0");
}

QString Errors::fieldProblem(int field, double value)
{
    // The order of the tests carries the meaning: allowed values leave first, then those that are
    // not finite. What remains is reported as a bad side, which holds as long as
    // Placement::fieldAllowed() refuses a finite value for a side alone.
    if (Placement::fieldAllowed(field, value))
        return QString();
    // NaN is tested before the sign, because NaN > 0 is false and would otherwise be named -inf.
    if (!std::isfinite(value))
        return notFinite(QString(), std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
    return sideNotPositive();
}

QString Errors::parser(const QString &qtText)
{
    QString text = qtText.trimmed();
    // Drops one closing full stop so that the hint can follow a semicolon: "Unknown option 'foo'."
    // becomes "Unknown option 'foo'; see kfaktor-calc --help".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral("; see kfaktor-calc --help");
}

QString Errors::detectorFormat()
{
    return QStringLiteral("expected x,y or x,y,side");
}

QString Errors::detectorExpected()
{
    return QStringLiteral("expected a detector code=x,y[,side]");
}

QString Errors::unknownDetector()
{
    return QStringLiteral("unknown detector; the detectors are at, ar, bt and br");
}

QString Errors::detectorTwice(const char *code)
{
    return QStringLiteral("detector %1 is given twice").arg(QLatin1String(code));
}

QString Errors::detectorMissing()
{
    return QStringLiteral("the detector is missing; give all four, at, ar, bt and br, as "
                          "code=x,y[,side]");
}

QString Errors::unknownLanguage()
{
    return QStringLiteral("the languages are en and de");
}

QString Errors::onePlot()
{
    return QStringLiteral("only one plot at a time");
}

QString Errors::oneTable()
{
    return QStringLiteral("only one table at a time");
}

QString Errors::plotSuffix()
{
    return QStringLiteral("the file name must end in .svg, .pdf or .png");
}

QString Errors::sweepWithBatch()
{
    // Like several texts below, this one starts with its verb and has no subject, so it reads as a
    // sentence only after the name of the option or file it is about.
    return QStringLiteral("sweeps a placement given by arguments, not --csv input");
}

QString Errors::plotWithBatch()
{
    return QStringLiteral("draws a sweep, not --csv input");
}

QString Errors::detectorsWithBatch()
{
    return QStringLiteral("with --csv the detectors come from the input");
}

QString Errors::oneInput()
{
    return QStringLiteral("--csv reads one input file");
}

QString Errors::tableIsInput()
{
    return QStringLiteral("is the input file; write the table elsewhere");
}

QString Errors::tableIsPlot()
{
    return QStringLiteral("is the plot's file too; give each its own");
}

QString Errors::plotWithoutSweep()
{
    return QStringLiteral("draws a sweep; give --sweep too");
}

QString Errors::tooManySweeps()
{
    return QStringLiteral("at most two sweeps, which give a grid");
}

QString Errors::sweptTwice(const QString &coordinate)
{
    return QStringLiteral("%1 is swept twice").arg(coordinate);
}

QString Errors::gridTooLarge(qint64 placements, qint64 limit)
{
    return QStringLiteral("the grid has %1 placements, more than %2; take larger steps")
        .arg(placements)
        .arg(limit);
}

QString Errors::unknownResultColumn(const QString &name, const QStringList &known)
{
    // Both values go in through one arg() call, which fills the markers in a single pass. In a
    // chain of calls, a column name typed as %2 would itself be taken for a marker and receive the
    // list.
    return QStringLiteral("unknown column %1; the result columns are %2")
        .arg(quoted(name), known.join(QStringLiteral(", ")));
}

QString Errors::resultColumnTwice(const QString &name)
{
    return QStringLiteral("column %1 is named twice").arg(name);
}

QString Errors::keepGoingWithoutBatch()
{
    return QStringLiteral("goes on past bad rows of --csv input; give --csv too");
}

QString Errors::givenTwice()
{
    return QStringLiteral("given more than once");
}

QString Errors::limitsWithoutPlot()
{
    return QStringLiteral("fixes a plot's scale; give --plot too");
}

QString Errors::yLimitsWithoutSweep()
{
    return QStringLiteral("fixes the K axis of a sweep; a grid's colour scale takes --zlim");
}

QString Errors::zLimitsWithoutGrid()
{
    return QStringLiteral("fixes the colour scale of a grid; a sweep's K axis takes --ylim");
}

QString Errors::pairCount()
{
    // The bounds are written into the text, so they must change together with the check that leads
    // here. The upper one is also what the exact conversion of counts in calc/columns.cpp rests
    // on.
    return QStringLiteral("the number of photon pairs must be a whole number from 1 to 1e10");
}

QString Errors::seedFormat()
{
    // The upper bound is 2^64 - 1, the largest value of an unsigned 64-bit integer.
    return QStringLiteral("the seed must be a whole number from 0 to 18446744073709551615");
}

QString Errors::seedWithoutDraws()
{
    return QStringLiteral("seeds the photon pairs' and the error budget's draws; give --photons, "
                          "--tolerance or --target too");
}

QString Errors::photonColumnWithoutPhotons(const QString &name)
{
    return QStringLiteral("column %1 counts photon pairs; give --photons too").arg(name);
}

QString Errors::toleranceFormat()
{
    return QStringLiteral("expected SIGMA or SIGMA:AXIS");
}

QString Errors::pairSpreadNegative()
{
    return QStringLiteral("the pair spread must be a number of at least 0");
}

QString Errors::pairSpreadWithBudget()
{
    return QStringLiteral("the error budget does not take a pair spread; leave out --tolerance "
                          "and --target, or the spread");
}

QString Errors::toleranceNegative()
{
    return QStringLiteral("a tolerance must be a number of at least 0");
}

QString Errors::drawCount()
{
    return QStringLiteral("the number of draws must be a whole number from 1 to 1e7");
}

QString Errors::drawsWithoutBudget()
{
    return QStringLiteral("sets the error budget's draws; give --tolerance or --target too");
}

QString Errors::targetFormat()
{
    return QStringLiteral("expected KMIN or KMIN:CONF");
}

QString Errors::targetRange()
{
    return QStringLiteral("KMIN must be a number from -1 to 1");
}

QString Errors::confidenceRange()
{
    return QStringLiteral("CONF must be a number between 0 and 1, both excluded");
}

QString Errors::targetWithAxisAlone()
{
    // Keeping a proportion means scaling AXIS along with SIGMA; a tolerance such as 0:0.1 gives no
    // finite ratio to keep.
    return QStringLiteral("the axis keeps --tolerance's proportion to SIGMA, which is 0; give "
                          "SIGMA above 0");
}

QString Errors::budgetColumnWithoutTolerance(const QString &name)
{
    return QStringLiteral("column %1 comes from the error budget; give --tolerance too").arg(name);
}

QString Errors::targetColumnWithoutTarget(const QString &name)
{
    return QStringLiteral("column %1 needs a target; give --target too").arg(name);
}

QString Errors::plotColumnNotNumber(const QString &name)
{
    // Among the result columns this fits verdict and message, whose kind is not Number.
    return QStringLiteral("column %1 holds no number to colour by").arg(name);
}

QString Errors::plotColumnWithoutGrid()
{
    return QStringLiteral("colours a grid's plot; give two --sweep and --plot");
}

QString Errors::rangeFormat()
{
    return QStringLiteral("expected two numbers LO:HI");
}

QString Errors::rangeOrder()
{
    return QStringLiteral("LO must be less than HI");
}

QString Errors::rangeTooWide()
{
    // Finite ends in the right order can still be too far apart: from -1e308 to 1e308 the
    // difference is 2e308, which overflows a double to infinity.
    return QStringLiteral("HI - LO is too large to draw");
}

QString Errors::sweepFormat()
{
    return QStringLiteral("expected code.x=from:to:step or code.y=from:to:step, code one of at, "
                          "ar, bt, br");
}

QString Errors::sweepNumbers()
{
    return QStringLiteral("expected three numbers from:to:step after '='");
}

QString Errors::stepZero()
{
    // Zero has a text of its own because stepWrongWay() tells the user to turn the sign round,
    // which does not help here.
    return QStringLiteral("the step must not be 0");
}

QString Errors::stepWrongWay(const QString &step, const QString &from, const QString &to,
                             bool positive)
{
    // positive is the sign of the step that was given, so the advice is the opposite: a step of 1
    // from 10 to 0 is positive and gets "the step must be negative".
    return QStringLiteral("a step of %1 never gets from %2 to %3; %4")
        .arg(step, from, to,
             positive ? QStringLiteral("the step must be negative")
                      : QStringLiteral("the step must be positive"));
}

QString Errors::tooManySteps(double steps, qint64 limit)
{
    // The count is a double, so it can exceed what qint64 holds. Format 'f' without decimals
    // writes it in full, 1e6 as 1000000, rather than with an exponent.
    return QStringLiteral("%1 steps, more than %2; take a larger step")
        .arg(steps, 0, 'f', 0)
        .arg(limit);
}

QString Errors::exponentOutOfRange(const QString &what, const QString &text)
{
    // Unlike in notANumber(), what is put in unchecked, so it must not be empty, or the message
    // would start with a blank.
    return QStringLiteral("%1 %2 lies beyond the range of numbers; write it without so large an "
                          "exponent")
        .arg(what, quoted(text));
}

QString Errors::emptyInput()
{
    return QStringLiteral("empty; expected a header line such as at_x,at_y,at_side,ar_x,…,br_side");
}

QString Errors::header(qint64 line, const QString &what)
{
    // what goes in last, so a percent sign and digit inside it are not mistaken for a marker by a
    // later arg().
    return QStringLiteral("header (line %1): %2").arg(line).arg(what);
}

QString Errors::unknownColumn(std::string_view name, const char *suggestion)
{
    return QStringLiteral("unknown column %1; did you mean %2?")
        .arg(quoted(name), QLatin1String(suggestion));
}

QString Errors::columnTwice(std::string_view name)
{
    // The name is escaped but neither quoted nor cut, so it appears at full length.
    return QStringLiteral("column %1 appears twice")
        .arg(escaped(QString::fromUtf8(name.data(), qsizetype(name.size()))));
}

QString Errors::columnMissing(const char *name)
{
    return QStringLiteral("column %1 is missing").arg(QLatin1String(name));
}

QString Errors::columnIsWritten(const QString &name)
{
    return QStringLiteral("column %1 is one the tool writes; rename it, leave it out or choose "
                          "other columns with --columns")
        .arg(name);
}

QString Errors::lineTooLong(qint64 line, std::size_t limit)
{
    // Shifting by 20 turns bytes into whole MiB, rounding down: 16777216 gives 16, and a limit
    // below 1 MiB would show as 0.
    return QStringLiteral("line %1 is longer than %2 MiB; that is no placement")
        .arg(line)
        .arg(limit >> 20);
}

QString Errors::row(qint64 row, qint64 line)
{
    return QStringLiteral("row %1 (line %2)").arg(row).arg(line);
}

QString Errors::column(const char *name, const QString &what)
{
    // what may already hold quoted input, so both values are filled in by one call, as in
    // unknownResultColumn().
    return QStringLiteral("column %1: %2").arg(QLatin1String(name), what);
}

QString Errors::fieldCount(qsizetype fields, qsizetype headerFields)
{
    return QStringLiteral("%1 fields, the header has %2").arg(fields).arg(headerFields);
}

QString Errors::fieldEmpty()
{
    return QStringLiteral("the field is empty");
}

QString Errors::quoteNotClosed()
{
    return QStringLiteral("a quote is not closed");
}

QString Errors::badRows(qint64 count)
{
    // The singular is for exactly 1; a count of 0 reads "0 bad rows".
    return count == 1 ? QStringLiteral("1 bad row") : QStringLiteral("%1 bad rows").arg(count);
}

QString Errors::threadCount(int limit)
{
    return QStringLiteral("the number of threads must be a whole number from 1 to %1").arg(limit);
}

QString Errors::shardFormat()
{
    return QStringLiteral("a part is I/N, the I-th of N parts, such as 3/10");
}

QString Errors::shardCount(std::uint64_t limit)
{
    return QStringLiteral("the number of parts must be from 1 to %1").arg(limit);
}

QString Errors::shardIndex(std::uint64_t count)
{
    // Parts are counted from 1, and the bound is the N the user gave: for I/10 the text says 1 to
    // 10. In shardCount() the bound is the limit on N itself.
    return QStringLiteral("the part must be from 1 to %1").arg(count);
}

QString Errors::shardWithoutRows()
{
    return QStringLiteral("splits the rows of a sweep, a grid or a --csv file; a single placement "
                          "is one row");
}

QString Errors::shardWithPlot()
{
    return QStringLiteral("a plot shows the whole run; plot without --shard, or join the parts' "
                          "tables");
}

QString Errors::shardOfStandardInput()
{
    return QStringLiteral("the rows of standard input cannot be counted first; give the batch's "
                          "file");
}

QString Errors::shardOfStream(const QString &path)
{
    return QStringLiteral("%1 is no regular file, whose rows could be counted first").arg(path);
}

QString Errors::standardOutputClosed()
{
    return QStringLiteral("standard output is closed; give the table a file with --output");
}

QString Errors::standardInputClosed()
{
    return QStringLiteral("standard input is closed; name the input file after --csv");
}

QString Errors::catalogueMissing()
{
    return QStringLiteral("the English catalogue is missing");
}
