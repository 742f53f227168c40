// The condition editor's modes: what each one offers in its lists, its caption, and the slot a returner resets
// when the user deletes the whole formula.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/condition_editor.h"

namespace analysis {

// edit_mode, set by the caller before the editor opens.
enum class EditMode : int {
    analysis_file = 0,
    data_column = 1,
    ranking = 2,
    original = 3,
    spread_column = 4,
    simulation = 5,
    complex_daily = 6,
    complex_weekly = 7,
    complex_monthly = 8,
};

// The series kinds that itemlistfilter and logicfilter take.
enum class SeriesKind : int { analysis_file = 0, daily = 1, weekly = 2, monthly = 3, spread = 4, simulation = 5 };

// The design entries of ronricombo.
inline constexpr std::array<std::string_view, 3> kLogicEntries = { "And（かつ）", "Or （または）", "Not（否定）" };

// The window caption of a mode.
std::string_view modecaption(EditMode mode);

// Rebuilds the item list from the catalogue with the entries the series kind offers; any other kind leaves it
// empty. Nothing is chosen afterwards.
void itemlistfilter(ConditionEditor& editor, int kind);
// Rebuilds the logical operators: "Not" only for the simulation; any other kind leaves the list empty.
void logicfilter(ConditionEditor& editor, int kind);

// What a returner stores for a slot whose formula was deleted: caption, formula (always empty) and title.
struct SlotReset {
    std::string koumoku;
    std::string title;
};
// The reset of slot `index` of a value-formula mode (1 to 4, 6 to 8); throws std::out_of_range for the
// simulation, the analysis file or an index outside the mode's slots.
SlotReset slotreset(EditMode mode, int index);

} // namespace analysis
