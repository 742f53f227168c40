// Routine slots: a slot nobody wired says so by name when called, in the log or as a failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/routine_slot.h"
#include "support/log_capture.h"

namespace routine_slot_test {

using platform::notwired;
using platform::NotWiredError;
using platform::notwiredfault;
using platform::wired;
using testing_support::LogCapture;

// notwired gives a callable that logs "not wired: " and the slot's name, then returns the fallback
// given, or a default value when none is given: an empty string, false.
TEST(RoutineSlot, AnUnwiredSlotLogsItsNameAndGivesItsFallback)
{
    struct Slots {
        std::function<void(int)> fill = notwired<void(int)>("fill");
        std::function<int(std::string&)> select = notwired<int(std::string&)>("select", -999);
        std::function<std::string()> pick = notwired<std::string()>("pick");
        std::function<bool(int)> choose = notwired<bool(int)>("choose");
    } slots;
    LogCapture log;
    slots.fill(3);
    std::string code = "AAPL";
    EXPECT_EQ(slots.select(code), -999);
    // The reference argument reaches the unwired slot and comes back unchanged.
    EXPECT_EQ(code, "AAPL") << "the argument is left alone";
    EXPECT_EQ(slots.pick(), "");
    EXPECT_FALSE(slots.choose(1));
    // Each line carries the "porukana: " prefix, and the lines appear in call order, one per call.
    EXPECT_EQ(log.lines(),
        (std::vector<std::string> { "porukana: not wired: fill", "porukana: not wired: select",
            "porukana: not wired: pick", "porukana: not wired: choose" }));
}

TEST(RoutineSlot, ASlotWhoseWorkCannotGoOnFailsWithItsName)
{
    // notwiredfault throws NotWiredError with "not wired: " and the name, and writes nothing to
    // the log.
    std::function<void(int)> step = notwiredfault<void(int)>("csvupdate");
    LogCapture log;
    try {
        step(1);
        FAIL() << "an unwired step ran";
    } catch (const NotWiredError& e) {
        EXPECT_STREQ(e.what(), "not wired: csvupdate");
    }
    EXPECT_TRUE(log.lines().empty()) << "the failure is its caller's to report";
}

TEST(RoutineSlot, WiredTellsAFilledSlotFromItsFirstValue)
{
    struct Case {
        const char* name;
        std::function<int(int)> slot;
        bool wired;
    };
    const Case cases[] = {
        { "first value", notwired<int(int)>("f", 0), false },
        { "failing first value", notwiredfault<int(int)>("f"), false },
        { "empty", nullptr, false },
        { "a routine", [](int x) { return x + 1; }, true },
    };
    // wired is false for an empty function and for both kinds of unwired slot, and true for an
    // ordinary callable.
    for (const Case& c : cases)
        EXPECT_EQ(wired(c.slot), c.wired) << c.name;
}

TEST(RoutineSlot, TheLogWritesOneLinePerCall)
{
    LogCapture log;
    // log_line adds the prefix and passes UTF-8 text through unchanged, one line per call.
    platform::log_line("shut-down: history: 失敗");
    platform::log_line("second");
    EXPECT_EQ(log.lines(), (std::vector<std::string> { "porukana: shut-down: history: 失敗", "porukana: second" }));
}

} // namespace routine_slot_test
