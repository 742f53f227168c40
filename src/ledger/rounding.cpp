// The ledger's rounding words on doubles and on fixed-point values.
#include "ledger/rounding.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace ledger {

namespace {

// 2⁶³ is exact in a double; every double below it in magnitude converts to a 64-bit integer.
constexpr double kWholeLimit = 9223372036854775808.0;

std::int64_t whole(double x)
{
    if (!(x >= -kWholeLimit && x < kWholeLimit))
        throw std::overflow_error("ledger amount beyond 64 bits");
    return static_cast<std::int64_t>(x);
}

} // namespace

std::int64_t roundtoeven(double x) { return whole(std::nearbyint(x)); }

std::int64_t roundtoeven(Currency x) { return x.round_even(); }

std::int64_t floorwhole(double x) { return whole(std::floor(x)); }

std::int64_t floorwhole(Currency x)
{
    const std::int64_t raw = x.raw();
    std::int64_t q = raw / Currency::kScale;
    if (raw % Currency::kScale < 0)
        q -= 1;
    return q;
}

double roundrate(double p)
{
    // Each 0.1 is the double nearest one tenth, as the rule is written; 0.1 and a division by 10 differ in
    // the last bit for some rates.
    return std::trunc((p * 100 + 5) * 0.1) * 0.1;
}

std::string numbertext(double x)
{
    if (x == 0)
        return "0";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", x);
    return buffer;
}

Currency shownvalue(double x)
{
    Currency value;
    if (!std::isfinite(x) || !Currency::parse(numbertext(x), value))
        throw std::overflow_error("ledger amount beyond the Currency range");
    return value;
}

} // namespace ledger
