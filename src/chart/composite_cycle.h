// The daily, weekly and monthly composite charts: which of the six definitions comes next, and the caption of the
// menu item that names the current one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace config {
struct Settings;
struct RegistryValues;
}

namespace chart {

enum class CompositePeriod { daily, weekly, monthly };
inline constexpr int kCompositeSlots = 6;
// The item of the weekly and monthly sub-chart menus (and the value of Chart2SubchartDefault) of the composite
// chart.
inline constexpr int kCompositeSubchart = 3;

// Slot 1 … 6 of a period is defined when its formula is not empty and its check is 1.
bool compositedefined(const config::Settings& s, CompositePeriod period, int slot);

// The slot `step` after `current` (0 keeps it) that is defined, searching on to slot 6 and then from slot 1;
// 1 when none is. A current number of 0 or below counts as 1 (a damaged registry value may be negative), one
// above 6 wraps to 1.
int nextcomplex(const config::Settings& s, CompositePeriod period, int current, int step);
int nextcomplexday(const config::Settings& s, int current, int step);
int nextcomplexweek(const config::Settings& s, int current, int step);
int nextcomplexmonth(const config::Settings& s, int current, int step);

// The window's load: each current number made to name a defined slot (step 0).
void loadcomposites(const config::Settings& s, config::RegistryValues& r);

// The name of composite chart K: the text of its title before the first half-width blank when the title is set
// and its check is 1, else the period's fixed caption with K in full-width digits ("複合チャート１",
// "月足複合チャート６"). Nothing for a slot outside 1 … 6.
std::optional<std::string> compositename(const config::Settings& s, CompositePeriod period, int slot);

// The caption of the composite item for slot K: its name, then "(&U)". Nothing for a slot outside 1 … 6.
std::optional<std::string> compositecaption(const config::Settings& s, CompositePeriod period, int slot);

// An item's caption with a new text: the key name after a Tab stays when the old caption has exactly one Tab.
std::string renamecaption(std::string_view old_caption, std::string_view text);

} // namespace chart
