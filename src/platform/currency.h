// Currency: the signed 64-bit fixed-point money type with four decimals that prices, volumes and amounts use.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A value ×10⁴ held exactly. Arithmetic throws std::overflow_error where the 64-bit range is left,
// as the files' own type fails there rather than wrapping.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    // Whole units (an int is never taken as a raw ×10⁴ value).
    constexpr Currency(int units) : raw_(static_cast<std::int64_t>(units) * kScale) { }
    static constexpr Currency from_raw(std::int64_t raw)
    {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    // Rounds to four decimals with ties to even; throws std::overflow_error outside the range or on NaN.
    static Currency from_double(double value);
    static Currency from_units(std::int64_t units);
    // Reads "12", "-3.5", "+0.0001", "1e3"; more than four decimals round with ties to even.
    // Returns false (and leaves out unchanged) for text that is not a number.
    static bool parse(std::string_view text, Currency& out);

    constexpr std::int64_t raw() const { return raw_; }
    double to_double() const { return static_cast<double>(raw_) / kScale; }
    // The shortest decimal form: "3", "-0.5", "1.2345".
    std::string to_string() const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // The exact product rounded to four decimals with ties to even.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, int b);
    // a / b rounded to four decimals with ties to even; throws std::domain_error when b is 0.
    friend Currency operator/(Currency a, Currency b);
    friend Currency operator/(Currency a, int b);

private:
    std::int64_t raw_ = 0;
};

} // namespace platform
