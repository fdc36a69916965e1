#include "calc/shard.h"

#include "calc/errors.h"

#include <algorithm>

namespace {
/// A whole number of digits alone, without sign or blanks; false when it is none or too large.
bool readWhole(QStringView text, std::uint64_t &value)
{
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    value = text.toULongLong();
    return true;
}
} // namespace

Shard::Rows Shard::rowsOf(std::uint64_t rows) const
{
    // ⌊rows k / N⌋ with rows = qN + r is qk + ⌊rk / N⌋, which no product of rows overflows.
    const std::uint64_t q = rows / count, r = rows % count;
    const auto boundary = [&](std::uint64_t k) { return q * k + r * k / count; };
    return {boundary(index - 1), boundary(index)};
}

std::optional<Shard> Shard::parse(const QString &text, QString &error)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    Shard shard;
    if (slash < 0 || !readWhole(QStringView(text).left(slash), shard.index)
        || !readWhole(QStringView(text).mid(slash + 1), shard.count)) {
        error = Errors::shardFormat();
        return std::nullopt;
    }
    if (shard.count < 1 || shard.count > maxCount) {
        error = Errors::shardCount(maxCount);
        return std::nullopt;
    }
    if (shard.index < 1 || shard.index > shard.count) {
        error = Errors::shardIndex(shard.count);
        return std::nullopt;
    }
    return shard;
}
