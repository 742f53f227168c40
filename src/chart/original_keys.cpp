// The user-formula charts' settings keys, one row per chart.
#include "chart/original_keys.h"

#include "config/chart_kinds.h"

namespace chart {

namespace {

using D = config::Settings::ChartDisplay;
using W = WindowState;

constexpr std::array<OriginalKeys, 3> kOriginalKeys { {
    { config::kind_original1, 2,
        { { { &D::original1_check, &D::original1_koumoku, &D::original1_analysis, &D::original1_color,
                &W::original1_value1 },
            { &D::original2_check, &D::original2_koumoku, &D::original2_analysis, &D::original2_color,
                &W::original1_value2 },
            {} } },
        &D::originalmaxminid, &D::original_daychart_check, &D::original_title, "【オリジナルチャート】" },
    { config::kind_original2, 2,
        { { { &D::original3_check, &D::original3_koumoku, &D::original3_analysis, &D::original3_color,
                &W::original2_value1 },
            { &D::original4_check, &D::original4_koumoku, &D::original4_analysis, &D::original4_color,
                &W::original2_value2 },
            {} } },
        &D::originalmaxminid2, &D::original_daychart_check2, &D::original_title2, "【オリジナルチャート２】" },
    { config::kind_original3, 3,
        { { { &D::original5_check, &D::original5_koumoku, &D::original5_analysis, &D::original5_color,
                &W::original3_value1 },
            { &D::original6_check, &D::original6_koumoku, &D::original6_analysis, &D::original6_color,
                &W::original3_value2 },
            { &D::original7_check, &D::original7_koumoku, &D::original7_analysis, &D::original7_color,
                &W::original3_value3 } } },
        &D::originalmaxminid3, &D::original_daychart_check3, &D::original_title3, "【オリジナルチャート３】" },
} };

} // namespace

const std::array<OriginalKeys, 3>& originalkeys() { return kOriginalKeys; }

const OriginalKeys* originalkeysof(int kind)
{
    for (const OriginalKeys& k : kOriginalKeys)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace chart
