// Currency's former implementation, every operation computed in 128 bits and then checked, kept as the
// reference that the inline 64-bit operations are compared with.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace currency_reference {

using Wide = __int128;

// What an operation gave: a raw ×10⁴ value, or the error it threw.
struct Outcome {
    // Error outcomes always carry raw 0, so the defaulted equality compares reference and inline
    // results by kind alone.
    enum Kind { Value, Overflow, DivisionByZero } kind = Value;
    std::int64_t raw = 0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// A raw value holds the amount times 10000: 1.5 is 15000.
inline constexpr std::int64_t kScale = 10000;
inline constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Every operation works in 128 bits and narrows here; anything outside int64 becomes Overflow
// rather than wrapping.
inline Outcome checked(Wide v)
{
    if (v > kMax || v < kMin)
        return { Outcome::Overflow, 0 };
    return { Outcome::Value, static_cast<std::int64_t>(v) };
}

// n / d rounded to the nearest integer, ties to even (d > 0).
inline Wide divide_ties_even(Wide n, Wide d)
{
    Wide q = n / d;
    Wide r = n % d;
    // Integer division truncates toward zero, so a negative remainder is shifted to get the floor:
    // n = −7, d = 2 gives q = −4, r = 1, and the tie −3.5 stays at the even −4.
    if (r < 0) {
        r += d;
        q -= 1;
    }
    Wide twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += 1;
    return q;
}

// Reads a decimal number; refuses more than about 22 significant digits and exponents beyond ±40.
inline std::optional<std::int64_t> parse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    if (i == end)
        return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    Wide digits = 0;
    int decimals = 0;
    bool any = false, point = false;
    for (; i < end; ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            any = true;
            // Stopping at about 22 significant digits keeps the later scaling well inside 128
            // bits.
            if (digits > Wide(kMax) * 1000)
                return std::nullopt;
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
        return std::nullopt;
    int exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            eneg = text[i] == '-';
            ++i;
        }
        if (i == end)
            return std::nullopt;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 40)
                return std::nullopt;
        }
        if (eneg)
            exponent = -exponent;
    }
    if (i != end)
        return std::nullopt;
    // For "1.25e1": digits 125, two decimals, exponent 1, so shift = 3 and raw = 125000, which is
    // 12.5.
    int shift = 4 - decimals + exponent;
    Wide raw = digits;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            raw *= 10;
            // kMax + 1 is allowed so that the magnitude of kMin passes before the sign is applied.
            if (raw > Wide(kMax) + 1)
                return std::nullopt;
        }
    } else {
        // Digits stay below about 10^22, so dividing by more than 10^30 would round to 0 anyway.
        if (-shift > 30) {
            raw = 0;
        } else {
            Wide d = 1;
            for (int k = 0; k < -shift; ++k)
                d *= 10;
            // Dropped places round ties to even: "0.00005" gives 5 / 10 → 0, and "0.00015" gives
            // 15 / 10 → 2.
            raw = divide_ties_even(raw, d);
        }
    }
    if (negative)
        raw = -raw;
    if (raw > kMax || raw < kMin)
        return std::nullopt;
    return static_cast<std::int64_t>(raw);
}

// Rounds to four decimals with ties to even, deciding near-ties on the value's 15-digit decimal text.
inline Outcome from_double(double value)
{
    if (std::isnan(value))
        return { Outcome::Overflow, 0 };
    double scaled = value * kScale;
    // Written as negated comparisons, so infinities also fail. 9223372036854775807.0 is 2^63 as a
    // double.
    if (!(scaled < 9223372036854775807.0) || !(scaled >= -9223372036854775808.0))
        return { Outcome::Overflow, 0 };
    double rounded = std::nearbyint(scaled);
    double frac = std::fabs(scaled - std::trunc(scaled));
    // A scaled value close to .5 may sit just above or below the tie in binary. Its 15-digit text
    // is then reparsed so that the tie is decided on the decimal digits.
    if (std::fabs(frac - 0.5) < 1e-7 && std::fabs(scaled) < 1e15) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", value);
        if (auto parsed = parse(buf))
            return { Outcome::Value, *parsed };
    }
    // Without a near-tie, nearbyint's rounding is used, which rounds ties to even under the
    // default rounding mode.
    return { Outcome::Value, static_cast<std::int64_t>(rounded) };
}

inline double to_double(std::int64_t raw) { return static_cast<double>(raw) / kScale; }

inline Outcome from_units(std::int64_t units) { return checked(Wide(units) * kScale); }
inline Outcome negate(std::int64_t a) { return checked(-Wide(a)); }
inline Outcome add(std::int64_t a, std::int64_t b) { return checked(Wide(a) + b); }
inline Outcome subtract(std::int64_t a, std::int64_t b) { return checked(Wide(a) - b); }
// The product of two scaled values carries 10^8, so it is divided back by 10^4: 15000 × 25000 /
// 10000 = 37500, that is 1.5 × 2.5 = 3.75.
inline Outcome multiply(std::int64_t a, std::int64_t b) { return checked(divide_ties_even(Wide(a) * b, kScale)); }
inline Outcome multiply(std::int64_t a, int b) { return checked(Wide(a) * b); }

inline Outcome divide(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        return { Outcome::DivisionByZero, 0 };
    // Scaling the numerator first keeps four decimals in the quotient: 1 / 3 gives 10000 × 10000 /
    // 30000 = 3333.
    Wide n = Wide(a) * kScale;
    Wide d = b;
    // The sign moves to the numerator because divide_ties_even expects a positive divisor.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return checked(divide_ties_even(n, d));
}

// a / Currency(b), as the former operator did.
inline Outcome divide(std::int64_t a, int b) { return divide(a, static_cast<std::int64_t>(b) * kScale); }

// The shortest decimal form as the formatter wrote it: whole part, then four decimals with their trailing zeros cut.
inline std::string to_string(std::int64_t a)
{
    // The value is widened before negating so that kMin's magnitude fits.
    Wide v = a;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    std::string s = negative ? "-" : "";
    s += std::to_string(static_cast<unsigned long long>(v / kScale));
    const auto frac = static_cast<int>(v % kScale);
    if (frac != 0) {
        char buf[8];
        // %04d keeps leading zeros: raw 10500 leaves fraction 500, which prints as "0500", is
        // trimmed to "05", and gives "1.05".
        std::snprintf(buf, sizeof buf, "%04d", frac);
        std::string f = buf;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        s += '.' + f;
    }
    return s;
}

} // namespace currency_reference
