// The settings dialog's numeric test and conversions: one rule for the test, the double and the whole number.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/dialog_number.h"

namespace dialog_number_test {

using namespace settings;

namespace {

struct Case {
    std::string_view text;
    std::optional<double> value; // nothing: not a number
    std::optional<std::int64_t> whole;
};

constexpr Case kCases[] {
    { "25", 25, 25 }, { " 25 ", 25, 25 }, { "05", 5, 5 }, { "5.0", 5, 5 }, { "+7", 7, 7 }, { "-3", -3, -3 },
    { "2.5", 2.5, 2 }, { "3.5", 3.5, 4 }, { "-2.5", -2.5, -2 }, { "-3.5", -3.5, -4 }, { "2.51", 2.51, 3 },
    { "2.49", 2.49, 2 }, { "0.5", 0.5, 0 }, { ".5", 0.5, 0 }, { "1.5", 1.5, 2 }, { "5.", 5, 5 },
    { "40000", 40000, 40000 }, { "999999999999999", 999999999999999.0, 999999999999999 },
    { "", std::nullopt, std::nullopt }, { " ", std::nullopt, std::nullopt }, { "abc", std::nullopt, std::nullopt },
    { "x", std::nullopt, std::nullopt }, { "1e2", std::nullopt, std::nullopt }, { "5,0", std::nullopt, std::nullopt },
    { "1.2.3", std::nullopt, std::nullopt }, { "+", std::nullopt, std::nullopt }, { "-.", std::nullopt, std::nullopt },
    { "\t5", std::nullopt, std::nullopt }, { "５", std::nullopt, std::nullopt }, // a full-width digit is no number
};

TEST(DialogNumber, TestValueAndWholeNumberFollowOneRule)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(isdialognumber(c.text), c.value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(dialogvalue(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(dialogwhole(c.text), c.whole) << '"' << c.text << '"';
    }
}

TEST(DialogNumber, AWholePartBeyondFifteenDigitsIsNoSetting)
{
    EXPECT_TRUE(isdialognumber("1234567890123456"));
    EXPECT_EQ(dialogwhole("1234567890123456"), std::nullopt);
    EXPECT_EQ(dialogwhole("0000000000000000000012"), 12); // leading zeros are not digits of the value
}

} // namespace

} // namespace dialog_number_test
