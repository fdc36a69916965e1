/*
 * Seeds and draws from one shared generator, which starts from seed 1 until seed() runs.
 */
#include "view/randomsource.h"

void RandomSource::seed(quint32 seed)
{
    generator().seed(seed);
}

double RandomSource::fraction()
{
    return static_cast<double>(generator().generate() % 1000) / 1000.0;
}

QRandomGenerator &RandomSource::generator()
{
    static QRandomGenerator instance(1);
    return instance;
}
