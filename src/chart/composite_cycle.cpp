// The composite charts' current slot and the caption of their menu items.
#include "chart/composite_cycle.h"

#include <vector>

#include "chart/composite_keys.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

// The caption of a period's definition without a title, before the slot's digit.
const char* fixedcaption(CompositePeriod period)
{
    // Weekly and monthly get their own captions. Daily, and any value outside the enumeration,
    // fall through to the plain caption.
    switch (period) {
    case CompositePeriod::weekly:
        return "週足複合チャート";
    case CompositePeriod::monthly:
        return "月足複合チャート";
    case CompositePeriod::daily:
        break;
    }
    return "複合チャート";
}

// The keys of slot K (1 … 6) of a period.
const CompositeKeys& keysof(CompositePeriod period, int slot)
{
    // Slot K lives in row K-1. Both callers check inslots first, because slot 0 or slot 7 would
    // index outside the six rows.
    return compositekeys(period)[static_cast<std::size_t>(slot - 1)];
}

bool inslots(int slot) { return slot >= 1 && slot <= kCompositeSlots; }

} // namespace

bool compositedefined(const config::Settings& s, CompositePeriod period, int slot)
{
    if (!inslots(slot))
        return false;
    const CompositeKeys& k = keysof(period, slot);
    // Both conditions are required: a formula whose check is not 1, or a check of 1 with an empty
    // formula, leaves the slot undefined.
    return !(s.chartdisplay.*k.analysis).empty() && s.chartdisplay.*k.check == 1;
}

int nextcomplex(const config::Settings& s, CompositePeriod period, int current, int step)
{
    // A current value of 0 or below counts as 1, so a damaged registry value still starts the
    // search at a valid slot.
    const int from = current <= 0 ? 1 : current;
    int start = from + step;
    // Stepping past slot 6, or a stored value above 6, restarts at slot 1. For example, current 6
    // with step 1 gives start 7, which wraps to 1.
    if (start > kCompositeSlots)
        start = 1;
    for (int k = start; k <= kCompositeSlots; ++k)
        if (compositedefined(s, period, k))
            return k;
    // The second pass wraps the search around. For example, with slots 2 and 5 defined, current 5
    // and step 1 give start 6. Slot 6 is undefined, so this pass returns 2. With step 0, a defined
    // current slot is kept.
    for (int k = 1; k <= kCompositeSlots; ++k)
        if (compositedefined(s, period, k))
            return k;
    // When no slot is defined, the result is 1 even though slot 1 is undefined too. Callers
    // therefore always get a number in 1 … 6.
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
    // Step 0 keeps each stored slot when it is defined. Otherwise it moves to the next defined
    // slot, wrapping to the start, or to 1 when none are defined.
    r.ComplexchartDefault = nextcomplexday(s, r.ComplexchartDefault, 0);
    r.Complex2chartDefault = nextcomplexweek(s, r.Complex2chartDefault, 0);
    r.Complex3chartDefault = nextcomplexmonth(s, r.Complex3chartDefault, 0);
}

std::optional<std::string> compositename(const config::Settings& s, CompositePeriod period, int slot)
{
    if (!inslots(slot))
        return std::nullopt;
    const CompositeKeys& k = keysof(period, slot);
    const std::string& title = s.chartdisplay.*k.title;
    std::string caption;
    // A title whose check is not 1 is ignored, and the fixed caption with the slot's digit is used
    // instead.
    if (!title.empty() && s.chartdisplay.*k.check == 1) {
        caption = store::firstword(title);
    } else {
        caption = fixedcaption(period);
        // The full-width digits "１" … "６" (U+FF11 …) in UTF-8.
        caption += "\xEF\xBC";
        // The third byte counts up from 0x91 for slot 1. For example, slot 3 gives 0x93, which
        // makes "３". This is correct only for slots 1 … 6, which inslots guarantees.
        caption += static_cast<char>(0x91 + slot - 1);
    }
    return caption;
}

std::optional<std::string> compositecaption(const config::Settings& s, CompositePeriod period, int slot)
{
    std::optional<std::string> caption = compositename(s, period, slot);
    // The suffix is added only to a caption that exists. An out-of-range slot stays empty.
    if (caption)
        *caption += "(&U)";
    return caption;
}

std::string renamecaption(std::string_view old_caption, std::string_view text)
{
    std::string caption(text);
    const std::vector<std::string> fields = store::splitfields(old_caption, "\t");
    // The key name is kept only when the old caption splits into exactly two fields. For example,
    // "X\tCtrl+U" renamed to "Y" gives "Y\tCtrl+U". A caption with no Tab, or with two Tabs, gives
    // just the new text.
    if (fields.size() == 2)
        caption += "\t" + fields[1];
    return caption;
}

} // namespace chart
