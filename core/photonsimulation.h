#pragma once

#include "core/lightprofile.h"

#include <QRectF>

#include <cstdint>

/// Photon pairs counted: the K-factor estimated by drawing emitted pairs one by one.
///
/// Each pair's photons land at a point p drawn from the light profile over the plane and at −p.
/// Under the uniform profile p lands evenly over the square uniformHalfSide() either way from the
/// axis: the scene's square, or a larger one that holds every detector and every reflection. A
/// pair is a coincidence when one photon lies in one of Alice's areas and the other in one of
/// Bob's, whichever of the two that is; each photon then takes its detector's bit, and inside the
/// overlap of a side's two detectors the transmitted one with the side's scaling factor.
///
/// A placement's pairs are drawn in blocks of blockPairs, the last one shorter, each block from a
/// stream of its own, so that blocks can be drawn in any order and on any thread and still give
/// the same counts. The draws are the same on every machine: they come from `Draws`
/// (core/draws.h), block b of stream s seeded with the seed, s and b.
class PhotonSimulation
{
public:
    /// Pairs per block: large enough that a block's set-up does not count, small enough that a
    /// single placement's pairs keep every core busy. Changing it changes every count.
    static constexpr std::uint64_t blockPairs = 1'000'000;

    /// The normal quantile of the 95 % interval.
    static constexpr double wilsonZ = 1.959963984540054;

    struct Counts
    {
        /// Coincidences by bits, first digit Alice's.
        std::uint64_t n00 = 0, n01 = 0, n10 = 0, n11 = 0;
        /// The pairs emitted, coincidences or not.
        std::uint64_t pairs = 0;
        std::uint64_t coincidences() const { return n00 + n01 + n10 + n11; }
        /// (n00 + n11 − n01 − n10) / n; NaN when n = 0.
        double k() const;
        /// sqrt((1 − k²) / n); NaN when n = 0.
        double standardError() const;
        /// The 95 % Wilson score interval of the agreement share q = (n00 + n11) / n, taken to
        /// K = 2q − 1; never of zero width, both NaN when n = 0.
        struct Interval
        {
            double low, high;
        };
        Interval interval() const;
        /// Coincidences per emitted pair; NaN when none was emitted.
        double yield() const;
        Counts &operator+=(const Counts &other);
    };

    /// The blocks N pairs are drawn in.
    static std::uint64_t blockCount(std::uint64_t pairs);

    /// N emitted pairs for one placement; sA, sB the sides' scaling factors as computed (the
    /// caller runs it only when they exist). stream: e.g. the row number of a batch or sweep.
    /// The sum of runBlock() over every block.
    ///
    /// With pairSpread > 0 (scene units) the partners scatter: each pair's photons land at
    /// u + δ/2 and −u + δ/2, u drawn as p above and δ ~ N(0, pairSpread² I₂), δ drawn only for
    /// a u or −u within PairWeight::reach() of Alice's areas. Under the uniform profile u is
    /// drawn over the square of uniformHalfSide() widened by that reach, so that no pair that
    /// could reach a detector is left out. 0 draws no δ at all.
    static Counts run(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                      const LightProfile &light, double sA, double sB, std::uint64_t pairs,
                      std::uint64_t seed, std::uint64_t stream, double pairSpread = 0);

    /// Under the uniform profile, the half side of the square the pairs are emitted over: the
    /// scene's, ConeGeometry::sceneHalfSide, or the least that holds all four areas and their
    /// reflections through the axis. Its light, (2 × half side)², is the total light M.
    static double uniformHalfSide(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                  const QRectF &br);

    /// Block `block` (from 0, below blockCount(pairs)) of the N pairs run() draws.
    static Counts runBlock(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                           const LightProfile &light, double sA, double sB, std::uint64_t pairs,
                           std::uint64_t seed, std::uint64_t stream, std::uint64_t block,
                           double pairSpread = 0);
};
