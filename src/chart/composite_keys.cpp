// The composite charts' settings keys, one row per definition.
#include "chart/composite_keys.h"

namespace chart {

namespace {

using D = config::Settings::ChartDisplay;

// Row K-1 holds slot K's members as pointers into ChartDisplay. Each row lists them in the order
// of CompositeKeys' fields, ending with the title. Swapping two entries in a row would make the
// code read one setting in place of the other without any error.
constexpr std::array<CompositeKeys, kCompositeSlots> kDailyKeys { {
    { &D::complex1_check, &D::complex1_koumoku, &D::complex1_analysis, &D::complex1_color, &D::complex1_maxminid,
        &D::complex_title1 },
    { &D::complex2_check, &D::complex2_koumoku, &D::complex2_analysis, &D::complex2_color, &D::complex2_maxminid,
        &D::complex_title2 },
    { &D::complex3_check, &D::complex3_koumoku, &D::complex3_analysis, &D::complex3_color, &D::complex3_maxminid,
        &D::complex_title3 },
    { &D::complex4_check, &D::complex4_koumoku, &D::complex4_analysis, &D::complex4_color, &D::complex4_maxminid,
        &D::complex_title4 },
    { &D::complex5_check, &D::complex5_koumoku, &D::complex5_analysis, &D::complex5_color, &D::complex5_maxminid,
        &D::complex_title5 },
    { &D::complex6_check, &D::complex6_koumoku, &D::complex6_analysis, &D::complex6_color, &D::complex6_maxminid,
        &D::complex_title6 },
} };

// These are the weekly slots, built from the complex21 … complex26 members. Row K-1 holds
// complex2K and complex_title2K.
constexpr std::array<CompositeKeys, kCompositeSlots> kWeeklyKeys { {
    { &D::complex21_check, &D::complex21_koumoku, &D::complex21_analysis, &D::complex21_color, &D::complex21_maxminid,
        &D::complex_title21 },
    { &D::complex22_check, &D::complex22_koumoku, &D::complex22_analysis, &D::complex22_color, &D::complex22_maxminid,
        &D::complex_title22 },
    { &D::complex23_check, &D::complex23_koumoku, &D::complex23_analysis, &D::complex23_color, &D::complex23_maxminid,
        &D::complex_title23 },
    { &D::complex24_check, &D::complex24_koumoku, &D::complex24_analysis, &D::complex24_color, &D::complex24_maxminid,
        &D::complex_title24 },
    { &D::complex25_check, &D::complex25_koumoku, &D::complex25_analysis, &D::complex25_color, &D::complex25_maxminid,
        &D::complex_title25 },
    { &D::complex26_check, &D::complex26_koumoku, &D::complex26_analysis, &D::complex26_color, &D::complex26_maxminid,
        &D::complex_title26 },
} };

// These are the monthly slots, built from the complex31 … complex36 members. Row K-1 holds
// complex3K and complex_title3K.
constexpr std::array<CompositeKeys, kCompositeSlots> kMonthlyKeys { {
    { &D::complex31_check, &D::complex31_koumoku, &D::complex31_analysis, &D::complex31_color, &D::complex31_maxminid,
        &D::complex_title31 },
    { &D::complex32_check, &D::complex32_koumoku, &D::complex32_analysis, &D::complex32_color, &D::complex32_maxminid,
        &D::complex_title32 },
    { &D::complex33_check, &D::complex33_koumoku, &D::complex33_analysis, &D::complex33_color, &D::complex33_maxminid,
        &D::complex_title33 },
    { &D::complex34_check, &D::complex34_koumoku, &D::complex34_analysis, &D::complex34_color, &D::complex34_maxminid,
        &D::complex_title34 },
    { &D::complex35_check, &D::complex35_koumoku, &D::complex35_analysis, &D::complex35_color, &D::complex35_maxminid,
        &D::complex_title35 },
    { &D::complex36_check, &D::complex36_koumoku, &D::complex36_analysis, &D::complex36_color, &D::complex36_maxminid,
        &D::complex_title36 },
} };

} // namespace

// Returns a reference to a constant array with static storage, so it stays valid for the whole
// program. Callers still have to keep their slot index within 1 … kCompositeSlots.
const std::array<CompositeKeys, kCompositeSlots>& compositekeys(CompositePeriod period)
{
    switch (period) {
    case CompositePeriod::weekly:
        return kWeeklyKeys;
    case CompositePeriod::monthly:
        return kMonthlyKeys;
    // Daily, and any value cast in from outside the enumeration, falls through to the daily rows.
    // Every call therefore gets one of the three tables.
    case CompositePeriod::daily:
        break;
    }
    return kDailyKeys;
}

} // namespace chart
