/*
 * Holds the expected German and English texts as fixed tables and builds from them the messages a
 * test can compare with the program's. shown() looks an entry of messages() up by context and
 * German source, and the functions for checks, ranges, keys and refusals call it and fill in
 * placeholders where there are some. shownInEnglish() searches by source alone, and
 * englishErrorTexts() walks the whole table. The description is a second table, independent of the
 * first. Both tables are built on first use and constant afterwards, so the functions can be
 * called in any order.
 */
#include "catalogue.h"

namespace Catalogue {

// Context and source together are the key that shown() compares byte for byte, so a source changed
// here has to change in the functions below that name it, or their lookup ends in qFatal(). A
// source may stand under several contexts, as "Form" does under ergebnis and legende; its English
// must then be the same, since shownInEnglish() takes the first one it meets.
const QList<Message> &messages()
{
    // Local and static, so the list is built at the first call and the returned reference stays
    // valid until the program ends. Entries hold pointers to string literals and own nothing.
    // Spaces at the end of a text are part of it; nothing here trims them.
    static const QList<Message> table = {
        {"Beschreibung", "Beschreibung", "Description"},
        {"Beschreibung", "Schließen", "Close"},
        {"CustomLightDialog", "Eigenes Licht", "Custom light"},
        {"CustomLightDialog", "&Profil", "&Profile"},
        {"CustomLightDialog", "Ring mit harten Kanten", "Ring with hard edges"},
        {"CustomLightDialog", "Gaußscher Ring", "Gaussian ring"},
        {"CustomLightDialog", "Innenradius (INNER)", "Inner radius (INNER)"},
        {"CustomLightDialog", "Außenradius (OUTER)", "Outer radius (OUTER)"},
        {"CustomLightDialog", "Radius (RADIUS)", "Radius (RADIUS)"},
        {"CustomLightDialog", "Halbwertsbreite (FWHM)", "Full width at half maximum (FWHM)"},
        {"Kegel", "Alice Reflektiert", "Alice reflected"},
        {"Kegel", "Alice Transmittiert", "Alice transmitted"},
        {"Kegel", "Bob Reflektiert", "Bob reflected"},
        {"Kegel", "Bob Transmittiert", "Bob transmitted"},
        {"Kegel", "K-Faktor außderhalb [-1;1]", "C-factor out of range"},
        {"Kegel", "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches",
         "Scaling factor on the site of Alice is out of range"},
        {"Kegel", "Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches",
         "Scaling factor on the site of Bob is out of range"},
        {"Kegel", "Strahlteilerverhältnis bei Alice nicht einstellbar",
         "The beam splitting ratio on the site of Alice isn't adjustable "},
        {"Kegel", "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)",
         "The beam splitting ratio on the site of Alice isn't adjustable (no overlap)"},
        {"Kegel", "Strahlteilerverhältnis bei Bob nicht einstellbar",
         "The beam splitting ratio on the site of Bob ratio isn't adjustable "},
        {"Kegel", "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)",
         "The beam splitting ratio on the site of Bob isn't adjustable (no overlap)"},
        {"Kegel", "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins",
         "The sum (0-0)+(0-1)+(1-0)+(1-1) is not equal to one"},
        {"Kegel", "Überdeckungs Flächen sind unterschiedlich groß",
         "Overlapping Areas have different values"},
        {"Kegel",
         "Mit + und - wird der Ausschnitt vergrößert und verkleinert, mit der Leertaste werden "
         "die Detektoren zufällig gesetzt.",
         "+ and - zoom in and out, the space bar places the detectors at random."},
        {"Kegel", "Kein Licht im gemeinsamen Bereich", "No light falls on the common region"},
        {"Kegel", "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)",
         "The beam splitting ratio on the site of Alice isn't adjustable (no light in the "
         "overlap)"},
        {"Kegel", "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)",
         "The beam splitting ratio on the site of Bob isn't adjustable (no light in the overlap)"},
        {"MainWindow", "Beenden", "Exit"},
        {"MainWindow", "Beschreibung", "Description"},
        {"MainWindow", "Deutsch", ""},
        {"MainWindow", "English", ""},
        {"MainWindow", "Geometischer Fehler des K-Faktors", "Geometrically fault of the C factor"},
        {"MainWindow", "Info", "About"},
        {"MainWindow", "Language", ""},
        {"MainWindow", "Menü", "Menu"},
        {"MainWindow", "Licht", "Light"},
        {"MainWindow", "Ebene (gleichmäßiges Licht)", "Plane (uniform light)"},
        {"MainWindow", "Ring wie gezeichnet (Radius 185 bis 215)",
         "Ring as drawn (radius 185 to 215)"},
        {"MainWindow", "Gaußscher Ring (Radius 200, Halbwertsbreite 30)",
         "Gaussian ring (radius 200, FWHM 30)"},
        {"MainWindow", "Alle Werte gewichtet mit dem Licht: %1",
         "All values weighted by the light: %1"},
        {"MainWindow", "Toleranz", "Tolerance"},
        {"MainWindow", "Keine", "None"},
        {"MainWindow", "Toleranz ±%1: wird berechnet …", "Tolerance ±%1: computing …"},
        {"MainWindow", "Toleranz ±%1: kein Aufbau mit Ergebnis",
         "Tolerance ±%1: no set-up with a result"},
        {"MainWindow",
         "Toleranz ±%1: K %2, 95 % der Aufbauten zwischen %3 und %4, %5 ohne Ergebnis",
         "Tolerance ±%1: K %2, 95 % of set-ups between %3 and %4, %5 without a result"},
        {"MainWindow", "±0.1", ""},
        {"MainWindow", "±0.5", ""},
        {"MainWindow", "±1", ""},
        {"MainWindow", "±2", ""},
        {"MainWindow", "Rückgängig", "Undo"},
        {"MainWindow", "Wiederholen", "Redo"},
        {"MainWindow", "Platzierung kopieren", "Copy placement"},
        {"MainWindow", "Platzierung einfügen", "Paste placement"},
        {"MainWindow", "Eigenes Licht …", "Custom light …"},
        {"MainWindow", "Ring mit harten Kanten (Radius %1 bis %2)", "Ring with hard edges (radius %1 to %2)"},
        {"MainWindow", "Gaußscher Ring (Radius %1, Halbwertsbreite %2)", "Gaussian ring (radius %1, FWHM %2)"},
        {"MainWindow", "%1: %2 = %3 liegt nicht zwischen -1000 und 1000.", "%1: %2 = %3 is not between -1000 and 1000."},
        {"MainWindow", "%1: Die Seite %2 ist keine der Größen %3.", "%1: the side %2 is none of the sizes %3."},
        {"MainWindow", "Die Zwischenablage enthält keinen Text.", "The clipboard holds no text."},
        {"MainWindow", "„%1“ ist weder ein Detektor noch eine Option von kfaktor-calc.", "“%1” is neither a detector nor an option of kfaktor-calc."},
        {"MainWindow", "%1: Erwartet wird x,y oder x,y,Seite.", "%1: expected x,y or x,y,side."},
        {"MainWindow", "%1: %2 „%3“ ist keine Zahl.", "%1: %2 “%3” is not a number."},
        {"MainWindow", "%1: %2 „%3“ ist keine endliche Zahl.", "%1: %2 “%3” is not a finite number."},
        {"MainWindow", "%1: Die Seite muss größer als 0 sein.", "%1: the side must be greater than 0."},
        {"MainWindow", "%1: Der Detektor ist doppelt angegeben.", "%1: the detector is given twice."},
        {"MainWindow", "Der Detektor %1 fehlt; nötig sind alle vier, at, ar, bt und br, als code=x,y[,Seite].", "The detector %1 is missing; all four are needed, at, ar, bt and br, as code=x,y[,side]."},
        {"MainWindow", "%1: Der Wert fehlt.", "%1: the value is missing."},
        {"MainWindow", "--pair-spread %1: Erwartet wird eine Zahl ab 0.", "--pair-spread %1: expected a number from 0."},
        {"MainWindow", "Die Zwischenablage enthält keine Platzierung.", "The clipboard holds no placement."},
        {"MainWindow", "Paarstreuung", "Pair spread"},
        {"MainWindow", "0", ""},
        {"MainWindow", "1", ""},
        {"MainWindow", "3", ""},
        {"MainWindow", "10", ""},
        {"MainWindow", "Paarstreuung: %1", "Pair spread: %1"},
        {"Outcome", "K liegt schon ohne Toleranz unter dem Ziel",
         "K is below the target even without a tolerance"},
        {"Outcome", "Die nötige Toleranz ist mindestens %1", "The tolerance needed is at least %1"},
        {"QObject", "%1 außerhalb des erlaubten Bereiches", "%1 is out of range"},
        {"ergebnis", "0-0", ""},
        {"ergebnis", "0-1", ""},
        {"ergebnis", "1-0", ""},
        {"ergebnis", "1-1", ""},
        {"ergebnis", "Ergebnis Alice - Bob", "Results Alice-Bob"},
        {"ergebnis", "Fehler", "Error"},
        {"ergebnis", "Form", "Form"},
        {"ergebnis", "K-Faktor", "C factor"},
        {"ergebnis", "Reflektiert", "Reflected"},
        {"ergebnis", "Transmittiert", "Transmitted"},
        {"ergebnis", "Überdeckung", "Overlap"},
        {"ergebnis", "Überdeckung Alice", "Overlap Alice"},
        {"ergebnis", "Überdeckung Bob", "Overlap Bob"},
        {"legende", "Alice Reflektiert", "Alice reflected"},
        {"legende", "Alice Transmittiert", "Alice transmitted"},
        {"legende", "Bob Reflektiert", "Bob reflected"},
        {"legende", "Bob Transmittiert", "Bob transmitted"},
        {"legende", "Form", "Form"},
        {"legende", "Größe", "Size"},
        {"legende", "Legende", "Legend"},
        {"legende", "Position", "Positions"},
        {"legende", "X", "X"},
        {"legende", "Y", "Y"},
        {"legende", "Erlaubt sind Zahlen von %1 bis %2 mit höchstens %3 Nachkommastellen.",
         "Numbers from %1 to %2 with at most %3 decimals are allowed."},
        {"legende",
         "Mehrdeutig: „%1“ vor drei Ziffern kann Tausender trennen. Tausender ohne Trennzeichen "
         "schreiben.",
         "Ambiguous: “%1” before three digits can separate thousands. Write thousands without a "
         "separator."},
        {"legende", "Alice Transmittiert X", "Alice transmitted X"},
        {"legende", "Alice Transmittiert Y", "Alice transmitted Y"},
        {"legende", "Alice Transmittiert Größe", "Alice transmitted size"},
        {"legende", "Alice Reflektiert X", "Alice reflected X"},
        {"legende", "Alice Reflektiert Y", "Alice reflected Y"},
        {"legende", "Alice Reflektiert Größe", "Alice reflected size"},
        {"legende", "Bob Transmittiert X", "Bob transmitted X"},
        {"legende", "Bob Transmittiert Y", "Bob transmitted Y"},
        {"legende", "Bob Transmittiert Größe", "Bob transmitted size"},
        {"legende", "Bob Reflektiert X", "Bob reflected X"},
        {"legende", "Bob Reflektiert Y", "Bob reflected Y"},
        {"legende", "Bob Reflektiert Größe", "Bob reflected size"},
    };
    return table;
}

// Returns the English of the first entry with this source. "Licht" gives "Light"; "Deutsch", whose
// English is empty, gives "Deutsch" back; a text that is no source gives a null string. A caller
// can thus tell an unknown text from one that is shown untranslated.
QString shownInEnglish(const QString &german)
{
    for (const Message &m : messages()) {
        // Sources hold umlauts and typographic quotes as UTF-8 bytes, so they are decoded before
        // the comparison.
        if (german == QString::fromUtf8(m.source)) {
            const QString english = QString::fromUtf8(m.english);
            return english.isEmpty() ? german : english;
        }
    }
    return QString();
}

namespace {
// Must equal the source in the Kegel context of messages() once the parts of the literal are
// joined; where the lines break doesn't matter. viewKeysDescription() finds the entry by this text
// and englishErrorTexts() leaves it out by the same text, so both depend on the match.
const char keysDescription[] = "Mit + und - wird der Ausschnitt vergrößert und verkleinert, mit "
                               "der Leertaste werden die Detektoren zufällig gesetzt.";

// Tells a detector's label by how its source ends. The ending alone doesn't settle the context:
// "Reflektiert" under ergebnis and "Bob Reflektiert" under legende pass as well, so
// englishErrorTexts() tests for Kegel first. There it picks four entries, two for each side.
bool isDetectorLabel(const Message &m)
{
    const QString source = QString::fromUtf8(m.source);
    return source.endsWith(QLatin1String("Transmittiert"))
           || source.endsWith(QLatin1String("Reflektiert"));
}
} // namespace

namespace {
// Returns the text in the language asked for, with its placeholders still open for the caller to
// fill. Context and source must be a pair that stands in messages(); the same source under another
// context doesn't count, unlike in shownInEnglish().
QString shown(const char *context, const char *german, bool english)
{
    for (const Message &m : messages()) {
        if (qstrcmp(m.context, context) == 0 && qstrcmp(m.source, german) == 0) {
            const QString text = QString::fromUtf8(english ? m.english : m.source);
            // No source in the table is empty, so only a missing English text leads to the
            // fallback: "±0.5" under MainWindow comes back as "±0.5" in both languages.
            return text.isEmpty() ? QString::fromUtf8(m.source) : text;
        }
    }
    // qFatal() doesn't return, which is why no value follows. A mistyped source ends the test run
    // here instead of yielding an empty text that a comparison could accept.
    qFatal("No message \"%s\" in context %s", german, context);
}
} // namespace

// Picks the source text for the verdict and leaves language and fallback to shown(). The switch
// has no default, so a verdict without a case would leave german null, which matches no source and
// ends the run in shown(). A new verdict therefore needs both a case here and an entry under Kegel
// in messages().
QString checkMessage(KFactorCalculation::Verdict verdict, bool english)
{
    using Verdict = KFactorCalculation::Verdict;
    const char *german = nullptr;
    switch (verdict) {
    // Leaves before the lookup, because the table has no entry for a passed check and shown()
    // would end the run.
    case Verdict::Ok:
        return QString();
    case Verdict::NoLight:
        german = "Kein Licht im gemeinsamen Bereich";
        break;
    case Verdict::AreasDiffer:
        german = "Überdeckungs Flächen sind unterschiedlich groß";
        break;
    // The two no-overlap verdicts give the "(Kein Überlapp)" texts whatever the light is; for an
    // overlap without light the caller has to choose unlitOverlapMessage() itself. The entries
    // that stop at "nicht einstellbar", with no reason in brackets, belong to no verdict here,
    // though englishErrorTexts() lists them too.
    case Verdict::AliceNoOverlap:
        german = "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)";
        break;
    case Verdict::BobNoOverlap:
        german = "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)";
        break;
    case Verdict::AliceScaling:
        german = "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches";
        break;
    case Verdict::BobScaling:
        german = "Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches";
        break;
    case Verdict::SumNotOne:
        german = "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins";
        break;
    case Verdict::KOutOfRange:
        // The spelling has to follow the table letter for letter, "außderhalb" included, as the
        // lookup knows no near match.
        german = "K-Faktor außderhalb [-1;1]";
        break;
    }
    return shown("Kegel", german, english);
}

// Takes the side instead of a verdict, because AliceNoOverlap and BobNoOverlap don't tell whether
// the overlap is missing or merely unlit.
QString unlitOverlapMessage(bool bob, bool english)
{
    return shown(
        "Kegel",
        bob ? "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)"
            : "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)",
        english);
}

// Joins two lookups, the sentence from QObject and the detector's label from Kegel, both in the
// same language. Detector 2 in English takes names[2], "Bob Transmittiert", shown as "Bob
// transmitted", and gives "Bob transmitted is out of range". The index is used without a check, so
// it must be 0 to 3.
QString outOfRangeMessage(int detector, bool english)
{
    // This order gives the index its meaning. It isn't the order of the table, which lists the
    // reflected label of each side first.
    static const char *const names[] = {"Alice Transmittiert", "Alice Reflektiert",
                                        "Bob Transmittiert", "Bob Reflektiert"};
    return shown("QObject", "%1 außerhalb des erlaubten Bereiches", english)
        .arg(shown("Kegel", names[detector], english));
}

QString viewKeysDescription(bool english)
{
    return shown("Kegel", keysDescription, english);
}

// Builds the range sentence first, since both reasons contain it, and puts the ambiguity in front
// only when asked. groupSeparator has no effect unless ambiguous is set. With "." in English the
// result starts with 'Ambiguous: “.” before three digits can separate thousands.' and ends with
// 'Numbers from -1000 to 1000 with at most 4 decimals are allowed.'
QString refusalReason(bool ambiguous, const QString &groupSeparator, bool english)
{
    // The limits are passed as text and show just as written here, so "1000" carries no group
    // separator in either language. A changed limit has to be changed here by hand.
    const QString range =
        shown("legende", "Erlaubt sind Zahlen von %1 bis %2 mit höchstens %3 Nachkommastellen.",
              english)
            .arg(QStringLiteral("-1000"), QStringLiteral("1000"), QStringLiteral("4"));
    if (!ambiguous)
        return range;
    // arg() applies before the +, so the separator goes into the ambiguity text alone and the
    // finished range sentence is appended after one space.
    return shown("legende",
                 "Mehrdeutig: „%1“ vor drei Ziffern kann Tausender trennen. Tausender ohne "
                 "Trennzeichen schreiben.",
                 english)
               .arg(groupSeparator)
           + QLatin1Char(' ') + range;
}

// Sorts the table's entries in one pass and completes the range messages afterwards. The result
// has 16 texts: the 12 under Kegel that are neither a label nor the keys' description, in table
// order, then 4 range messages, one for each label. The English is taken as stored, without the
// fallback of shown(), so a Kegel entry with an empty English would put an empty text into the
// list.
QStringList englishErrorTexts()
{
    QStringList texts;
    QString rangeText;
    QStringList labels;
    for (const Message &m : messages()) {
        const QString context = QString::fromUtf8(m.context);
        const QString english = QString::fromUtf8(m.english);
        // The order of the tests matters: the labels and the keys' description stand under Kegel
        // too and must be sorted out before the last branch takes the rest of that context.
        // rangeText keeps the last QObject entry met, so this relies on there being just one.
        if (context == QLatin1String("QObject"))
            rangeText = english;
        else if (context == QLatin1String("Kegel") && isDetectorLabel(m))
            labels << english;
        else if (qstrcmp(m.source, keysDescription) == 0)
            continue;
        else if (context == QLatin1String("Kegel"))
            texts << english;
    }
    // Waits for the end of the pass because the QObject entry stands after the Kegel ones, so
    // rangeText is still empty while the labels are collected. The first text added is "Alice
    // reflected is out of range"; the labels keep table order, not the 0 to 3 order of
    // outOfRangeMessage().
    for (const QString &label : labels)
        texts << rangeText.arg(label);
    return texts;
}

// Both languages of a paragraph share one entry, so German and English have the same number of
// paragraphs and the same formatting. An empty English text doesn't stand for the German here as
// it does in messages(): the five entries that are empty in both languages are blank lines. They
// carry a size and weight too, the first 10 and 600, the others 8 and 400.
const QList<Paragraph> &description()
{
    // Qt::Alignment() is a set without flags, which differs from an explicit Qt::AlignLeft. It
    // runs from the blank line before "Definitionen:" to the one after that section.
    static const QList<Paragraph> paragraphs = {
        {Qt::AlignHCenter, 12, 600,
         "Dieses Programm berechnet bzw. simuliert den geometrischen Fehler des K-Faktors",
         "This programm calculates respectively simulates the geometrically fault of the C factor"},
        {Qt::AlignJustify, 10, 600, "K-Faktor:", "C factor:"},
        {Qt::AlignJustify, 8, 400,
         "Bestimmt die Korrelation der Zufallszahlen zwischen Alice und Bob.",
         "Determinate the correlation of the randomnumbers between Alice and Bob."},
        {Qt::AlignJustify, 10, 600, "", ""},
        {Qt::AlignJustify, 10, 600, "Allgemeines:", "Preface:"},
        {Qt::AlignJustify, 8, 400,
         "Die Detektoren werden bei jedem Start des Programmes an eine zufällige Position gesetzt.",
         "The  position of the four detectors is set randomly at every programm start."},
        {Qt::AlignJustify, 8, 400, "", ""},
        {Qt::AlignJustify, 10, 600, "Voraussetzungen:", "Requirements:"},
        {Qt::AlignJustify, 8, 400,
         "Es wird vorausgesetzt, dass die im PDC-Prozess generierten Zwillingsphotonen diagonal "
         "auf dem Kegel liegen.",
         "Assumed that the by the PDC process generated twin photons are diogonal on the cone. "},
        {Qt::Alignment(), 8, 400, "", ""},
        {Qt::Alignment(), 10, 600, "Definitionen:", "Definitions:"},
        {Qt::Alignment(), 8, 400, "Transmittiert/Reflektiert entspricht der 0/1",
         "Transmitted/reflected equates to 0/1"},
        {Qt::Alignment(), 8, 400, "", ""},
        {Qt::AlignJustify, 10, 600, "Berechnung des K-Faktors:", "Calulating the C factor:"},
        {Qt::AlignJustify, 8, 400,
         "Zunächst wird die relative Lage der aktiven Flächen der Detektoren zueinander bestimmt. "
         "Der daraus resultierente Überlapp zwischen dem reflektierten und transmittierten "
         "Detektors auf der Seite von Alice bzw. Bob wird zur Einstellung des "
         "Strahlteilerverhältnisses von 50/50 genutzt (Skalierungsfaktor).",
         "Initially the relative position of the active detector areas to each other are "
         "calculated. The resulting overlap between the reflected and the transmitted detektors on "
         "Bobs and Alices side is used to set up the beam splitting ratio to 50/50 (scaling "
         "factor). "},
        {Qt::AlignJustify, 8, 400,
         "Danach werden die Wahrscheinlichkeiten von Alice transmittiert zu Bob transmittiert bzw. "
         "reflektiert und Alice reflektiert zu Bob transmittiert bzw. reflektiert durch die "
         "Bildung von Schnittmengen der Flächen und den Skalierunsfaktoren berechnet.",
         "Then the probabilities of Alice transmitted to Bob transmittiert respectively reflected "
         "and Alice reflected to Bob transmitted respectively reflected are determinated through "
         "generating intersections of the areas and the scaling factor."},
        {Qt::AlignJustify, 8, 400, "Aus diesen Werten resultiert der K-Faktor.",
         "Therefore results the C factor."},
        {Qt::AlignJustify, 8, 400, "", ""},
        {Qt::AlignJustify, 10, 600, "Bedienung:", "Handling:"},
        {Qt::AlignJustify, 8, 400,
         "Die Positionen der Detektoren können mittels der Maus oder durch das Menü auf der "
         "rechten Seite variiert werden. ",
         "The position of the detectors can easily changed by mouse or the menue on the right hand "
         "side."},
        {Qt::AlignJustify, 8, 400,
         "Die Größe der aktiven Flächen der Detektoren kann nur durch das Menü verändert werden.",
         " The size of the active areas only by the menue."},
        {Qt::AlignJustify, 8, 400,
         "Die Werte der Simmulation werden in den Anzeigeboxen unten angezeigt.",
         "The values of the simulation are shown in the boxes at bottom."},
        {Qt::AlignJustify, 8, 400,
         "Ist die Graphische Fläche aktiviert so kann durch Drücken der Tasten -/+ der Ausschnitt "
         "verkleinert/vergrößert werden. ",
         "If the graphic interface is active it can be zommed out/in by -/+."},
        {Qt::AlignJustify, 8, 400,
         "Mittels der Leertaste werden die Detektoren an eine zufällige Position gesetzt.",
         "The position of the detectors can be set randomly by pressing space."},
    };
    return paragraphs;
}

// Gives one string for each entry of description(), in order and with the blank lines kept, so
// that index i here belongs to paragraph i there. Index 1, for example, is "C factor:" in English
// and "K-Faktor:" in German. Leaving out the empty strings would shift the texts after them.
QStringList descriptionTexts(bool english)
{
    QStringList texts;
    for (const Paragraph &p : description())
        texts << QString::fromUtf8(english ? p.english : p.german);
    return texts;
}

} // namespace Catalogue
