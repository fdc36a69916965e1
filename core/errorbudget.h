#pragma once

#include "core/kfactorgradient.h"
#include "core/lightprofile.h"

#include <QRectF>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

/// How far K moves when the detectors' centres and the cone's axis sit within a tolerance of
/// where they were meant to go, and the tolerance a target needs.
///
/// Each of the eight centre coordinates moves by its own normal offset with standard deviation
/// σ; the axis sits at a normal offset c from the scene's centre, each coordinate with standard
/// deviation σ_axis, which is the same as all four detectors moved by −c. Sizes do not move.
///
/// The draws are the same on every machine and for any number of threads: the stream of a row
/// is its number plus 2⁶³, apart from the photon pairs' streams (the row number itself), and
/// draw i takes its ten normals (at.x, at.y, …, br.y, axis.x, axis.y) from block i of it,
/// `Draws(seed, stream + 2⁶³, i)`. Every σ sees the same numbers.
class ErrorBudget
{
public:
    static constexpr int defaultDraws = 10000;
    static constexpr double defaultConfidence = 0.95;
    /// The largest tolerance the search for a target's looks at.
    static constexpr double largestTolerance = 10;

    struct Settings
    {
        /// Monte Carlo draws, at least 1.
        int draws = defaultDraws;
        std::uint64_t seed = 1;
        /// The row's own stream, e.g. its number in a batch or sweep.
        std::uint64_t stream = 0;
        /// Threads the draws are shared among; the figures do not depend on it.
        int threads = 1;
        /// When set and it turns true, the draws end early and the figures mean nothing: for a
        /// caller that has dropped the question.
        const std::atomic<bool> *stop = nullptr;
    };

    struct Result
    {
        static constexpr double none = std::numeric_limits<double>::quiet_NaN();

        /// The placement's own K; NaN when it has none.
        double k = none;
        /// ∂K/∂ each coordinate; empty when the placement has no K.
        std::optional<KFactorGradient::Derivatives> sensitivities;
        /// √(σ² Σ (∂K/∂c_i)² + σ_axis² ((∂K/∂axis.x)² + (∂K/∂axis.y)²)); NaN without K.
        double linearSd = none;
        /// Over the draws that have a K: its mean, standard deviation (n − 1 in the
        /// denominator, 0 for a single draw) and the 2.5 %, 50 % and 97.5 % quantiles, each
        /// interpolated linearly between the sorted values at (n − 1) p. NaN when none has K.
        double mean = none, sd = none, q025 = none, q50 = none, q975 = none;
        /// The share of draws whose verdict is not ok.
        double noAnswer = none;

        /// Mean minus K: misalignment lowers K on average.
        double bias() const { return mean - k; }
    };

    /// The tolerance a target needs.
    struct Needed
    {
        enum class Status {
            Found,          ///< sigma passes, sigma (1 + 1e-3) no longer does
            AtLeast,        ///< even the largest tolerance passes: sigma is that, or more
            PlacementMisses ///< the placement itself has no K or one below the target
        };
        Status status = Status::PlacementMisses;
        double sigma = Result::none;
    };

    /// The detectors' scene rectangles (top-left corner and size) at their intended places.
    ErrorBudget(const std::array<QRectF, 4> &areas, const LightProfile &light,
                const Settings &settings);

    /// Sensitivities, linear spread and the Monte Carlo's figures at tolerances sigma ≥ 0 and
    /// sigmaAxis ≥ 0.
    Result compute(double sigma, double sigmaAxis) const;

    /// The same in two steps, for a caller that shares the draws among its own workers: K of
    /// draws from to to − 1 into ks (NaN for a draw without K), any part on any thread, then
    /// the figures from all the draws' K in their order.
    void drawK(double sigma, double sigmaAxis, int from, int to, double *ks) const;
    Result summary(double sigma, double sigmaAxis, std::vector<double> ks) const;

    /// The largest σ for which at least `confidence` of the draws have K ≥ kMin, a draw without K
    /// counting as a failure, with σ_axis = axisRatio σ; bisected to a relative 1e-3 over
    /// [0, largestTolerance]. confidence in (0, 1), axisRatio ≥ 0.
    Needed toleranceNeeded(double kMin, double confidence = defaultConfidence,
                           double axisRatio = 0) const;

    /// The linear spread for the given sensitivities.
    static double linearSpread(const KFactorGradient::Derivatives &dk, double sigma,
                               double sigmaAxis);

private:
    /// The placement of draw i at the given tolerances.
    std::array<QRectF, 4> drawn(int i, double sigma, double sigmaAxis) const;
    /// K of draw i, NaN when it has none.
    double drawnK(int i, double sigma, double sigmaAxis) const;
    bool stopped() const;

    std::array<QRectF, 4> m_areas;
    LightProfile m_light;
    Settings m_settings;
};
