#pragma once

#include "core/errorbudget.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "core/photonsimulation.h"
#include "core/placement.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>

/// What one placement yields: the computation's result with its verdict, or the detector that
/// lies on the wrong side of the centre line, in which case nothing is computed; and the photon
/// pairs counted, when asked for.
class Outcome
{
public:
    /// The seed of a run that names none, so that every run can be repeated.
    static constexpr std::uint64_t defaultSeed = 1;
    /// Whether a run takes this many photon pairs for each placement: a whole number from 1 to
    /// 1e10. More would take hours; the counts stay exact in a double.
    static bool pairsAllowed(double pairs)
    {
        return pairs >= 1 && pairs <= 1e10 && pairs == std::floor(pairs);
    }
    /// The error budget's rules, for kfaktor-calc's options and the Python module alike. A
    /// tolerance of the centres and of the axis: finite and at least 0.
    static bool toleranceAllowed(double sigma, double axis)
    {
        return sigma >= 0 && axis >= 0 && std::isfinite(sigma) && std::isfinite(axis);
    }
    /// A target for K, and the share of the draws that must reach it.
    static bool targetAllowed(double kMin) { return kMin >= -1 && kMin <= 1; }
    static bool confidenceAllowed(double confidence) { return confidence > 0 && confidence < 1; }
    /// The axis keeps the centres' proportion when a target is searched, which a tolerance of 0
    /// for the centres has not.
    static bool targetTakesTolerance(double sigma, double axis)
    {
        return !(sigma == 0 && axis > 0);
    }
    /// The budget's draws for one placement: a whole number from 1 to 1e7.
    static bool drawsAllowed(double draws)
    {
        return draws >= 1 && draws <= 1e7 && draws == std::floor(draws);
    }

    /// How every placement of a run is computed: under which light, and how many photon pairs
    /// are drawn for each (none when 0) from which seed.
    struct Settings
    {
        LightProfile light;
        std::uint64_t pairs = 0;
        std::uint64_t seed = defaultSeed;
        /// The spread of a pair's partners, σ of their sum's scatter in scene units; 0 for
        /// partners exactly opposite.
        double pairSpread = 0;
        /// The error budget at this tolerance of every centre coordinate and of the axis; none
        /// when not asked for.
        std::optional<double> tolerance;
        double axisTolerance = 0;
        /// The tolerance needed for K ≥ targetK in a share `confidence` of the draws; none
        /// when not asked for. The axis takes tolerance's proportion, or none without it.
        std::optional<double> targetK;
        double confidence = ErrorBudget::defaultConfidence;
        /// The budget's draws, from the seed and the row's own stream.
        int draws = ErrorBudget::defaultDraws;
        /// Threads one row's budget shares its draws among, for a run of fewer rows than
        /// threads; the figures do not depend on it.
        int budgetThreads = 1;

        bool wantsBudget() const { return tolerance || targetK; }
    };

    /// The first detector, a Placement::Index, on the wrong side of the centre line; -1 when
    /// none is and the computation ran.
    int outOfRange = -1;
    /// All NaN when a detector is out of range; its verdict is then Ok and means nothing.
    KFactorCalculation::Result result;

    /// The photon pairs counted; none when the settings ask for none or the computation did not
    /// get as far as the scaling factors the simulation needs.
    std::optional<PhotonSimulation::Counts> counts;

    /// The error budget and the tolerance a target needs, when asked for and the detectors are
    /// in range.
    std::optional<ErrorBudget::Result> budget;
    std::optional<ErrorBudget::Needed> needed;

    /// Under uniform light, without photon pairs.
    static Outcome of(const Placement &placement);
    /// row picks the photon simulation's stream: a batch's data row or a sweep's step, from 0.
    static Outcome of(const Placement &placement, const Settings &settings, std::uint64_t row);

    bool isOk() const
    {
        return outOfRange < 0 && result.verdict == KFactorCalculation::Verdict::Ok;
    }

    /// The stable code scripts test: "ok", "areas-differ", …, "out-of-range".
    const char *code() const;
    /// The desktop program's own message, in the current language; empty for ok.
    QString message() const;

    /// What a row with K says of its target when it has one: nothing, that K misses it
    /// already, or that even the largest tolerance searched reaches it.
    enum class TargetNote { None, Missed, AtLeast };
    TargetNote targetNote() const;
    /// The note's text in the current language; empty for None.
    static QString targetMessage(TargetNote note);

    /// Which numbers the outcome leaves standing: the overlap shares whenever the computation
    /// ran; the joint probabilities also when only their sum or K failed, because they show why;
    /// K only when every check passed, so that a K given always lies in [-1, 1].
    bool hasShares() const { return outOfRange < 0; }
    bool hasJoint() const { return outOfRange < 0 && result.jointComputed(); }
    bool hasK() const { return isOk(); }
    /// μ(TA) / area(TA): the light the common region collects on average, as a share of the
    /// peak; NaN when nothing was computed or the region is empty.
    double light() const;

    /// A compact key for tables indexed by outcome, such as the charts' colours: the verdicts
    /// in their order, then one per detector out of range, then Alice's and Bob's overlap without
    /// light (their messages differ).
    using Reason = unsigned char;
    static constexpr Reason Ok = 0;
    static constexpr int verdictCount = int(KFactorCalculation::Verdict::KOutOfRange) + 1;
    static constexpr int unlitOverlapReason = verdictCount + Placement::Count;
    static constexpr int ReasonCount = unlitOverlapReason + 2;
    Reason reason() const
    {
        if (outOfRange >= 0)
            return Reason(verdictCount + outOfRange);
        if (result.unlitOverlap)
            return Reason(unlitOverlapReason
                          + (result.verdict == KFactorCalculation::Verdict::BobNoOverlap));
        return Reason(result.verdict);
    }
    /// The outcome a key stands for, without numbers.
    static Outcome ofReason(Reason reason);
    static const char *code(Reason reason) { return ofReason(reason).code(); }
    static QString message(Reason reason) { return ofReason(reason).message(); }
};
