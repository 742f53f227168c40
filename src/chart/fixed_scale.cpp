// The fixed price-scale dialog's entries, repair and store.
#include "chart/fixed_scale.h"

#include "config/registry_groups.h"
#include "platform/currency.h"
#include "platform/prompter.h"

namespace chart {

namespace {

// Whether a text is a price the scale can take: a number of the Currency range, 0 or above.
bool usableprice(std::string_view text, platform::Currency& value)
{
    // On a failed parse or a negative number the out value is left untouched, and false tells the
    // caller to fall back.
    platform::Currency v;
    if (!platform::Currency::parse(text, v) || v < platform::Currency(0))
        return false;
    value = v;
    return true;
}

// The registry keeps each chart flag as 1 or 0, and fixscaleentries treats only 1 as checked.
int flag(bool checked) { return checked ? 1 : 0; }

} // namespace

FixScaleEntries fixscaleentries(const config::RegistryValues& r)
{
    // The prices come back as Currency text, and a chart box is ticked only when its stored flag
    // is exactly 1.
    return { r.FixKabukaScale, r.FixKabukaTakane.to_string(), r.FixKabukaYasune.to_string(),
        { r.FixKabukaChart == 1, r.FixKabukaChart2 == 1, r.FixKabukaWChart == 1, r.FixKabukaMChart == 1 } };
}

std::string repairedpricetext(std::string_view text)
{
    platform::Currency v;
    return usableprice(text, v) ? std::string(text) : std::string("0");
}

bool fixscaleok(FixScaleEntries& e, config::RegistryValues& r, platform::Prompter& prompter)
{
    // The repaired texts are written back into the entries before any check, so the caller can
    // show them even when false is returned.
    e.takane_text = repairedpricetext(e.takane_text);
    e.yasune_text = repairedpricetext(e.yasune_text);
    if (!e.fixed) {
        r.FixKabukaScale = false;
        return true;
    }
    platform::Currency takane, yasune;
    // The results can be ignored because both texts were just repaired to a usable price or "0".
    usableprice(e.takane_text, takane);
    usableprice(e.yasune_text, yasune);
    // Equal prices are refused too: 500 and 500 fail, and so do two boxes that were both repaired
    // to 0.
    if (!(takane > yasune)) {
        prompter.message(
            kFixScaleOrderMessage, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return false;
    }
    // The prices, the four flags and the switch are stored only after the order check has passed,
    // so a refusal changes nothing in the registry values.
    r.FixKabukaTakane = takane;
    r.FixKabukaYasune = yasune;
    r.FixKabukaChart = flag(e.charts[0]);
    r.FixKabukaChart2 = flag(e.charts[1]);
    r.FixKabukaWChart = flag(e.charts[2]);
    r.FixKabukaMChart = flag(e.charts[3]);
    r.FixKabukaScale = true;
    return true;
}

} // namespace chart
