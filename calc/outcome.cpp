/*
 * Turns one placement into an Outcome, then answers questions about it. The range check comes
 * first and ends the work when it fails; otherwise the K computation runs, and the photon
 * simulation and the error budget follow when the settings ask for them. The other functions read
 * the stored fields back as a code, a message or a note. ofReason() undoes reason(), so that a
 * one-byte key gets its text from the same code() and message() as a full outcome.
 */
#include "calc/outcome.h"

#include "core/placement.h"

#include <QCoreApplication>

Outcome Outcome::of(const Placement &placement)
{
    // Row 0 has no influence here: default settings draw no pairs and want no budget, and only
    // those two use it.
    return of(placement, Settings(), 0);
}

Outcome Outcome::of(const Placement &placement, const Settings &settings, std::uint64_t row)
{
    Outcome outcome;
    outcome.outOfRange = placement.firstOutOfRange();
    // The early return leaves result at its defaults and counts, budget and needed empty, so
    // readers have to test outOfRange before the verdict.
    if (outcome.outOfRange >= 0)
        return outcome;
    const QRectF at = placement.area(Placement::At), ar = placement.area(Placement::Ar);
    const QRectF bt = placement.area(Placement::Bt), br = placement.area(Placement::Br);
    outcome.result =
        KFactorCalculation::compute(at, ar, bt, br, settings.light, settings.pairSpread);
    // The simulation splits doubly covered light by the computed scaling factors.
    if (settings.pairs > 0 && outcome.result.jointComputed())
        outcome.counts = PhotonSimulation::run(at, ar, bt, br, settings.light, outcome.result.sA,
                                               outcome.result.sB, settings.pairs, settings.seed,
                                               row, settings.pairSpread);
    // This does not depend on the verdict: a placement that failed a check still gets its budget,
    // which is why targetNote() tests isOk() itself.
    if (settings.wantsBudget()) {
        ErrorBudget::Settings draws;
        draws.draws = settings.draws;
        draws.seed = settings.seed;
        draws.stream = row;
        draws.threads = settings.budgetThreads;
        const ErrorBudget budget({at, ar, bt, br}, settings.light, draws);
        if (settings.tolerance)
            outcome.budget = budget.compute(*settings.tolerance, settings.axisTolerance);
        if (settings.targetK) {
            // A tolerance of 0.5 with an axis tolerance of 0.1 gives 0.2, so the search moves the
            // axis at a fifth of the centres' tolerance. Testing for > 0 keeps a tolerance of 0
            // from being a divisor.
            const double axisRatio = settings.tolerance && *settings.tolerance > 0
                                         ? settings.axisTolerance / *settings.tolerance
                                         : 0;
            outcome.needed =
                budget.toleranceNeeded(*settings.targetK, settings.confidence, axisRatio);
        }
    }
    return outcome;
}

Outcome::TargetNote Outcome::targetNote() const
{
    if (!needed || !isOk())
        return TargetNote::None;
    switch (needed->status) {
    case ErrorBudget::Needed::Status::Found:
        break;
    case ErrorBudget::Needed::Status::AtLeast:
        return TargetNote::AtLeast;
    case ErrorBudget::Needed::Status::PlacementMisses:
        return TargetNote::Missed;
    }
    return TargetNote::None;
}

QString Outcome::targetMessage(TargetNote note)
{
    switch (note) {
    case TargetNote::None:
        break;
    case TargetNote::Missed:
        return QCoreApplication::translate("Outcome", "K liegt schon ohne Toleranz unter dem Ziel");
    case TargetNote::AtLeast:
        return QCoreApplication::translate("Outcome", "Die nötige Toleranz ist mindestens %1")
            .arg(ErrorBudget::largestTolerance);
    }
    return QString();
}

double Outcome::light() const
{
    // Written as !(area > 0) so that a NaN area is caught too; area <= 0 would let it through to
    // the division.
    if (!hasShares() || !(result.area > 0))
        return KFactorCalculation::Result::none;
    return result.ta / result.area;
}

Outcome Outcome::ofReason(Reason reason)
{
    using Verdict = KFactorCalculation::Verdict;
    Outcome outcome;
    // The key's ranges are tested from the top down, since each test relies on the higher ranges
    // being gone. verdictCount + 2, for instance, fails the first test, passes the second and
    // gives outOfRange 2.
    if (reason >= unlitOverlapReason) {
        outcome.result.verdict =
            reason == unlitOverlapReason ? Verdict::AliceNoOverlap : Verdict::BobNoOverlap;
        outcome.result.unlitOverlap = true;
    } else if (reason >= verdictCount) {
        outcome.outOfRange = reason - verdictCount;
    } else {
        outcome.result.verdict = static_cast<Verdict>(reason);
    }
    return outcome;
}

const char *Outcome::code() const
{
    if (outOfRange >= 0)
        return "out-of-range";
    // Indexed by the verdict's number, so the order must follow the Verdict enum. A verdict added
    // before KOutOfRange without its text here would shift the codes behind it and leave the last
    // entry null.
    static const char *const codes[verdictCount] = {"ok",
                                                    "no-light",
                                                    "areas-differ",
                                                    "alice-no-overlap",
                                                    "bob-no-overlap",
                                                    "alice-scaling",
                                                    "bob-scaling",
                                                    "sum-not-one",
                                                    "k-out-of-range"};
    return codes[int(result.verdict)];
}

QString Outcome::message() const
{
    if (outOfRange >= 0) {
        // The text the desktop program shows when it pushes a detector back.
        return QCoreApplication::translate("QObject", "%1 außerhalb des erlaubten Bereiches")
            .arg(Placement::name(outOfRange));
    }
    return KFactorCalculation::message(result);
}
