// The watch lists that the selected-stocks window edits: which one is current, adding, deleting and re-dating
// entries (each change written to the list's file whole), the sort, reading codes from a stock list text, and
// the ten-row page of the window's grid.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/paging.h"
#include "lists/state.h"
#include "lists/stock_menu.h"
#include "platform/grid_data.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace lists {

// personal_list_kind
inline constexpr int kWatchPick = 0; // the selected stocks, opened to pick one
inline constexpr int kWatchSerial = 1; // the consecutive-display list
inline constexpr int kWatchCompare = 2; // the comparison list (pairs)
inline constexpr int kWatchSelected = 3; // the selected stocks, opened to edit them
// personal_edit_mode
inline constexpr int kEditMake = 0;
inline constexpr int kEditRevise = 1;
inline constexpr int kEditPick = 2;

// The most entries a list file's 16-bit count can name.
inline constexpr int kMaxWatchEntries = 32767;

inline constexpr int kWatchPageRows = 10; // data rows 1 to 10 under the header row 0
inline constexpr int kWatchColumns = 4; // 0 delete, 1 code, 2 name, 3 registration date
inline constexpr int kDeleteColumn = 0;
inline constexpr int kCodeColumn = 1;
inline constexpr int kNameColumn = 2;
inline constexpr int kDateColumn = 3;

// personalsort's keys and orders.
inline constexpr int kSortByCode = 0;
inline constexpr int kSortByDate = 1;
inline constexpr int kAscending = 0;
inline constexpr int kDescending = 1;

// The current list of a kind and mode: its header and entries (1..count; entry 0 unused), and its file in the
// data folder ("" for a list kept in memory only). `selected` for the selected-stocks list.
struct WatchList {
    store::WatchHeader& header;
    std::vector<store::WatchRec>& entries;
    const char* file;
    bool selected;
};
std::optional<WatchList> currentwatch(store::Database& db, ListsState& lists);
// The number of valid entries: the header's count, within what the entries hold.
int watchcount(const store::WatchHeader& header, const std::vector<store::WatchRec>& entries);

// What the list operations work on.
struct WatchContext {
    store::Database& db;
    ListsState& lists;
    std::filesystem::path inidir; // the user's data folder, where the list files live
    platform::Prompter& prompter;
    double today; // the registration date of an entry added by hand
    int& personal_position; // the selected-stocks stepping; 0 after an add
};

enum class AddOutcome { Added, AlreadyThere, NoList, Full, NotWritten };

// Adds a code (left-aligned and cut to 8 characters) to the end of the current list, dated `date` when it
// comes from a stock list text and today otherwise, unless it is there already: then a message names it
// ("銘柄名：" + the first word of `name` + "（code）は登録済みです。"), but not for a text's code. A list at
// kMaxWatchEntries refuses it with a message. A file-backed list's file is rewritten whole (in the list's order)
// before the list changes; when that fails the message names the file and list and file stay as they were.
// After an add personal_position is 0, and personal_modified is set for the selected stocks.
AddOutcome personaladd(
    WatchContext& c, std::string_view code, std::string_view name, std::optional<double> date_from_text = std::nullopt);

// The chart window's one-key add of the chart stock to a work list: personal_list_kind 1 "vemo.swk", 2 "vemo.cwk",
// 3 "vemo.per" (any other kind does nothing), dated today. A code already listed (compared left-aligned in 8
// characters) changes nothing and says nothing. The file is rewritten whole through a temporary file, so the
// header's count never names an entry that is not on disk; a failed write is reported and changes nothing.
AddOutcome addmeigaralist(WatchContext& c, std::string_view code);

// Removes every entry with the code (compared left-aligned in 8 characters, exactly) and rewrites the file whole
// in the list's order. The selected stocks are marked modified even when empty. False when the file could not be
// written (said in a message; list and file unchanged) or there was nothing to do.
bool personaldelete(WatchContext& c, std::string_view code);

// Dates the last entry with the code `date` (its whole day) and rewrites the file whole in the list's order, so
// a sorted list is written in its new order. A code not on the list changes nothing.
bool personalsave(WatchContext& c, std::string_view code, double date);

// Adds the ticker codes of a stock list text (Shift_JIS lines of comma-separated fields; the first field the
// code, upper-cased; the fourth, when there is one and it is a date, the registration date, else today) to the
// current list without a word for those already there. A text that cannot be read is reported. Stops at the
// first code that cannot be added for lack of room or a failed write.
void personalfileread(WatchContext& c, const std::filesystem::path& path);

// Reads a consecutive-display (kind 1) or comparison (kind 2) file into the list that its revision edits
// (serial_stock_list or compare_stock_list, with the file's title and date texts): each known stock, or each pair
// whose two codes the master holds, dated from the file (a pair only when it gives both dates, else 0).
// Codes are looked up without moving any stock slot, and codes the master lacks are skipped without a word, since
// the editor shows the list that is left. Only the first kMaxWatchEntries entries fit; a longer file is said so
// once. A missing or unreadable file is reported with its path and leaves the list as it was (false).
bool revisionfileread(WatchContext& c, int kind, const std::filesystem::path& path);

enum class SerialPut { Written, NothingToWrite, Refused, NotWritten };

// Writes the current consecutive-display (personal_list_kind 1) or comparison (2) list to `path` as a stock list
// text titled `title` and dated `date_text` (the texts after "T:" and "D:"): one stock line per entry, or one pair
// line per two entries, in list order, with each stock's name looked up in the master (first word; "未登録" for a
// code it lacks), never taken from a stock slot. The file is written whole through a temporary file. Refused,
// with a message and nothing written: a comparison list of an odd count, and a "," in the title, date or a name.
// After a write a work list (mode 0) loses its file "vemo.swk" or "vemo.cwk" and its entries; a revised list
// (mode 1) is emptied and personal_modified set. A failed write is reported and changes nothing. Other kinds
// write nothing.
SerialPut serialfileput(
    WatchContext& c, std::string_view title, std::string_view date_text, const std::filesystem::path& path);

// Sorts the current list in memory by code (key 0) or registration date (key 1), ascending (order 0) or
// descending (order 1), by a heap sort whose order among equal keys is part of its behaviour. The comparison
// lists, and any other key or order, are left as they are.
void personalsort(store::Database& db, ListsState& lists, int key, int order);

// The list positions of the window's scroll bar: 1..count of the current list, ten rows a page.
PageRange watchrange(store::Database& db, ListsState& lists);
// A grid of the header row and ten empty data rows in the [MenuColor] colours, columns centred.
platform::GridData watchgrid(const MenuColors& colors);
// Writes data rows 1 to 10 with list positions first to first + 9. A row's names and colours come from the master
// without touching any stock slot; a code that the master lacks shows "未登録" in the default text colour.
// Rows past the list's end are emptied.
void fillwatchpage(
    store::Database& db, const MenuColors& colors, ListsState& lists, int first, platform::GridData& grid);

// What a mouse-up on a data row highlights: grid rows first to last (none when first is 0), or that a comparison
// pair's first member has no second one (the window says "比較する銘柄が見つかりません。").
struct RowHighlight {
    int first = 0;
    int last = 0;
    bool partner_missing = false;
    friend bool operator==(const RowHighlight&, const RowHighlight&) = default;
};
// The clicked row of a consecutive-display or selected-stocks list, when it holds an entry.
RowHighlight rowhighlight(const platform::GridData& page, int row);
// The clicked pair of a comparison list of `count` entries whose page starts at list position `top`: its two rows;
// its first row alone when the partner lies below the page (an even count of a page or more) or when the first
// member lies above it.
RowHighlight pairhighlight(const platform::GridData& page, int count, int top, int row);

} // namespace lists
