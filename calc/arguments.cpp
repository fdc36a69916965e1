#include "calc/arguments.h"

#include "calc/errors.h"
#include "calc/numbertext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {
// More pairs than this for one placement would take hours; the counts stay exact in a double.
constexpr double maxPairs = 1e10;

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

Arguments failure(const QString &argument, const QString &what)
{
    Arguments a;
    a.action = Arguments::Action::Fail;
    a.text = argument.isEmpty() ? what : argument + QStringLiteral(": ") + what;
    return a;
}

/// Reads "x,y" or "x,y,side" into a detector.
bool readDetector(const QString &value, Detector &detector, QString &error)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2 && parts.size() != 3) {
        error = Errors::detectorFormat();
        return false;
    }
    static const char *const names[] = {"x", "y", "side"};
    double values[3] = {0, 0, defaultDetectorSide};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray bytes = parts[i].toUtf8();
        const NumberText::Parse parsed =
            NumberText::parse(std::string_view(bytes.constData(), bytes.size()), values[i]);
        if (parsed != NumberText::Parse::Ok) {
            error = Errors::number(parsed, QLatin1String(names[i]), parts[i]);
            return false;
        }
    }
    if (!(values[2] > 0)) {
        error = Errors::sideNotPositive();
        return false;
    }
    detector = Detector{values[0], values[1], values[2]};
    return true;
}

/// Whether two paths name the same file; "-" and empty stand for a standard stream.
bool sameFile(const QString &a, const QString &b)
{
    const auto stream = [](const QString &path) {
        return path.isEmpty() || path == QLatin1String("-");
    };
    if (stream(a) || stream(b))
        return false;
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
    const QFileInfo fa(a), fb(b);
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

/// Reads "uniform", "annulus[:INNER:OUTER]" or "gauss[:RADIUS:FWHM]".
std::optional<LightProfile> readProfile(const QString &text, QString &error)
{
    LightProfile::ParseError problem;
    const std::optional<LightProfile> light = LightProfile::parse(text, &problem);
    if (!light)
        error = problem.message();
    return light;
}

bool looksLikeDetector(const QString &argument)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return equals == 2 && Placement::indexOfCode(QStringView(argument).left(2)) >= 0;
}
} // namespace

bool Arguments::asksForPlot(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--plot") == 0 || std::strncmp(argv[i], "--plot=", 7) == 0)
            return true;
    }
    return false;
}

Arguments Arguments::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("Read placements as CSV, a header and one placement per row, from FILE "
                       "or standard input, and write one result row per input row."));
    const QCommandLineOption sweep(
        QStringLiteral("sweep"),
        QStringLiteral("Vary one coordinate, code.x or code.y, from FROM to TO in steps of STEP; "
                       "a second --sweep on another coordinate gives a grid."),
        QStringLiteral("code.x=FROM:TO:STEP"));
    const QCommandLineOption plot(
        QStringLiteral("plot"),
        QStringLiteral("Draw the sweep into FILE, an .svg or a .png. Without --output no table "
                       "is written."),
        QStringLiteral("FILE"));
    const QCommandLineOption ylim(
        QStringLiteral("ylim"),
        QStringLiteral("Fix the K axis of a sweep's plot to LO to HI instead of fitting it to "
                       "the values, so that plots compare."),
        QStringLiteral("LO:HI"));
    const QCommandLineOption zlim(
        QStringLiteral("zlim"),
        QStringLiteral("Fix the colour scale of a grid's plot to LO to HI instead of fitting it "
                       "to the values."),
        QStringLiteral("LO:HI"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Write the table as JSON instead of CSV."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the table to FILE; - is standard "
                                                   "output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("Language of the table's messages: en (default) or de."),
        QStringLiteral("LANG"), QStringLiteral("en"));
    const QCommandLineOption keepGoing(
        QStringLiteral("keep-going"),
        QStringLiteral("With --csv, write a bad input row as a row with the verdict bad-row and "
                       "the reason in message, and go on; exit with status 2 at the end."));
    const QCommandLineOption columns(
        QStringLiteral("columns"),
        QStringLiteral("Write only these result columns, in this order, after the placement "
                       "and any extra input columns: %1.")
            .arg(TableWriter::resultColumnNames().join(QStringLiteral(", "))),
        QStringLiteral("LIST"));
    const QCommandLineOption ring(
        QStringLiteral("ring"),
        QStringLiteral("Compute under the light of PROFILE, one of those below, and add the "
                       "column light: the share of the peak light the common region collects "
                       "on average."),
        QStringLiteral("PROFILE"));
    const QCommandLineOption photons(
        QStringLiteral("photons"),
        QStringLiteral("Draw N photon pairs (1 to 1e10) for each placement under the light and "
                       "add the coincidences by bits, n00, n01, n10, n11, with the K they give, "
                       "k_sim, and its standard error, k_sim_se."),
        QStringLiteral("N"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the photon pairs' draws, a whole number (default %1): the same "
                       "seed gives the same counts on any machine, each row drawing from a "
                       "stream of its own. Needs --photons.")
            .arg(Outcome::defaultSeed),
        QStringLiteral("S"));
    parser.addOptions({csv, sweep, plot, ylim, zlim, ring, photons, seed, json, output, columns,
                       keepGoing, lang});
    parser.addPositionalArgument(QStringLiteral("detectors"),
                                 QStringLiteral("at=x,y[,side] ar=… bt=… br=…, or with --csv "
                                                "the input FILE."),
                                 QStringLiteral("[detectors…|FILE]"));

    if (!parser.parse(arguments))
        return failure(QString(), Errors::parser(parser.errorText()));
    // Qt adds --help-all for its own options, which a tool without windows does not take.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Arguments a;
        a.action = Action::Help;
        // Qt names the program by the path it was started with.
        a.text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        const QString started = QCoreApplication::arguments().value(0);
        if (a.text.startsWith(usage + started))
            a.text.replace(usage.size(), started.size(), QStringLiteral("kfaktor-calc"));
        return a;
    }
    if (parser.isSet(version)) {
        Arguments a;
        a.action = Action::Version;
        return a;
    }

    Arguments a;
    a.language = parser.value(lang).toLower();
    if (a.language != QLatin1String("en") && a.language != QLatin1String("de"))
        return failure(QStringLiteral("--lang ") + parser.value(lang), Errors::unknownLanguage());
    if (parser.isSet(json))
        a.format = TableWriter::Format::Json;
    a.keepGoing = parser.isSet(keepGoing);
    for (const QCommandLineOption *option : {&ring, &photons, &seed}) {
        if (parser.values(*option).size() > 1)
            return failure(QStringLiteral("--") + option->names().constFirst(),
                           Errors::givenTwice());
    }
    if (parser.isSet(ring)) {
        const QString text = parser.value(ring);
        QString error;
        const std::optional<LightProfile> light = readProfile(text, error);
        if (!light)
            return failure(QStringLiteral("--ring ") + text, error);
        a.settings.light = *light;
        a.ringGiven = true;
    }
    if (parser.isSet(photons)) {
        const QString text = parser.value(photons);
        QString error;
        double pairs = 0;
        if (!NumberText::read(text, QString(), pairs, error))
            return failure(QStringLiteral("--photons ") + text, error);
        if (!(pairs >= 1 && pairs <= maxPairs && pairs == std::floor(pairs)))
            return failure(QStringLiteral("--photons ") + text, Errors::pairCount());
        a.settings.pairs = std::uint64_t(pairs);
    }
    if (parser.isSet(seed)) {
        const QString text = parser.value(seed);
        if (!parser.isSet(photons))
            return failure(QStringLiteral("--seed"), Errors::seedWithoutPhotons());
        bool ok = false;
        // Digits only: toULongLong() would also take blanks and a sign.
        const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        a.settings.seed = text.toULongLong(&ok);
        if (!digits || !ok)
            return failure(QStringLiteral("--seed ") + text, Errors::seedFormat());
    }
    a.resultColumns = TableWriter::defaultResultColumns(a.ringGiven, a.settings.pairs > 0);
    if (parser.isSet(columns)) {
        const QString list = parser.values(columns).join(QLatin1Char(','));
        a.resultColumns.clear();
        for (const QString &part : list.split(QLatin1Char(','))) {
            const QString name = part.trimmed();
            const int index = TableWriter::indexOfResultColumn(name);
            if (index < 0)
                return failure(QStringLiteral("--columns ") + list,
                               Errors::unknownResultColumn(name, TableWriter::resultColumnNames()));
            if (std::find(a.resultColumns.begin(), a.resultColumns.end(), index)
                != a.resultColumns.end())
                return failure(QStringLiteral("--columns ") + list,
                               Errors::resultColumnTwice(name));
            if (TableWriter::resultColumns()[std::size_t(index)].shown
                    == TableWriter::ResultColumn::Shown::WithPhotons
                && a.settings.pairs == 0)
                return failure(QStringLiteral("--columns ") + list,
                               Errors::photonColumnWithoutPhotons(name));
            a.resultColumns.push_back(index);
        }
    }
    a.outputPath = parser.value(output);
    a.plotPath = parser.value(plot);
    if (parser.values(plot).size() > 1)
        return failure(QStringLiteral("--plot"), Errors::onePlot());
    if (parser.values(output).size() > 1)
        return failure(QStringLiteral("--output"), Errors::oneTable());
    for (const auto &[option, limits] :
         {std::pair(&ylim, &a.yLimits), std::pair(&zlim, &a.zLimits)}) {
        const QString name = QStringLiteral("--") + option->names().constFirst();
        const QStringList values = parser.values(*option);
        if (values.isEmpty())
            continue;
        if (values.size() > 1)
            return failure(name, Errors::givenTwice());
        QString error;
        *limits = ValueRange::parse(values[0], error);
        if (!*limits)
            return failure(name + QLatin1Char(' ') + values[0], error);
        if (!parser.isSet(plot))
            return failure(name, Errors::limitsWithoutPlot());
    }
    if (parser.isSet(plot)) {
        const QString suffix = QFileInfo(a.plotPath).suffix().toLower();
        if (suffix != QLatin1String("svg") && suffix != QLatin1String("png"))
            return failure(QStringLiteral("--plot ") + a.plotPath, Errors::plotSuffix());
        a.writeTable = parser.isSet(output);
    }

    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(csv)) {
        a.mode = Mode::Batch;
        if (parser.isSet(sweep))
            return failure(QStringLiteral("--sweep"), Errors::sweepWithBatch());
        if (parser.isSet(plot))
            return failure(QStringLiteral("--plot"), Errors::plotWithBatch());
        for (const QString &argument : positional) {
            if (looksLikeDetector(argument))
                return failure(argument, Errors::detectorsWithBatch());
        }
        if (positional.size() > 1)
            return failure(positional[1], Errors::oneInput());
        a.inputPath = positional.value(0);
        return a;
    }
    if (a.keepGoing) {
        return failure(QStringLiteral("--keep-going"), Errors::keepGoingWithoutBatch());
    }

    bool given[Placement::Count] = {};
    for (const QString &argument : positional) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const int index =
            equals < 0 ? -1 : Placement::indexOfCode(QStringView(argument).left(equals).trimmed());
        if (index < 0)
            return failure(argument,
                           equals < 0 ? Errors::detectorExpected() : Errors::unknownDetector());
        if (given[index])
            return failure(argument, Errors::detectorTwice(Placement::code(index)));
        QString error;
        if (!readDetector(argument.mid(equals + 1), a.placement.detectors[index], error))
            return failure(argument, error);
        given[index] = true;
    }
    for (int i = 0; i < Placement::Count; ++i) {
        if (!given[i])
            return failure(QLatin1String(Placement::code(i)), Errors::detectorMissing());
    }

    const QStringList sweepRanges = parser.values(sweep);
    if (sweepRanges.size() > 2)
        return failure(QStringLiteral("--sweep ") + sweepRanges[2], Errors::tooManySweeps());
    qint64 placements = 1;
    for (const QString &range : sweepRanges) {
        QString error;
        const std::optional<Sweep> s = Sweep::parse(range, error);
        if (!s)
            return failure(QStringLiteral("--sweep ") + range, error);
        if (!a.sweeps.isEmpty() && a.sweeps[0].detector == s->detector
            && a.sweeps[0].axis == s->axis)
            return failure(QStringLiteral("--sweep ") + range, Errors::sweptTwice(s->coordinate()));
        placements *= s->count;
        if (placements > Sweep::maxSteps)
            return failure(QStringLiteral("--sweep ") + range,
                           Errors::gridTooLarge(placements, Sweep::maxSteps));
        a.sweeps.append(*s);
    }
    if (a.writeTable && parser.isSet(plot) && sameFile(a.outputPath, a.plotPath))
        return failure(QStringLiteral("--output ") + a.outputPath, Errors::tableIsPlot());
    if (!a.sweeps.isEmpty())
        a.mode = Mode::Sweep;
    else if (parser.isSet(plot))
        return failure(QStringLiteral("--plot"), Errors::plotWithoutSweep());
    if (a.yLimits && a.sweeps.size() != 1)
        return failure(QStringLiteral("--ylim"), Errors::yLimitsWithoutSweep());
    if (a.zLimits && a.sweeps.size() != 2)
        return failure(QStringLiteral("--zlim"), Errors::zLimitsWithoutGrid());
    return a;
}
