// novalueon: which failures leave a term without a value and which go on to the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "formula/no_value.h"
#include "indicators/series.h"
#include "platform/currency.h"
#include "platform/file_error.h"

namespace no_value_test {

using formula::novalueon;
using platform::Currency;

// Each case pairs a callable that fails in one way with the outcome novalueon must give; raise
// returns int so its result can be compared with the fallback's -999.
struct Case {
    const char* name;
    std::function<int()> raise;
    bool no_value; // true: the fallback's value; false: the exception reaches the caller
};

// The two Currency cases fail inside Currency's own arithmetic: an addition past INT64_MAX must
// give the fallback, while Currency's division by zero must reach the caller, unlike
// formula::ZeroDivision.
const Case kCases[] = {
    { "term", []() -> int { throw formula::TermError("bar outside the loaded series"); }, true },
    { "indicator", []() -> int { throw indicators::IndicatorError("period below 1"); }, true },
    { "Currency overflow", [] { return static_cast<int>((Currency::from_raw(INT64_MAX) + Currency(1)).raw()); }, true },
    { "zero division", []() -> int { throw formula::ZeroDivision("division by zero"); }, true },
    { "number text", []() -> int { throw formula::NotANumber("not a number"); }, true },
    { "unreadable file", []() -> int { throw platform::FileError("ファイルを読み込めません：vemo001.dat"); }, false },
    { "file system",
        []() -> int {
            throw std::filesystem::filesystem_error(
                "cannot get file size", "vemo001.dat", std::make_error_code(std::errc::io_error));
        },
        false },
    { "Currency's own division by zero", [] { return static_cast<int>((Currency(1) / Currency(0)).raw()); }, false },
    { "other run-time failure", []() -> int { throw std::runtime_error("no connection"); }, false },
    { "program fault", []() -> int { throw std::out_of_range("vector::at"); }, false },
};

TEST(NoValueOn, OnlyTheFormulaLanguagesFailuresGiveTheFallback)
{
    for (const Case& c : kCases) {
        // Reset for each case, so a fallback called twice, or called on a failure that then still
        // reaches the caller, shows in that case's count.
        int fallbacks = 0;
        const auto fallback = [&] {
            ++fallbacks;
            return -999;
        };
        if (c.no_value) {
            EXPECT_EQ(novalueon(c.raise, fallback), -999) << c.name;
            EXPECT_EQ(fallbacks, 1) << c.name;
        } else {
            EXPECT_ANY_THROW(novalueon(c.raise, fallback)) << c.name;
            EXPECT_EQ(fallbacks, 0) << c.name;
        }
    }
}

// The exception must arrive as platform::FileError with its message unchanged, not merely as some
// exception.
TEST(NoValueOn, AFileErrorReachesTheCallerAsItWasThrown)
{
    try {
        novalueon(
            []() -> int { throw platform::FileError("ファイルを読み込めません：vemo001.dat"); }, [] { return 0; });
        // Reached only if novalueon returned a value instead of letting the file error through.
        FAIL() << "the file error was swallowed";
    } catch (const platform::FileError& e) {
        EXPECT_STREQ(e.what(), "ファイルを読み込めません：vemo001.dat");
    }
}

TEST(NoValueOn, AValueWithoutFailureIsTheValue)
{
    // With no failure, the fallback's -999 must not appear and the call's own 7 comes back.
    EXPECT_EQ(novalueon([] { return 7; }, [] { return -999; }), 7);
}

} // namespace no_value_test
