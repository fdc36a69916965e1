#include "calc/outcome.h"

#include "calc/placement.h"

#include <QCoreApplication>

// Reasons up to KOutOfRange are the computation's verdicts, converted by value.
static_assert(int(Outcome::KOutOfRange) == int(KFactorCalculation::Verdict::KOutOfRange));
static_assert(int(Outcome::AreasDiffer) == int(KFactorCalculation::Verdict::AreasDiffer));
static_assert(int(Outcome::Ok) == int(KFactorCalculation::Verdict::Ok));

Outcome Outcome::of(const Placement &placement)
{
    Outcome outcome;
    const int outside = placement.firstOutOfRange();
    if (outside >= 0) {
        outcome.reason = static_cast<Reason>(AtOutOfRange + outside);
        return outcome;
    }
    outcome.result =
        KFactorCalculation::compute(placement.area(Placement::At), placement.area(Placement::Ar),
                                    placement.area(Placement::Bt), placement.area(Placement::Br));
    outcome.reason = static_cast<Reason>(outcome.result.verdict);
    return outcome;
}

const char *Outcome::code(Reason reason)
{
    static const char *const codes[ReasonCount] = {
        "ok",           "areas-differ", "alice-no-overlap", "bob-no-overlap", "alice-scaling",
        "bob-scaling",  "sum-not-one",  "k-out-of-range",   "out-of-range",   "out-of-range",
        "out-of-range", "out-of-range"};
    return codes[reason];
}

QString Outcome::message(Reason reason)
{
    if (reason >= AtOutOfRange) {
        // The text the desktop program shows when it pushes a detector back.
        return QCoreApplication::translate("QObject", "%1 außerhalb des erlaubten Bereiches")
            .arg(Placement::name(reason - AtOutOfRange));
    }
    return KFactorCalculation::message(static_cast<KFactorCalculation::Verdict>(reason));
}
