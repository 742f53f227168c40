// The composite charts' current slot and the caption of their menu items.
#include "chart/composite_cycle.h"

#include <array>
#include <vector>

#include "config/registry_groups.h"
#include "config/settings.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

// One period's six definitions, slot K at index K − 1.
struct Slots {
    std::array<const std::string*, kCompositeSlots> formulas;
    std::array<int, kCompositeSlots> checks;
    std::array<const std::string*, kCompositeSlots> titles;
    const char* fixed; // the caption without a title, before the slot's digit
};

Slots slotsof(const config::Settings& s, CompositePeriod period)
{
    const auto& d = s.chartdisplay;
    switch (period) {
    case CompositePeriod::weekly:
        return { { &d.complex21_analysis, &d.complex22_analysis, &d.complex23_analysis, &d.complex24_analysis,
                     &d.complex25_analysis, &d.complex26_analysis },
            { d.complex21_check, d.complex22_check, d.complex23_check, d.complex24_check, d.complex25_check,
                d.complex26_check },
            { &d.complex_title21, &d.complex_title22, &d.complex_title23, &d.complex_title24, &d.complex_title25,
                &d.complex_title26 },
            "週足複合チャート" };
    case CompositePeriod::monthly:
        return { { &d.complex31_analysis, &d.complex32_analysis, &d.complex33_analysis, &d.complex34_analysis,
                     &d.complex35_analysis, &d.complex36_analysis },
            { d.complex31_check, d.complex32_check, d.complex33_check, d.complex34_check, d.complex35_check,
                d.complex36_check },
            { &d.complex_title31, &d.complex_title32, &d.complex_title33, &d.complex_title34, &d.complex_title35,
                &d.complex_title36 },
            "月足複合チャート" };
    case CompositePeriod::daily:
        break;
    }
    return { { &d.complex1_analysis, &d.complex2_analysis, &d.complex3_analysis, &d.complex4_analysis,
                 &d.complex5_analysis, &d.complex6_analysis },
        { d.complex1_check, d.complex2_check, d.complex3_check, d.complex4_check, d.complex5_check, d.complex6_check },
        { &d.complex_title1, &d.complex_title2, &d.complex_title3, &d.complex_title4, &d.complex_title5,
            &d.complex_title6 },
        "複合チャート" };
}

bool inslots(int slot) { return slot >= 1 && slot <= kCompositeSlots; }

} // namespace

bool compositedefined(const config::Settings& s, CompositePeriod period, int slot)
{
    if (!inslots(slot))
        return false;
    const Slots k = slotsof(s, period);
    const auto n = static_cast<std::size_t>(slot - 1);
    return !k.formulas[n]->empty() && k.checks[n] == 1;
}

int nextcomplex(const config::Settings& s, CompositePeriod period, int current, int step)
{
    const int from = current <= 0 ? 1 : current;
    int start = from + step;
    if (start > kCompositeSlots)
        start = 1;
    for (int k = start; k <= kCompositeSlots; ++k)
        if (compositedefined(s, period, k))
            return k;
    for (int k = 1; k <= kCompositeSlots; ++k)
        if (compositedefined(s, period, k))
            return k;
    return 1;
}

int nextcomplexday(const config::Settings& s, int current, int step)
{
    return nextcomplex(s, CompositePeriod::daily, current, step);
}

int nextcomplexweek(const config::Settings& s, int current, int step)
{
    return nextcomplex(s, CompositePeriod::weekly, current, step);
}

int nextcomplexmonth(const config::Settings& s, int current, int step)
{
    return nextcomplex(s, CompositePeriod::monthly, current, step);
}

void loadcomposites(const config::Settings& s, config::RegistryValues& r)
{
    r.ComplexchartDefault = nextcomplexday(s, r.ComplexchartDefault, 0);
    r.Complex2chartDefault = nextcomplexweek(s, r.Complex2chartDefault, 0);
    r.Complex3chartDefault = nextcomplexmonth(s, r.Complex3chartDefault, 0);
}

std::optional<std::string> compositename(const config::Settings& s, CompositePeriod period, int slot)
{
    if (!inslots(slot))
        return std::nullopt;
    const Slots k = slotsof(s, period);
    const auto n = static_cast<std::size_t>(slot - 1);
    std::string caption;
    if (!k.titles[n]->empty() && k.checks[n] == 1) {
        caption = store::firstword(*k.titles[n]);
    } else {
        caption = k.fixed;
        // The full-width digits "１" … "６" (U+FF11 …) in UTF-8.
        caption += "\xEF\xBC";
        caption += static_cast<char>(0x91 + slot - 1);
    }
    return caption;
}

std::optional<std::string> compositecaption(const config::Settings& s, CompositePeriod period, int slot)
{
    std::optional<std::string> caption = compositename(s, period, slot);
    if (caption)
        *caption += "(&U)";
    return caption;
}

std::string renamecaption(std::string_view old_caption, std::string_view text)
{
    std::string caption(text);
    const std::vector<std::string> fields = store::splitfields(old_caption, "\t");
    if (fields.size() == 2)
        caption += "\t" + fields[1];
    return caption;
}

} // namespace chart
