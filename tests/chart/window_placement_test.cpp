// The main window's eight placements in the work area.
#include <gtest/gtest.h>

#include "chart/window_placement.h"

namespace window_placement_test {

namespace {

using chart::ScreenRect;

TEST(WindowPlacement, TableOnTwoWorkAreas)
{
    struct Case {
        ScreenRect work;
        int index;
        ScreenRect frame;
    };
    // 1024 × 768 with a 30-pixel task bar below; a 4K screen with a 61-pixel bar at the left and an odd height.
    const ScreenRect small { 0, 0, 1024, 738 };
    const ScreenRect large { 61, 0, 3779, 2159 };
    const Case cases[] = {
        { small, 1, { 0, 0, 512, 369 } },
        { small, 2, { 512, 0, 512, 369 } },
        { small, 3, { 0, 369, 512, 369 } },
        { small, 4, { 512, 369, 512, 369 } },
        { small, 5, { 0, 0, 512, 738 } },
        { small, 6, { 512, 0, 512, 738 } },
        { small, 7, { 0, 0, 1024, 369 } },
        { small, 8, { 0, 369, 1024, 369 } },
        { large, 1, { 61, 0, 1889, 1079 } },
        { large, 2, { 1950, 0, 1889, 1079 } },
        { large, 3, { 61, 1079, 1889, 1079 } },
        { large, 4, { 1950, 1079, 1889, 1079 } },
        { large, 5, { 61, 0, 1889, 2159 } },
        { large, 6, { 1950, 0, 1889, 2159 } },
        { large, 7, { 61, 0, 3779, 1079 } },
        { large, 8, { 61, 1079, 3779, 1079 } },
    };
    for (const Case& c : cases) {
        const auto got = chart::windowplacement(c.index, c.work);
        ASSERT_TRUE(got) << c.work.width << " index " << c.index;
        EXPECT_EQ(*got, c.frame) << c.work.width << " index " << c.index;
    }
}

TEST(WindowPlacement, OtherIndexesPlaceNothing)
{
    for (int index : { 0, 9, -1 })
        EXPECT_FALSE(chart::windowplacement(index, { 0, 0, 1024, 738 })) << index;
}

} // namespace

} // namespace window_placement_test
