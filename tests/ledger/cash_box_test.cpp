// The cash box: the amount remembered by a double click, the question on leaving, and what the box shows after.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ledger/cash_box.h"
#include "support/scripted_prompter.h"

namespace cash_box_test {

using namespace ledger;
using platform::Answer;

namespace {

constexpr const char* kQuestion = "現金の金額が変更されています。\r\n変更しますか？";

} // namespace

// The box shows 500; the user double-clicks, types, and leaves it. `answer` is the reply when a question comes.
TEST(CashBox, LeavingTheBoxAsksOnlyForAChangedAmount)
{
    struct Case {
        const char* typed;
        std::optional<Answer> answer; // none: no question may come
        std::int32_t cash; // the header's cash afterwards
        const char* shown; // the box afterwards
    } cases[] = {
        { "600", Answer::Yes, 600, "600" }, { "600", Answer::No, 500, "500" },
        { "500", std::nullopt, 500, "500" }, // unchanged
        { "", std::nullopt, 500, "500" }, // emptied
        { "0500", Answer::Yes, 500, "0500" }, // another text of the same amount is a change
        { "abc", std::nullopt, 500, "500" }, { "2147483648", std::nullopt, 500, "500" }, // beyond 32 bits
        { "-2147483648", Answer::Yes, -2147483648, "-2147483648" },
        { "600.5", Answer::Yes, 600, "600.5" }, // halves go to the even neighbour
        { "601.5", Answer::Yes, 602, "601.5" }, { "2147483647.5", std::nullopt, 500, "500" }, // rounds past 32 bits
    };
    for (const Case& c : cases) {
        testing_support::ScriptedPrompter prompter;
        if (c.answer)
            prompter.answer(*c.answer);
        store::TradeHeader header;
        header.cash = 500;
        CashBox box;
        opencashbox(box, "500");
        EXPECT_EQ(box.moneybefore, 500) << c.typed;
        EXPECT_TRUE(box.open) << c.typed;
        EXPECT_EQ(leavecashbox(box, c.typed, header, prompter), c.shown) << c.typed;
        EXPECT_FALSE(box.open) << c.typed; // locked again whatever the answer
        EXPECT_EQ(header.cash, c.cash) << c.typed;
        if (c.answer) {
            ASSERT_EQ(prompter.shown().size(), 1u) << c.typed;
            EXPECT_EQ(prompter.shown()[0].text, kQuestion);
            EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
            EXPECT_EQ(prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
            EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Information);
            EXPECT_EQ(platform::default_answer(prompter.shown()[0].style), Answer::No) << "No is preselected";
        } else {
            EXPECT_TRUE(prompter.shown().empty()) << c.typed;
        }
    }
}

// A double click remembers the amount shown, 0 for an empty box; leaving a box that was never opened (it is locked)
// asks nothing and changes nothing.
TEST(CashBox, DoubleClickRemembersTheAmountAndOnlyAnOpenBoxIsChecked)
{
    CashBox box;
    opencashbox(box, "");
    EXPECT_EQ(box.moneybefore, 0);
    opencashbox(box, "750");
    EXPECT_EQ(box.moneybefore, 750);
    opencashbox(box, "typed"); // while open: the amount remembered before stays
    EXPECT_EQ(box.moneybefore, 750);

    testing_support::ScriptedPrompter prompter;
    store::TradeHeader header;
    header.cash = 500;
    CashBox closed;
    EXPECT_EQ(leavecashbox(closed, "500", header, prompter), "500");
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(header.cash, 500);
}

TEST(CashBox, CashAmountReadsWholeNumbersWithinThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> amount;
    } cases[] = {
        { "12", 12 },
        { " 12 ", 12 },
        { "+12", 12 },
        { "-3", -3 },
        { "2.5", 2 },
        { "3.5", 4 },
        { "-2.5", -2 },
        { "1e3", 1000 },
        { "2147483647", 2147483647 },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "1e20", std::nullopt },
        { "", std::nullopt },
        { "12円", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cashamount(c.text), c.amount) << c.text;
}

} // namespace cash_box_test
