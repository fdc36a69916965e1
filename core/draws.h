#pragma once

#include <cmath>
#include <cstdint>

/// Every random number the program draws, from one fixed generator and none of the standard
/// library's distributions, whose results differ between implementations: the same seed and
/// stream give the same numbers on every machine.
///
/// The generator is Blackman and Vigna's xoshiro256** (a Mersenne Twister took half of a photon
/// run's time). The state of block b of stream s is SplitMix64's first four outputs from
/// mix(mix(mix(seed) + s) + b), mix being SplitMix64's step; a double is (u >> 11) × 2⁻⁵³.
class Draws
{
public:
    Draws(std::uint64_t seed, std::uint64_t stream, std::uint64_t block)
    {
        const std::uint64_t key = mix(mix(mix(seed) + stream) + block);
        for (int i = 0; i < 4; ++i)
            m_state[i] = mix(key + i * 0x9E3779B97F4A7C15u);
    }

    /// SplitMix64's step: turns the seed and the stream number into the generator's own state.
    static std::uint64_t mix(std::uint64_t x)
    {
        x += 0x9E3779B97F4A7C15u;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
        return x ^ (x >> 31);
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotateLeft(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotateLeft(m_state[3], 45);
        return result;
    }

    /// Even in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    /// A direction evenly spread over the circle, from a point evenly spread over the unit disc.
    void direction(double &c, double &s)
    {
        double x, y, q;
        do {
            x = 2 * uniform() - 1;
            y = 2 * uniform() - 1;
            q = x * x + y * y;
        } while (q > 1 || q == 0);
        const double scale = 1 / std::sqrt(q);
        c = x * scale;
        s = y * scale;
    }

    /// Standard normal, by Marsaglia's polar method; every second call returns the spare.
    double normal()
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        double x, y, q;
        do {
            x = 2 * uniform() - 1;
            y = 2 * uniform() - 1;
            q = x * x + y * y;
        } while (q >= 1 || q == 0);
        const double scale = std::sqrt(-2 * std::log(q) / q);
        m_spare = y * scale;
        m_hasSpare = true;
        return x * scale;
    }

    /// |z| with density |z| exp(−z² / 2) (Rayleigh), given a random sign.
    double signedRayleigh()
    {
        const double z = std::sqrt(-2 * std::log(1 - uniform()));
        return uniform() < 0.5 ? -z : z;
    }

private:
    static std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t m_state[4];
    double m_spare = 0;
    bool m_hasSpare = false;
};
