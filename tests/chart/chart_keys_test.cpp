// The chart window's key handler: the code entry for letters, the lookup of bound keys and their consuming.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_keys.h"
#include "chart/command_table.h"
#include "config/key_table.h"
#include "store/database.h"

namespace chart_keys_test {

using chart::ChartHandler;
using store::KeyRec;

namespace {

// Collects each handler and index that chartkeydown asks to run, in call order, so a test can
// compare the whole list of runs and also see when nothing ran.
class RecordingSink : public chart::ChartCommandSink {
public:
    void runhandler(ChartHandler handler, int index) override { runs.emplace_back(handler, index); }
    std::vector<std::pair<ChartHandler, int>> runs;
};

// A key table of the given entries (shift, key code, command code), in this order.
store::Database keytable(std::initializer_list<std::tuple<int, int, int>> entries)
{
    // Entries fill key_table slots 1 to n, because i is incremented before use, and slot 0 stays
    // unset. Three entries fill slots 1, 2 and 3 and give a count of 3; an empty list gives a
    // count of 0.
    store::Database db;
    int i = 0;
    for (const auto& [shift, keycode, code] : entries) {
        KeyRec& rec = db.key_table[static_cast<std::size_t>(++i)];
        rec.shift = static_cast<std::int16_t>(shift);
        rec.keycode = static_cast<std::int16_t>(keycode);
        rec.command_code = static_cast<std::int16_t>(code);
    }
    db.key_header.count = static_cast<std::int16_t>(i);
    return db;
}

struct Result {
    std::vector<std::string> entered;
    std::vector<std::pair<ChartHandler, int>> runs;
    int keycode;
    int shift;
};

Result press(const store::Database& db, int keycode, int shift)
{
    // The key code and shift are kept in the Result and passed from there to chartkeydown. The
    // tests read them back afterwards: a consumed key leaves both at 0, and a key passed on keeps
    // its code.
    Result result { {}, {}, keycode, shift };
    RecordingSink sink;
    chart::chartkeydown(
        db, result.keycode, result.shift, [&](const std::string& typed) { result.entered.push_back(typed); }, sink);
    // The runs are copied out because the sink is local to this call.
    result.runs = sink.runs;
    return result;
}

} // namespace

// Only unmodified letters and key code 222 give entry text. Any modifier, digits on either
// keyboard, function keys and arrows all give an empty string.
TEST(ChartKeys, OnlyLettersAndTheCaretWithoutModifiersStartTheCodeEntry)
{
    struct Case {
        int keycode;
        int shift;
        const char* text;
    };
    const Case cases[] = {
        { 'A', 0, "A" },
        { 'K', 0, "K" },
        { 'Z', 0, "Z" },
        { 222, 0, "^" },
        { 'K', config::kShiftMask, "" },
        { 'K', config::kCtrlMask, "" },
        { 'K', config::kAltMask, "" },
        { '5', 0, "" }, // a digit of the main keyboard
        { 96 + 5, 0, "" }, // the same digit on the number pad
        { config::kVkF1, 0, "" },
        { config::kVkLeft, 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::codeentrytext(c.keycode, c.shift), c.text) << c.keycode << "/" << c.shift;
}

TEST(ChartKeys, ABoundArrowRunsItsCommandAndIsConsumed)
{
    // The expected handlers come from these command codes as the cases below show. Shift with Left
    // runs SyncScroll, and its index is the pressed key code itself rather than 0 or 1.
    const store::Database db = keytable({ { 0, config::kVkLeft, 20000 }, { 0, config::kVkRight, 20100 },
        { config::kShiftMask, config::kVkLeft, 21000 }, { config::kCtrlMask, 'D', 2000 } });
    struct Case {
        int keycode;
        int shift;
        ChartHandler handler;
        int index;
    };
    const Case cases[] = {
        { config::kVkLeft, 0, ChartHandler::PageBack, 0 },
        { config::kVkRight, 0, ChartHandler::PageForward, 0 },
        { config::kVkLeft, config::kShiftMask, ChartHandler::SyncScroll, config::kVkLeft },
        { 'D', config::kCtrlMask, ChartHandler::ChartData, 1 },
    };
    for (const Case& c : cases) {
        const Result r = press(db, c.keycode, c.shift);
        // ASSERT stops this case before runs[0] is read when the list is empty.
        ASSERT_EQ(r.runs.size(), 1U) << c.keycode;
        EXPECT_EQ(r.runs[0], std::make_pair(c.handler, c.index)) << c.keycode;
        // Every bound key that runs a command is consumed: both its code and its shift come back
        // as 0, and no entry text is produced.
        EXPECT_EQ(r.keycode, 0);
        EXPECT_EQ(r.shift, 0);
        EXPECT_TRUE(r.entered.empty());
    }
}

TEST(ChartKeys, ALetterOpensTheCodeEntryAndItsBindingRunsAfterwards)
{
    // A bound letter does two things: it opens the code entry, and then its command runs.
    const store::Database db = keytable({ { 0, 'K', 6300 } });
    const Result bound = press(db, 'K', 0);
    EXPECT_EQ(bound.entered, std::vector<std::string> { "K" });
    EXPECT_EQ(bound.runs, (std::vector<std::pair<ChartHandler, int>> { { ChartHandler::ListView, 0 } }));
    EXPECT_EQ(bound.keycode, 0);

    // An unbound letter still opens the code entry.
    const Result unbound = press(db, 'J', 0);
    EXPECT_EQ(unbound.entered, std::vector<std::string> { "J" });
    EXPECT_TRUE(unbound.runs.empty());
    EXPECT_EQ(unbound.keycode, 'J'); // nothing bound: the key goes on to the focused control
}

TEST(ChartKeys, ModifierAloneUnboundKeysAndTheFirstOfTwoEntries)
{
    // The table holds a binding for Shift itself, two bindings for Ctrl with Right under different
    // codes, and '7' bound to 4242.
    const store::Database db
        = keytable({ { 0, config::kVkShift, 20000 }, { config::kCtrlMask, config::kVkRight, 20110 },
            { config::kCtrlMask, config::kVkRight, 20120 }, { 0, '7', 4242 } });

    // Shift pressed alone, with the shift mask set, runs nothing and keeps its key code, even
    // though Shift is bound without modifiers.
    const Result shift_alone = press(db, config::kVkShift, config::kShiftMask);
    EXPECT_TRUE(shift_alone.runs.empty());
    EXPECT_EQ(shift_alone.keycode, config::kVkShift);

    // Of the two Ctrl with Right entries, the first one (20110) decides the handler.
    const Result first = press(db, config::kVkRight, config::kCtrlMask);
    EXPECT_EQ(first.runs, (std::vector<std::pair<ChartHandler, int>> { { ChartHandler::StepForward, 0 } }));

    const Result unknown = press(db, '7', 0); // bound to a code the table does not hold: consumed, nothing runs
    EXPECT_TRUE(unknown.runs.empty());
    EXPECT_TRUE(unknown.entered.empty());
    EXPECT_EQ(unknown.keycode, 0);

    // A key not in the table is passed on unchanged.
    const Result up = press(db, config::kVkUp, 0);
    EXPECT_TRUE(up.runs.empty());
    EXPECT_EQ(up.keycode, config::kVkUp);

    // With an empty table, every key is passed on.
    const Result empty_table = press(keytable({}), config::kVkLeft, 0);
    EXPECT_TRUE(empty_table.runs.empty());
    EXPECT_EQ(empty_table.keycode, config::kVkLeft);
}

} // namespace chart_keys_test
