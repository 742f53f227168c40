// Currency: exact sums, ties to even, text forms and overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/currency.h"

namespace currency_test {

using platform::Currency;

// A number becomes a Currency only by name: whole units explicitly, a double through a rounding constructor; a
// double never reaches the int forms of * and / with its fraction cut off.
template <typename T>
concept ScalesCurrency = requires(Currency c, T t)
{
    c* t;
    c / t;
};
static_assert(std::is_constructible_v<Currency, int> && !std::is_convertible_v<int, Currency>);
static_assert(!std::is_constructible_v<Currency, double> && !std::is_convertible_v<double, Currency>);
static_assert(ScalesCurrency<int> && !ScalesCurrency<double> && !ScalesCurrency<float>);

TEST(Currency, FromDoubleRoundsTiesToEven)
{
    struct Case {
        double in;
        std::int64_t raw;
    } cases[] = {
        { 1.23456, 12346 },
        { 1.00005, 10000 },
        { 1.00015, 10002 },
        { -1.00005, -10000 },
        { -1.00015, -10002 },
        { 0.00004, 0 },
        { 123.45, 1234500 },
        { 5.00005, 50000 },
        { 2.5, 25000 },
        { -0.00005, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::from_double(c.in).raw(), c.raw) << c.in;
}

TEST(Currency, SumsAreExact)
{
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency::from_double(0.1);
    EXPECT_EQ(sum, Currency(1));
    EXPECT_EQ((Currency::from_double(0.3) - Currency::from_double(0.1)).raw(), 2000);
}

TEST(Currency, ProductAndQuotientRoundTiesToEven)
{
    EXPECT_EQ((Currency::from_double(1.0001) * Currency::from_double(0.5)).raw(), 5000); // 0.50005 → 0.5000
    EXPECT_EQ((Currency::from_double(1.0003) * Currency::from_double(0.5)).raw(), 5002); // 0.50015 → 0.5002
    EXPECT_EQ((Currency::from_double(10.0001) / Currency(2)).raw(), 50000); // 5.00005 → 5.0000
    EXPECT_EQ((Currency(1) / Currency(3)).raw(), 3333);
    EXPECT_EQ((Currency(-2) / Currency(3)).raw(), -6667);
    EXPECT_THROW(Currency(1) / Currency(0), std::domain_error);
}

TEST(Currency, TextFormsRoundTrip)
{
    struct Case {
        const char* text;
        std::int64_t raw;
        const char* shortest;
    } cases[] = {
        { "3", 30000, "3" },
        { "-0.5", -5000, "-0.5" },
        { "1.2345", 12345, "1.2345" },
        { "+12.50", 125000, "12.5" },
        { " 7 ", 70000, "7" },
        { "0.00005", 0, "0" },
        { "0.00015", 2, "0.0002" },
        { "1e3", 10000000, "1000" },
        { "-922337203685477.5808", INT64_MIN, "-922337203685477.5808" },
    };
    for (const auto& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::parse(c.text, v)) << c.text;
        EXPECT_EQ(v.raw(), c.raw) << c.text;
        EXPECT_EQ(v.to_string(), c.shortest) << c.text;
    }
    for (const char* bad : { "", "abc", "1.2.3", "1,5", "--1", "1e", "922337203685478" }) {
        Currency v = Currency(9);
        EXPECT_FALSE(Currency::parse(bad, v)) << bad;
        EXPECT_EQ(v, Currency(9)) << bad;
    }
}

TEST(Currency, OverflowThrows)
{
    Currency big = Currency::from_raw(INT64_MAX);
    EXPECT_THROW(big + Currency::from_raw(1), std::overflow_error);
    EXPECT_THROW(-Currency::from_raw(INT64_MIN), std::overflow_error);
    EXPECT_THROW(Currency::from_double(1e300), std::overflow_error);
    EXPECT_THROW(Currency::from_double(std::nan("")), std::overflow_error);
    EXPECT_THROW(big * Currency(2), std::overflow_error);
}

// Beyond the 64-bit digits and beyond exponents of ±40 a number still has its value rounded to four decimals;
// only a magnitude outside the range fails.
TEST(Currency, LongNumbersAndFarExponentsReadAsTheirRoundedValue)
{
    struct Case {
        const char* text;
        std::int64_t raw;
    } cases[] = {
        { "0.1234567890123456789012345", 1235 }, { "1e-50", 0 }, { "-1e-50", 0 }, { "1E-41", 0 }, { "0e99", 0 },
        { "0e99999999999999999999999999", 0 }, { "0000000000000000000000000000012.5", 125000 },
        { "12345678901234567890123e-19", 12345679 }, // 1234.5678901…
        { "1234567890.12345678901234567890", 12345678901235 },
        { "100000000000000000000000000000e-20", 10000000000000 }, // 10⁹
        { "0.00000000000000000000000000000000000000000000000001e55", 1000000000 }, // 10⁵
        { "99999999999999999999999e-30", 0 }, { "0.000050000000000000000000000000", 0 }, // a tie, to even
        { "0.000150000000000000000000000000", 2 },
        { "0.000050000000000000000000000001", 1 }, // just past the tie, far beyond the 20th digit
        { "0.000049999999999999999999999999", 0 }, { "-0.000250000000000000000000000001", -3 },
        { "922337203685477.58070000000000000000001", INT64_MAX },
        { "-922337203685477.58085", INT64_MIN }, // the tie goes to the even …5808
    };
    for (const auto& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::parse(c.text, v)) << c.text;
        EXPECT_EQ(v.raw(), c.raw) << c.text;
    }
    for (const char* bad : { "1e50", "-1e50", "12345678901234567890123", "922337203685477.58075",
             "0.0000000000000000000000000000001e50", "1e+1000000000000000000000", "1e-", "1e+x", "e5", ".e5" }) {
        Currency v = Currency(9);
        EXPECT_FALSE(Currency::parse(bad, v)) << bad;
        EXPECT_EQ(v, Currency(9)) << bad;
    }
}

// Numbers of up to 20 digits with the point anywhere read as their exact value rounded to four decimals, ties to
// even: around 2^64 and 10^19, where the 64-bit and the 128-bit rounding meet, and on ties.
TEST(Currency, EveryPointPlacementRoundsAsTheExactValue)
{
    std::mt19937_64 random(11);
    const char* edges[] = { "18446744073709551615", "18446744073709551616", "18446744073709551625",
        "9999999999999999999", "10000000000000000000", "99999999999999999999", "12345000000000000005", "50000",
        "150000", "250001", "7" };
    std::vector<std::string> digits(std::begin(edges), std::end(edges));
    for (int i = 0; i < 3000; ++i) {
        std::string d;
        const int n = 1 + static_cast<int>(random() % 20);
        for (int k = 0; k < n; ++k)
            d += static_cast<char>('0' + (k == n - 1 && random() % 3 == 0 ? 5 : random() % 10));
        digits.push_back(d);
    }
    for (const std::string& d : digits) {
        __int128 whole = 0;
        for (const char ch : d)
            whole = whole * 10 + (ch - '0');
        for (std::size_t point = 0; point <= d.size(); ++point) {
            const std::string text = d.substr(0, point) + "." + d.substr(point);
            // The exact value × 10⁴, rounded to even.
            const int decimals = static_cast<int>(d.size() - point);
            __int128 expected = whole;
            for (int k = decimals; k < 4; ++k)
                expected *= 10;
            if (decimals > 4) {
                __int128 divisor = 1;
                for (int k = 4; k < decimals; ++k)
                    divisor *= 10;
                const __int128 rest = expected % divisor;
                expected /= divisor;
                if (2 * rest > divisor || (2 * rest == divisor && expected % 2 != 0))
                    expected += 1;
            }
            Currency v = Currency(9);
            const bool read = Currency::parse(text, v);
            if (expected > std::numeric_limits<std::int64_t>::max()) {
                EXPECT_FALSE(read) << text;
                continue;
            }
            ASSERT_TRUE(read) << text;
            EXPECT_EQ(v.raw(), static_cast<std::int64_t>(expected)) << text;
            for (const char* sign : { "-", "+" }) {
                ASSERT_TRUE(Currency::parse(sign + text, v)) << sign << text;
                EXPECT_EQ(v.raw(), static_cast<std::int64_t>(*sign == '-' ? -expected : expected)) << sign << text;
            }
        }
    }
}

// Texts at the borders of the direct reading: 14 whole digits, 4 decimals, a lone sign or point, a second point, a
// long run whose digits would not fit in 64 bits; then short random texts of digits, signs, points and other bytes.
std::vector<std::string> readingtexts()
{
    std::vector<std::string> texts = { "0", "-0", "+0", "7", "-7", "100", "1.", "-1.", ".5", "-.5", "+.0001", ".", "-",
        "+", "-.", "1.2.3", "12a", "1e3", "1 ", "99999999999999", "99999999999999.9999", "-99999999999999.9999",
        "999999999999999", "1.23456", "922337203685477", "922337203685477.5807", "-922337203685477.5808",
        "18446744073709551616", "99999999999999999999999", "00000000000000000001.5", "1.00000", "--1", "+-1", "" };
    std::mt19937_64 random(5);
    const char alphabet[] = "0123456789012345678901234567890123456789.-+e x";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = 1 + static_cast<int>(random() % 22);
        for (int k = 0; k < n; ++k)
            text += alphabet[random() % (sizeof alphabet - 1)];
        texts.push_back(text);
    }
    return texts;
}

// A text read directly (a sign, digits, a point) must give what the general reading gives; a leading blank sends
// the same text through the general reading.
TEST(Currency, DirectReadingGivesTheGeneralReading)
{
    const std::vector<std::string> texts = readingtexts();
    int read = 0;
    for (const std::string& text : texts) {
        Currency direct = Currency(9);
        Currency general = Currency(9);
        const bool direct_read = Currency::parse(text, direct);
        ASSERT_EQ(direct_read, Currency::parse(" " + text, general)) << text;
        EXPECT_EQ(direct.raw(), general.raw()) << text;
        read += direct_read ? 1 : 0;
    }
    // The table and the random texts reach both outcomes many times.
    EXPECT_GT(read, 1000);
    EXPECT_LT(read, static_cast<int>(texts.size()) - 1000);
}

// A field read up to the byte after it, which is no digit, reads as the text alone does: whatever that byte is
// (a sign, a point or an "e" that would continue the number, a line end, the closing NUL), and whatever is
// beyond it.
TEST(Currency, AFieldReadsAsItsTextAlone)
{
    const std::vector<std::string> texts = readingtexts();
    const std::string after[] = { ",5", "\r\n", std::string(1, '\0'), ".5", "-1", "+1", "e3", " 7", "x" };
    for (const std::string& text : texts) {
        Currency alone = Currency(9);
        const bool read = Currency::parse(text, alone);
        for (const std::string& rest : after) {
            const std::string line = text + rest;
            Currency field = Currency(9);
            ASSERT_EQ(Currency::parse_field(std::string_view(line.data(), text.size()), field), read)
                << text << " before " << rest;
            EXPECT_EQ(field.raw(), alone.raw()) << text << " before " << rest;
        }
    }
}

TEST(Currency, RoundCyTakesHalvesAwayFromZeroToTheDecimalsAsked)
{
    struct Case {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        { 1.25, 1, 1.3 },
        { -1.25, 1, -1.3 },
        { 2.5, 0, 3 },
        { -2.5, 0, -3 },
        { 0.125, 2, 0.13 },
        { 1.2344, 3, 1.234 },
        { 1.2345, 3, 1.235 },
        { 0, 2, 0 },
        { 1.2345, 4, 1.2345 },
        { 1.2345, 8, 1.2345 },
        { 15, -1, 20 },
        { -15, -1, -20 },
        { 1.15, 1, 1.2 },
        { 1.005, 2, 1.01 },
        { 2.4999, 0, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::roundcy(Currency::from_double(c.x), c.decimals), Currency::from_double(c.expected))
            << c.x << " to " << c.decimals << " decimals";
}

// The 64-bit path and the exact one meet at 2^62: values on both sides round alike, and a value whose rounding
// away from zero would leave the range rounds towards zero instead of wrapping.
TEST(Currency, RoundCyNearTheLimitMatchesTheExactRoundingAndStaysInRange)
{
    const std::int64_t edge = std::int64_t { 1 } << 62;
    for (const std::int64_t raw : { edge - 5001, edge - 1, edge, edge + 4999, -edge + 1, -edge - 5000 })
        for (int decimals = 0; decimals <= 3; ++decimals)
            EXPECT_EQ(platform::roundcy(Currency::from_raw(raw), decimals),
                platform::roundcy_exact(Currency::from_raw(raw), decimals))
                << raw << " to " << decimals << " decimals";
    const Currency top = platform::roundcy(Currency::from_raw(INT64_MAX), 0);
    EXPECT_EQ(top.raw() % Currency::kScale, 0);
    EXPECT_GT(top, Currency::from_raw(INT64_MAX - Currency::kScale));
    const Currency bottom = platform::roundcy(Currency::from_raw(INT64_MIN + 1), 0);
    EXPECT_EQ(bottom.raw() % Currency::kScale, 0);
    EXPECT_LT(bottom, Currency::from_raw(INT64_MIN + 1 + Currency::kScale));
}

} // namespace currency_test
