#pragma once

#include "calc/placement.h"
#include "core/kfactorcalculation.h"

#include <QString>

/// What one placement yields: the computation's result with its verdict, or the detector that
/// lies on the wrong side of the centre line, in which case nothing is computed.
class Outcome
{
public:
    /// The first detector, a Placement::Index, on the wrong side of the centre line; -1 when
    /// none is and the computation ran.
    int outOfRange = -1;
    /// All NaN when a detector is out of range; its verdict is then Ok and means nothing.
    KFactorCalculation::Result result;

    static Outcome of(const Placement &placement);

    bool isOk() const
    {
        return outOfRange < 0 && result.verdict == KFactorCalculation::Verdict::Ok;
    }

    /// The stable code scripts test: "ok", "areas-differ", …, "out-of-range".
    const char *code() const;
    /// The desktop program's own message, in the current language; empty for ok.
    QString message() const;

    /// Which numbers the outcome leaves standing: the overlap shares whenever the computation
    /// ran; the joint probabilities also when only their sum or K failed, because they show why;
    /// K only when every check passed, so that a K given always lies in [-1, 1].
    bool hasShares() const { return outOfRange < 0; }
    bool hasJoint() const { return outOfRange < 0 && result.jointComputed(); }
    bool hasK() const { return isOk(); }

    /// A compact key for tables indexed by outcome, such as the charts' colours: the verdicts
    /// in their order, then one per detector out of range (their messages differ).
    using Reason = unsigned char;
    static constexpr Reason Ok = 0;
    static constexpr int verdictCount = int(KFactorCalculation::Verdict::KOutOfRange) + 1;
    static constexpr int ReasonCount = verdictCount + Placement::Count;
    Reason reason() const
    {
        return Reason(outOfRange >= 0 ? verdictCount + outOfRange : int(result.verdict));
    }
    /// The outcome a key stands for, without numbers.
    static Outcome ofReason(Reason reason);
    static const char *code(Reason reason) { return ofReason(reason).code(); }
    static QString message(Reason reason) { return ofReason(reason).message(); }
};
