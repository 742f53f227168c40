// The ledger's rounding words: halves to even, floor below zero, the rate rule and the shown number text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "ledger/rounding.h"

namespace rounding_test {

using namespace ledger;

TEST(LedgerRounding, RoundedTakesHalvesToTheEvenNumber)
{
    struct Case {
        double x;
        std::int64_t rounded, floored;
    } cases[] = {
        { 52.5, 52, 52 },
        { 53.5, 54, 53 },
        { -2.5, -2, -3 },
        { -0.5, 0, -1 },
        { 2.4999, 2, 2 },
        { 2.6, 3, 2 },
        { -2, -2, -2 },
        { 13815.789, 13816, 13815 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundtoeven(c.x), c.rounded) << c.x;
        EXPECT_EQ(floorwhole(c.x), c.floored) << c.x;
        // The fixed-point forms give the same on the value held to four decimals, exactly.
        const Currency held = Currency::from_double(c.x);
        EXPECT_EQ(roundtoeven(held), c.rounded) << c.x;
        EXPECT_EQ(floorwhole(held), c.floored) << c.x;
    }
    // Far beyond what a double holds exactly, the fixed-point forms stay exact.
    const Currency big = Currency::from_raw(9'000'000'000'000'025'000); // 900000000000002.5
    EXPECT_EQ(roundtoeven(big), 900'000'000'000'002);
    EXPECT_EQ(floorwhole(-big), -900'000'000'000'003);
}

TEST(LedgerRounding, ValuesBeyondSixtyFourBitsAreRefused)
{
    for (double x :
        { 1e19, -1e19, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        EXPECT_THROW(roundtoeven(x), std::overflow_error) << x;
        EXPECT_THROW(floorwhole(x), std::overflow_error) << x;
    }
    EXPECT_THROW(shownvalue(1e16), std::overflow_error);
}

TEST(LedgerRounding, RateRuleKeepsOneDecimalTowardZeroAfterAddingFiveHundredths)
{
    struct Case {
        double p;
        const char* shown;
    } cases[] = {
        { (11946.0 / 10054.0 - 1) * 100, "18.8" },
        { -12.34, "-12.2" },
        { -4, "-3.9" },
        { 12.3, "12.3" },
        { 0, "0" },
        { -0.1, "0" }, // Fix(−0.5) is a negative zero
        { 99.96, "100" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbertext(roundrate(c.p)), c.shown) << c.p;
}

TEST(LedgerRounding, ShownNumbersHaveNoTrailingZerosAndReadBackAsFixedPoint)
{
    struct Case {
        double x;
        const char* text;
        std::int64_t raw;
    } cases[] = {
        { 525, "525", 5'250'000 },
        { 26.25, "26.25", 262'500 },
        { 2.6, "2.6", 26'000 },
        { -3.5, "-3.5", -35'000 },
        { 129.6225, "129.6225", 1'296'225 },
        { 2.65005, "2.65005", 26'500 }, // the text's fifth decimal is a tie: to even
        { 2.65015, "2.65015", 26'502 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbertext(c.x), c.text) << c.x;
        EXPECT_EQ(shownvalue(c.x).raw(), c.raw) << c.x;
    }
}

} // namespace rounding_test
