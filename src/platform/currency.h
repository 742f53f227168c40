// Currency: the signed 64-bit fixed-point money type with four decimals that prices, volumes and amounts use.
#pragma once

#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

// A value ×10⁴ held exactly. Arithmetic throws std::overflow_error where the 64-bit range is left,
// as the files' own type fails there rather than wrapping.
//
// The common operations are inline and stay on 64 bits, checked with the compiler's overflow builtins, because
// indicator lines run them millions of times; only a product or quotient whose exact intermediate leaves 64 bits,
// and a conversion from a double that lies near a rounding tie, go out of line to the exact 128-bit or decimal path.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    // Whole units (an int is never taken as a raw ×10⁴ value). Explicit, so that a double cannot slip in through an
    // int and lose its fraction: a double goes through from_double, which rounds.
    constexpr explicit Currency(int units)
        : raw_(static_cast<std::int64_t>(units) * kScale)
    {
    }
    Currency(double) = delete;
    static constexpr Currency from_raw(std::int64_t raw)
    {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    // Rounds to four decimals with ties to even; throws std::overflow_error outside the range or on NaN.
    static Currency from_double(double value)
    {
        const double scaled = value * kScale;
        // Below 10^15 (NaN fails the test) every integer is exact in a double. std::rint rounds ties to even in the
        // default rounding mode, as std::nearbyint does, and is expanded inline. A scaled value within 0.0001 of a
        // half may be a decimal tie blurred by the binary product (1.00005 × 10⁴ = 10000.499999…), and one at 10^15
        // or beyond may be out of range: the exact path decides those.
        if (std::fabs(scaled) < 1e15) {
            const double rounded = std::rint(scaled);
            if (std::fabs(scaled - rounded) < 0.4999)
                return from_raw(static_cast<std::int64_t>(rounded));
        }
        return from_double_exact(value);
    }
    // The nearest whole number of units, halves to the even one: 52.5 → 52, 53.5 → 54, −2.5 → −2. The one rounding
    // of a value to a whole number; a caller that needs a narrower type checks the range itself.
    constexpr std::int64_t round_even() const { return divide_ties_even(raw_, kScale); }
    static Currency from_units(std::int64_t units)
    {
        std::int64_t raw;
        if (__builtin_mul_overflow(units, kScale, &raw))
            overflow();
        return from_raw(raw);
    }
    // Reads "12", "-3.5", "+0.0001", "1e3": any number of digits and any exponent; beyond four decimals the value
    // rounds with ties to even, so "1e-50" reads as 0. Returns false (and leaves out unchanged) for text that is not
    // a number and for a magnitude outside the range.
    //
    // Inline, because readers of whole files call it for every field: most texts are a sign, a few whole digits and
    // up to four decimals, whose value is exact in 64 bits, as the general reading would find it.
    static bool parse(std::string_view text, Currency& out) { return parse_plain<false>(text, out); }
    // parse's reading for a text whose next byte in memory is readable and is no digit: a field of a line held whole
    // in a string, followed by its ",", its line end or the string's closing NUL. A run of digits then stops at that
    // byte by itself, with one test a digit instead of two.
    static bool parse_field(std::string_view text, Currency& out) { return parse_plain<true>(text, out); }

    constexpr std::int64_t raw() const { return raw_; }
    double to_double() const { return static_cast<double>(raw_) / kScale; }
    // The shortest decimal form: "3", "-0.5", "1.2345".
    std::string to_string() const;
    // The same text appended to `out`: a writer of many values builds its lines without a string per value.
    void append_to(std::string& out) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

    Currency operator-() const
    {
        if (raw_ == std::numeric_limits<std::int64_t>::min())
            overflow();
        return from_raw(-raw_);
    }
    Currency& operator+=(Currency other)
    {
        std::int64_t sum;
        if (__builtin_add_overflow(raw_, other.raw_, &sum))
            overflow();
        raw_ = sum;
        return *this;
    }
    Currency& operator-=(Currency other)
    {
        std::int64_t difference;
        if (__builtin_sub_overflow(raw_, other.raw_, &difference))
            overflow();
        raw_ = difference;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }

    // The exact product rounded to four decimals with ties to even.
    friend Currency operator*(Currency a, Currency b)
    {
        std::int64_t product;
        if (__builtin_mul_overflow(a.raw_, b.raw_, &product))
            return multiply_wide(a, b);
        return from_raw(divide_ties_even(product, kScale));
    }
    friend Currency operator*(Currency a, int b)
    {
        std::int64_t raw;
        if (__builtin_mul_overflow(a.raw_, static_cast<std::int64_t>(b), &raw))
            overflow();
        return from_raw(raw);
    }

    // A double would otherwise reach the int forms above and below with its fraction cut off: write
    // a * Currency::from_double(b) instead.
    friend Currency operator*(Currency, double) = delete;
    friend Currency operator/(Currency, double) = delete;

    // a / b rounded to four decimals with ties to even; throws std::domain_error when b is 0.
    friend Currency operator/(Currency a, Currency b)
    {
        if (b.raw_ == 0)
            division_by_zero();
        std::int64_t n;
        if (__builtin_mul_overflow(a.raw_, kScale, &n) || b.raw_ == std::numeric_limits<std::int64_t>::min())
            return divide_wide(a, b);
        // n is a multiple of 10⁴, so never −2⁶³, and negates safely.
        return b.raw_ < 0 ? from_raw(divide_ties_even(-n, -b.raw_)) : from_raw(divide_ties_even(n, b.raw_));
    }
    // The same quotient as a / Currency(b): the common factor 10⁴ cancels, so the raw value is divided directly.
    friend Currency operator/(Currency a, int b)
    {
        if (b == 0)
            division_by_zero();
        if (b > 0)
            return from_raw(divide_ties_even(a.raw_, b));
        if (a.raw_ == std::numeric_limits<std::int64_t>::min())
            return divide_wide(a, Currency(b));
        return from_raw(divide_ties_even(-a.raw_, -static_cast<std::int64_t>(b)));
    }

private:
    // The reading of parse, the end of each digit run tested only where `kEndsAtOther` does not promise a byte that is
    // no digit after the text. Each run of digits is read in one tight loop; the digits are counted afterwards, and a
    // longer run (whose unsigned sum may have wrapped) goes to the general reading, out of line.
    template <bool kEndsAtOther> static bool parse_plain(std::string_view text, Currency& out)
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        const auto digit
            = [&](const char* at) { return (kEndsAtOther || at != end) && static_cast<unsigned char>(*at - '0') < 10; };
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+'))
            ++p;
        std::uint64_t whole = 0;
        const char* const whole_start = p;
        for (; digit(p); ++p)
            whole = whole * 10 + static_cast<unsigned char>(*p - '0');
        const std::ptrdiff_t whole_digits = p - whole_start;
        std::ptrdiff_t decimals = 0;
        if (p != end && *p == '.') {
            const char* const decimal_start = ++p;
            for (; digit(p); ++p)
                whole = whole * 10 + static_cast<unsigned char>(*p - '0');
            decimals = p - decimal_start;
        }
        if (p == end && whole_digits <= 14 && decimals <= 4 && whole_digits + decimals > 0) {
            static constexpr std::uint64_t kUnits[] = { 10000, 1000, 100, 10, 1 };
            const auto value = static_cast<std::int64_t>(whole * kUnits[decimals]);
            out = from_raw(negative ? -value : value);
            return true;
        }
        return parse_general(text, out);
    }

    // n / d rounded to the nearest integer, ties to even (d > 0). Cannot overflow: for d ≥ 2 the quotient is at most
    // half of n, and for d = 1 there is no remainder.
    static constexpr std::int64_t divide_ties_even(std::int64_t n, std::int64_t d)
    {
        std::int64_t q = n / d;
        std::int64_t r = n % d;
        if (r < 0) {
            r += d;
            q -= 1;
        }
        const std::int64_t rest = d - r; // compared with r instead of doubling r, which could overflow
        if (r > rest || (r == rest && (q & 1) != 0))
            q += 1;
        return q;
    }

    [[noreturn]] static void overflow();
    [[noreturn]] static void division_by_zero();
    static Currency from_double_exact(double value);
    // Any text parse takes: blanks around, an exponent, more digits than fit.
    static bool parse_general(std::string_view text, Currency& out);
    static Currency multiply_wide(Currency a, Currency b);
    static Currency divide_wide(Currency a, Currency b);

    std::int64_t raw_ = 0;
};

// x rounded half away from zero to `decimals` decimals (0 a whole number; 4 or more leaves x as it is): the
// program's rounding of money for what it shows and for the indicators' values. Inline and on 64 bits because the
// indicator series run it once a bar; a value within a rounding unit of the limit goes to the exact routine, which
// rounds towards zero where away from zero would leave the range.
Currency roundcy_exact(Currency x, int decimals);
inline Currency roundcy(Currency x, int decimals)
{
    constexpr std::int64_t kUnits[] = { 10000, 1000, 100, 10 };
    if (decimals >= 4)
        return x;
    const std::int64_t raw = x.raw();
    if (decimals < 0 || raw >= (std::int64_t { 1 } << 62) || raw <= -(std::int64_t { 1 } << 62)) [[unlikely]]
        return roundcy_exact(x, decimals);
    const std::int64_t unit = kUnits[decimals];
    const std::int64_t magnitude = raw < 0 ? -raw : raw;
    const std::int64_t rounded = (magnitude + unit / 2) / unit * unit;
    return Currency::from_raw(raw < 0 ? -rounded : rounded);
}

} // namespace platform
