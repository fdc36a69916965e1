#pragma once

#include <QRandomGenerator>

/// The program's one pseudo-random generator, seeded once at start-up.
/// The same seed gives the same sequence of detector placements.
class RandomSource
{
public:
    static void seed(quint32 seed);
    /// A fraction 0.000, 0.001, ..., 0.999.
    static double fraction();

private:
    static QRandomGenerator &generator();
};
