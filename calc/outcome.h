#pragma once

#include "core/kfactorcalculation.h"

#include <QString>

class Placement;

/// What one placement yields: the computation's result, or that a detector lies on the wrong
/// side of the centre line, in which case nothing is computed.
class Outcome
{
public:
    /// The computation's verdicts in their order, then one out-of-range reason per detector
    /// (their messages name different detectors).
    enum Reason : unsigned char {
        Ok,
        AreasDiffer,
        AliceNoOverlap,
        BobNoOverlap,
        AliceScaling,
        BobScaling,
        SumNotOne,
        KOutOfRange,
        AtOutOfRange,
        ArOutOfRange,
        BtOutOfRange,
        BrOutOfRange,
        ReasonCount
    };

    Reason reason = Ok;
    /// All NaN when a detector is out of range.
    KFactorCalculation::Result result;

    static Outcome of(const Placement &placement);

    /// The stable code scripts test: "ok", "areas-differ", …, "out-of-range".
    static const char *code(Reason reason);
    /// The desktop program's own message for the reason, in the current language; empty for Ok.
    static QString message(Reason reason);

    /// Which numbers a reason leaves standing: the overlap shares whenever the computation ran;
    /// the joint probabilities also when only their sum or K failed, because they show why; K
    /// only when every check passed, so that a K given always lies in [-1, 1].
    static bool hasShares(Reason reason) { return reason < AtOutOfRange; }
    static bool hasJoint(Reason reason)
    {
        return reason == Ok || reason == SumNotOne || reason == KOutOfRange;
    }
    static bool hasK(Reason reason) { return reason == Ok; }
};
