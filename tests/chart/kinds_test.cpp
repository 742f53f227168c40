// The sets of chart kinds that the routines branch on: each kind's membership as a table.
#include <gtest/gtest.h>

#include <set>

#include "chart/chart2.h"
#include "chart/kinds.h"
#include "config/chart_kinds.h"

namespace kinds_test {

namespace {

struct KindCase {
    int kind;
    bool twostock; // caption names both stocks, first display loads the second stock
    bool secondbars; // daily pages look at the second stock's bars too
    bool startupsecond; // the start-up loads the remembered second stock
    bool menu; // mnu_chart has an item for it
    bool daily; // drawn from the daily bars at daily_pos
};

const KindCase kKinds[] = {
    { chart::kind_pricedata, false, false, false, true, false },
    { chart::kind_weekly, false, false, false, true, false },
    { chart::kind_volume, false, false, false, true, true },
    { chart::kind_dowkairi, false, false, false, true, true },
    { chart::kind_correlation, false, false, true, true, true },
    { chart::kind_complex, false, false, false, true, true },
    { chart::kind_intraday, false, false, false, true, false },
    { chart::kind_seconddaily, true, true, true, true, true },
    { chart::kind_spread, true, true, true, true, true },
    { chart::kind_ratio, true, true, true, true, true },
    { chart::kind_spreaddata, true, false, true, true, false },
    { 0, false, false, false, false, false },
    { 190, false, false, false, false, false },
    { 850, false, false, false, false, false },
    { 950, false, false, false, false, false },
};

} // namespace

// The two-stock kinds differ by routine: the spread table (940) has no bars of its own to page, and the
// correlation kind (180) is a second-stock kind to the start-up alone.
TEST(ChartKinds, EachSetHoldsTheKindsItsRoutineMeans)
{
    for (const KindCase& k : kKinds) {
        EXPECT_EQ(chart::twostockkind(k.kind), k.twostock) << k.kind;
        EXPECT_EQ(chart::secondbarskind(k.kind), k.secondbars) << k.kind;
        EXPECT_EQ(chart::startupsecondkind(k.kind), k.startupsecond) << k.kind;
        EXPECT_EQ(chart::menukind(k.kind), k.menu) << k.kind;
        EXPECT_EQ(chart::dailyview(k.kind).has_value(), k.daily) << k.kind;
        EXPECT_EQ(chart::secondchartitem(k.kind), k.twostock ? k.kind / 10 - 90 : 0) << k.kind;
    }
}

// Every view stores a kind that the menu names.
TEST(ChartKinds, EveryViewStoresAMenuKind)
{
    for (std::size_t n = 0; n < chart::kChart2Count; ++n)
        EXPECT_TRUE(chart::menukind(chart::chart2kind(static_cast<chart::Chart2>(n)))) << n;
}

// The reverse: each kind of the kind table (menu item, command, dialog button) has one row and a view that draws it.
TEST(ChartKinds, EveryKindOfTheKindTableHasOneRowAndAView)
{
    std::set<int> kinds;
    for (const config::ChartKindRow& r : config::kChartKinds) {
        EXPECT_TRUE(kinds.insert(r.kind).second) << "twice: " << r.kind;
        bool drawn = false;
        for (std::size_t n = 0; n < chart::kChart2Count; ++n)
            drawn = drawn || chart::chart2kind(static_cast<chart::Chart2>(n)) == r.kind;
        EXPECT_TRUE(drawn) << r.kind;
    }
    EXPECT_EQ(kinds.size(), 27U);
}

} // namespace kinds_test
