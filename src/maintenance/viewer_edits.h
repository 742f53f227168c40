// The in-grid edits of the system-file viewer, shared by both maintenance windows: which cell a press opens a list
// on, the list's items and place, and what a choice writes to vemo.del or record 1 of vemo.sys.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/viewer.h"
#include "platform/clock.h"
#include "platform/grid_data.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"

namespace maintenance {

// The user-maintenance window also offers the header's ｶﾚﾝﾄﾚｺｰﾄﾞ and checks the margin files before the first
// price file changes; the system-maintenance window offers the flag and 先頭ﾌｧｲﾙ only.
enum class EditWindow { User, System };

// The editable cells: a deleted-list entry's flag, and the master header's first price file and current record.
enum class EditCell { None, Flag, FirstFile, CurrentRecord };

inline constexpr std::string_view kItemIndent = "     "; // every item starts with five half-width blanks
inline constexpr int kFlagColumn = 3; // 削除銘柄 of the deleted-list view
inline constexpr int kHeaderRow = 2; // the master header's row of the master view
inline constexpr int kFirstFileColumn = 2; // 先頭ﾌｧｲﾙ
inline constexpr int kCurrentRecordColumn = 4; // ｶﾚﾝﾄﾚｺｰﾄﾞ
inline constexpr int kFlagTrue = -1;
inline constexpr int kFlagFalse = 0;

inline constexpr std::string_view kTooFewFiles = "データファイルは１０ファイル以上必要です。";
inline constexpr std::string_view kMarginFilesMissing
    = "信用データ（ＶＥＭＯＳｘｘｘ）は全てなければ先頭ファイルを変更できません。";

// A list opened over a cell: it lies over cell (row, column) of the grid, fixed rows counted, as wide as the column.
struct EditList {
    EditCell cell = EditCell::None;
    std::vector<std::string> items;
    int selected = -1; // the item of the cell's value; −1 when the value lies outside the list
    int row = 0;
    int column = 0;
    std::string code; // the flag cell's entry code (del_code, delselectcode); empty for the other cells
};

// A press of `button` (1 left, 2 right, 4 middle) on cell (row, col) of the viewer's grid (fixed rows counted)
// showing `kind`; the first-file list runs to the header's last_price_file. Any press closes an open list; only a
// left press on an editable cell gives one to open (EditCell::None otherwise). Opening a list applies nothing: only
// a choice does.
EditList gridpress(EditWindow window, ViewKind kind, const store::Database& db, const platform::GridData& grid, int row,
    int col, int button);

// What a choice needs: the program's tables, where the files are, where a message goes, today for the ^DJI load,
// and the newest trading day that the header's current record sets.
struct EditContext {
    store::Database& db;
    store::StoreOptions options;
    platform::Prompter& prompter;
    const platform::Clock& clock;
    double& last_data_date;
};

// What the window shows after a choice.
enum class EditResult {
    Kept, // nothing written (refused with a message, or nothing to do): the list stays open
    HeaderWritten, // record 1 of vemo.sys written: the viewer shows its first view again (showselect), list hidden
    FlagWritten, // vemo.del written: the page at the scroll bar's value again, the list stays open
    ListClosed, // the Delete question answered: the page at the scroll bar's value again, the list hidden
};

// Applies item `index` of `list` (the window's current view must still be the list's kind). Missing or unreadable
// files, a damaged vemo.del (a torn last entry included) and a failed write are refused with a message, and nothing
// changes on disk or in memory. A current record lower than the header's is asked about first, naming the days it
// hides (No keeps the header).
EditResult applychoice(EditContext& c, EditWindow window, const EditList& list, int index);

// Sets the flag of the first entry of vemo.del whose 8-character code equals `code` padded to 8 (−1 True, 0 False):
// the entries are read back from the file into the deleted list first and every entry is rewritten; the header
// record is kept as the file holds it. No equal entry changes no flag. Throws std::runtime_error (the message
// names the file) for a missing or damaged file or a failed write; the list in memory is then as it was.
void delfilechange(store::Database& db, const std::filesystem::path& system_dir, std::string_view code, int flag);

// The first price file written into record 1 of vemo.sys as the file holds it, and into the header in memory,
// whose other fields stay. Throws std::runtime_error for a missing master or a failed write, nothing changed.
void setfirstpricefile(store::Database& db, const std::filesystem::path& system_dir, int first);

} // namespace maintenance
