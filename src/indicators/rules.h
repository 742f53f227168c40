// Number and argument rules that every indicator member shares (internal to the library).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "indicators/series.h"
#include "store/usdate.h"

namespace indicators::rules {

using platform::roundcy;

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

// The one catch of the members' contract. Runs f; a failure inside the contract (an IndicatorError, or
// Currency's own overflow or division by zero) goes to failed(e), whose result stands for f's. Anything else (a
// fault of the program) passes on.
template <class F, class Failed> auto oncontractfailure(F&& f, Failed&& failed) -> decltype(f())
{
    try {
        return f();
    } catch (const IndicatorError& e) {
        return failed(e);
    } catch (const std::overflow_error& e) {
        return failed(e);
    } catch (const std::domain_error& e) {
        return failed(e);
    }
}

// Runs a member and turns Currency's own failures (overflow, a division by zero) into IndicatorError, so
// that callers meet one exception type.
template <class F> auto guarded(F&& f) -> decltype(f())
{
    using Result = decltype(f());
    return oncontractfailure(std::forward<F>(f), [](const std::exception& e) -> Result {
        if (dynamic_cast<const IndicatorError*>(&e) != nullptr)
            throw;
        throw IndicatorError(e.what());
    });
}

// Runs the fast form of a series, which returns false where it leaves the range to the members; a failure inside
// the contract on its way leaves the range to them as well (false). The members then give every value, or
// their own failure.
template <class F> bool fastpath(F&& fast)
{
    return oncontractfailure(std::forward<F>(fast), [](const std::exception&) { return false; });
}

} // namespace indicators::rules
