// The condition editor's modes: what each one offers in its lists, the caption, rows and item it opens with, what
// its ＯＫ hands back, and the slot a returner resets when the user deletes the whole formula.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/condition_editor.h"
#include "analysis/definition_file.h"
#include "analysis/editor_exchange.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"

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

// The series kinds a mode's opening hands to itemlistfilter and logicfilter.
struct LoadOrder {
    int itemkind;
    int logickind;
};
// The kinds of a mode value (the data column's by its slot: daily 0-2, weekly 3-5, monthly 6-8, and no kind, an
// empty list, for any other slot); nothing for a value outside the modes, which loads nothing.
std::optional<LoadOrder> loadorder(int mode, int dataindex);

// Where the item-caption row (Label11, showselect_txt) stands.
enum class ItemCaptionRow {
    hidden,
    at_location, // in place of the result-location row, under the title row
    at_title, // in place of the title row, which is hidden
};

// Which rows and controls of the editor are shown.
struct EditorRows {
    bool title = true; // Label1, titletext
    bool analysis_file = true; // Label2, directorytext, Label3, datetext, Label4, jyoujyoucombo, analysisnewCheck
    bool stock_boxes = false; // personalmeigara_Label/_Text, analysismeigara_Label/_Text
    ItemCaptionRow itemcaption = ItemCaptionRow::hidden;
    bool comparisons = true; // Label7, kankeicombo, Label8, ronricombo
};

inline constexpr std::string_view kTitleCaption = "タイトル：";
inline constexpr std::string_view kChartNameCaption = "チャート名：";

// checktextmake_Form without its widgets: what a mode shows when the editor opens and what a returner reads.
// The condition is editor.CheckRichTextBox, laid out over "\r\n" lines; fields.condition is not used while the
// editor is open.
struct EditorForm {
    std::string caption = std::string(modecaption(EditMode::analysis_file));
    std::string label1 = std::string(kTitleCaption);
    EditorRows rows;
    AnalysisFileFields fields;
    std::string showselect_txt;
    ConditionEditor editor;

    // The fields as the analysis file is written from them, the condition taken from the condition box.
    AnalysisFileFields filefields() const;
};

// The loaders of the value formulas: caption, rows, the item caption, the formula with every comment ending its
// line and the caret after the end, and (ranking, user-formula and composite charts) the title.
void itemloaddata(EditorForm& form, const DataItemExchange& x);
void itemloadsaya(EditorForm& form, const DataItemExchange& x);
void itemloadranking(EditorForm& form, const RankExchange& x);
void itemloadoriginal(EditorForm& form, const OriginalExchange& x);
// Mode 6, 7 or 8.
void itemloadcomplex(EditorForm& form, EditMode mode, const ComplexExchange& x);
// The simulation condition one term per line with "And ", "Or " and "Not " ending the lines; all operators stay.
void itemloadsimulation(EditorForm& form, const SimExchange& x);

// The opening of the editor: the filters and the loader of x.edit_mode, in the order the window's load takes
// them; mode 0 reads the analysis file into the fields (messages through the prompter) and shows the stock boxes.
// Any other mode value changes nothing.
void editorload(EditorForm& form, EditorExchange& x, const store::Database& db, const store::StoreOptions& options,
    platform::Prompter& prompter);

// The returners of modes 1 to 8: the condition box with CR and LF removed is the formula and the item caption and
// title are taken from their boxes; an empty box resets the slot (modes 1 to 4, 6 to 8; throws std::out_of_range
// for a slot outside the mode's). The simulation takes title and formula as they are, empty or not.
void itemreturndata(const EditorForm& form, DataItemExchange& x);
void itemreturnsaya(const EditorForm& form, DataItemExchange& x);
void itemreturnranking(const EditorForm& form, RankExchange& x);
void itemreturnoriginal(const EditorForm& form, OriginalExchange& x);
void itemreturncomplex(const EditorForm& form, EditMode mode, ComplexExchange& x);
void itemreturnsimulation(const EditorForm& form, SimExchange& x);

// The second-stock box as it stands after losing the focus: upper case, and empty unless it holds a ticker code
// (its blanks stay in the box).
std::string secondcodeonleave(std::string_view text);

// ＯＫ in modes 1 to 8: the mode's returner; false (nothing stored) for mode 0, whose file the window saves, and
// for any other value.
bool itemreturn(const EditorForm& form, EditorExchange& x);

// What ＯＫ names before handing the box on: the first term of the condition box that the evaluator cannot read,
// as the whole question of a Yes/No box (Yes keeps the text as it is). The analysis file and the simulation are
// read as conditions (the simulation cut at its not-words), the other modes as value formulas; nothing for an
// empty box, a text that reads, or a mode value outside the table.
std::optional<std::string> conditionfault(const EditorForm& form, int mode);

} // namespace analysis
