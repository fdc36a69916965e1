/*
 * Works out the shares, splitter factors, outcome probabilities, K and the verdict from a grid of
 * cells. Each constructor chooses a measure and its tolerances; coverPerSet sums that measure by
 * which areas cover a cell, and evaluate turns the sums into the public members. The checks run in
 * a fixed order and the first failure returns, so members of later steps keep their NaN.
 * nearBoundary is only ever raised along the way, whatever the verdict.
 */
#include "tests/celloracle.h"

#include <algorithm>
#include <cmath>
#include <vector>

CellOracle::CellOracle(const std::array<QRectF, 4> &areas)
{
    evaluate(coverPerSet(areas,
                         [](const QRectF &cell) {
                             return static_cast<long double>(cell.width()) * cell.height();
                         }),
             [](double) {
                 return Bounds{1e-8, 1e-8, 1e-9, 1e-9};
             });
}

CellOracle::CellOracle(const std::array<QRectF, 4> &areas, const LightProfile &light)
{
    evaluate(coverPerSet(areas,
                         [&light](const QRectF &cell) {
                             return static_cast<long double>(light.light(cell));
                         }),
             [](double total) {
                 // Light has no fixed scale, so the two bounds on measures grow with the total:
                 // for 500 they are 5e-7 and 5e-4. The other two compare plain numbers and stay
                 // fixed.
                 return Bounds{1e-9 * total, 1e-9, 1e-6 * total, 1e-6};
             });
}

template <class Measure>
std::array<long double, 16> CellOracle::coverPerSet(const std::array<QRectF, 4> &areas,
                                                    Measure measure)
{
    std::array<QRectF, 4> rects = areas;
    // Negating swaps the edges, so the old right becomes the new left: x from 85 to 115 turns into
    // -115 to -85, still in ascending order.
    for (int i = 2; i < 4; ++i)
        rects[i] = QRectF(QPointF(-areas[i].right(), -areas[i].bottom()),
                          QPointF(-areas[i].left(), -areas[i].top()));

    std::vector<double> xs, ys;
    for (const QRectF &r : rects) {
        xs.insert(xs.end(), {r.left(), r.right()});
        ys.insert(ys.end(), {r.top(), r.bottom()});
    }
    for (auto *edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }

    std::array<long double, 16> cover{};
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            // Every edge is a grid line, so none runs through a cell's inside and the midpoint
            // decides for the whole cell.
            const double cx = (xs[i] + xs[i + 1]) / 2;
            const double cy = (ys[j] + ys[j + 1]) / 2;
            int set = 0;
            for (int r = 0; r < 4; ++r) {
                if (rects[r].left() < cx && cx < rects[r].right() && rects[r].top() < cy
                    && cy < rects[r].bottom())
                    set |= 1 << r;
            }
            // Set 5 (at and bt) counts; set 3 has both of Alice's areas but none of Bob's and is
            // skipped.
            if ((set & 3) && (set >> 2))
                cover[set] += measure(QRectF(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1])));
        }
    }
    return cover;
}

void CellOracle::evaluate(const std::array<long double, 16> &cover, Bounds (*boundsOf)(double))
{
    // alice/bob: 1 transmitted only, 2 reflected only, 3 both.
    long double total = 0;
    std::array<long double, 4> aliceArea{}, bobArea{};
    for (int set = 0; set < 16; ++set) {
        const int alice = set & 3, bob = set >> 2;
        if (alice == 0 || bob == 0)
            continue;
        total += cover[set];
        aliceArea[alice] += cover[set];
        bobArea[bob] += cover[set];
    }
    const auto t = static_cast<double>(total);
    const Bounds bounds = boundsOf(t);
    for (int i = 0; i < 3; ++i) {
        shares[i] = static_cast<double>(aliceArea[i + 1] / total);
        shares[i + 3] = static_cast<double>(bobArea[i + 1] / total);
    }

    const auto near = [](double a, double b, double margin) { return std::abs(a - b) <= margin; };
    // A sliver of common region this small could vanish under other rounding.
    if (t > 0 && t <= bounds.areaMargin)
        nearBoundary = true;

    // Where a side's two areas do not overlap, their single areas must be equal; where they do,
    // the factor that halves the side's total must lie in [0, 1].
    const auto noOverlap = [&](const std::array<long double, 4> &area) {
        const auto difference = std::abs(static_cast<double>(area[1] - area[2]));
        if (area[3] > 0 && area[3] <= bounds.areaMargin)
            nearBoundary = true;
        if (area[3] == 0 && near(difference, bounds.equalAreas, bounds.areaMargin))
            nearBoundary = true;
        return area[3] == 0 && difference > bounds.equalAreas;
    };
    // Solves area[1] + s * area[3] = total / 2. Shares of 40, 40 and 20 % give s = (50 - 40) / 20
    // = 0.5; 66.67, 0 and 33.33 % give -0.5, which fails. Both factors are stored before the
    // check, so a failed one can still be read.
    const auto factor = [&](const std::array<long double, 4> &area, double &s, double &c) {
        if (area[3] == 0) {
            s = 0;
            c = 0;
            return true;
        }
        s = static_cast<double>((total / 2 - area[1]) / area[3]);
        c = 1 - s;
        if (near(s, 0, bounds.margin) || near(s, 1, bounds.margin))
            nearBoundary = true;
        return s >= 0 && s <= 1;
    };

    const bool aliceNoOverlap = noOverlap(aliceArea);
    const bool bobNoOverlap = noOverlap(bobArea);
    // Both sides are tested first so that either can raise nearBoundary; Alice's verdict wins when
    // both fail.
    if (aliceNoOverlap || bobNoOverlap) {
        verdict = aliceNoOverlap ? Verdict::AliceNoOverlap : Verdict::BobNoOverlap;
        return;
    }
    if (!factor(aliceArea, sA, cA)) {
        verdict = Verdict::AliceScaling;
        return;
    }
    if (!factor(bobArea, sB, cB)) {
        verdict = Verdict::BobScaling;
        return;
    }

    // Each cell's measure splits into the four outcomes by the product of both sides' weights.
    const auto weight = [](int side, int bit, double s, double c) {
        if (side == 3)
            return bit == 0 ? s : c;
        return side == bit + 1 ? 1.0 : 0.0;
    };
    std::array<long double, 4> joint{};
    for (int set = 0; set < 16; ++set) {
        const int alice = set & 3, bob = set >> 2;
        if (alice == 0 || bob == 0)
            continue;
        for (int a = 0; a < 2; ++a) {
            // Index 0 is both transmitted, 3 both reflected. A cell with alice = 3, bob = 1 and sA
            // = 0.5 gives half to joint[0] and half to joint[2].
            for (int b = 0; b < 2; ++b)
                joint[a * 2 + b] += cover[set] * weight(alice, a, sA, cA) * weight(bob, b, sB, cB);
        }
    }
    long double sum = 0;
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<double>(joint[i] / total);
        sum += joint[i] / total;
    }
    // An empty common region makes the sum 0 / 0, and a comparison with NaN is false, hence the
    // separate test for 0.
    if (t == 0 || std::abs(static_cast<double>(sum) - 1) > bounds.sum) {
        verdict = Verdict::SumNotOne;
        return;
    }
    // Equal outcomes minus unequal ones: 45, 5, 5 and 45 % give 0.8. A K of exactly 1 or -1 is a
    // valid result but still raises nearBoundary.
    k = static_cast<double>((joint[0] + joint[3] - joint[1] - joint[2]) / total / sum);
    if (near(std::abs(k), 1, bounds.margin))
        nearBoundary = true;
    if (std::abs(k) > 1)
        verdict = Verdict::KOutOfRange;
}
