// The sets of chart kinds that the navigation, the dated display and the price tables branch on, and the
// registry's default kind.
#include <gtest/gtest.h>

#include "chart/kinds.h"
#include "config/registry_groups.h"

namespace kind_sets_test {

TEST(ChartKindSets, EachSetHoldsItsKindsAndNoOther)
{
    struct Case {
        int kind;
        bool periodpane; // moved by the weekly or monthly position
        bool table; // chart 2 shows a grid
        bool otherstock; // a dated display also looks at another stock's bar of the date
    };
    const Case cases[] = {
        { chart::kind_pricedata, false, true, false },
        { chart::kind_weekly, true, false, false },
        { chart::kind_monthly, true, false, false },
        { chart::kind_volume, false, false, false },
        { chart::kind_dowkairi, false, false, true },
        { chart::kind_correlation, false, false, false }, // its stock is read apart, never at a dated display
        { chart::kind_complex, false, false, false },
        { chart::kind_intraday, false, false, false },
        { chart::kind_seconddaily, false, false, true },
        { chart::kind_spread, false, false, true },
        { chart::kind_ratio, false, false, true },
        { chart::kind_spreaddata, false, true, true },
        { 0, false, false, false },
        { 25, false, false, false },
        { 950, false, false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chart::periodpanekind(c.kind), c.periodpane) << c.kind;
        EXPECT_EQ(chart::tablekind(c.kind), c.table) << c.kind;
        EXPECT_EQ(chart::otherstockkind(c.kind), c.otherstock) << c.kind;
        // The period panes are the period kinds less the price table.
        EXPECT_EQ(chart::periodpanekind(c.kind), chart::periodkind(c.kind) && !chart::tablekind(c.kind)) << c.kind;
    }
}

TEST(ChartKindSets, TheRegistryDefaultsToTheVolumeChart)
{
    EXPECT_EQ(config::RegistryValues {}.Chart2Default, chart::kind_volume);
    EXPECT_EQ(chart::kind_volume, 40);
    EXPECT_TRUE(chart::menukind(config::RegistryValues {}.Chart2Default));
}

} // namespace kind_sets_test
