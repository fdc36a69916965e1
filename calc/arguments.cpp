/*
 * Turns the command line of kfaktor-calc into one Arguments value, or into a message saying which
 * argument is wrong and why. Arguments::parse() lets Qt split the line by the rules in Options,
 * answers help and version at once, and hands the rest to readAll(). That runs small reader
 * functions in a fixed order, each taking an option or a closely related group from the parser,
 * checking it and storing it in the shared Arguments. Later readers look at what earlier ones
 * stored, so the order is part of the logic. The first Refusal stops the run of readers, and
 * failure() makes it the text of a fresh Arguments with the action Fail.
 */
#include "calc/arguments.h"

#include "calc/errors.h"
#include "calc/files.h"
#include "calc/numberreading.h"
#include "calc/plot/plotfile.h"
#include "calc/workerpool.h"
#include "core/pairweight.h"
#include "core/placementtext.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {
// Shown in the help through setApplicationDescription(). The defaults quoted here (side 30,
// annulus 185:215, gauss 200:30) are typed by hand, while some option texts below fill theirs in
// with arg(), so a changed default has to be changed here as well.
const char *const description =
    "Computes the K-factor of detector placements: the overlap shares, the joint\n"
    "probabilities P00, P01, P10, P11, K and the verdict, one CSV row per placement.\n"
    "\n"
    "A detector is code=x,y or code=x,y,side with code one of at, ar, bt, br; x and y\n"
    "are its centre, side the side of its square active area (30 when left out).\n"
    "\n"
    "  kfaktor-calc at=-100,0 ar=-100,50 bt=100,0 br=100,-50\n"
    "  kfaktor-calc --csv placements.csv\n"
    "  kfaktor-calc --sweep bt.x=90:110:0.05 at=-100,0 ar=-100,20 bt=100,0 br=100,-20 "
    "--plot k.svg\n"
    "  kfaktor-calc --tolerance 0.5 --target 0.75 at=-100,0 ar=-100,20 bt=100,0 br=100,-20\n"
    "  kfaktor-calc --sweep bt.x=95:105:0.1 --sweep bt.y=-5:5:0.1 --tolerance 0.5 \\\n"
    "      --plot-column k_sd --plot sd.png at=-100,0 ar=-100,20 bt=100,0 br=100,-20\n"
    "\n"
    "Light profiles for --ring, r being the distance from the cone's axis:\n"
    "  uniform       Every point is lit alike, so each region counts with its area.\n"
    "                This is the model without --ring.\n"
    "  annulus[:INNER:OUTER]\n"
    "                Full light for INNER <= r <= OUTER and none elsewhere. Without\n"
    "                numbers it is the ring as drawn, 185:215.\n"
    "  gauss[:RADIUS:FWHM]\n"
    "                Light falling off as a Gaussian of r around RADIUS, FWHM its\n"
    "                full width at half maximum. Without numbers it is 200:30.\n"
    "\n"
    "Exit status: 0 done, 2 bad argument or input row, 1 a file could not be read or\n"
    "written. See kfaktor-calc(1).";

/// Why the arguments are refused: the argument to blame as given (empty when none is), and
/// what is wrong with it.
struct Refusal
{
    // Already in the form the user should see: an option's name, a name with its value, a
    // positional argument, or the bare code of a detector that was not given.
    QString argument;
    QString what;
};

// Starts from a new Arguments, so nothing the readers had stored before the refusal reaches the
// caller. A refusal of --threads 0 reads "--threads 0: " followed by the reason; without an
// argument to blame the reason stands alone.
Arguments failure(const Refusal &refusal)
{
    Arguments a;
    a.action = Arguments::Action::Fail;
    a.text = refusal.argument.isEmpty() ? refusal.what
                                        : refusal.argument + QStringLiteral(": ") + refusal.what;
    return a;
}

/// Reads "x,y" or "x,y,side" into a detector, with kfaktor-calc's messages.
bool readDetector(const QString &value, Detector &detector, QString &error)
{
    // Filled in by PlacementText, which knows what went wrong but not how this tool words it; the
    // switch below does the wording. On success error is left as it was.
    PlacementText::Problem problem;
    if (PlacementText::readDetector(value, detector, problem))
        return true;
    // The string_view handed to problem() below points into this array and does not own the bytes,
    // so the array has to live until that call returns.
    const QByteArray text = problem.text.toUtf8();
    switch (problem.kind) {
    // Both kinds of bad number share one message function and differ in the parse result passed to
    // it, so the kind is tested once more inside the call.
    case PlacementText::Problem::Kind::NotANumber:
    case PlacementText::Problem::Kind::NotFinite:
        error = NumberReading::problem(
            problem.kind == PlacementText::Problem::Kind::NotFinite ? NumberText::Parse::NotFinite
                                                                    : NumberText::Parse::NotANumber,
            problem.number, std::string_view(text.constData(), std::size_t(text.size())));
        break;
    case PlacementText::Problem::Kind::SideNotPositive:
        error = Errors::sideNotPositive();
        break;
    // Any further kind, also one added to PlacementText later, ends up with the general message
    // about the format.
    default:
        error = Errors::detectorFormat();
    }
    return false;
}

/// Reads "uniform", "annulus[:INNER:OUTER]" or "gauss[:RADIUS:FWHM]".
std::optional<LightProfile> readProfile(const QString &text, QString &error)
{
    // Adapts LightProfile's error object to the plain string the readers work with; error is
    // written only when the result is empty.
    LightProfile::ParseError problem;
    const std::optional<LightProfile> light = LightProfile::parse(text, &problem);
    if (!light)
        error = problem.message();
    return light;
}

// Tells a detector from a file name when --csv is given. In "at=-100,0" the sign is at index 2 and
// "at" is a known code, so it counts; a file called "my=data.csv" also has the sign at 2, but its
// first two letters must be a code too. Stricter than readDetectors(), which also trims blanks
// around the code.
bool looksLikeDetector(const QString &argument)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return equals == 2 && Placement::indexOfCode(QStringView(argument).left(2)) >= 0;
}

/// Every option the tool takes, with its help text, on one parser.
struct Options
{
    // Has to stay the first member: members are initialised in the order they are declared, and
    // the next two already call the parser in their initialisers.
    QCommandLineParser parser;
    // addHelpOption() and addVersionOption() register their options as well as returning them,
    // which is why neither is in the constructor's list.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Without a value name an option is a plain switch to Qt, so --csv does not swallow the word
    // after it. The input file arrives as a positional argument and is picked up by readBatch().
    const QCommandLineOption csv{
        QStringLiteral("csv"),
        QStringLiteral("Read placements as CSV, a header and one placement per row, from FILE "
                       "or standard input, and write one result row per input row.")};
    // May be given twice, so its reader fetches the whole list with values() instead of using
    // once().
    const QCommandLineOption sweep{
        QStringLiteral("sweep"),
        QStringLiteral("Vary one coordinate, code.x or code.y, from FROM to TO in steps of STEP; "
                       "a second --sweep on another coordinate gives a grid."),
        QStringLiteral("code.x=FROM:TO:STEP")};
    const QCommandLineOption plot{
        QStringLiteral("plot"),
        QStringLiteral("Draw the sweep into FILE, an .svg, a .pdf or a .png. Without --output no "
                       "table is written."),
        QStringLiteral("FILE")};
    const QCommandLineOption ylim{
        QStringLiteral("ylim"),
        QStringLiteral("Fix the K axis of a sweep's plot to LO to HI instead of fitting it to "
                       "the values, so that plots compare."),
        QStringLiteral("LO:HI")};
    const QCommandLineOption zlim{
        QStringLiteral("zlim"),
        QStringLiteral("Fix the colour scale of a grid's plot to LO to HI instead of fitting it "
                       "to the values."),
        QStringLiteral("LO:HI")};
    const QCommandLineOption json{QStringLiteral("json"),
                                  QStringLiteral("Write the table as JSON instead of CSV.")};
    // The long name comes last because name() takes the last one for messages.
    const QCommandLineOption output{
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the table to FILE; - is standard output."),
        QStringLiteral("FILE")};
    // The last argument is Qt's default value, so value() yields "en" when the option is absent
    // and readLanguage() needs no isSet() test.
    const QCommandLineOption lang{
        QStringLiteral("lang"),
        QStringLiteral("Language of the table's messages: en (default) or de."),
        QStringLiteral("LANG"), QStringLiteral("en")};
    const QCommandLineOption keepGoing{
        QStringLiteral("keep-going"),
        QStringLiteral("With --csv, write a bad input row as a row with the verdict bad-row and "
                       "the reason in message, and go on; exit with status 2 at the end.")};
    // The names come from the column table itself, so a column added there shows up in this text
    // without a change here.
    const QCommandLineOption columns{
        QStringLiteral("columns"),
        QStringLiteral("Write only these result columns, in this order, after the placement "
                       "and any extra input columns: %1.")
            .arg(Columns::resultColumnNames().join(QStringLiteral(", "))),
        QStringLiteral("LIST")};
    const QCommandLineOption ring{
        QStringLiteral("ring"),
        QStringLiteral("Compute under the light of PROFILE, one of those below, and add the "
                       "column light: the share of the peak light the common region collects "
                       "on average."),
        QStringLiteral("PROFILE")};
    const QCommandLineOption photons{
        QStringLiteral("photons"),
        QStringLiteral("Draw N photon pairs (1 to 1e10) for each placement under the light and "
                       "add the coincidences by bits, n00, n01, n10, n11, with the K they give, "
                       "k_sim, its standard error, k_sim_se, its 95 % interval, k_sim_lo to "
                       "k_sim_hi, and the coincidences per emitted pair, yield."),
        QStringLiteral("N")};
    const QCommandLineOption pairSpread{
        QStringLiteral("pair-spread"),
        QStringLiteral("Let each pair's two photons scatter about their ideal opposite points: "
                       "both move by half of a normal offset of SIGMA scene units in x and in y "
                       "(at least 0, default 0, partners exactly opposite). Every placement, "
                       "its K and its photon pairs take it; not with --tolerance or --target."),
        QStringLiteral("SIGMA")};
    const QCommandLineOption seed{
        QStringLiteral("seed"),
        QStringLiteral("Seed of the photon pairs' and the error budget's draws, a whole number "
                       "(default %1): the same seed gives the same figures on any machine, each "
                       "row drawing from streams of its own. Needs --photons, --tolerance or "
                       "--target.")
            .arg(Outcome::defaultSeed),
        QStringLiteral("S")};
    const QCommandLineOption tolerance{
        QStringLiteral("tolerance"),
        QStringLiteral("Add the error budget: each detector's centre coordinates move by normal "
                       "offsets of standard deviation SIGMA, the cone's axis by AXIS (default "
                       "0), in scene units. Adds K's exact slopes dk_at_x … dk_br_y, dk_axis_x, "
                       "dk_axis_y, the linear spread k_sd_linear and, over the draws, k_mean, "
                       "k_sd, the quantiles k_q025, k_q50, k_q975 and the share without K, "
                       "no_answer."),
        QStringLiteral("SIGMA[:AXIS]")};
    const QCommandLineOption draws{
        QStringLiteral("draws"),
        QStringLiteral("Draw M placements (1 to 1e7, default %1) for the error budget and the "
                       "target.")
            .arg(ErrorBudget::defaultDraws),
        QStringLiteral("M")};
    const QCommandLineOption target{
        QStringLiteral("target"),
        QStringLiteral("Add the column tolerance_needed: the largest SIGMA (to 1e-3, up to "
                       "%1) at which a share CONF (default 0.95) of the draws has K >= KMIN; "
                       "the axis keeps --tolerance's proportion, or stays put without it.")
            .arg(ErrorBudget::largestTolerance),
        QStringLiteral("KMIN[:CONF]")};
    const QCommandLineOption plotColumn{
        QStringLiteral("plot-column"),
        QStringLiteral("Colour a grid's plot by this numeric result column instead of k, for "
                       "example k_sd or tolerance_needed."),
        QStringLiteral("NAME")};
    const QCommandLineOption threads{
        QStringLiteral("threads"),
        QStringLiteral("Compute on N threads (default: every core the process may use): rows, "
                       "photon pairs and budget draws. The table is the same for any N."),
        QStringLiteral("N")};
    const QCommandLineOption progress{
        QStringLiteral("progress"),
        QStringLiteral("Show how far the run is on standard error, also when it is no terminal "
                       "or the run is short.")};
    const QCommandLineOption noProgress{
        QStringLiteral("no-progress"),
        QStringLiteral("Show no progress. Without either, a run of more than about a second "
                       "shows a line on a terminal.")};
    const QCommandLineOption shard{
        QStringLiteral("shard"),
        QStringLiteral("Compute only the I-th of N contiguous parts of the rows of a sweep, a "
                       "grid or a --csv file; only part 1 writes the header, so the parts "
                       "joined in order are the whole table."),
        QStringLiteral("I/N")};

    // Registers the options declared above. A new option needs its member and an entry in this
    // list: to the parser an unlisted option is unknown, and a command line that uses it is
    // refused.
    Options()
    {
        parser.setApplicationDescription(QString::fromUtf8(description));
        parser.addOptions({csv,     sweep,      plot,       ylim,      zlim,      plotColumn,
                           ring,    pairSpread, photons,    tolerance, draws,     target,
                           seed,    json,       output,     columns,   keepGoing, lang,
                           threads, progress,   noProgress, shard});
        // Serves the help text only. Qt does not check the number or the form of positional
        // arguments; readBatch() and readDetectors() do that.
        parser.addPositionalArgument(QStringLiteral("detectors"),
                                     QStringLiteral("at=x,y[,side] ar=… bt=… br=…, or with --csv "
                                                    "the input FILE."),
                                     QStringLiteral("[detectors…|FILE]"));
    }

    /// The option as a message names it, by its long name.
    static QString name(const QCommandLineOption &option)
    {
        // For the option with the names "o" and "output" this gives "--output", whichever of the
        // two the user typed.
        return QStringLiteral("--") + option.names().constLast();
    }
    /// The option and its value, as a message names a value that is wrong.
    QString withValue(const QCommandLineOption &option) const
    {
        // value() returns the last value given, or the option's default. For options that go
        // through once() first there is just one, so the message quotes what the user wrote.
        return name(option) + QLatin1Char(' ') + parser.value(option);
    }
    /// A refusal when an option that takes one value is given more than once.
    std::optional<Refusal> once(const QCommandLineOption &option,
                                const QString &what = Errors::givenTwice()) const
    {
        // values() has one entry for each time the option was given, under either of its names, so
        // "-o a --output b" counts as two. An absent option has no more entries than its defaults
        // and passes, which lets readOutput() call this without asking isSet().
        if (parser.values(option).size() > 1)
            return Refusal{name(option), what};
        return std::nullopt;
    }
};

// Each option's reader takes its value into the arguments, or refuses it. Readers run in the
// order of parse(), so a reader may rely on what earlier ones read.
using Reader = std::optional<Refusal> (*)(const Options &o, Arguments &a);

// Lower-cases the value before comparing, so DE is taken as de and the stored language is one of
// the two spellings tested here. There is no once() check: of several --lang the last one counts.
std::optional<Refusal> readLanguage(const Options &o, Arguments &a)
{
    a.language = o.parser.value(o.lang).toLower();
    if (a.language != QLatin1String("en") && a.language != QLatin1String("de"))
        return Refusal{o.withValue(o.lang), Errors::unknownLanguage()};
    return std::nullopt;
}

// Leaves the settings' own light in place when --ring is absent.
std::optional<Refusal> readRing(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.ring))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.ring))
        return twice;
    const QString text = o.parser.value(o.ring);
    QString error;
    const std::optional<LightProfile> light = readProfile(text, error);
    if (!light)
        return Refusal{o.withValue(o.ring), error};
    a.settings.light = *light;
    // Kept apart from the light itself, because asked() has to know that the option was given. By
    // the help text --ring uniform is the same model as no --ring, yet it still asks for the light
    // column.
    a.ringGiven = true;
    return std::nullopt;
}

// The count goes through the same number reader as the other figures and is held as a double until
// its range has been checked.
std::optional<Refusal> readPhotons(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.photons))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.photons))
        return twice;
    QString error;
    double pairs = 0;
    if (!NumberReading::read(o.parser.value(o.photons), QString(), pairs, error))
        return Refusal{o.withValue(o.photons), error};
    if (!Outcome::pairsAllowed(pairs))
        return Refusal{o.withValue(o.photons), Errors::pairCount()};
    // Must follow the pairsAllowed() check: converting a double that the integer type cannot hold
    // is undefined behaviour in C++. asked() later takes a count above 0 as the sign that photon
    // pairs are wanted.
    a.settings.pairs = std::uint64_t(pairs);
    return std::nullopt;
}

// Reads the seed as an integer and never by way of a double, which is exact for whole numbers only
// up to 2^53: 9007199254740993 would turn into 9007199254740992 and name a different seed.
std::optional<Refusal> readSeed(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.seed))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.seed))
        return twice;
    // Asks the parser and not the settings, so this test does not depend on where the reader
    // stands in the order.
    if (!o.parser.isSet(o.photons) && !o.parser.isSet(o.tolerance) && !o.parser.isSet(o.target))
        return Refusal{Options::name(o.seed), Errors::seedWithoutDraws()};
    // The empty text needs its own test because all_of() is true for an empty range. The
    // comparison with 0 and 9 also keeps out digits of other scripts, which QChar::isDigit() would
    // accept.
    const QString text = o.parser.value(o.seed);
    // Digits only: toULongLong() would also take blanks and a sign.
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    a.settings.seed = text.toULongLong(&ok);
    // The two flags catch different mistakes: digits is false for "+5" or " 5", ok is false for a
    // number too large for 64 bits, such as 18446744073709551616. The seed stored above then goes
    // no further, since failure() starts afresh.
    if (!digits || !ok)
        return Refusal{o.withValue(o.seed), Errors::seedFormat()};
    return std::nullopt;
}

/// Needs --tolerance and --target read: the budget does not take the spread.
std::optional<Refusal> readPairSpread(const Options &o, Arguments &a)
{
    // Absent means the settings keep their own spread.
    if (!o.parser.isSet(o.pairSpread))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.pairSpread))
        return twice;
    QString error;
    double sigma = 0;
    if (!NumberReading::read(o.parser.value(o.pairSpread), QString(), sigma, error))
        return Refusal{o.withValue(o.pairSpread), error};
    if (!PairWeight::spreadAllowed(sigma))
        return Refusal{o.withValue(o.pairSpread), Errors::pairSpreadNegative()};
    // Only a spread above 0 clashes with the budget. A script may therefore pass --pair-spread 0
    // along with --tolerance, as 0 is the default and changes nothing.
    if (sigma > 0 && a.settings.wantsBudget())
        return Refusal{o.withValue(o.pairSpread), Errors::pairSpreadWithBudget()};
    a.settings.pairSpread = sigma;
    return std::nullopt;
}

/// Reads "A" or "A:B" into two numbers, b left alone when the text has no colon.
bool readPair(const QString &text, const QString &first, const QString &second, double &a,
              double &b, QString &error, const QString &format)
{
    // split() keeps empty parts and gives at least one, so parts[0] exists even for an empty text.
    // "200" gives one part, "200:30" two, and "1:2:3" three, which is refused with the caller's
    // format message.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2) {
        error = format;
        return false;
    }
    if (!NumberReading::read(parts[0], first, a, error))
        return false;
    // With one part b keeps the value the caller put there, which is how AXIS and CONF get their
    // defaults. "0.5:" does have a second part, an empty one, and that goes to the number reader
    // like any other text. When false comes back, a may already have been changed.
    return parts.size() < 2 || NumberReading::read(parts[1], second, b, error);
}

// Reads into local variables and copies them to the settings only after both checks. "0.5" gives
// sigma 0.5 with the axis at 0; "0.5:0.2" sets both.
std::optional<Refusal> readTolerance(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.tolerance))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.tolerance))
        return twice;
    double sigma = 0, axis = 0;
    QString error;
    if (!readPair(o.parser.value(o.tolerance), QStringLiteral("SIGMA"), QStringLiteral("AXIS"),
                  sigma, axis, error, Errors::toleranceFormat()))
        return Refusal{o.withValue(o.tolerance), error};
    if (!Outcome::toleranceAllowed(sigma, axis))
        return Refusal{o.withValue(o.tolerance), Errors::toleranceNegative()};
    // An optional: having a value at all is what tells asked() and readTarget() that --tolerance
    // was given, whatever the number is.
    a.settings.tolerance = sigma;
    a.settings.axisTolerance = axis;
    return std::nullopt;
}

// Works like readTolerance(), with a presets of its own: the confidence starts at the default, so
// "0.75" sets KMIN alone and "0.75:0.9" replaces both.
std::optional<Refusal> readTarget(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.target))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.target))
        return twice;
    double kMin = 0, confidence = ErrorBudget::defaultConfidence;
    QString error;
    if (!readPair(o.parser.value(o.target), QStringLiteral("KMIN"), QStringLiteral("CONF"), kMin,
                  confidence, error, Errors::targetFormat()))
        return Refusal{o.withValue(o.target), error};
    if (!Outcome::targetAllowed(kMin))
        return Refusal{o.withValue(o.target), Errors::targetRange()};
    if (!Outcome::confidenceAllowed(confidence))
        return Refusal{o.withValue(o.target), Errors::confidenceRange()};
    // Relies on readTolerance() having run. The axis is to keep its proportion to SIGMA, and a
    // pair such as 0:1 has no finite proportion to keep. Without --tolerance there is no pair to
    // test.
    if (a.settings.tolerance
        && !Outcome::targetTakesTolerance(*a.settings.tolerance, a.settings.axisTolerance))
        return Refusal{o.withValue(o.target), Errors::targetWithAxisAlone()};
    a.settings.targetK = kMin;
    a.settings.confidence = confidence;
    return std::nullopt;
}

// Runs after readTolerance() and readTarget(), because wantsBudget() can only answer once their
// settings are in place; before that, a valid --draws would be refused.
std::optional<Refusal> readDraws(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.draws))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.draws))
        return twice;
    if (!a.settings.wantsBudget())
        return Refusal{Options::name(o.draws), Errors::drawsWithoutBudget()};
    QString error;
    double draws = 0;
    if (!NumberReading::read(o.parser.value(o.draws), QString(), draws, error))
        return Refusal{o.withValue(o.draws), error};
    if (!Outcome::drawsAllowed(draws))
        return Refusal{o.withValue(o.draws), Errors::drawCount()};
    // As with the photon pairs, the range check has to come before the cast. The help's upper
    // limit of 1e7 fits an int with room to spare.
    a.settings.draws = int(draws);
    return std::nullopt;
}

/// Which of the options that bring columns of their own the run was given.
Columns::Asked asked(const Arguments &a)
{
    // Fills Columns::Asked by position: ring, photon pairs, tolerance, target. These are plain
    // truth values, so two of them swapped would still compile. The answer is final only after the
    // readers of those four options have run.
    return {a.ringGiven, a.settings.pairs > 0, a.settings.tolerance.has_value(),
            a.settings.targetK.has_value()};
}

/// Why a run so asked does not compute the column's values, or nothing when it does. The
/// light's column has a value under any light.
std::optional<QString> notComputed(const Columns::Asked &asked, const QString &name)
{
    using Shown = Columns::ResultColumn::Shown;
    // The name must be a known column. An unknown one has a negative index, which the cast would
    // turn into a huge position in the table, so both callers test the index first.
    const Shown shown =
        Columns::resultColumns()[std::size_t(Columns::indexOfResultColumn(name))].shown;
    if (shown == Shown::WithRing || asked.computes(shown))
        return std::nullopt;
    // Reached only for a column whose option is absent; each case names the option that is needed.
    switch (shown) {
    case Shown::WithPhotons:
        return Errors::photonColumnWithoutPhotons(name);
    case Shown::WithTolerance:
        return Errors::budgetColumnWithoutTolerance(name);
    case Shown::WithTarget:
        return Errors::targetColumnWithoutTarget(name);
    default:
        return std::nullopt;
    }
}

/// Needs the light and the photon pairs read: they decide the default columns.
std::optional<Refusal> readColumns(const Options &o, Arguments &a)
{
    // Set before the option is looked at, so a run without --columns keeps this list, which
    // depends on the options read so far.
    a.resultColumns = Columns::defaultResultColumns(asked(a));
    if (!o.parser.isSet(o.columns))
        return std::nullopt;
    // Repeating the option adds to the list instead of being refused: "--columns k --columns k_sd"
    // is read like "--columns k,k_sd". Messages quote the joined list.
    const QString list = o.parser.values(o.columns).join(QLatin1Char(','));
    const QString argument = Options::name(o.columns) + QLatin1Char(' ') + list;
    a.resultColumns.clear();
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        const int index = Columns::indexOfResultColumn(name);
        if (index < 0)
            return Refusal{argument,
                           Errors::unknownResultColumn(name, Columns::resultColumnNames())};
        // Compares indices, so blanks around a name do not hide a repetition: "k, k" is refused.
        if (std::find(a.resultColumns.begin(), a.resultColumns.end(), index)
            != a.resultColumns.end())
            return Refusal{argument, Errors::resultColumnTwice(name)};
        // Comes after the index test because notComputed() needs a known name.
        if (const std::optional<QString> why = notComputed(asked(a), name))
            return Refusal{argument, *why};
        // Appending keeps the order the user gave, which is the order promised in the help.
        a.resultColumns.push_back(index);
    }
    return std::nullopt;
}

std::optional<Refusal> readOutput(const Options &o, Arguments &a)
{
    // Empty when --output is absent.
    a.outputPath = o.parser.value(o.output);
    return o.once(o.output, Errors::oneTable());
}

std::optional<Refusal> readPlot(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.plot))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.plot, Errors::onePlot()))
        return twice;
    a.plotPath = o.parser.value(o.plot);
    // The suffix decides the file format, so a name such as k.txt is refused here, before anything
    // is computed.
    if (!PlotFile::formatOf(a.plotPath))
        return Refusal{o.withValue(o.plot), Errors::plotSuffix()};
    // With a plot the table is written only on request: "--plot k.svg" alone draws, "--plot k.svg
    // --output -" draws and also writes the table to standard output. Without --plot this line is
    // not reached and the field keeps its default.
    a.writeTable = o.parser.isSet(o.output);
    return std::nullopt;
}

/// --ylim and --zlim, which fix a plot's scales.
std::optional<Refusal> readLimits(const Options &o, Arguments &a)
{
    // Goes through both options with the same code, pairing each with the field it fills. The
    // pairs hold pointers, so the assignment below reaches the fields in a.
    for (const auto &[option, limits] :
         {std::pair(&o.ylim, &a.yLimits), std::pair(&o.zlim, &a.zLimits)}) {
        if (!o.parser.isSet(*option))
            continue;
        if (std::optional<Refusal> twice = o.once(*option))
            return twice;
        QString error;
        *limits = ValueRange::parse(o.parser.value(*option), error);
        if (!*limits)
            return Refusal{o.withValue(*option), error};
        // Tested after the value, so a malformed range is reported as such even when the plot is
        // missing too. Whether the plot is a curve or a grid is left to readPlotNeeds(), as the
        // sweeps are not read yet.
        if (!o.parser.isSet(o.plot))
            return Refusal{Options::name(*option), Errors::limitsWithoutPlot()};
    }
    return std::nullopt;
}

/// --plot-column; whether the plot is a grid's waits for the sweeps.
std::optional<Refusal> readPlotColumn(const Options &o, Arguments &a)
{
    // Depends on the same earlier readers as readColumns(), since it also asks notComputed(). The
    // column need not be among those chosen with --columns.
    if (!o.parser.isSet(o.plotColumn))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.plotColumn))
        return twice;
    const QString name = o.parser.value(o.plotColumn).trimmed();
    const int index = Columns::indexOfResultColumn(name);
    if (index < 0)
        return Refusal{o.withValue(o.plotColumn),
                       Errors::unknownResultColumn(name, Columns::resultColumnNames())};
    // The colour scale needs numbers, so a column of another kind, such as text, cannot be used.
    if (Columns::resultColumns()[std::size_t(index)].kind != Columns::ResultColumn::Kind::Number)
        return Refusal{o.withValue(o.plotColumn), Errors::plotColumnNotNumber(name)};
    if (const std::optional<QString> why = notComputed(asked(a), name))
        return Refusal{o.withValue(o.plotColumn), *why};
    if (!o.parser.isSet(o.plot))
        return Refusal{Options::name(o.plotColumn), Errors::plotColumnWithoutGrid()};
    a.plotColumn = index;
    return std::nullopt;
}

// Asks the parser for --csv, because the mode is set to Batch only later, in readBatch().
std::optional<Refusal> readKeepGoing(const Options &o, Arguments &a)
{
    a.keepGoing = o.parser.isSet(o.keepGoing);
    if (a.keepGoing && !o.parser.isSet(o.csv))
        return Refusal{Options::name(o.keepGoing), Errors::keepGoingWithoutBatch()};
    return std::nullopt;
}

std::optional<Refusal> readThreads(const Options &o, Arguments &a)
{
    if (!o.parser.isSet(o.threads))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.threads))
        return twice;
    const QString text = o.parser.value(o.threads);
    // At most nine digits, so the largest text is 999999999, below the int limit of 2147483647,
    // and toInt() cannot overflow.
    const bool digits =
        !text.isEmpty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    // Text that is not a plain number becomes 0, which the range test below refuses, so one
    // message covers "abc", "0" and a count that is too large.
    a.threads = digits ? text.toInt() : 0;
    if (a.threads < 1 || a.threads > WorkerPool::maxThreads)
        return Refusal{o.withValue(o.threads), Errors::threadCount(WorkerPool::maxThreads)};
    return std::nullopt;
}

/// --progress and --no-progress: the last one given counts, as a script may add one to a
/// command line that has the other.
std::optional<Refusal> readProgress(const Options &o, Arguments &a)
{
    // optionNames() lists the options in the order they were given, repetitions included, so the
    // loop simply lets a later one overwrite an earlier one: "--progress --no-progress" ends with
    // Off. With neither the default mode stays. It refuses nothing and returns a Refusal only to
    // fit the Reader type.
    const QString on = o.progress.names().constFirst(), off = o.noProgress.names().constFirst();
    for (const QString &name : o.parser.optionNames()) {
        if (name == on)
            a.progress = ProgressLine::Mode::On;
        else if (name == off)
            a.progress = ProgressLine::Mode::Off;
    }
    return std::nullopt;
}

/// Needs the mode and the input read: only rows that can be counted first are split.
std::optional<Refusal> readShard(const Options &o, Arguments &a)
{
    // Called last on both ways through readAll(), once readBatch() or readSweeps() has settled the
    // mode.
    if (!o.parser.isSet(o.shard))
        return std::nullopt;
    if (std::optional<Refusal> twice = o.once(o.shard))
        return twice;
    QString error;
    a.shard = Shard::parse(o.parser.value(o.shard), error);
    if (!a.shard)
        return Refusal{o.withValue(o.shard), error};
    if (a.mode == Arguments::Mode::Single)
        return Refusal{Options::name(o.shard), Errors::shardWithoutRows()};
    // One part computes only its own rows, while a plot shows the whole sweep.
    if (o.parser.isSet(o.plot))
        return Refusal{Options::name(o.shard), Errors::shardWithPlot()};
    // Counting the rows first and then computing them means going through the input twice, which a
    // pipe on standard input does not allow.
    if (a.mode == Arguments::Mode::Batch && Files::isStandardStream(a.inputPath))
        return Refusal{Options::name(o.shard), Errors::shardOfStandardInput()};
    return std::nullopt;
}

/// --csv and its input, the one positional argument of a batch.
std::optional<Refusal> readBatch(const Options &o, Arguments &a)
{
    // Sweeps and plots belong to placements given on the command line, so both are refused here
    // before the positional arguments are looked at.
    a.mode = Arguments::Mode::Batch;
    if (o.parser.isSet(o.sweep))
        return Refusal{Options::name(o.sweep), Errors::sweepWithBatch()};
    if (o.parser.isSet(o.plot))
        return Refusal{Options::name(o.plot), Errors::plotWithBatch()};
    const QStringList positional = o.parser.positionalArguments();
    // Done before the count, so "--csv at=-100,0 ar=-100,50" is told that detectors do not go with
    // --csv, and not merely that there are too many inputs.
    for (const QString &argument : positional) {
        if (looksLikeDetector(argument))
            return Refusal{argument, Errors::detectorsWithBatch()};
    }
    if (positional.size() > 1)
        return Refusal{positional[1], Errors::oneInput()};
    // value(0) gives an empty string when there is no argument, where [0] would be out of range.
    // The help describes that case as reading standard input.
    a.inputPath = positional.value(0);
    return std::nullopt;
}

/// The four detectors, the positional arguments of a placement.
std::optional<Refusal> readDetectors(const Options &o, Arguments &a)
{
    // One flag per detector, by its index, so the arguments may come in any order while repeated
    // and missing ones are still noticed.
    bool given[Placement::Count] = {};
    for (const QString &argument : o.parser.positionalArguments()) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // -1 stands for both a missing sign and an unknown code; the refusal below looks at equals
        // again to tell them apart. "foo" is told that a detector was expected, "xx=1,2" that the
        // code is unknown.
        const int index =
            equals < 0 ? -1 : Placement::indexOfCode(QStringView(argument).left(equals).trimmed());
        if (index < 0)
            return Refusal{argument,
                           equals < 0 ? Errors::detectorExpected() : Errors::unknownDetector()};
        if (given[index])
            return Refusal{argument, Errors::detectorTwice(Placement::code(index))};
        QString error;
        // For "at=-100,0" the sign is at index 2, so the text from index 3 on, "-100,0", is read
        // straight into the placement.
        if (!readDetector(argument.mid(equals + 1), a.placement.detectors[index], error))
            return Refusal{argument, error};
        given[index] = true;
    }
    // Reports the first missing detector in index order, one at a time.
    for (int i = 0; i < Placement::Count; ++i) {
        if (!given[i])
            return Refusal{QLatin1String(Placement::code(i)), Errors::detectorMissing()};
    }
    return std::nullopt;
}

// Without --sweep the loop does nothing and the mode is left alone, so the run computes the one
// placement given.
std::optional<Refusal> readSweeps(const Options &o, Arguments &a)
{
    const QStringList ranges = o.parser.values(o.sweep);
    const QString name = Options::name(o.sweep) + QLatin1Char(' ');
    if (ranges.size() > 2)
        return Refusal{name + ranges[2], Errors::tooManySweeps()};
    // Counts the placements of the whole grid, since the limit holds for the product and not just
    // for each sweep: two sweeps of 101 steps make 10201 placements. It is tested after each
    // factor, so the first sweep must fit by itself too.
    qint64 placements = 1;
    for (const QString &range : ranges) {
        QString error;
        const std::optional<Sweep> s = Sweep::parse(range, error);
        if (!s)
            return Refusal{name + range, error};
        // Comparing with the first sweep is enough, as more than two were refused above. bt.x with
        // bt.y passes, bt.x with bt.x does not.
        if (!a.sweeps.isEmpty() && a.sweeps[0].detector == s->detector
            && a.sweeps[0].axis == s->axis)
            return Refusal{name + range, Errors::sweptTwice(s->coordinate())};
        placements *= s->count;
        if (placements > Sweep::maxSteps)
            return Refusal{name + range, Errors::gridTooLarge(placements, Sweep::maxSteps)};
        a.sweeps.append(*s);
    }
    if (!a.sweeps.isEmpty())
        a.mode = Arguments::Mode::Sweep;
    return std::nullopt;
}

/// What the plot's options need of the rest, once the sweeps are known.
std::optional<Refusal> readPlotNeeds(const Options &o, Arguments &a)
{
    // Not called for a batch, and not needed there: the limits and the plot column insist on
    // --plot, which readBatch() refuses.
    const bool plot = o.parser.isSet(o.plot);
    // Otherwise the table and the plot would be written over each other. Both conditions are
    // needed, because writeTable alone can also hold in a run without a plot.
    if (a.writeTable && plot && Files::sameFile(a.outputPath, a.plotPath))
        return Refusal{Options::name(o.output) + QLatin1Char(' ') + a.outputPath,
                       Errors::tableIsPlot()};
    if (plot && a.mode != Arguments::Mode::Sweep)
        return Refusal{Options::name(o.plot), Errors::plotWithoutSweep()};
    // One sweep is drawn as a curve with a K axis and two as a grid with a colour scale, so each
    // limit goes with exactly one number of sweeps.
    if (a.yLimits && a.sweeps.size() != 1)
        return Refusal{Options::name(o.ylim), Errors::yLimitsWithoutSweep()};
    if (a.zLimits && a.sweeps.size() != 2)
        return Refusal{Options::name(o.zlim), Errors::zLimitsWithoutGrid()};
    if (o.parser.isSet(o.plotColumn) && a.sweeps.size() != 2)
        return Refusal{Options::name(o.plotColumn), Errors::plotColumnWithoutGrid()};
    return std::nullopt;
}

/// Reads the options in turn; the first refusal ends the reading.
std::optional<Refusal> readAll(const Options &o, Arguments &a)
{
    // The order carries dependencies: the tolerance comes before the target, both before the pair
    // spread and the draws, and the ring, photons, tolerance and target before the two readers
    // that ask which columns are computed. A new reader goes after those whose results it uses.
    for (const Reader read :
         {readLanguage, readRing, readPhotons, readTolerance, readTarget, readPairSpread, readDraws,
          readSeed, readColumns, readOutput, readPlot, readLimits, readPlotColumn, readKeepGoing,
          readThreads, readProgress}) {
        if (std::optional<Refusal> refusal = read(o, a))
            return refusal;
    }
    // The two ways part here, because positional arguments mean an input file with --csv and
    // detectors without it.
    if (o.parser.isSet(o.csv)) {
        if (std::optional<Refusal> refusal = readBatch(o, a))
            return refusal;
        return readShard(o, a);
    }
    // readSweeps() has to come before the last two, which look at the number of sweeps and the
    // mode it sets.
    for (const Reader read : {readDetectors, readSweeps, readPlotNeeds, readShard}) {
        if (std::optional<Refusal> refusal = read(o, a))
            return refusal;
    }
    return std::nullopt;
}

// Qt puts the usage line, the description and the options together; only the program's name in the
// first line is changed.
Arguments help(const Options &o)
{
    Arguments a;
    a.action = Arguments::Action::Help;
    // Qt names the program by the path it was started with.
    a.text = o.parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    const QString started = QCoreApplication::arguments().value(0);
    // Turns "Usage: /usr/bin/kfaktor-calc [options]" into "Usage: kfaktor-calc [options]", so the
    // help reads the same wherever the program is started from. If the text begins in another way,
    // say in a translation, it is left as Qt made it.
    if (a.text.startsWith(usage + started))
        a.text.replace(usage.size(), started.size(), QStringLiteral("kfaktor-calc"));
    return a;
}
} // namespace

// Looks at the raw argv without Qt's parser, so it can be asked before an application object
// exists. It checks nothing beyond the presence of the option; parse() does the real reading.
bool Arguments::asksForPlot(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        // After a bare "--" the words are positional arguments, so a later "--plot" is not the
        // option.
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        // Covers "--plot FILE" and "--plot=FILE". The seven characters compared include the equals
        // sign, so "--plot-column" matches neither test.
        if (std::strcmp(argv[i], "--plot") == 0 || std::strncmp(argv[i], "--plot=", 7) == 0)
            return true;
    }
    return false;
}

// Expects the program's name as the first element, as Qt's parser skips it. On success the action
// keeps its default; Fail, Help and Version are set on the other ways out.
Arguments Arguments::parse(const QStringList &arguments)
{
    Options options;
    // Uses parse() and not process(), which would print its own message and end the program. An
    // unknown option or a missing value is thus reported in the same way as a refusal by a reader.
    if (!options.parser.parse(arguments))
        return failure({QString(), Errors::parser(options.parser.errorText())});
    // Qt adds --help-all for its own options, which a tool without windows does not take.
    if (options.parser.isSet(options.help) || options.parser.isSet(QStringLiteral("help-all")))
        return help(options);
    // Help and version are settled before any value is checked, so "--help --threads 0" still
    // shows the help. Help wins when both are given.
    Arguments a;
    if (options.parser.isSet(options.version)) {
        a.action = Action::Version;
        return a;
    }
    a.format = options.parser.isSet(options.json) ? TableFormat::Json : TableFormat::Csv;
    if (const std::optional<Refusal> refusal = readAll(options, a))
        return failure(*refusal);
    return a;
}
