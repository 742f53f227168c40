// Number and argument rules that every indicator member shares (internal to the library).
#pragma once

#include <stdexcept>
#include <string>

#include "indicators/series.h"
#include "store/usdate.h"

namespace indicators::rules {

using store::roundcy;

// Counts, offsets and indexes are 16-bit values: arithmetic that leaves that range is outside the contract.
inline int i16(long long v)
{
    if (v < -32768 || v > 32767)
        throw IndicatorError("16-bit overflow in the window arithmetic: " + std::to_string(v));
    return static_cast<int>(v);
}

inline void require(bool ok, const char* what)
{
    if (!ok)
        throw IndicatorError(what);
}

// Offsets count back from the newest bar: k > 0 would read past it.
inline void require_offset(int k) { require(k <= 0, "bar offset past the newest bar"); }
inline void require_period(int n) { require(n >= 1, "period below 1"); }

// A double result becomes a Currency value rounded to four decimals, ties to even.
inline Currency cy(double v) { return Currency::from_double(v); }
inline double dbl(Currency c) { return c.to_double(); }
// Currency ↔ single precision, as the MACD and energy members hold their working values.
inline float sng(Currency c) { return static_cast<float>(c.to_double()); }

// Runs a member and turns Currency's own failures (overflow, a division by zero) into IndicatorError, so
// that callers meet one exception type.
template <class F> auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::overflow_error& e) {
        throw IndicatorError(e.what());
    } catch (const std::domain_error& e) {
        throw IndicatorError(e.what());
    }
}

} // namespace indicators::rules
