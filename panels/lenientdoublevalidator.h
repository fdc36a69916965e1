#pragma once

#include <QDoubleValidator>

/// A double validator that takes numbers written for the user's locale or for the C locale, the
/// way the panel shows them, reads a comma as the decimal separator in every locale, and never
/// rewrites what the user typed beyond dropping blanks around it.
class LenientDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    LenientDoubleValidator(double bottom, double top, int decimals, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    /// The value of a text under the user's locale, else under the C locale with a comma read as
    /// the point, else 0.
    static double toDouble(const QString &text);
    /// True when the text holds the user's group separator between a digit and exactly three
    /// more: "1,000" in English may mean a thousand or one. Such text is never acceptable.
    static bool isAmbiguous(const QString &text);

private:
    /// The user's locale as it is now, with group separators refused.
    static QLocale strictUserLocale();
    State validateIn(const QLocale &locale, QString input, int pos) const;
};
