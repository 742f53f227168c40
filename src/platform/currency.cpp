// Currency arithmetic, conversions and text forms.
#include "platform/currency.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t checked(Wide v)
{
    if (v > kMax || v < kMin)
        throw std::overflow_error("Currency overflow");
    return static_cast<std::int64_t>(v);
}

// n / d rounded to the nearest integer, ties to even (d > 0).
Wide divide_ties_even(Wide n, Wide d)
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

} // namespace

Currency Currency::from_double(double value)
{
    if (std::isnan(value))
        throw std::overflow_error("Currency from NaN");
    double scaled = value * kScale;
    // 2^63 itself is out of range; the bound is checked before converting.
    if (!(scaled < 9223372036854775807.0) || !(scaled >= -9223372036854775808.0))
        throw std::overflow_error("Currency overflow");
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
    Currency c;
    c.raw_ = static_cast<std::int64_t>(rounded);
    return c;
}

Currency Currency::from_units(std::int64_t units) { return from_raw(checked(Wide(units) * kScale)); }

bool Currency::parse(std::string_view text, Currency& out)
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
    Wide digits = 0; // the number's digits as an integer
    int decimals = 0; // digits after the point
    bool any = false, point = false;
    for (; i < end; ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            any = true;
            if (digits > Wide(kMax) * 1000)
                return false;
            digits = digits * 10 + (ch - '0');
            if (point)
                ++decimals;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    int exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            eneg = text[i] == '-';
            ++i;
        }
        if (i == end)
            return false;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 40)
                return false;
        }
        if (eneg)
            exponent = -exponent;
    }
    if (i != end)
        return false;
    int shift = 4 - decimals + exponent; // power of ten to reach ×10⁴
    Wide raw = digits;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            raw *= 10;
            if (raw > Wide(kMax) + 1)
                return false;
        }
    } else {
        if (-shift > 30) {
            raw = 0; // far below 0.0001
        } else {
            Wide d = 1;
            for (int k = 0; k < -shift; ++k)
                d *= 10;
            raw = divide_ties_even(raw, d);
        }
    }
    if (negative)
        raw = -raw;
    if (raw > kMax || raw < kMin)
        return false;
    out = from_raw(static_cast<std::int64_t>(raw));
    return true;
}

std::string Currency::to_string() const
{
    Wide v = raw_;
    bool negative = v < 0;
    if (negative)
        v = -v;
    auto whole = static_cast<unsigned long long>(v / kScale);
    auto frac = static_cast<int>(v % kScale);
    std::string s = negative ? "-" : "";
    s += std::to_string(whole);
    if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04d", frac);
        std::string f = buf;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        s += '.';
        s += f;
    }
    return s;
}

Currency Currency::operator-() const { return from_raw(checked(-Wide(raw_))); }

Currency& Currency::operator+=(Currency other)
{
    raw_ = checked(Wide(raw_) + other.raw_);
    return *this;
}

Currency& Currency::operator-=(Currency other)
{
    raw_ = checked(Wide(raw_) - other.raw_);
    return *this;
}

Currency operator*(Currency a, Currency b)
{
    return Currency::from_raw(checked(divide_ties_even(Wide(a.raw_) * b.raw_, Currency::kScale)));
}

Currency operator*(Currency a, int b) { return Currency::from_raw(checked(Wide(a.raw_) * b)); }

Currency operator/(Currency a, Currency b)
{
    if (b.raw_ == 0)
        throw std::domain_error("Currency division by zero");
    Wide n = Wide(a.raw_) * Currency::kScale;
    Wide d = b.raw_;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return Currency::from_raw(checked(divide_ties_even(n, d)));
}

Currency operator/(Currency a, int b) { return a / Currency(b); }

} // namespace platform
