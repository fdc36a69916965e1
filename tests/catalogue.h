#pragma once

#include "core/kfactorcalculation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// What the English catalogue and the description must hold, written down here independently of
// the program, so that the tests hold the program's texts against it.
namespace Catalogue {

struct Message
{
    const char *context;
    const char *source;
    /// Empty where the catalogue gives no text of its own and the German source shows instead.
    const char *english;
};

/// Every message except the description, in the catalogue's stored order.
const QList<Message> &messages();

/// What a German source text shows in English (the source itself where the catalogue gives no
/// text of its own); null when no message has this source. Equal sources translate alike in
/// every context, so the context is not needed.
QString shownInEnglish(const QString &german);

/// Every text the cone view may send to the error box in English.
QStringList englishErrorTexts();

/// The message of a failed check as the catalogue holds it, German or English; empty for Ok.
QString checkMessage(KFactorCalculation::Verdict verdict, bool english);

/// The message of a side's failed no-overlap check under a ring where its detectors overlap but
/// no light falls on the overlap, German or English.
QString unlitOverlapMessage(bool bob, bool english);

/// The message for a detector pushed back across the centre line, German or English.
/// detector: 0 to 3 for at, ar, bt, br.
QString outOfRangeMessage(int detector, bool english);

/// The cone view's description for screen readers: what its keys do.
QString viewKeysDescription(bool english);

/// Why a side panel field refuses its text: the allowed range (from -1000 to 1000, at most four
/// decimals), after the ambiguity of the locale's group separator where that is the reason.
QString refusalReason(bool ambiguous, const QString &groupSeparator, bool english);

struct Paragraph
{
    /// Empty for a paragraph that sets no alignment of its own.
    Qt::Alignment alignment;
    int pointSize;
    int weight;
    const char *german;
    const char *english;
};

/// The 24 paragraphs of the description, empty lines included.
const QList<Paragraph> &description();

QStringList descriptionTexts(bool english);

} // namespace Catalogue
