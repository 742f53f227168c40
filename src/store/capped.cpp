// Capped Currency arithmetic.
#include "store/capped.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace store {

namespace {

Currency limit(bool negative, bool& capped)
{
    capped = true;
    return Currency::from_raw(
        negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max());
}

bool negativeresult(Currency a, Currency b) { return (a < Currency(0)) != (b < Currency(0)); }

} // namespace

Currency cappedsum(Currency a, Currency b, bool& capped)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &sum))
        return limit(a < Currency(0), capped);
    return Currency::from_raw(sum);
}

// Currency reports a result out of its range as std::overflow_error, and nothing else for b not 0.
Currency cappedproduct(Currency a, Currency b, bool& capped)
{
    try {
        return a * b;
    } catch (const std::overflow_error&) {
        return limit(negativeresult(a, b), capped);
    }
}

Currency cappedquotient(Currency a, Currency b, bool& capped)
{
    try {
        return a / b;
    } catch (const std::overflow_error&) {
        return limit(negativeresult(a, b), capped);
    }
}

} // namespace store
