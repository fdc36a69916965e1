/*
 * Keeps the table's two lists of columns and finds entries in them by name. A result column pairs
 * its name with a function that reads one Outcome, so a caller can walk the list without knowing
 * what lies behind a value; a number the outcome lacks comes out as NaN. Positions tie it
 * together: both lookups and defaultResultColumns() return indices into these lists, so moving an
 * entry changes what an index means everywhere at once. Both lists are built on first use and do
 * not change afterwards.
 */
#include "calc/columns.h"

#include <limits>

namespace {
// NaN equals nothing, itself included, so a test for an absent value has to be std::isnan(), not a
// comparison with none.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

/// Result values: each reads only what the outcome leaves standing.
double share(const Outcome &o, double KFactorCalculation::Result::*field)
{
    // result is a plain member that can be read whatever the outcome, so the read itself would not
    // show that the shares are absent; hasShares() has to be asked first.
    return o.hasShares() ? o.result.*field : none;
}
double joint(const Outcome &o, double KFactorCalculation::Result::*field)
{
    // One test guards p00 to p11 alike, so the four turn NaN together.
    return o.hasJoint() ? o.result.*field : none;
}
double count(const Outcome &o, std::uint64_t PhotonSimulation::Counts::*field)
{
    // Exact: a run draws at most 1e10 pairs, far below 2^53.
    return o.counts ? double((*o.counts).*field) : none;
}
double sensitivity(const Outcome &o, KFactorGradient::Coordinate c)
{
    // Two things can be absent: the whole budget, or just its sensitivities. In the second case
    // the dk_ columns are NaN while k_mean and its neighbours still read the budget. The budget is
    // tested first because it is dereferenced to reach the sensitivities.
    return o.budget && o.budget->sensitivities ? (*o.budget->sensitivities)[c] : none;
}
double budget(const Outcome &o, double ErrorBudget::Result::*field)
{
    return o.budget ? (*o.budget).*field : none;
}
double needed(const Outcome &o)
{
    // PlacementMisses turns the cell into NaN although sigma could be read then too; under any
    // other status sigma passes through as it stands.
    return o.needed && o.needed->status != ErrorBudget::Needed::Status::PlacementMisses
               ? o.needed->sigma
               : none;
}
} // namespace

const std::array<const char *, Columns::placementCount> &Columns::placementColumns()
{
    // The position encodes the field: bt_y is detector 2, field 1, so it stands at 2 × 3 + 1 = 7.
    // An entry out of place would send a column's values to another field.
    static const std::array<const char *, placementCount> names = {
        "at_x", "at_y", "at_side", "ar_x", "ar_y", "ar_side",
        "bt_x", "bt_y", "bt_side", "br_x", "br_y", "br_side"};
    return names;
}

int Columns::indexOfPlacementColumn(std::string_view name)
{
    for (std::size_t i = 0; i < placementCount; ++i) {
        // The match is exact, case included: "AT_X" or a name with a blank in front gives -1, so
        // blanks and quotes have to be off the name before it comes here.
        if (name == placementColumns()[i])
            return int(i);
    }
    return -1;
}

const std::vector<Columns::ResultColumn> &Columns::resultColumns()
{
    using K = ResultColumn::Kind;
    using S = ResultColumn::Shown;
    using R = KFactorCalculation::Result;
    using C = PhotonSimulation::Counts;
    using G = KFactorGradient;
    using B = ErrorBudget::Result;
    // The order here is the default order of the table. An entry without a Shown value takes
    // Always from the struct's default. The lambdas capture nothing, which is what lets them
    // convert to plain function pointers. verdict and message have no function at all, so a caller
    // must look at kind before it calls value.
    static const std::vector<ResultColumn> columns = {
        {"uat", K::Number, [](const Outcome &o) { return share(o, &R::uat); }},
        {"uar", K::Number, [](const Outcome &o) { return share(o, &R::uar); }},
        {"uatar", K::Number, [](const Outcome &o) { return share(o, &R::uatar); }},
        {"ubt", K::Number, [](const Outcome &o) { return share(o, &R::ubt); }},
        {"ubr", K::Number, [](const Outcome &o) { return share(o, &R::ubr); }},
        {"ubtbr", K::Number, [](const Outcome &o) { return share(o, &R::ubtbr); }},
        {"p00", K::Number, [](const Outcome &o) { return joint(o, &R::p00); }},
        {"p01", K::Number, [](const Outcome &o) { return joint(o, &R::p01); }},
        {"p10", K::Number, [](const Outcome &o) { return joint(o, &R::p10); }},
        {"p11", K::Number, [](const Outcome &o) { return joint(o, &R::p11); }},
        {"k", K::Number, [](const Outcome &o) { return o.hasK() ? o.result.k : none; }},
        {"light", K::Number, [](const Outcome &o) { return o.light(); }, S::WithRing},
        {"n00", K::Number, [](const Outcome &o) { return count(o, &C::n00); }, S::WithPhotons},
        {"n01", K::Number, [](const Outcome &o) { return count(o, &C::n01); }, S::WithPhotons},
        {"n10", K::Number, [](const Outcome &o) { return count(o, &C::n10); }, S::WithPhotons},
        {"n11", K::Number, [](const Outcome &o) { return count(o, &C::n11); }, S::WithPhotons},
        {"k_sim", K::Number, [](const Outcome &o) { return o.counts ? o.counts->k() : none; },
         S::WithPhotons},
        {"k_sim_se", K::Number,
         [](const Outcome &o) { return o.counts ? o.counts->standardError() : none; },
         S::WithPhotons},
        {"k_sim_lo", K::Number,
         [](const Outcome &o) { return o.counts ? o.counts->interval().low : none; },
         S::WithPhotons},
        {"k_sim_hi", K::Number,
         [](const Outcome &o) { return o.counts ? o.counts->interval().high : none; },
         S::WithPhotons},
        {"yield", K::Number, [](const Outcome &o) { return o.counts ? o.counts->yield() : none; },
         S::WithPhotons},
        {"dk_at_x", K::Number, [](const Outcome &o) { return sensitivity(o, G::AtX); },
         S::WithTolerance},
        {"dk_at_y", K::Number, [](const Outcome &o) { return sensitivity(o, G::AtY); },
         S::WithTolerance},
        {"dk_ar_x", K::Number, [](const Outcome &o) { return sensitivity(o, G::ArX); },
         S::WithTolerance},
        {"dk_ar_y", K::Number, [](const Outcome &o) { return sensitivity(o, G::ArY); },
         S::WithTolerance},
        {"dk_bt_x", K::Number, [](const Outcome &o) { return sensitivity(o, G::BtX); },
         S::WithTolerance},
        {"dk_bt_y", K::Number, [](const Outcome &o) { return sensitivity(o, G::BtY); },
         S::WithTolerance},
        {"dk_br_x", K::Number, [](const Outcome &o) { return sensitivity(o, G::BrX); },
         S::WithTolerance},
        {"dk_br_y", K::Number, [](const Outcome &o) { return sensitivity(o, G::BrY); },
         S::WithTolerance},
        {"dk_axis_x", K::Number, [](const Outcome &o) { return sensitivity(o, G::AxisX); },
         S::WithTolerance},
        {"dk_axis_y", K::Number, [](const Outcome &o) { return sensitivity(o, G::AxisY); },
         S::WithTolerance},
        {"k_sd_linear", K::Number, [](const Outcome &o) { return budget(o, &B::linearSd); },
         S::WithTolerance},
        {"k_mean", K::Number, [](const Outcome &o) { return budget(o, &B::mean); },
         S::WithTolerance},
        {"k_sd", K::Number, [](const Outcome &o) { return budget(o, &B::sd); }, S::WithTolerance},
        {"k_q025", K::Number, [](const Outcome &o) { return budget(o, &B::q025); },
         S::WithTolerance},
        {"k_q50", K::Number, [](const Outcome &o) { return budget(o, &B::q50); }, S::WithTolerance},
        {"k_q975", K::Number, [](const Outcome &o) { return budget(o, &B::q975); },
         S::WithTolerance},
        {"no_answer", K::Number, [](const Outcome &o) { return budget(o, &B::noAnswer); },
         S::WithTolerance},
        {"tolerance_needed", K::Number, needed, S::WithTarget},
        {"verdict", K::Code, nullptr},
        {"message", K::Message, nullptr}};
    return columns;
}

int Columns::indexOfResultColumn(QStringView name)
{
    const std::vector<ResultColumn> &columns = resultColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // QLatin1String wraps the name without converting it to a QString, so the search allocates
        // nothing. It is right as long as the column names stay within Latin-1.
        if (name == QLatin1String(columns[i].name))
            return int(i);
    }
    return -1;
}

QStringList Columns::resultColumnNames()
{
    QStringList names;
    // Taken in list order, so the name at position i belongs to the result column with index i.
    for (const ResultColumn &column : resultColumns())
        names << QLatin1String(column.name);
    return names;
}

bool Columns::Asked::computes(ResultColumn::Shown shown) const
{
    using Shown = ResultColumn::Shown;
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when Shown gains one.
    switch (shown) {
    case Shown::Always:
        return true;
    case Shown::WithRing:
        return ring;
    case Shown::WithPhotons:
        return photons;
    case Shown::WithTolerance:
        return tolerance;
    case Shown::WithTarget:
        // The target stands apart from the tolerance: a run asked for a target alone gets
        // tolerance_needed but none of the budget's columns such as k_sd.
        return target;
    }
    // Reached just for a value outside the enumerators; such a column is left out.
    return false;
}

std::vector<int> Columns::defaultResultColumns(const Asked &asked)
{
    std::vector<int> shown;
    const std::vector<ResultColumn> &columns = resultColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // With nothing asked, this keeps indices 0 to 10 (uat to k) and the last two, 39 and 40
        // (verdict and message). Asking for the ring adds index 11, light, between them, so the
        // list stays in ascending order.
        if (asked.computes(columns[i].shown))
            shown.push_back(int(i));
    }
    return shown;
}
