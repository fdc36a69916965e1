#include "calc/outcome.h"

#include "calc/placement.h"

#include <QCoreApplication>

Outcome Outcome::of(const Placement &placement)
{
    Outcome outcome;
    outcome.outOfRange = placement.firstOutOfRange();
    if (outcome.outOfRange < 0)
        outcome.result = KFactorCalculation::compute(
            placement.area(Placement::At), placement.area(Placement::Ar),
            placement.area(Placement::Bt), placement.area(Placement::Br));
    return outcome;
}

Outcome Outcome::ofReason(Reason reason)
{
    Outcome outcome;
    if (reason >= verdictCount)
        outcome.outOfRange = reason - verdictCount;
    else
        outcome.result.verdict = static_cast<KFactorCalculation::Verdict>(reason);
    return outcome;
}

const char *Outcome::code() const
{
    if (outOfRange >= 0)
        return "out-of-range";
    static const char *const codes[verdictCount] = {
        "ok",          "areas-differ", "alice-no-overlap", "bob-no-overlap", "alice-scaling",
        "bob-scaling", "sum-not-one",  "k-out-of-range"};
    return codes[int(result.verdict)];
}

QString Outcome::message() const
{
    if (outOfRange >= 0) {
        // The text the desktop program shows when it pushes a detector back.
        return QCoreApplication::translate("QObject", "%1 außerhalb des erlaubten Bereiches")
            .arg(Placement::name(outOfRange));
    }
    return KFactorCalculation::message(result.verdict);
}
