#include "panels/lenientdoublevalidator.h"

#include <QLocale>

#include <algorithm>

LenientDoubleValidator::LenientDoubleValidator(double bottom, double top, int decimals,
                                               QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{}

// Group separators are refused in both locales: "1,000" must not pass the validator and then
// convert to something else than the user meant.
static QLocale withoutGroupSeparators(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

QLocale LenientDoubleValidator::strictUserLocale()
{
    return withoutGroupSeparators(QLocale());
}

QValidator::State LenientDoubleValidator::validateIn(const QLocale &locale, QString &input,
                                                     int &pos) const
{
    QDoubleValidator helper(bottom(), top(), decimals());
    helper.setNotation(notation());
    helper.setLocale(locale);
    return helper.validate(input, pos);
}

QValidator::State LenientDoubleValidator::validate(QString &input, int &pos) const
{
    // The user's locale is read at every check, so a changed default applies at once.
    const QLocale user = strictUserLocale();
    const State inUser = validateIn(user, input, pos);
    if (inUser == Acceptable || user.language() == QLocale::C)
        return inUser;
    const State inC = validateIn(withoutGroupSeparators(QLocale::c()), input, pos);
    return std::max(inUser, inC);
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
    const double inC = text.toDouble(&ok);
    return ok ? inC : 0.0;
}
