// The settings dialog's picker tables and the steps of each picker.
#include "settings/pickers.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/prompter.h"
#include "settings/field_checks.h"
#include "settings/table_rows.h"
#include "store/text_helpers.h"

namespace settings {

namespace {

// The window names that bringtofront and show_modal use: the settings dialog itself and the
// formula editor.
constexpr std::string_view kDialog = "ini_Form";
constexpr std::string_view kEditor = "checktextmake_Form";

// Each row holds a box array, its 変更... button array (empty for none) and whether a double click
// opens the chooser. The last four groups open by double click alone.
constexpr ColourGroup kColourGroups[] {
    { "common_text", "comon_text_change", false },
    { "mnu_text", "mnu_text_change", false },
    { "dayidou_text", "dayidou_text_change", true },
    { "weekidou_text", "weekidou_text_change", true },
    { "monthidou_text", "monthidou_text_change", true },
    { "daykairi_text", "daykairi_text_change", true },
    { "weekkairi_text", "weekkairi_text_change", true },
    { "monthkairi_text", "monthkairi_text_change", true },
    { "dekidakachart_text", "dekidakachart_text_change", true },
    { "dekidakaidou_text", "dekidakaidou_text_change", true },
    { "rci_text", "rci_text_change", true },
    { "kairi_text", "kairi_text_change", true },
    { "rsi_text", "rsi_text_change", false },
    { "stochastics_text", "stochastics_text_change", true },
    { "vr_text", "vr_text_change", true },
    { "key_text", "key_text_change", true },
    { "ichimoku_text", "ichimoku_text_change", true },
    { "reverse_Text", "reverse_Text_change", true },
    { "bollinger_Text", "bollinger_Text_change", true },
    { "correlation_Text", "correlation_Text_change", true },
    { "originaldata1_txt", {}, true },
    { "complexdata1_txt", {}, true },
    { "complex2data1_txt", {}, true },
    { "complex3data1_txt", {}, true },
};

constexpr FileField kFileFields[] {
    { "update_file", "update_search", "株価更新ファイル", "*.txt *.html", "*.txt", false },
    { "serial_file", "serial_search", "連続表示ファイル", "*.txt", "*.txt", false },
    { "comp_file", "comp_search", "比較表示ファイル", "*.txt", "*.txt", false },
    { "meisai_file", "meisai_search", "取引明細ファイル", "*.trn", "*.trn", false },
    { "picture_file", "picture_search", "画像ファイル", "*.bmp", "*.bmp", true },
};

// The RAM-disk field is one of these; takefolder asks its question before a pick for it is taken.
constexpr std::array<std::string_view, 7> kFolderFields { "csvday_dir", "csvweek_dir", "datasave_dir", "systemsave_dir",
    "system_dir", "random_dir", kRamdiskField };

using analysis::EditMode;
// Each family gives its button array, row count, editor mode, caption and formula box arrays, and
// its title array and kind. original's seven lines share three chart title boxes.
constexpr FormulaRows kFormulaRows[] {
    { "kabudata_cmd", 9, EditMode::data_column, "kabudata1_txt", "kabudata2_txt", {}, TitleKind::None },
    { "kabusaya_cmd", 4, EditMode::spread_column, "kabusaya1_txt", "kabusaya2_txt", {}, TitleKind::None },
    { "rankdata_cmd", 7, EditMode::ranking, "rankdata1_txt", "rankdata2_txt", "ranktitle_Label", TitleKind::Label },
    { "originaldata_cmd", 7, EditMode::original, "originaldata1_txt", "originaldata2_txt", "originaltitle_txt",
        TitleKind::ChartBox },
    { "complexdata_cmd", 6, EditMode::complex_daily, "complexdata1_txt", "complexdata2_txt", "complextitle_txt",
        TitleKind::Box },
    { "complex2data_cmd", 6, EditMode::complex_weekly, "complex2data1_txt", "complex2data2_txt", "complex2title_txt",
        TitleKind::Box },
    { "complex3data_cmd", 6, EditMode::complex_monthly, "complex3data1_txt", "complex3data2_txt", "complex3title_txt",
        TitleKind::Box },
};

// The user-formula chart that holds line `row`: lines 0-1 chart 1, 2-3 chart 2, 4-6 chart 3.
constexpr int chartofline(int row)
{
    constexpr int kLastChart = 2;
    return std::min(row / 2, kLastChart);
}

// The exchange's caption, formula and title of a mode, and its row number.
struct ExchangeSlots {
    // Pointers into one section of the exchange, so editformularow writes and later reads back the
    // very fields that the editor uses.
    int* index;
    std::string* caption;
    std::string* formula;
    std::string* title; // nullptr: the mode has none
};

ExchangeSlots slotsof(EditMode mode, analysis::EditorExchange& x)
{
    // The data and spread columns share one exchange section, as do the three composite modes;
    // exchange.edit_mode tells the editor which mode is open.
    switch (mode) {
    case EditMode::data_column:
    case EditMode::spread_column:
        return { &x.data.edit_data_index, &x.data.edit_data_koumoku, &x.data.edit_data_analysis, nullptr };
    case EditMode::ranking:
        return { &x.rank.edit_rank_index, &x.rank.edit_rank_koumoku, &x.rank.edit_rank_analysis,
            &x.rank.edit_rank_title };
    case EditMode::original:
        return { &x.original.edit_original_index, &x.original.edit_original_koumoku, &x.original.edit_original_analysis,
            &x.original.edit_original_title };
    case EditMode::complex_daily:
    case EditMode::complex_weekly:
    case EditMode::complex_monthly:
        return { &x.complex.edit_complex_index, &x.complex.edit_complex_koumoku, &x.complex.edit_complex_analysis,
            &x.complex.edit_complex_title };
    case EditMode::analysis_file:
    case EditMode::simulation:
        break;
    }
    // Reached for the analysis-file and simulation modes, which have no rows in the table, and for
    // any value outside the enum.
    throw std::logic_error("settings dialog: no formula rows in editor mode " + std::to_string(static_cast<int>(mode)));
}

} // namespace

std::span<const ColourGroup> colourgroups() { return kColourGroups; }

const ColourGroup* colourgroup(std::string_view boxes) { return rownamed(colourgroups(), &ColourGroup::boxes, boxes); }

// Scans the whole binding table in its order; a group whose name no colour binding uses gives an
// empty list.
std::vector<ControlId> colourboxes(const ColourGroup& group)
{
    std::vector<ControlId> boxes;
    for (const Binding& b : inibindings())
        if (b.bind == Bind::Colour && b.control.name == group.boxes)
            boxes.push_back(b.control);
    return boxes;
}

std::span<const FileField> filefields() { return kFileFields; }

const FileField* filefield(std::string_view field) { return rownamed(filefields(), &FileField::field, field); }

// Title and filter description are the same text; by_button picks which pattern list the chooser
// offers.
FileRequest filerequest(const FileField& field, bool by_button, std::string_view text)
{
    return { std::string(field.title), std::string(field.title),
        std::string(by_button ? field.button_patterns : field.dblclick_patterns), std::string(text) };
}

std::string pickfile(const FileField& field, bool by_button, std::string_view text, const FilePick& pick,
    platform::Prompter& prompter, platform::WindowServices& windows)
{
    std::string result(text);
    // An empty path means the chooser was cancelled, and the field keeps its text.
    const std::string chosen = pick.choose(filerequest(field, by_button, text));
    if (!chosen.empty()) {
        // Only the picture field checks the file; the others take the chosen path as it is. A
        // Missing result keeps the old text without a message.
        const PictureCheck check = field.picture ? pick.picture(chosen) : PictureCheck::Picture;
        if (check == PictureCheck::Picture)
            result = chosen;
        else if (check == PictureCheck::NotPicture)
            prompter.message(
                kBadPicture, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
    }
    // Runs on every path, a cancel included, so the dialog is in front again after the chooser
    // closes.
    store::bringtofront(windows, kDialog);
    return result;
}

std::span<const std::string_view> folderfields() { return kFolderFields; }

bool isfolderfield(std::string_view field)
{
    return std::find(kFolderFields.begin(), kFolderFields.end(), field) != kFolderFields.end();
}

std::optional<std::string> takefolder(std::string_view field, std::string_view picked, platform::Prompter& prompter)
{
    // An empty pick returns before any question, so cancelling the folder chooser never asks about
    // the RAM disk.
    if (picked.empty())
        return std::nullopt;
    if (field == kRamdiskField
        && prompter.message(
               kRamdiskQuestion, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation })
            != platform::Answer::Yes)
        return std::nullopt;
    return std::string(picked);
}

std::span<const FormulaRows> formularows() { return kFormulaRows; }

const FormulaRows* formularows(std::string_view button)
{
    return rownamed(formularows(), &FormulaRows::button, button);
}

RowControls rowcontrols(const FormulaRows& rows, int row)
{
    // The caption and formula always use the row's own index; title_is_label sends the title to
    // the captions rather than the texts.
    RowControls c { { rows.caption, row }, { rows.formula, row }, std::nullopt, rows.title_kind == TitleKind::Label };
    switch (rows.title_kind) {
    case TitleKind::None:
        break;
    case TitleKind::Box:
    case TitleKind::Label:
        c.title = ControlId { rows.title, row };
        break;
    case TitleKind::ChartBox:
        // For example, row 3 uses title box 1 and row 6 uses title box 2.
        c.title = ControlId { rows.title, chartofline(row) };
        break;
    }
    return c;
}

void editformularow(const FormulaRows& rows, int row, IniControls& controls, analysis::EditorExchange& exchange,
    platform::WindowServices& windows)
{
    const RowControls c = rowcontrols(rows, row);
    const ExchangeSlots slots = slotsof(rows.mode, exchange);
    // Picks one of the two collections: the ranking's title is a label's caption, and any other
    // title is a box's text.
    auto& titles = c.title_is_label ? controls.caption : controls.text;
    *slots.index = row;
    *slots.caption = controls.text[c.caption];
    *slots.formula = controls.text[c.formula];
    // A title goes over only when the row kind has a title control and the mode's section has a
    // title slot; the data and spread columns have neither.
    if (c.title && slots.title)
        *slots.title = titles[*c.title];
    // Set before the editor is shown, so that it opens in the mode whose slots were just filled.
    exchange.edit_mode = static_cast<int>(rows.mode);
    // Returns once the editor closes; the copy back below runs in every case, taking whatever the
    // editor left in the exchange.
    windows.show_modal(kEditor);
    controls.text[c.caption] = *slots.caption;
    controls.text[c.formula] = *slots.formula;
    if (c.title && slots.title)
        titles[*c.title] = *slots.title;
}

bool isscalemodebox(std::string_view field)
{
    // A field with no field check is not a scale-mode box.
    const FieldCheck* check = fieldcheck(field);
    return check && check->kind == CheckKind::ScaleMode;
}

std::optional<std::string> scalemodeanswer(const std::optional<std::string>& answer)
{
    // Otherwise scalemodecheck decides the text: "2" is kept as typed, while "7" or "x" gives "0".
    if (!answer || answer->empty())
        return std::nullopt;
    return scalemodecheck(*answer);
}

} // namespace settings
