/*
 * Checks the text a table writer produces, in CSV and JSON, for placements and made-up outcomes.
 * No K factor is computed here: the tests build outcomes by hand, pass a function that writes rows
 * to a helper, and read back what reached a temporary file. The helper calls begin before the
 * rows, and end and flush after them, so the tests see whole tables. CSV is split at newlines and
 * commas and addressed by column number, JSON is parsed by Qt and addressed by column name, and
 * one list of names ties the two together.
 */
#include "calc/outcome.h"
#include "calc/outputbuffer.h"
#include "calc/tablewriter.h"
#include "core/placement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <limits>

// Lets Outcome be a column type in a QtTest data table; the macro has to stand outside every
// namespace.
Q_DECLARE_METATYPE(Outcome)

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/// A result whose every field holds a number of its own, so that a column shows which it is.
using Verdict = KFactorCalculation::Verdict;

/// An outcome of the verdict, or of a detector out of range, whose every field holds a number
/// of its own.
Outcome fullOutcome(Verdict verdict, int outOfRange = -1)
{
    Outcome o;
    o.outOfRange = outOfRange;
    // The values go by position, so a number added to or moved within the result shifts the ones
    // after it. The 900s and 0.5s go to fields that have no column. K is 1.25 under each verdict,
    // so whether it appears in the table depends on the verdict and not on its value.
    o.result = {0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 900,  900,  0.5,
                0.5,  0.5,  0.5,  0.21, 0.22, 0.23, 0.24, 1.25, verdict};
    return o;
}

Placement somePlacement()
{
    Placement p;
    // The order is at, ar, bt, br, each with x, y and side, as in the first twelve columns.
    p.detectors = {Detector{-100, 0, 30}, Detector{-100, 20.5, 25}, Detector{100, 0, 30},
                   Detector{100, -20, 40}};
    return p;
}

/// What the writer produces for the rows the function writes.
QByteArray written(TableFormat format, const std::function<void(TableWriter &)> &rows)
{
    std::FILE *file = std::tmpfile();
    {
        // The block makes sure that the writer and then the buffer are gone before the file is
        // read and closed.
        OutputBuffer out(fileno(file));
        TableWriter writer(out, format);
        writer.begin();
        rows(writer);
        writer.end();
        // Bytes still held in the buffer must be in the file before it is read below.
        out.flush();
    }
    // The text was written through the descriptor, whose position the stream shares, so without
    // this reading would start at the end of the text.
    std::rewind(file);
    QByteArray text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, qsizetype(got));
    std::fclose(file);
    return text;
}

// The position is the column number the tests use: 0 to 11 the placement, 12 to 17 the shares, 18
// to 21 the joint probabilities, 22 K, 23 the verdict and 24 the message. A change of the columns
// must be made here and in those numbers.
const QStringList header = {"at_x",  "at_y",    "at_side", "ar_x",   "ar_y",    "ar_side", "bt_x",
                            "bt_y",  "bt_side", "br_x",    "br_y",   "br_side", "uat",     "uar",
                            "uatar", "ubt",     "ubr",     "ubtbr",  "p00",     "p01",     "p10",
                            "p11",   "k",       "verdict", "message"};
} // namespace

class TestTableWriter : public QObject
{
    Q_OBJECT

private slots:
    void numbersByReason_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("filled");
        // s: the six shares, p: the four joint probabilities, k: K.
        QTest::newRow("ok") << fullOutcome(Verdict::Ok) << "ok"
                            << "spk";
        QTest::newRow("areas differ") << fullOutcome(Verdict::AreasDiffer) << "areas-differ"
                                      << "s";
        QTest::newRow("Alice no overlap")
            << fullOutcome(Verdict::AliceNoOverlap) << "alice-no-overlap"
            << "s";
        QTest::newRow("Bob no overlap") << fullOutcome(Verdict::BobNoOverlap) << "bob-no-overlap"
                                        << "s";
        QTest::newRow("Alice scaling") << fullOutcome(Verdict::AliceScaling) << "alice-scaling"
                                       << "s";
        QTest::newRow("Bob scaling") << fullOutcome(Verdict::BobScaling) << "bob-scaling"
                                     << "s";
        QTest::newRow("sum not one") << fullOutcome(Verdict::SumNotOne) << "sum-not-one"
                                     << "sp";
        QTest::newRow("K out of range") << fullOutcome(Verdict::KOutOfRange) << "k-out-of-range"
                                        << "sp";
        // The verdict stays Ok here, so the detector out of range must win over it and leave the
        // results empty.
        QTest::newRow("at out of range")
            << fullOutcome(Verdict::Ok, Placement::At) << "out-of-range"
            << "";
        QTest::newRow("br out of range")
            << fullOutcome(Verdict::Ok, Placement::Br) << "out-of-range"
            << "";
    }

    /// Shares wherever the computation ran, joint probabilities also when only their sum or K
    /// failed, K only when every check passed; the same in CSV and JSON.
    void numbersByReason()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, code);
        QFETCH(QString, filled);
        const Placement placement = somePlacement();
        const auto row = [&](TableWriter &w) { w.writeRow(placement, outcome); };

        const QList<QByteArray> lines = written(TableFormat::Csv, row).split('\n');
        // The header, the row and the empty piece after the last newline.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(QString::fromUtf8(lines[0]).split(QLatin1Char(',')), header);
        const QStringList fields = QString::fromUtf8(lines[1]).split(QLatin1Char(','));
        // Splitting at bare commas works only as long as no message in the data table contains
        // one.
        QCOMPARE(fields.size(), 25);
        QCOMPARE(fields.mid(0, 12), QStringList({"-100", "0", "30", "-100", "20.5", "25", "100",
                                                 "0", "30", "100", "-20", "40"}));
        const QStringList shares = {"0.11", "0.12", "0.13", "0.14", "0.15", "0.16"};
        const QStringList joint = {"0.21", "0.22", "0.23", "0.24"};
        const QStringList none6(6), none4(4);
        QCOMPARE(fields.mid(12, 6), filled.contains('s') ? shares : none6);
        QCOMPARE(fields.mid(18, 4), filled.contains('p') ? joint : none4);
        QCOMPARE(fields[22], filled.contains('k') ? QStringLiteral("1.25") : QString());
        QCOMPARE(fields[23], code);
        QCOMPARE(fields[24], outcome.message());

        const QJsonDocument json = QJsonDocument::fromJson(written(TableFormat::Json, row));
        QVERIFY(json.isArray());
        QCOMPARE(json.array().size(), 1);
        const QJsonObject object = json.array().first().toObject();
        QCOMPARE(object.keys().size(), 25);
        for (int c = 0; c < 23; ++c) {
            // An absent key gives an undefined value, for which isNull() is false, so an empty CSV
            // field needs an explicit null in JSON.
            const QJsonValue value = object.value(header[c]);
            if (fields[c].isEmpty())
                QVERIFY2(value.isNull(), qPrintable(header[c]));
            else
                QCOMPARE(value.toDouble(), fields[c].toDouble());
        }
        QCOMPARE(object.value(QStringLiteral("verdict")).toString(), code);
        QCOMPARE(object.value(QStringLiteral("message")).toString(), outcome.message());
    }

    /// A share of an empty common region is 0/0: no number, not "nan".
    void notANumberIsEmpty()
    {
        // This verdict lets shares and joint probabilities through, so the two empty fields below
        // come from their values alone. JSON has no number for NaN or infinity, hence the null.
        Outcome outcome = fullOutcome(Verdict::SumNotOne);
        outcome.result.uat = notANumber;
        outcome.result.p00 = std::numeric_limits<double>::infinity();
        const Placement placement = somePlacement();
        const auto row = [&](TableWriter &w) { w.writeRow(placement, outcome); };
        const QStringList fields = QString::fromUtf8(written(TableFormat::Csv, row).split('\n')[1])
                                       .split(QLatin1Char(','));
        QCOMPARE(fields[12], QString());
        QCOMPARE(fields[18], QString());
        const QJsonObject object =
            QJsonDocument::fromJson(written(TableFormat::Json, row)).array().first().toObject();
        QVERIFY(object.value(QStringLiteral("uat")).isNull());
        QVERIFY(object.value(QStringLiteral("p00")).isNull());
    }

    /// Many rows, repeated and changing values alike, make one valid JSON array.
    void jsonRowsFormOneArray()
    {
        const auto rows = [](TableWriter &w) {
            Placement p = somePlacement();
            for (int i = 0; i < 1000; ++i) {
                p.detectors[Placement::Bt].x = 90 + (i % 7) * 0.25;
                // The verdict runs from 0 to 7; the detector is -1 for remainders 0 to 4 and 0 to
                // 3 for remainders 5 to 8. As 7, 8 and 9 share no factor, 504 rows go through
                // every combination of x, verdict and detector remainder.
                w.writeRow(p, fullOutcome(static_cast<Verdict>(i % 8), i % 9 < 5 ? -1 : i % 9 - 5));
            }
        };
        QJsonParseError error;
        const QJsonDocument json =
            QJsonDocument::fromJson(written(TableFormat::Json, rows), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.array().size(), 1000);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(json.array()[i].toObject().value(QStringLiteral("bt_x")).toDouble(),
                     90 + (i % 7) * 0.25);
        // Without rows, begin and end alone must still give a valid array.
        const QByteArray empty = written(TableFormat::Json, [](TableWriter &) {});
        QVERIFY(QJsonDocument::fromJson(empty).isArray());
        QVERIFY(QJsonDocument::fromJson(empty).array().isEmpty());
    }

    /// A result equal to an earlier one in the row is written the same, and the rows around
    /// it keep their own numbers.
    void repeatedResults()
    {
        Outcome repeated = fullOutcome(Verdict::Ok);
        // ubt now equals uat (0.11) and p11 equals p00 (0.21), repeats that lie apart in the row,
        // while p01 and p10 repeat side by side with a long fraction.
        repeated.result.ubt = repeated.result.uat;
        repeated.result.p11 = repeated.result.p00;
        repeated.result.p10 = repeated.result.p01 = 1.0 / 3;
        const Placement placement = somePlacement();
        const auto rows = [&](TableWriter &w) {
            w.writeRow(placement, fullOutcome(Verdict::Ok));
            w.writeRow(placement, repeated);
            w.writeRow(placement, fullOutcome(Verdict::Ok));
        };
        const QList<QByteArray> lines = written(TableFormat::Csv, rows).split('\n');
        QCOMPARE(lines.size(), 5);
        const QStringList fields = QString::fromUtf8(lines[2]).split(QLatin1Char(','));
        QCOMPARE(fields.mid(12, 11),
                 QStringList({"0.11", "0.12", "0.13", "0.11", "0.15", "0.16", "0.21",
                              "0.3333333333333333", "0.3333333333333333", "0.21", "1.25"}));
        // The outer rows hold 0.14, 0.22, 0.23 and 0.24 where the middle one differs, so a text
        // kept from the middle row would show here.
        QCOMPARE(lines[3], lines[1]);
    }

    /// Texts already in shortest form are copied as they stand; others are formatted, and a
    /// row without texts has its numbers formatted.
    void canonicalTextsAreCopied()
    {
        const Placement placement = somePlacement();
        // Texts other than the numbers' own, so that only a writer that copies them shows them.
        std::array<std::string_view, 12> texts{};
        // Index 1 is at_y, whose number is 0, and index 4 is ar_y, whose number is 20.5. The ten
        // views left empty make the writer format the number.
        texts[1] = "7";
        texts[4] = "20.25";
        const auto rows = [&](TableWriter &w) {
            w.writeRow(placement, fullOutcome(Verdict::Ok), &texts);
            w.writeRow(placement, fullOutcome(Verdict::Ok));
        };
        const QList<QByteArray> lines = written(TableFormat::Csv, rows).split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(QString::fromUtf8(lines[1]).split(QLatin1Char(',')).mid(0, 6),
                 QStringList({"-100", "7", "30", "-100", "20.25", "25"}));
        // The second row was given no texts, so 0 and 20.5 are back: texts hold for their own row
        // only.
        QCOMPARE(QString::fromUtf8(lines[2]).split(QLatin1Char(',')).mid(0, 6),
                 QStringList({"-100", "0", "30", "-100", "20.5", "25"}));
    }
};

QTEST_APPLESS_MAIN(TestTableWriter)
#include "tst_tablewriter.moc"
