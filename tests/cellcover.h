#pragma once

#include <QRectF>

#include <algorithm>
#include <array>
#include <vector>

/// The tests' own way to the pieces of a placement, apart from the program's intersections: the
/// plane is cut along every edge of the four areas, Bob's reflected through the origin, into
/// cells that each lie wholly inside or outside every area. measure(cell) is summed per set of
/// covering areas, the set as bits at = 1, ar = 2, bt = 4, br = 8; only sets with an area of each
/// side, the common region, are measured.
template <class Measure>
std::array<long double, 16> coverPerSet(const std::array<QRectF, 4> &areas, Measure measure)
{
    std::array<QRectF, 4> rects = areas;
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
            const double cx = (xs[i] + xs[i + 1]) / 2;
            const double cy = (ys[j] + ys[j + 1]) / 2;
            int set = 0;
            for (int r = 0; r < 4; ++r) {
                if (rects[r].left() < cx && cx < rects[r].right() && rects[r].top() < cy
                    && cy < rects[r].bottom())
                    set |= 1 << r;
            }
            if ((set & 3) && (set >> 2))
                cover[set] += measure(QRectF(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1])));
        }
    }
    return cover;
}
