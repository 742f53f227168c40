// The pickers behind the settings dialog's fields: the colour groups, the file and folder fields, the formula rows
// and the composite charts' scale modes, each a table that the dialog binds its handlers from. Every picker changes
// only the dialog's controls; the settings take the values when the controls are read back.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/editor_exchange.h"
#include "analysis/editor_modes.h"
#include "platform/canvas.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "settings/ini_binding.h"

namespace settings {

// The title of the dialog's message and input boxes.
inline constexpr std::string_view kChangeCaption = "変更...";
inline constexpr std::string_view kSearchCaption = "検索...";
inline constexpr std::string_view kSelectCaption = "選択...";

// ---- Colours

// A group of colour boxes (a box array, or a single box) and how its chooser opens.
struct ColourGroup {
    std::string_view boxes;
    std::string_view button; // the 変更... button array, one button per box; empty when the group has none
    bool doubleclick = false; // a double click on a box opens the chooser
};
// The 24 groups.
std::span<const ColourGroup> colourgroups();
// The group of a box array, or nullptr.
const ColourGroup* colourgroup(std::string_view boxes);
// The boxes of a group in index order, as the dialog's colour bindings list them.
std::vector<ControlId> colourboxes(const ColourGroup& group);

// ---- Files and folders

// A file field, its 検索... button and what its chooser offers. Patterns are blank-separated ("*.txt *.html").
struct FileField {
    std::string_view field;
    std::string_view button;
    std::string_view title; // the chooser's title, which is also the description of its filter
    std::string_view dblclick_patterns; // what a double click on the field lists
    std::string_view button_patterns; // what the button lists
    bool picture = false; // only a file that loads as a picture is taken
};
std::span<const FileField> filefields();
const FileField* filefield(std::string_view field);

// The settings file's field and its button: shown greyed and disabled, with no picker.
inline constexpr std::string_view kSettingsFileField = "ini_file";
inline constexpr std::string_view kSettingsFileButton = "ini_search";
inline constexpr platform::Color kDisabledFieldColour = platform::rgb(0xC0, 0xC0, 0xC0);

// What a file chooser opens with: the field's text as its start (a file's path or empty), names that do not exist
// allowed.
struct FileRequest {
    std::string title;
    std::string filter_name;
    std::string patterns;
    std::string start;
};
FileRequest filerequest(const FileField& field, bool by_button, std::string_view text);

// What a chosen path holds, for the picture field.
enum class PictureCheck { Missing, NotPicture, Picture };
inline constexpr std::string_view kBadPicture = "画像ファイルが正しくありません。";

// The window side of a file pick: `choose` shows the chooser and gives the path, "" when cancelled; `picture`
// tells what a chosen path holds.
struct FilePick {
    std::function<std::string(const FileRequest&)> choose;
    std::function<PictureCheck(const std::string&)> picture;
};
// The field's text after a pick: the chosen path; `text` when the chooser was cancelled or the picture field
// refused the file (silently for a name that does not exist, with a message for a file that is no picture). The
// settings dialog is brought to the front every time.
std::string pickfile(const FileField& field, bool by_button, std::string_view text, const FilePick& pick,
    platform::Prompter& prompter, platform::WindowServices& windows);

// The folder fields, each picked with the folder chooser.
std::span<const std::string_view> folderfields();
bool isfolderfield(std::string_view field);
inline constexpr std::string_view kRamdiskField = "ramdisk_dir";
inline constexpr std::string_view kRamdiskQuestion
    = "このエリアはＲＡＭディスク用のディレクトリです。以下の条件を満たしていますか？\r\n"
      "１．ＲＡＭディスクは作成できていますか？\r\n"
      "２．ＲＡＭディスクの容量は、十分（ポルカナの株価データの容量以上）ですか？\r\n"
      "３．ＲＡＭディスクのディレクトリを正しく指定しましたか？\r\n"
      "\r\n"
      "注１）環境設定終了時、ＲＡＭディスクへ株価データ等をコピーします。\r\n"
      "注２）ポルカナ開始時、ＲＡＭディスクへ株価データ等をコピーします。\r\n"
      "注３）ポルカナ終了時、ＲＡＭディスクの内容をハードディスクへコピーします。";
// What a folder pick puts into the field: nothing when nothing was picked; for the RAM-disk field, the folder only
// after a Yes to its question (asked only when a folder was picked).
std::optional<std::string> takefolder(std::string_view field, std::string_view picked, platform::Prompter& prompter);

// ---- Formula rows

// Where a row's title is: none, a text box of the same index, one of the user-formula charts' three title boxes,
// or the ranking's label.
enum class TitleKind { None, Box, ChartBox, Label };

// A family of formula rows, opened in the formula editor by its 選択... button array.
struct FormulaRows {
    std::string_view button;
    int rows = 0;
    analysis::EditMode mode = analysis::EditMode::data_column;
    std::string_view caption; // the caption boxes
    std::string_view formula; // the formula boxes
    std::string_view title; // the title boxes or labels
    TitleKind title_kind = TitleKind::None;
};
std::span<const FormulaRows> formularows();
const FormulaRows* formularows(std::string_view button);

// The controls of row `row`: the title is a label's caption for the ranking; the user-formula lines 0-1, 2-3 and
// 4-6 share the title boxes 0, 1 and 2.
struct RowControls {
    ControlId caption;
    ControlId formula;
    std::optional<ControlId> title;
    bool title_is_label = false;
};
RowControls rowcontrols(const FormulaRows& rows, int row);

// Opens the formula editor on row `row`: hands the row's caption, formula and title (from `controls`' texts and
// captions) to the editor through `exchange` in the row's mode, shows checktextmake_Form modally and writes what
// the exchange then holds back into `controls`, whatever happened in the editor.
void editformularow(const FormulaRows& rows, int row, IniControls& controls, analysis::EditorExchange& exchange,
    platform::WindowServices& windows);

// ---- Scale modes of the composite charts

inline constexpr std::string_view kScaleModePrompt
    = "最大値、最小値をどのように変更するかを数字で選択してください。\r\n"
      "０：変更しない\r\n"
      "１：チャートの最大値、最小値に合わせて変更\r\n"
      "２：０～１００に変更\r\n"
      "３：－１００～１００に変更";
inline constexpr std::string_view kScaleModeProposal = "0";
// Whether a double click on the box array asks for a scale mode.
bool isscalemodebox(std::string_view field);
// What the input box's answer puts into a scale-mode box: nothing for a cancelled or empty answer, "0" for one that
// is no number or lies outside 0..3, else the answer as typed.
std::optional<std::string> scalemodeanswer(const std::optional<std::string>& answer);

} // namespace settings
