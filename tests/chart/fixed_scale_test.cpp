// The fixed price-scale dialog's logic: entries as it opens, a price box repaired, ＯＫ's check and store.
#include <gtest/gtest.h>

#include <string>

#include "chart/fixed_scale.h"
#include "config/registry_groups.h"
#include "support/scripted_prompter.h"

namespace fixed_scale_test {

namespace {

using platform::Currency;

// Tests the fixed price-scale dialog logic against default or preset registry values.
// fixscaleentries turns stored values into dialog entries, repairedpricetext keeps a typed price
// or replaces it with "0", and fixscaleok repairs both price texts, refuses a maximum not above
// the minimum with one warning, and stores the prices and chart flags only for a fixed scale. Each
// fixture test starts from fresh defaults (maximum 1000, minimum 500, every chart flag 1).
TEST(FixedScale, EntriesShowTheStoredValues)
{
    config::RegistryValues r;
    r.FixKabukaTakane = Currency::from_raw(125000);
    r.FixKabukaWChart = 0;
    const chart::FixScaleEntries e = chart::fixscaleentries(r);
    EXPECT_FALSE(e.fixed);
    EXPECT_EQ(e.takane_text, "12.5");
    EXPECT_EQ(e.yasune_text, "500");
    EXPECT_EQ(e.charts, (std::array<bool, 4> { true, true, false, true }));
}

TEST(FixedScale, RepairTable)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Text is kept as typed, spaces included, when it reads whole as a non-negative price within
    // the Currency range; trailing letters, a minus sign or an empty box all become "0".
    const Case cases[] = {
        { "1000", "1000" }, { "12.5", "12.5" }, { "0", "0" }, { " 7 ", " 7 " }, { "abc", "0" }, { "", "0" },
        { "-1", "0" }, { "-0.0001", "0" }, { "12x", "0" }, { "1e30", "0" }, // beyond the Currency range
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::repairedpricetext(c.typed), c.kept) << c.typed;
}

struct FixedScaleOk : ::testing::Test {
    config::RegistryValues r;
    testing_support::ScriptedPrompter prompter;
};

TEST_F(FixedScaleOk, FixedScaleStoresPricesAndFlags)
{
    // The four chart flags map in order to FixKabukaChart, FixKabukaChart2, FixKabukaWChart and
    // FixKabukaMChart.
    chart::FixScaleEntries e { true, "12.5", "0", { false, false, true, false } };
    ASSERT_TRUE(chart::fixscaleok(e, r, prompter));
    EXPECT_TRUE(r.FixKabukaScale);
    EXPECT_EQ(r.FixKabukaTakane, Currency::from_raw(125000));
    EXPECT_EQ(r.FixKabukaYasune, Currency(0));
    EXPECT_EQ(r.FixKabukaChart, 0);
    EXPECT_EQ(r.FixKabukaChart2, 0);
    EXPECT_EQ(r.FixKabukaWChart, 1);
    EXPECT_EQ(r.FixKabukaMChart, 0);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(FixedScaleOk, MaximumNotAboveMinimumIsRefused)
{
    // The "abc" case fails too, because it is repaired to "0" and then equals the minimum.
    for (auto [takane, yasune] : { std::pair { "500", "500" }, { "400", "500" }, { "abc", "0" } }) {
        prompter.clear();
        chart::FixScaleEntries e { true, takane, yasune, { true, true, true, true } };
        EXPECT_FALSE(chart::fixscaleok(e, r, prompter)) << takane;
        EXPECT_FALSE(r.FixKabukaScale) << takane;
        // A refused check leaves the stored defaults of 1000 and 500 untouched.
        EXPECT_EQ(r.FixKabukaTakane, Currency(1000)) << takane;
        EXPECT_EQ(r.FixKabukaYasune, Currency(500)) << takane;
        ASSERT_EQ(prompter.shown().size(), 1u) << takane;
        EXPECT_EQ(prompter.shown()[0].text, "「最大株価目盛り　＞　最小株価目盛り」になっていません。");
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    }
}

// Enter on the default button leaves no price box, so ＯＫ repairs the texts itself.
TEST_F(FixedScaleOk, UnusableTextsAreRepairedBeforeTheCheck)
{
    chart::FixScaleEntries e { true, "100", "abc", { true, true, true, true } };
    ASSERT_TRUE(chart::fixscaleok(e, r, prompter));
    EXPECT_EQ(e.yasune_text, "0");
    EXPECT_EQ(r.FixKabukaYasune, Currency(0));
    EXPECT_EQ(r.FixKabukaTakane, Currency(100));
}

TEST_F(FixedScaleOk, VariableScaleKeepsTheStoredValues)
{
    r.FixKabukaScale = true;
    // With a variable scale only the fixed flag is cleared; prices and chart flags keep their
    // defaults even though every box here is off.
    chart::FixScaleEntries e { false, "1", "2", { false, false, false, false } };
    ASSERT_TRUE(chart::fixscaleok(e, r, prompter));
    EXPECT_FALSE(r.FixKabukaScale);
    EXPECT_EQ(r.FixKabukaTakane, Currency(1000));
    EXPECT_EQ(r.FixKabukaYasune, Currency(500));
    EXPECT_EQ(r.FixKabukaChart, 1);
    EXPECT_EQ(r.FixKabukaMChart, 1);
    EXPECT_TRUE(prompter.shown().empty());
}

} // namespace

} // namespace fixed_scale_test
