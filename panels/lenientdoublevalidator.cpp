#include "panels/lenientdoublevalidator.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

LenientDoubleValidator::LenientDoubleValidator(double bottom, double top, int decimals,
                                               QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{}

// Group separators are refused in every locale: "1,000" must not pass the validator and then
// convert to something else than the user meant.
// As many decimals as a double can carry, and more.
constexpr int maxDecimals = 400;

static QLocale withoutGroupSeparators(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

// With group separators refused, a comma can only be meant as the decimal separator, whatever
// the locale: "1,5" is 1.5 for a user whose keyboard or habit has the comma there.
static QString withPoint(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

QLocale LenientDoubleValidator::strictUserLocale()
{
    return withoutGroupSeparators(QLocale());
}

QValidator::State LenientDoubleValidator::validateIn(const QLocale &locale, QString input,
                                                     int pos) const
{
    QDoubleValidator helper(bottom(), top(), decimals());
    helper.setNotation(notation());
    helper.setLocale(locale);
    return helper.validate(input, pos);
}

// The user's locale first, then the C locale with a comma read as the point. The helpers work
// on copies: what the user typed stays as typed.
QValidator::State LenientDoubleValidator::validate(QString &input, int &pos) const
{
    // Text copied from a table or a mail often carries blanks around the number.
    const QString trimmed = input.trimmed();
    if (trimmed.size() != input.size()) {
        const int leading = int(input.indexOf(trimmed.isEmpty() ? input : trimmed));
        pos = qBound(0, pos - qMax(0, leading), int(trimmed.size()));
        input = trimmed;
    }

    // The user's locale is read at every check, so a changed default applies at once.
    const State inUser = validateIn(strictUserLocale(), input, pos);
    const State inC = inUser == Acceptable
                          ? Acceptable
                          : validateIn(withoutGroupSeparators(QLocale::c()), withPoint(input), pos);
    State state = std::max(inUser, inC);
    // More decimals than allowed stay in the field, refused like any other text it will not
    // send, rather than the key being swallowed without a word.
    if (state == Invalid && decimals() < maxDecimals) {
        const LenientDoubleValidator anyDecimals(bottom(), top(), maxDecimals);
        if (anyDecimals.validate(input, pos) != Invalid)
            state = Intermediate;
    }
    // Still typable: a fourth digit makes it a plain decimal.
    return state == Acceptable && isAmbiguous(input) ? Intermediate : state;
}

bool LenientDoubleValidator::isAmbiguous(const QString &text)
{
    const QString group = QLocale().groupSeparator();
    if (group.isEmpty())
        return false;
    const QRegularExpression pattern(
        QStringLiteral("\\d%1\\d{3}(?!\\d)").arg(QRegularExpression::escape(group)));
    return pattern.match(text).hasMatch();
}

void LenientDoubleValidator::fixup(QString &) const
{
    // Deliberately empty: what the user typed stays as typed.
}

double LenientDoubleValidator::toDouble(const QString &text)
{
    bool ok = false;
    const double inUser = strictUserLocale().toDouble(text, &ok);
    if (ok)
        return inUser;
    const double inC = withPoint(text).toDouble(&ok);
    return ok ? inC : 0.0;
}
