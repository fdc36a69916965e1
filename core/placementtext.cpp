/*
 * Writing gathers words and joins them with single spaces; reading splits the text at white space
 * and walks the words once. Each word is tried as --ring, then --pair-spread, then as a detector,
 * and the first fault ends the walk. The step that finds a fault fills the shared Problem, so
 * callers further up only add what that step could not know. Whether all detectors were given is
 * settled after the walk, as they may come in any order.
 */
#include "core/placementtext.h"

#include "core/numbertext.h"
#include "core/pairweight.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

QString number(double v)
{
    char buffer[NumberText::maxLength + 1];
    const char *end = NumberText::format(v, buffer);
    // The length comes from the end pointer, so the buffer needs no terminating zero.
    return QString::fromLatin1(buffer, end - buffer);
}

NumberText::Parse parse(QStringView text, double &value)
{
    // The view passed on points into these bytes, so they need a name to outlive the call.
    const QByteArray bytes = text.toUtf8();
    return NumberText::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), value);
}

/// The value of "--name value" or "--name=value" at words[i], moving i past it; nothing if the
/// word is not that option.
std::optional<QString> optionValue(const QStringList &words, qsizetype &i, QLatin1String name,
                                   PlacementText::Problem &problem, bool &missing)
{
    // This reference keeps naming the option itself after i has moved on to the value.
    const QString &word = words[i];
    if (word == name) {
        if (i + 1 >= words.size()) {
            problem = {PlacementText::Problem::Kind::ValueMissing, word, {}, {}, {}};
            missing = true;
            return std::nullopt;
        }
        ++i;
        return words[i];
    }
    // The '=' must follow the name directly: "--ring=5" gives "5", "--rings=5" is no match, and
    // "--ring=" gives an empty value rather than nothing.
    if (word.startsWith(name + QLatin1Char('=')))
        return word.mid(name.size() + 1);
    return std::nullopt;
}

bool isProgram(const QString &word)
{
    // The slash keeps a longer name that merely ends in the program's name from matching.
    const QLatin1String name(PlacementText::program);
    return word == name || word.endsWith(QLatin1Char('/') + name);
}

} // namespace

QString PlacementText::write(const Placement &placement, const LightProfile &light,
                             double pairSpread)
{
    QStringList words{QLatin1String(program)};
    // Uniform light and a spread of 0 can be left out because Reading starts with them.
    if (!light.isUniform())
        words << QStringLiteral("--ring") << light.text();
    if (pairSpread != 0)
        words << QStringLiteral("--pair-spread") << number(pairSpread);
    for (int i = 0; i < Placement::Count; ++i) {
        const Detector &d = placement.detectors[i];
        words << QStringLiteral("%1=%2,%3,%4")
                     .arg(QLatin1String(Placement::code(i)), number(d.x), number(d.y),
                          number(d.side));
    }
    return words.join(QLatin1Char(' '));
}

bool PlacementText::readDetector(QStringView value, Detector &detector, Problem &problem)
{
    const QList<QStringView> parts = value.split(QLatin1Char(','));
    if (parts.size() != 2 && parts.size() != 3) {
        problem.kind = Problem::Kind::DetectorFormat;
        return false;
    }
    static const char *const names[] = {"x", "y", "side"};
    // With two parts the loop leaves values[2] alone, so "1,2" becomes x = 1, y = 2 and the
    // default side.
    double values[3] = {0, 0, defaultDetectorSide};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const NumberText::Parse parsed = parse(parts[i], values[i]);
        if (parsed != NumberText::Parse::Ok) {
            problem.kind = parsed == NumberText::Parse::NotFinite ? Problem::Kind::NotFinite
                                                                  : Problem::Kind::NotANumber;
            problem.number = QLatin1String(names[i]);
            problem.text = parts[i].toString();
            return false;
        }
    }
    if (!(values[2] > 0)) {
        problem.kind = Problem::Kind::SideNotPositive;
        return false;
    }
    // Assigned only once everything has passed, so a failed read leaves the caller's detector as
    // it was.
    detector = Detector{values[0], values[1], values[2]};
    return true;
}

std::optional<PlacementText::Reading> PlacementText::read(const QString &text, Problem *problem)
{
    Problem local;
    Problem &p = problem ? *problem : local;
    const auto fail = [&p](Problem::Kind kind, const QString &word) {
        p.kind = kind;
        p.word = word;
        return std::nullopt;
    };

    // A line copied from a terminal or a mail may be wrapped, or carry a shell's line
    // continuations.
    QString joined = text;
    // Must come before the split, or the backslash would survive as a word or as part of one.
    joined.replace(QStringLiteral("\\\n"), QStringLiteral(" "));
    const QStringList words =
        joined.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return fail(Problem::Kind::Empty, QString());

    Reading reading;
    bool given[Placement::Count] = {};
    // The name is skipped only in first place; words is known to hold something here.
    for (qsizetype i = isProgram(words.first()) ? 1 : 0; i < words.size(); ++i) {
        const QString &word = words[i];
        bool missing = false;
        if (const auto ring = optionValue(words, i, QLatin1String("--ring"), p, missing)) {
            const std::optional<LightProfile> light = LightProfile::parse(*ring, &p.light);
            if (!light)
                return fail(Problem::Kind::Light, *ring);
            reading.light = *light;
            continue;
        }
        // optionValue has already filled p, so fail() is not called.
        if (missing)
            return std::nullopt;
        if (const auto spread = optionValue(words, i, QLatin1String("--pair-spread"), p, missing)) {
            double value = 0;
            // The spread is judged only after it parsed.
            if (parse(*spread, value) != NumberText::Parse::Ok || !PairWeight::spreadAllowed(value))
                return fail(Problem::Kind::PairSpread, *spread);
            reading.pairSpread = value;
            continue;
        }
        if (missing)
            return std::nullopt;
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        const int index = equals < 0 ? -1 : Placement::indexOfCode(QStringView(word).left(equals));
        if (index < 0)
            return fail(Problem::Kind::UnknownWord, word);
        // Checked before the value is read, so a repeat neither overwrites the first detector nor
        // is reported for its numbers.
        if (given[index])
            return fail(Problem::Kind::DetectorTwice, word);
        if (!readDetector(QStringView(word).mid(equals + 1), reading.placement.detectors[index],
                          p)) {
            // readDetector sees only the part after '=', so the whole word is added here.
            p.word = word;
            return std::nullopt;
        }
        given[index] = true;
    }
    for (int i = 0; i < Placement::Count; ++i) {
        if (!given[i])
            return fail(Problem::Kind::DetectorMissing, QLatin1String(Placement::code(i)));
    }
    return reading;
}
