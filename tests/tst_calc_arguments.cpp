/*
 * Runs the kfaktor-calc program with many argument lists and checks its exit status, its standard
 * output and its error line. The data functions supply the argument lists, accepted() and
 * refused() judge them, and the remaining tests cover files, help and the choice of output. Status
 * 0 means success, 1 a file that cannot be read or written, and 2 arguments that are refused. Most
 * rows start from one valid placement and change a single thing, so that the error can have only
 * one cause.
 */
#include "calcprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A valid placement for which the program gives K = 1; several tests below count on that value.
const QStringList placement = {"at=-100,0", "ar=-100,50", "bt=100,0", "br=100,-50"};

QStringList withPlacement(const QStringList &arguments)
{
    // The detectors go after the options, so an option at the end of the list would take
    // "at=-100,0" as its value.
    return arguments + placement;
}

/// Column index by name in the tool's table.
int column(const char *name)
{
    // Has to match the default table of 25 columns name by name; "k" gives 22 and "message" 24. An
    // unknown name gives -1, which is no valid index into a row. Tables narrowed by --columns have
    // other positions.
    static const QStringList header =
        QStringLiteral("at_x,at_y,at_side,ar_x,ar_y,ar_side,bt_x,bt_y,"
                       "bt_side,br_x,br_y,br_side,uat,uar,uatar,ubt,ubr,"
                       "ubtbr,p00,p01,p10,p11,k,verdict,message")
            .split(QLatin1Char(','));
    return int(header.indexOf(QLatin1String(name)));
}
} // namespace

class TestCalcArguments : public QObject
{
    Q_OBJECT

private:
    // One folder shared by the file tests and deleted with the test object, so the tests use
    // different file names in it.
    QTemporaryDir scratch;

private slots:
    void accepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Rows of data without the header. The expected value in the last column is looked up in
        // the first of them.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");

        QTest::newRow("four detectors") << placement << 1 << "k"
                                        << "1";
        QTest::newRow("any order")
            << QStringList{"br=100,-50", "bt=100,0", "at=-100,0", "ar=-100,50"} << 1 << "k"
            << "1";
        QTest::newRow("side left out is 30") << placement << 1 << "bt_side"
                                             << "30";
        QTest::newRow("any positive side")
            << QStringList{"at=-100,0,12.5", "ar=-100,50", "bt=100,0", "br=100,-50"} << 1
            << "at_side"
            << "12.5";
        // The table shows the parsed number and not the text given, so "-1e2" comes back as
        // "-100".
        QTest::newRow("plus sign and exponent")
            << QStringList{"at=-1e2,+0", "ar=-100,50", "bt=100,0", "br=100,-50"} << 1 << "at_x"
            << "-100";
        // Both ends are included: 99, 99.5, 100, 100.5 and 101 make five rows, and the first holds
        // 99.
        QTest::newRow("sweep") << withPlacement({"--sweep", "bt.x=99:101:0.5"}) << 5 << "bt_x"
                               << "99";
        // A falling range needs a negative step: 1, 0.75, 0.5, 0.25 and 0 are again five rows,
        // this time starting at 1.
        QTest::newRow("sweep written with =")
            << withPlacement({"--sweep=bt.y=1:0:-0.25"}) << 5 << "bt_y"
            << "1";
        // Two sweeps are combined into a grid: three values of x times three of y give nine rows.
        QTest::newRow("grid") << withPlacement(
            {"--sweep", "bt.x=99:101:1", "--sweep", "bt.y=0:1:0.5"})
                              << 9 << "bt_y"
                              << "0";
        // A message has a language, a verdict's code has none.
        const QStringList outOfRange = {"at=-100,0", "ar=-10,50", "bt=100,0", "br=100,-50"};
        QTest::newRow("German") << (outOfRange + QStringList{"--lang", "de"}) << 1 << "message"
                                << "Alice Reflektiert außerhalb des erlaubten Bereiches";
        QTest::newRow("English named") << (outOfRange + QStringList{"--lang=en"}) << 1 << "message"
                                       << "Alice reflected is out of range";
        // A detector on the wrong side is no error: its row says so and has no numbers.
        QTest::newRow("out of range")
            << QStringList{"at=-100,0", "ar=-10,50", "bt=100,0", "br=100,-50"} << 1 << "verdict"
            << "out-of-range";
        QTest::newRow("out of range has no K")
            << QStringList{"at=-100,0", "ar=-10,50", "bt=100,0", "br=100,-50"} << 1 << "k"
            << "";
        // Here bt, centred on the line, is out of range as well, but the message names only ar,
        // which comes before it.
        QTest::newRow("first out of range named")
            << QStringList{"at=-100,0", "ar=-10,50", "bt=0,0", "br=100,-50"} << 1 << "message"
            << "Alice reflected is out of range";
        // Centred at -15 with side 30, the detector ends exactly at 0. The limit itself still
        // counts as inside, so the verdict is "ok".
        QTest::newRow("touching the centre line is inside")
            << QStringList{"at=-15,0", "ar=-100,50", "bt=15,0", "br=100,-50"} << 1 << "verdict"
            << "ok";
    }

    /// Each good form: status 0, nothing on stderr, a header and one row per placement.
    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, rows);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const CalcProcess::Run run = CalcProcess::run(arguments);
        // Checked with the error text as the message, so a failing row shows why the program
        // refused its arguments.
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        const QList<QStringList> table = CalcProcess::csvRows(run.out);
        // One more than the expected rows, for the header line.
        QCOMPARE(table.size(), rows + 1);
        for (const QStringList &row : table)
            QCOMPARE(row.size(), 25);
        QCOMPARE(table[1][column(field.toLatin1().constData())], value);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The message is compared as a prefix, without the program name, so a row may stop as soon
        // as its fault is clear.
        QTest::addColumn<QString>("message");
        // The three other detectors without bt, so that each row can add its own faulty bt, or
        // none.
        const QStringList bt = {"at=-100,0", "ar=-100,50", "br=100,-50"};

        QTest::newRow("not a number")
            << (bt + QStringList{"bt=abc"}) << "bt=abc: expected x,y or x,y,side";
        QTest::newRow("x not a number")
            << (bt + QStringList{"bt=abc,0"}) << "bt=abc,0: x 'abc' is not a number";
        QTest::newRow("four numbers")
            << (bt + QStringList{"bt=1,2,3,4"}) << "bt=1,2,3,4: expected x,y or x,y,side";
        // Fewer than two numbers and more than three get the same message, since the form as a
        // whole is wrong; a single bad number is named by its coordinate instead.
        QTest::newRow("one number")
            << (bt + QStringList{"bt=1"}) << "bt=1: expected x,y or x,y,side";
        QTest::newRow("side 0") << (bt + QStringList{"bt=100,0,0"})
                                << "bt=100,0,0: the side must be greater than 0";
        QTest::newRow("negative side")
            << (bt + QStringList{"bt=100,0,-5"}) << "bt=100,0,-5: the side must be greater than 0";
        QTest::newRow("NaN") << (bt + QStringList{"bt=nan,0"})
                             << "bt=nan,0: x 'nan' is not a finite number";
        // 1e400 is written correctly but exceeds the largest double, about 1.8e308, so it counts
        // as infinite.
        QTest::newRow("infinite") << (bt + QStringList{"bt=100,1e400"})
                                  << "bt=100,1e400: y '1e400' is not a finite number";
        QTest::newRow("missing detector") << bt << "bt: the detector is missing";
        // With several detectors missing, the first one, at, is reported, and the output stays at
        // one line.
        QTest::newRow("nothing at all") << QStringList() << "at: the detector is missing";
        // The second occurrence is the one named, although its values differ from the first; a
        // later value does not replace an earlier one.
        QTest::newRow("given twice")
            << (bt + QStringList{"bt=100,0", "bt=90,0"}) << "bt=90,0: detector bt is given twice";
        QTest::newRow("unknown detector")
            << (bt + QStringList{"bt=100,0", "bx=1,2"}) << "bx=1,2: unknown detector";
        QTest::newRow("no detector") << (bt + QStringList{"bt=100,0", "stray"})
                                     << "stray: expected a detector code=x,y[,side]";
        QTest::newRow("step 0") << withPlacement({"--sweep", "bt.x=90:110:0"})
                                << "--sweep bt.x=90:110:0: the step must not be 0";
        // From 90 to 110 with step -1 the sweep would move away from its end and never finish, so
        // the sign is checked against the direction.
        QTest::newRow("step the wrong way") << withPlacement({"--sweep", "bt.x=90:110:-1"})
                                            << "--sweep bt.x=90:110:-1: a step of -1 never gets "
                                               "from 90 to 110; the step must be positive";
        // One divided by 1e-7 gives 10000000 intervals and therefore 10000001 points, just one
        // above the limit.
        QTest::newRow("more than 10 million steps")
            << withPlacement({"--sweep", "bt.x=0:1:1e-7"})
            << "--sweep bt.x=0:1:1e-7: 10000001 steps, more than 10000000";
        // Each sweep alone has 4001 points and is allowed; the product, 4001 times 4001 =
        // 16008001, is not. The second sweep is named because it completes the grid.
        QTest::newRow("grid of more than 10 million")
            << withPlacement({"--sweep", "bt.x=0:4000:1", "--sweep", "bt.y=0:4000:1"})
            << "--sweep bt.y=0:4000:1: the grid has 16008001 placements";
        QTest::newRow("NaN in a sweep") << withPlacement({"--sweep", "bt.x=nan:1:1"})
                                        << "--sweep bt.x=nan:1:1: from 'nan' is not a finite";
        QTest::newRow("unknown coordinate") << withPlacement({"--sweep", "bt.z=1:2:1"})
                                            << "--sweep bt.z=1:2:1: expected code.x=from:to:step";
        QTest::newRow("two numbers")
            << withPlacement({"--sweep", "bt.x=1:2"}) << "--sweep bt.x=1:2: expected three numbers";
        QTest::newRow("same coordinate twice")
            << withPlacement({"--sweep", "bt.x=1:2:1", "--sweep", "bt.x=3:4:1"})
            << "--sweep bt.x=3:4:1: bt.x is swept twice";
        // Each of the three sweeps is valid and short, so only their number can be the reason for
        // the refusal.
        QTest::newRow("three sweeps") << withPlacement(
            {"--sweep", "bt.x=1:2:1", "--sweep", "bt.y=1:2:1", "--sweep", "at.x=-2:-1:1"})
                                      << "--sweep at.x=-2:-1:1: at most two sweeps";
        QTest::newRow("plot of another type")
            << withPlacement({"--sweep", "bt.x=1:2:1", "--plot", "k.gif"})
            << "--plot k.gif: the file name must end in .svg, .pdf or .png";
        QTest::newRow("plot without sweep")
            << withPlacement({"--plot", "k.svg"}) << "--plot: draws a sweep; give --sweep too";
        // No placement is given here, because detectors beside --csv are a fault of their own,
        // which the next row covers.
        QTest::newRow("batch and sweep") << QStringList{"--csv", "--sweep", "bt.x=1:2:1"}
                                         << "--sweep: sweeps a placement given by arguments";
        QTest::newRow("batch and detectors")
            << withPlacement({"--csv"}) << "at=-100,0: with --csv the detectors come from";
        QTest::newRow("unknown language")
            << withPlacement({"--lang", "fr"}) << "--lang fr: the languages are en and de";
        QTest::newRow("unknown option") << withPlacement({"--frobnicate"})
                                        << "Unknown option 'frobnicate'; see kfaktor-calc --help";
        // The value is far too small for a double and would round to 0. It is refused rather than
        // swept from a start nobody asked for, even with an exponent as long as this one.
        QTest::newRow("exponent beyond every double")
            << withPlacement({"--sweep", "bt.x=1e-2147483648:1:0.5"})
            << "--sweep bt.x=1e-2147483648:1:0.5: from '1e-2147483648' lies beyond the range of "
               "numbers";
        // The same rule for the other end: 1e-99999 would turn into 0 and leave a sweep of a
        // single point.
        QTest::newRow("tiny bound with a long exponent")
            << withPlacement({"--sweep", "bt.x=0:1e-99999:1"})
            << "--sweep bt.x=0:1e-99999:1: to '1e-99999' lies beyond";
        // The full list of result columns is part of the expected text, so a column that is added,
        // renamed or moved has to be changed here too. The valid "k" in front shows that only the
        // wrong name is reported.
        QTest::newRow("unknown result column")
            << withPlacement({"--columns", "k,kk"})
            << "--columns k,kk: unknown column 'kk'; the result columns are uat, uar, uatar, ubt, "
               "ubr, ubtbr, p00, p01, p10, p11, k, light, n00, n01, n10, n11, k_sim, k_sim_se, "
               "k_sim_lo, k_sim_hi, yield, dk_at_x, dk_at_y, dk_ar_x, dk_ar_y, dk_bt_x, dk_bt_y, "
               "dk_br_x, dk_br_y, "
               "dk_axis_x, dk_axis_y, k_sd_linear, k_mean, k_sd, k_q025, k_q50, k_q975, "
               "no_answer, tolerance_needed, verdict, message";
        // The valid p00 between the two shows that a repetition is found even when the names are
        // not neighbours.
        QTest::newRow("result column twice") << withPlacement({"--columns", "k,p00,k"})
                                             << "--columns k,p00,k: column k is named twice";
        QTest::newRow("keep going without a batch")
            << withPlacement({"--keep-going"})
            << "--keep-going: goes on past bad rows of --csv input; give --csv too";
        QTest::newRow("unknown profile")
            << withPlacement({"--ring", "ring"})
            << "--ring ring: unknown profile 'ring'; the profiles are uniform, "
               "annulus[:INNER:OUTER] and gauss[:RADIUS:FWHM]";
        // Profile names are case-sensitive; "Gauss" is not taken for "gauss".
        QTest::newRow("profile in capitals")
            << withPlacement({"--ring", "Gauss"}) << "--ring Gauss: unknown profile 'Gauss'";
        // The equals sign passes an empty value, which is different from a missing one. The value
        // is quoted as given, hence the blank before the colon.
        QTest::newRow("empty profile") << withPlacement({"--ring="}) << "--ring : unknown profile";
        QTest::newRow("INNER above OUTER") << withPlacement({"--ring", "annulus:215:185"})
                                           << "--ring annulus:215:185: INNER must be less than "
                                              "OUTER";
        // Equal radii would leave a ring without width, so INNER has to be strictly smaller.
        QTest::newRow("INNER equal to OUTER")
            << withPlacement({"--ring", "annulus:200:200"})
            << "--ring annulus:200:200: INNER must be less than OUTER";
        QTest::newRow("negative INNER") << withPlacement({"--ring", "annulus:-5:10"})
                                        << "--ring annulus:-5:10: INNER must not be negative";
        // A width of 0 is refused just like a negative one, unlike INNER and RADIUS, whose
        // messages rule out only negative values.
        QTest::newRow("FWHM 0") << withPlacement({"--ring", "gauss:200:0"})
                                << "--ring gauss:200:0: FWHM must be greater than 0";
        QTest::newRow("negative FWHM") << withPlacement({"--ring", "gauss:200:-30"})
                                       << "--ring gauss:200:-30: FWHM must be greater than 0";
        QTest::newRow("negative RADIUS") << withPlacement({"--ring", "gauss:-1:30"})
                                         << "--ring gauss:-1:30: RADIUS must not be negative";
        QTest::newRow("RADIUS not a number") << withPlacement({"--ring", "gauss:abc:30"})
                                             << "--ring gauss:abc:30: RADIUS 'abc' is not a number";
        QTest::newRow("OUTER infinite") << withPlacement({"--ring", "annulus:185:inf"})
                                        << "--ring annulus:185:inf: OUTER 'inf' is not a finite "
                                           "number";
        // The numbers of a profile come as a pair or not at all; a lone one is not completed with
        // a default.
        QTest::newRow("one number") << withPlacement({"--ring", "annulus:185"})
                                    << "--ring annulus:185: expected annulus or "
                                       "annulus:INNER:OUTER";
        QTest::newRow("three numbers") << withPlacement({"--ring", "gauss:200:30:1"})
                                       << "--ring gauss:200:30:1: expected gauss or "
                                          "gauss:RADIUS:FWHM";
        QTest::newRow("uniform with numbers") << withPlacement({"--ring", "uniform:1:2"})
                                              << "--ring uniform:1:2: uniform takes no numbers";
        // Both profiles are valid on their own. Neither the first nor the last one wins; the
        // repetition itself is the fault.
        QTest::newRow("two profiles") << withPlacement({"--ring", "gauss", "--ring", "annulus"})
                                      << "--ring: given more than once";
        const QString pairs = "the number of photon pairs must be a whole number from 1 to 1e10";
        QTest::newRow("no pairs") << withPlacement({"--photons", "0"}) << "--photons 0: " + pairs;
        QTest::newRow("negative pairs")
            << withPlacement({"--photons", "-5"}) << "--photons -5: " + pairs;
        // One pair more than 1e10, written out in full so that the value lies exactly one above
        // the limit.
        QTest::newRow("more than 1e10 pairs")
            << withPlacement({"--photons", "10000000001"}) << "--photons 10000000001: " + pairs;
        QTest::newRow("half a pair")
            << withPlacement({"--photons", "2.5"}) << "--photons 2.5: " + pairs;
        // A value that is no number gets its own message; numbers outside the range, or with a
        // fraction, share the text in pairs.
        QTest::newRow("pairs not a number")
            << withPlacement({"--photons", "many"}) << "--photons many: 'many' is not a number";
        // A seed has an effect only where something is drawn at random, so without such an option
        // it is refused instead of being ignored.
        QTest::newRow("seed without draws")
            << withPlacement({"--seed", "5"})
            << "--seed: seeds the photon pairs' and the error budget's draws; give --photons, "
               "--tolerance or --target too";

        // The pair spread.
        QTest::newRow("negative pair spread") << withPlacement({"--pair-spread", "-1"})
                                              << "--pair-spread -1: the pair spread must be a "
                                                 "number of at least 0";
        QTest::newRow("pair spread not a number") << withPlacement({"--pair-spread", "wide"})
                                                  << "--pair-spread wide: 'wide' is not a number";
        QTest::newRow("pair spread not finite")
            << withPlacement({"--pair-spread", "1e999"})
            << "--pair-spread 1e999: '1e999' is not a finite number";
        QTest::newRow("pair spread twice")
            << withPlacement({"--pair-spread", "1", "--pair-spread", "2"})
            << "--pair-spread: given more than once";
        const QString withBudget = "the error budget does not take a pair spread; leave out "
                                   "--tolerance and --target, or the spread";
        // This row and the next one give the two options in opposite order; both times the pair
        // spread is the argument named.
        QTest::newRow("pair spread with a tolerance")
            << withPlacement({"--tolerance", "0.5", "--pair-spread", "2"})
            << "--pair-spread 2: " + withBudget;
        QTest::newRow("pair spread with a target")
            << withPlacement({"--pair-spread", "2", "--target", "0.5"})
            << "--pair-spread 2: " + withBudget;

        // The error budget and the target.
        const QString negative = "a tolerance must be a number of at least 0";
        QTest::newRow("negative tolerance")
            << withPlacement({"--tolerance", "-0.5"}) << "--tolerance -0.5: " + negative;
        // The first number is valid here, so this shows that the part after the colon is checked
        // by the same rule.
        QTest::newRow("negative axis tolerance")
            << withPlacement({"--tolerance", "0.5:-1"}) << "--tolerance 0.5:-1: " + negative;
        QTest::newRow("tolerance not a number") << withPlacement({"--tolerance", "half"})
                                                << "--tolerance half: SIGMA 'half' is not a number";
        QTest::newRow("axis tolerance not a number")
            << withPlacement({"--tolerance", "0.5:x"})
            << "--tolerance 0.5:x: AXIS 'x' is not a number";
        QTest::newRow("tolerance not finite")
            << withPlacement({"--tolerance", "inf"})
            << "--tolerance inf: SIGMA 'inf' is not a finite number";
        QTest::newRow("three tolerances") << withPlacement({"--tolerance", "1:2:3"})
                                          << "--tolerance 1:2:3: expected SIGMA or SIGMA:AXIS";
        QTest::newRow("tolerance twice") << withPlacement({"--tolerance", "1", "--tolerance", "2"})
                                         << "--tolerance: given more than once";
        const QString draws = "the number of draws must be a whole number from 1 to 1e7";
        QTest::newRow("no draws") << withPlacement({"--tolerance", "1", "--draws", "0"})
                                  << "--draws 0: " + draws;
        // 1.5e7 stands for 15000000, which is a whole number but above the limit of 10000000.
        QTest::newRow("more than 1e7 draws")
            << withPlacement({"--tolerance", "1", "--draws", "1.5e7"}) << "--draws 1.5e7: " + draws;
        QTest::newRow("half a draw")
            << withPlacement({"--target", "0.5", "--draws", "10.5"}) << "--draws 10.5: " + draws;
        QTest::newRow("draws not a number")
            << withPlacement({"--tolerance", "1", "--draws", "lots"})
            << "--draws lots: 'lots' is not a number";
        QTest::newRow("draws without a budget")
            << withPlacement({"--draws", "100"})
            << "--draws: sets the error budget's draws; give --tolerance or --target too";
        const QString kMin = "KMIN must be a number from -1 to 1";
        QTest::newRow("target above 1")
            << withPlacement({"--target", "1.01"}) << "--target 1.01: " + kMin;
        // The confidence of 0.9 is valid, so the message has to be about KMIN, which must not lie
        // below -1.
        QTest::newRow("target below -1")
            << withPlacement({"--target", "-2:0.9"}) << "--target -2:0.9: " + kMin;
        QTest::newRow("target not a number")
            << withPlacement({"--target", "high"}) << "--target high: KMIN 'high' is not a number";
        const QString confidence = "CONF must be a number between 0 and 1, both excluded";
        // Both limits are excluded, so 1 is refused here and 0 in the next row.
        QTest::newRow("confidence 1")
            << withPlacement({"--target", "0.7:1"}) << "--target 0.7:1: " + confidence;
        QTest::newRow("confidence 0")
            << withPlacement({"--target", "0.7:0"}) << "--target 0.7:0: " + confidence;
        QTest::newRow("confidence not a number")
            << withPlacement({"--target", "0.7:sure"})
            << "--target 0.7:sure: CONF 'sure' is not a number";
        // The axis tolerance is tied to SIGMA by a fixed ratio while the target is worked out.
        // With "0:1" there is no such ratio, as it would mean dividing by 0.
        QTest::newRow("target with the axis alone")
            << withPlacement({"--tolerance", "0:1", "--target", "0.7"})
            << "--target 0.7: the axis keeps --tolerance's proportion to SIGMA, which is 0; give "
               "SIGMA above 0";
        QTest::newRow("budget column without tolerance")
            << withPlacement({"--columns", "k,k_sd"})
            << "--columns k,k_sd: column k_sd comes from the error budget; give --tolerance too";
        // A tolerance is given, so the error budget exists; this column still needs a target, and
        // its message differs from the one in the row above.
        QTest::newRow("target column without target")
            << withPlacement({"--tolerance", "1", "--columns", "tolerance_needed"})
            << "--columns tolerance_needed: column tolerance_needed needs a target; give "
               "--target too";
        // A complete and valid grid plot of nine placements, so that only the plot column added by
        // each row can be at fault.
        const QStringList grid = {"--sweep",     "bt.x=99:101:1", "--sweep",
                                  "bt.y=-1:1:1", "--plot",        "grid.svg"};
        QTest::newRow("plot column unknown")
            << withPlacement(grid + QStringList{"--plot-column", "kk"})
            << "--plot-column kk: unknown column 'kk'";
        // The column exists but holds a word such as "ok", which cannot be placed on a colour
        // scale.
        QTest::newRow("plot column no number")
            << withPlacement(grid + QStringList{"--plot-column", "verdict"})
            << "--plot-column verdict: column verdict holds no number to colour by";
        QTest::newRow("plot column not computed")
            << withPlacement(grid + QStringList{"--plot-column", "k_sd"})
            << "--plot-column k_sd: column k_sd comes from the error budget; give --tolerance too";
        // With a single sweep the plot has no area to colour, so the option is refused even though
        // p00 is a valid column.
        QTest::newRow("plot column of a sweep")
            << withPlacement(
                   {"--sweep", "bt.x=99:101:1", "--plot", "k.svg", "--plot-column", "p00"})
            << "--plot-column: colours a grid's plot; give two --sweep and --plot";
        // The counterpart of the row above: the grid is there but the plot is missing. One message
        // covers both and names everything that is needed.
        QTest::newRow("plot column without a plot")
            << withPlacement(
                   {"--sweep", "bt.x=99:101:1", "--sweep", "bt.y=-1:1:1", "--plot-column", "p00"})
            << "--plot-column: colours a grid's plot; give two --sweep and --plot";
        const QString seed = "the seed must be a whole number from 0 to 18446744073709551615";
        QTest::newRow("negative seed")
            << withPlacement({"--photons", "10", "--seed", "-1"}) << "--seed -1: " + seed;
        // The limit named in the message is 2 to the power of 64, less 1. This value is one
        // higher, and it must not wrap round to 0.
        QTest::newRow("seed beyond 64 bits")
            << withPlacement({"--photons", "10", "--seed", "18446744073709551616"})
            << "--seed 18446744073709551616: " + seed;
        // 1e3 equals 1000 and lies within the range, but a seed is not accepted in this notation.
        QTest::newRow("seed with an exponent")
            << withPlacement({"--photons", "10", "--seed", "1e3"}) << "--seed 1e3: " + seed;
        QTest::newRow("counts without photons")
            << withPlacement({"--columns", "k,k_sim"})
            << "--columns k,k_sim: column k_sim counts photon pairs; give --photons too";
        // The argument contains a real line break, while the expected message shows a backslash
        // and an "n". Printed raw, it would split the error over two lines and break the rule that
        // refused() checks.
        QTest::newRow("line break in an argument")
            << (bt + QStringList{"bt=100\n,0"}) << "bt=100\\n,0: x '100\\n' is not a number";
        // The option has to come last to be without a value, so this row cannot use
        // withPlacement().
        QTest::newRow("option without its value")
            << (placement + QStringList{"--sweep"}) << "Missing value after '--sweep'";
    }

    /// Each kind of bad input: status 2, one line on stderr naming the argument and the fault,
    /// nothing on stdout.
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CalcProcess::Run run = CalcProcess::run(arguments);
        QCOMPARE(run.exitCode, 2);
        // Output must stay empty, so that a program reading the table does not receive part of one
        // before the error.
        QCOMPARE(run.out, QByteArray());
        const QStringList lines = run.errorLines();
        // Checked before lines[0] is read, so an empty error output ends the test here instead of
        // indexing into an empty list.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("kfaktor-calc: ") + message),
                 qPrintable(lines[0]));
    }

    void unwritableFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        // The folder is never created, so opening the file for writing fails whatever rights the
        // user has.
        const QString missing = scratch.filePath(QStringLiteral("no such folder/k.svg"));
        const QString missingTable = scratch.filePath(QStringLiteral("no such folder/k.csv"));
        const QString missingInput = scratch.filePath(QStringLiteral("absent.csv"));
        QTest::newRow("plot") << withPlacement({"--sweep", "bt.x=99:101:1", "--plot", missing})
                              << missing;
        QTest::newRow("table") << withPlacement({"--output", missingTable}) << missingTable;
        // With --csv the detectors come from the file, so no placement is added; the missing file
        // is then the only fault.
        QTest::newRow("input") << QStringList{"--csv", missingInput} << missingInput;
    }

    /// A file that cannot be written or read: status 1 and its path in the one line on stderr;
    /// the plot's or table's failure is known before anything is written.
    void unwritableFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        QVERIFY(scratch.isValid());
        const CalcProcess::Run run = CalcProcess::run(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        const QStringList lines = run.errorLines();
        QCOMPARE(lines.size(), 1);
        // The colon right after the path marks its end; the reason that follows is not compared.
        QVERIFY2(lines[0].startsWith(QStringLiteral("kfaktor-calc: ") + path + QLatin1Char(':')),
                 qPrintable(lines[0]));
    }

    /// A table written over its own input would empty the input before a row is read; a table
    /// and a plot in one file would leave only one of them. Both are refused, the input kept.
    void oneFileForTwoPurposes()
    {
        QVERIFY(scratch.isValid());
        const QString input = scratch.filePath(QStringLiteral("placements.csv"));
        const QByteArray placements = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n"
                                      "-100,0,-100,50,100,0,100,-50\n";
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(placements);
        // Closed before the program starts, so that the content is on disk when the other process
        // reads it.
        file.close();
        // The extra "/./" names the same file with a different text, so comparing the two paths as
        // plain strings would not notice the clash.
        const QString sameInput = scratch.path() + QStringLiteral("/./placements.csv");
        const CalcProcess::Run batch = CalcProcess::run({"--csv", input, "-o", sameInput});
        QCOMPARE(batch.exitCode, 2);
        QCOMPARE(batch.errorLines(),
                 QStringList(QStringLiteral("kfaktor-calc: --output %1: is the input file; write "
                                            "the table elsewhere")
                                 .arg(sameInput)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reading the bytes back shows that the refusal came before the output was opened, since
        // opening it for writing would have emptied the file.
        QCOMPARE(file.readAll(), placements);

        const QString plot = scratch.filePath(QStringLiteral("both.png"));
        // Neither option is wrong alone: the sweep is valid and the file can be written. Only the
        // shared path leads to status 2.
        const CalcProcess::Run sweep = CalcProcess::run(
            withPlacement({"--sweep", "bt.x=99:101:1", "--plot", plot, "--output", plot}));
        QCOMPARE(sweep.exitCode, 2);
        QCOMPARE(sweep.errorLines(),
                 QStringList(QStringLiteral("kfaktor-calc: --output %1: is the plot's file too; "
                                            "give each its own")
                                 .arg(plot)));
    }

    void helpAndVersion()
    {
        // The short, long and "all" forms must give the same information, so each is checked
        // against the full list.
        for (const char *option : {"--help", "-h", "--help-all"}) {
            const CalcProcess::Run help = CalcProcess::run({option});
            QCOMPARE(help.exitCode, 0);
            // The program's name, not the path it was started by.
            QVERIFY2(help.out.startsWith("Usage: kfaktor-calc [options]"), help.out.constData());
            // Looks for the option names and value forms, not the full wording, so the
            // descriptions can be rewritten without touching this test.
            for (const char *text :
                 {"--sweep", "--csv", "--plot", "--json", "--lang", "--output", "--keep-going",
                  "--columns", "--ring", "--photons", "--seed", "--tolerance <SIGMA[:AXIS]>",
                  "--draws", "--target <KMIN[:CONF]>", "--plot-column", "annulus[:INNER:OUTER]",
                  "gauss[:RADIUS:FWHM]", "at=x,y[,side]", "a .pdf"})
                QVERIFY2(help.out.contains(text), text);
        }
        const CalcProcess::Run version = CalcProcess::run({"--version"});
        QCOMPARE(version.exitCode, 0);
        // Expects exactly one line with three numeric parts, without tying the test to a certain
        // version.
        QVERIFY2(QRegularExpression(QStringLiteral("^kfaktor-calc \\d+\\.\\d+\\.\\d+\\n$"))
                     .match(QString::fromUtf8(version.out))
                     .hasMatch(),
                 version.out.constData());
    }

    /// --output sends the table to a file; with --plot the table goes only where --output says.
    void outputGoesWhereAsked()
    {
        QVERIFY(scratch.isValid());
        const QString table = scratch.filePath(QStringLiteral("table.json"));
        const CalcProcess::Run toFile =
            CalcProcess::run(withPlacement({"--json", "--output", table}));
        QCOMPARE(toFile.exitCode, 0);
        // With the table in a file, standard output has to stay empty; the table must not be
        // written twice.
        QCOMPARE(toFile.out, QByteArray());
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
        QCOMPARE(rows.size(), 1);
        // The value is read from the JSON as a number; a K written as a string would give 0 here
        // and fail.
        QCOMPARE(rows[0].toObject().value(QStringLiteral("k")).toDouble(), 1.0);

        const QString plot = scratch.filePath(QStringLiteral("k.svg"));
        const QStringList sweep = withPlacement({"--sweep", "bt.x=99:101:1", "--plot", plot});
        const CalcProcess::Run plotOnly = CalcProcess::run(sweep);
        QCOMPARE(plotOnly.exitCode, 0);
        // Asking for a plot alone suppresses the table that a sweep would otherwise print.
        QCOMPARE(plotOnly.out, QByteArray());
        // The name "-" stands for standard output and brings the table back beside the plot.
        const CalcProcess::Run plotAndTable = CalcProcess::run(sweep + QStringList{"-o", "-"});
        QCOMPARE(plotAndTable.exitCode, 0);
        // The header and the three placements at 99, 100 and 101.
        QCOMPARE(CalcProcess::csvRows(plotAndTable.out).size(), 4);
    }
};

// The work happens in the separate program, so this test runs with a core application and needs no
// display.
QTEST_GUILESS_MAIN(TestCalcArguments)
#include "tst_calc_arguments.moc"
