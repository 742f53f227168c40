// Currency's inline 64-bit operations against the former 128-bit implementation, over random edge values:
// the same values, the same roundings and the same errors for every operation and conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "currency_reference.h"
#include "platform/currency.h"

namespace currency_reference_test {

using currency_reference::Outcome;
using platform::Currency;

namespace {

// Each test draws this many rounds from its own fixed seed, so a failing round repeats on every
// run and its message names the inputs.
constexpr int kRounds = 200000;

// Reduces an outcome to one string, so a single equality checks both the kind and the value. An
// error kind shows only its name, since outcome stores 0 as its raw value.
std::string describe(const Outcome& o)
{
    switch (o.kind) {
    case Outcome::Overflow:
        return "overflow";
    case Outcome::DivisionByZero:
        return "division by zero";
    case Outcome::Value:
        break;
    }
    return std::to_string(o.raw);
}

// Runs an operation of the inline implementation and records what it gave, as the reference does.
Outcome outcome(const std::function<Currency()>& op)
{
    // An overflow_error maps to Overflow and a domain_error to DivisionByZero. Any other exception
    // escapes the catch clauses and fails the test.
    try {
        return { Outcome::Value, op().raw() };
    } catch (const std::overflow_error&) {
        return { Outcome::Overflow, 0 };
    } catch (const std::domain_error&) {
        return { Outcome::DivisionByZero, 0 };
    }
}

// Raw values where the arithmetic changes course: zero and units, whole units, rounding ties, the square roots of
// the 64-bit range (where products leave it), the largest values a quotient can scale by 10⁴, and the limits.
class EdgeValues {
public:
    explicit EdgeValues(unsigned seed)
        : rng_(seed)
    {
    }

    // Each call picks one of ten families through pick(10). The sign drawn first applies to every
    // family except the limits and the plain random ones.
    std::int64_t raw()
    {
        const std::int64_t sign = coin() ? 1 : -1;
        switch (pick(10)) {
        case 0:
            return sign * pick(3); // 0, ±1, ±2
        case 1:
            return sign * Currency::kScale * pick(1000); // whole units
        case 2:
            return sign * (Currency::kScale * pick(1000) + Currency::kScale / 2); // x.5
        case 3:
            // Example: pick gives 1, so 5000 × 3 = 15000, that is 1.5 units. Multiplied by raw 1
            // (0.0001), this gives 1.5 raw, an exact half.
            return sign * (5000 * (2 * pick(100000) + 1)); // products by them end in a tie
        case 4:
            // pick(5) - 2 gives offsets from two below to two above the centre. The arithmetic is
            // unsigned because pick returns uint64_t, and it wraps back to the intended signed
            // value.
            return sign * (3037000499LL + pick(5) - 2); // ≈ √2⁶³
        case 5:
            return sign * (922337203685477LL + pick(5) - 2); // ≈ 2⁶³ / 10⁴
        case 6:
            // Gives the four highest or the four lowest raw values with equal chance.
            return coin() ? LLONG_MAX - pick(4) : LLONG_MIN + pick(4);
        case 7:
            return sign * pick(2'000'000); // a small price
        case 8:
            // An arithmetic right shift by 0 to 62 bits keeps the sign and spreads the bit length
            // of the value. Without it, nearly every draw would lie near ±2⁶³.
            return static_cast<std::int64_t>(rng_()) >> pick(63); // every magnitude
        default:
            return static_cast<std::int64_t>(rng_());
        }
    }

    // Yields divisors and factors: −2 to 2, values near the int limits, multiples of 10000, small
    // even numbers, and random ints with their bit length spread by a shift.
    int small_int()
    {
        switch (pick(6)) {
        case 0:
            return static_cast<int>(pick(5)) - 2;
        case 1:
            return coin() ? INT_MAX - static_cast<int>(pick(3)) : INT_MIN + static_cast<int>(pick(3));
        case 2:
            return (coin() ? 1 : -1) * 10000 * static_cast<int>(pick(100));
        case 3:
            return (coin() ? 1 : -1) * 2 * static_cast<int>(pick(10)); // even divisors give ties
        default:
            return static_cast<int>(static_cast<std::uint32_t>(rng_())) >> pick(31);
        }
    }

    // Doubles near the decimal ties of four decimals, plain prices, every magnitude, the limits and non-numbers.
    double real()
    {
        const double sign = coin() ? 1 : -1;
        switch (pick(8)) {
        case 0:
            // Example: pick gives 12345, which becomes 12345.5 / 10000 = 1.23455. This is a tie at
            // the fifth decimal, which a double holds only approximately.
            return sign * (static_cast<double>(pick(10'000'000)) + 0.5) / 10000; // x.xxxx5
        case 1: {
            double tie = (static_cast<double>(pick(10'000'000)) + 0.5) / 10000;
            // nextafter moves the tie one step towards 0 or upwards. The value then sits just on
            // either side of it before the sign is applied.
            return sign * std::nextafter(tie, coin() ? 0.0 : 1e300);
        }
        case 2:
            return sign * std::uniform_real_distribution<double>(0, 1000)(rng_);
        case 3:
            return sign
                * static_cast<double>(static_cast<float>(std::uniform_real_distribution<double>(0, 1000)(rng_)));
        case 4:
            return sign
                * std::ldexp(std::uniform_real_distribution<double>(0.5, 1)(rng_), static_cast<int>(pick(70)) - 20);
        case 5:
            return sign * (9.223372036854775e14 + static_cast<double>(pick(200)) - 100);
        case 6:
            return sign * (1e11 + static_cast<double>(pick(1000)) / 10000 + 0.00005); // ties around 10¹⁵ ×10⁻⁴
        default: {
            const double odd[] = { 0.0, -0.0, NAN, INFINITY, -INFINITY, 1e300, 5e-5, 1.5e-4, 2.5e-4 };
            // Each of the nine odd values is equally likely.
            return odd[pick(std::size(odd))];
        }
        }
    }

private:
    // Yields 0 to n−1 by modulo, so n must be nonzero.
    std::uint64_t pick(std::uint64_t n) { return rng_() % n; }
    bool coin() { return (rng_() & 1) != 0; }

    std::mt19937_64 rng_;
};

} // namespace

// Every operator, compound assignment and from_units call must give the reference's value, or the
// same error kind, for the same raw inputs.
TEST(CurrencyAgainstReference, ArithmeticGivesTheSameValuesAndErrors)
{
    namespace ref = currency_reference;
    EdgeValues edge(7);
    for (int round = 0; round < kRounds; ++round) {
        const std::int64_t a = edge.raw(), b = edge.raw();
        const int n = edge.small_int();
        const Currency ca = Currency::from_raw(a), cb = Currency::from_raw(b);
        const std::string at = std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(n);
        // ASSERT_EQ inside the lambda returns only from the lambda. A mismatch is recorded as a
        // failure, but the remaining operations and rounds still run.
        auto same = [&](const char* op, const Outcome& expected, const Outcome& actual) {
            ASSERT_EQ(describe(actual), describe(expected)) << op << " of " << at;
        };
        same("a + b", ref::add(a, b), outcome([&] { return ca + cb; }));
        // The compound form works on a copy, so ca keeps its value for the later operations. It is
        // checked against the same reference as the binary operator.
        same("a += b", ref::add(a, b), outcome([&] {
            Currency c = ca;
            return c += cb;
        }));
        same("a - b", ref::subtract(a, b), outcome([&] { return ca - cb; }));
        same("a -= b", ref::subtract(a, b), outcome([&] {
            Currency c = ca;
            return c -= cb;
        }));
        same("-a", ref::negate(a), outcome([&] { return -ca; }));
        same("a * b", ref::multiply(a, b), outcome([&] { return ca * cb; }));
        same("a * n", ref::multiply(a, n), outcome([&] { return ca * n; }));
        same("a / b", ref::divide(a, b), outcome([&] { return ca / cb; }));
        same("a / n", ref::divide(a, n), outcome([&] { return ca / n; }));
        same("from_units(a)", ref::from_units(a), outcome([&] { return Currency::from_units(a); }));
        same("from_units(n)", ref::from_units(n), outcome([&] { return Currency::from_units(n); }));
        // Ordering and equality of Currency must follow the raw integers exactly.
        ASSERT_EQ(ca <=> cb, a <=> b) << at;
        ASSERT_EQ(ca == cb, a == b) << at;
    }
}

// The text of a value, returned or appended after what a line already holds, is the formatter's.
TEST(CurrencyAgainstReference, TextFormsAreTheFormattersText)
{
    // These fixed values come before the random ones. They cross the boundaries between digit
    // counts of the four-decimal part, cover both signs, and include the extreme values.
    const std::int64_t fixed[] = { 0, 1, -1, 9, 10, 999, 1000, 1001, 9999, 10000, -10000, 10001, -10001, 12345, -5000,
        250000, 1234567890123, LLONG_MAX, LLONG_MIN, LLONG_MIN + 1, LLONG_MAX - 9999 };
    EdgeValues edge(19);
    std::vector<std::int64_t> values(std::begin(fixed), std::end(fixed));
    for (int round = 0; round < kRounds; ++round)
        values.push_back(edge.raw());
    for (const std::int64_t raw : values) {
        const std::string expected = currency_reference::to_string(raw);
        ASSERT_EQ(Currency::from_raw(raw).to_string(), expected) << raw;
        // The prefix shows that append_to adds after what the string already holds rather than
        // replacing it.
        std::string line = "2004/03/15,";
        Currency::from_raw(raw).append_to(line);
        ASSERT_EQ(line, "2004/03/15," + expected) << raw;
    }
}

TEST(CurrencyAgainstReference, FailedAssignmentsLeaveTheValueAlone)
{
    // LLONG_MAX − 1 + 2 leaves the range. The throwing += must therefore leave c holding LLONG_MAX
    // − 1, and the same holds for −= at the bottom.
    Currency c = Currency::from_raw(LLONG_MAX - 1);
    EXPECT_THROW(c += Currency::from_raw(2), std::overflow_error);
    EXPECT_EQ(c.raw(), LLONG_MAX - 1);
    c = Currency::from_raw(LLONG_MIN + 1);
    EXPECT_THROW(c -= Currency::from_raw(2), std::overflow_error);
    EXPECT_EQ(c.raw(), LLONG_MIN + 1);
}

TEST(CurrencyAgainstReference, ConversionsGiveTheSameValuesAndErrors)
{
    namespace ref = currency_reference;
    EdgeValues edge(11);
    for (int round = 0; round < kRounds; ++round) {
        const double v = edge.real();
        char text[64];
        // %.17g prints enough significant digits to identify the double exactly, so the failure
        // message shows the true input.
        std::snprintf(text, sizeof text, "%.17g", v);
        ASSERT_EQ(describe(outcome([&] { return Currency::from_double(v); })), describe(ref::from_double(v)))
            << "from_double(" << text << ")";
        // Each value is checked a second time after narrowing to float.
        const float single = static_cast<float>(v);
        ASSERT_EQ(describe(outcome([&] { return Currency::from_double(static_cast<double>(single)); })),
            describe(ref::from_double(static_cast<double>(single))))
            << "from_double(single " << text << ")";

        const std::int64_t a = edge.raw();
        const Currency ca = Currency::from_raw(a);
        // ASSERT_EQ compares doubles exactly, so the conversions must agree bit for bit. The same
        // holds after narrowing to float.
        ASSERT_EQ(ca.to_double(), ref::to_double(a)) << a;
        ASSERT_EQ(static_cast<float>(ca.to_double()), static_cast<float>(ref::to_double(a))) << a;
    }
}

// Texts within the former reader's reach (22 significant digits, exponents within ±40) read as before.
TEST(CurrencyAgainstReference, NumbersTheFormerReaderTookReadTheSame)
{
    EdgeValues edge(13);
    // Text shapes come from this generator, while edge supplies the raw values for the first
    // shape.
    std::mt19937 rng(17);
    auto digits = [&](int count) {
        std::string s;
        for (int k = 0; k < count; ++k)
            s += static_cast<char>('0' + rng() % 10);
        return s;
    };
    for (int round = 0; round < kRounds; ++round) {
        std::string text;
        switch (rng() % 4) {
        case 0:
            text = std::to_string(edge.raw());
            // The point goes 0 to 5 places from the end, but never left of the first digit.
            // Example: "-123" with a draw of 5 gives min(3, 5) = 3, which yields "-.123". A draw
            // of 0 yields "-123.".
            text.insert(text.size() - std::min<std::size_t>(text.size() - (text[0] == '-'), rng() % 6), ".");
            break;
        case 1:
            text = digits(1 + static_cast<int>(rng() % 10)) + "." + digits(static_cast<int>(rng() % 12));
            break;
        case 2:
            text = digits(1 + static_cast<int>(rng() % 8)) + "e" + std::to_string(static_cast<int>(rng() % 30) - 15);
            break;
        default:
            // Either side of the point may have no digits, so texts such as "+.E-7" check how the
            // reader rejects a number with no digits at all.
            text = (rng() % 2 ? "-" : "+") + digits(static_cast<int>(rng() % 19)) + "."
                + digits(static_cast<int>(rng() % 4)) + "E" + (rng() % 2 ? "-" : "+") + std::to_string(rng() % 41);
            break;
        }
        const auto expected = currency_reference::parse(text);
        // Starting from −7 checks that a text the reference rejects leaves the value untouched.
        Currency actual = Currency::from_raw(-7);
        const bool read = Currency::parse(text, actual);
        ASSERT_EQ(read, expected.has_value()) << text;
        ASSERT_EQ(actual.raw(), expected ? *expected : -7) << text;
    }
}

} // namespace currency_reference_test
