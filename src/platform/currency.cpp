// Currency's exact paths (128-bit products and quotients, decimal ties of doubles), text forms and overflow errors.
#include "platform/currency.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Significant digits kept while reading a number: every in-range raw value has at most 19, so later digits can
// only decide a rounding tie.
constexpr int kKeptDigits = 20;

std::int64_t checked(Wide v)
{
    if (v > kMax || v < kMin)
        throw std::overflow_error("Currency overflow");
    return static_cast<std::int64_t>(v);
}

// n / d rounded to the nearest integer, ties to even (d > 0).
Wide wide_ties_even(Wide n, Wide d)
{
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) {
        r += d;
        q -= 1;
    }
    Wide twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += 1;
    return q;
}

Wide power_of_ten(int n)
{
    Wide p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

} // namespace

void Currency::overflow() { throw std::overflow_error("Currency overflow"); }

void Currency::division_by_zero() { throw std::domain_error("Currency division by zero"); }

Currency Currency::from_double_exact(double value)
{
    if (std::isnan(value))
        throw std::overflow_error("Currency from NaN");
    double scaled = value * kScale;
    // 2^63 itself is out of range; the bound is checked before converting.
    if (!(scaled < 9223372036854775807.0) || !(scaled >= -9223372036854775808.0))
        overflow();
    double rounded = std::nearbyint(scaled); // default rounding mode: ties to even
    // value * 10000 can carry a tiny binary error (1.00005 → 10000.499999…); decide ties on the decimal text.
    double frac = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(frac - 0.5) < 1e-7 && std::fabs(scaled) < 1e15) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", value);
        Currency c;
        if (parse(buf, c))
            return c;
    }
    return from_raw(static_cast<std::int64_t>(rounded));
}

Currency Currency::multiply_wide(Currency a, Currency b)
{
    return from_raw(checked(wide_ties_even(Wide(a.raw_) * b.raw_, kScale)));
}

Currency Currency::divide_wide(Currency a, Currency b)
{
    Wide n = Wide(a.raw_) * kScale;
    Wide d = b.raw_;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return from_raw(checked(wide_ties_even(n, d)));
}

// Any text parse takes: blanks around, an exponent, more digits than fit; rounded to four decimals, ties to even.
bool Currency::parse_general(std::string_view text, Currency& out)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    if (i == end)
        return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // The number is (kept + a fraction below one that is non-zero when `sticky`) × 10^power.
    Wide kept = 0; // the first significant digits as an integer
    int kept_digits = 0;
    bool sticky = false; // a non-zero digit beyond the kept ones
    std::int64_t power = 0;
    bool any = false, point = false;
    for (; i < end; ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            any = true;
            if (point)
                --power;
            if (kept_digits < kKeptDigits) {
                kept = kept * 10 + (ch - '0');
                if (kept != 0)
                    ++kept_digits;
            } else {
                ++power;
                sticky = sticky || ch != '0';
            }
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            eneg = text[i] == '-';
            ++i;
        }
        if (i == end || text[i] < '0' || text[i] > '9')
            return false;
        // Saturated far beyond any exponent that can matter, so that a long exponent cannot overflow.
        std::int64_t exponent = 0;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000'000);
        power += eneg ? -exponent : exponent;
    }
    if (i != end)
        return false;
    Wide raw = 0;
    if (kept != 0) {
        const std::int64_t shift = power + 4; // power of ten that reaches ×10⁴
        if (shift >= 0) {
            // Twenty or more digits before the fourth decimal are at least 10¹⁹ ×10⁻⁴, out of range: more than
            // 20 are refused here, before the power of ten can overflow, and 20 by the range check below.
            if (kept_digits + shift > kKeptDigits)
                return false;
            raw = kept * power_of_ten(static_cast<int>(shift));
        } else if (-shift <= kept_digits && -shift < 20 && kept <= Wide(std::numeric_limits<std::uint64_t>::max())) {
            // The same rounding in 64 bits, which most texts fit: a 128-bit division costs several times more.
            const auto n = static_cast<std::uint64_t>(kept);
            const auto d = static_cast<std::uint64_t>(power_of_ten(static_cast<int>(-shift)));
            const std::uint64_t q = n / d;
            const std::uint64_t r = n % d;
            raw = q;
            if (r > d - r || (r == d - r && (sticky || q % 2 != 0)))
                raw += 1;
        } else if (-shift <= kept_digits) {
            const Wide d = power_of_ten(static_cast<int>(-shift));
            raw = kept / d;
            const Wide twice = 2 * (kept % d);
            if (twice > d || (twice == d && (sticky || raw % 2 != 0)))
                raw += 1;
        } // else below 0.00001: rounds to 0
    }
    if (raw > Wide(kMax) + 1)
        return false;
    if (negative)
        raw = -raw;
    if (raw > kMax)
        return false;
    out = Currency::from_raw(static_cast<std::int64_t>(raw));
    return true;
}

std::string Currency::to_string() const
{
    std::string s;
    append_to(s);
    return s;
}

void Currency::append_to(std::string& out) const
{
    // The magnitude in 64 unsigned bits holds the most negative value too.
    const bool negative = raw_ < 0;
    const std::uint64_t v = negative ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_);
    char buf[32];
    char* p = buf;
    if (negative)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, v / static_cast<std::uint64_t>(kScale)).ptr;
    auto frac = static_cast<unsigned>(v % static_cast<std::uint64_t>(kScale));
    if (frac != 0) {
        *p++ = '.';
        // Four digits with the trailing zeros left off.
        for (unsigned unit = 1000; frac != 0; unit /= 10) {
            *p++ = static_cast<char>('0' + frac / unit);
            frac %= unit;
        }
    }
    out.append(buf, p);
}

Currency roundcy_exact(Currency x, int decimals)
{
    // A value held ×10⁴: the unit to round to is 10^(4 − decimals) raw units.
    int exponent = 4 - decimals;
    if (exponent <= 0)
        return x;
    if (exponent > 19)
        return Currency {};
    __int128 unit = 1;
    for (int k = 0; k < exponent; ++k)
        unit *= 10;
    __int128 raw = x.raw();
    bool negative = raw < 0;
    if (negative)
        raw = -raw;
    __int128 rounded = (raw + unit / 2) / unit * unit;
    if (negative)
        rounded = -rounded;
    if (rounded > INT64_MAX || rounded < INT64_MIN)
        rounded = negative ? -((raw / unit) * unit) : (raw / unit) * unit; // stays in range; only near the limit
    return Currency::from_raw(static_cast<std::int64_t>(rounded));
}

} // namespace platform
