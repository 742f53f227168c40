// The watch lists: the current list, its changes and their files, the sort, the text reader and the page.
#include "lists/watch_list.h"

#include <algorithm>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/list_files.h"
#include "store/lookups.h"
#include "store/search.h"
#include "store/stock_list_text.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

constexpr std::size_t kCodeWidth = 8;
const char* const kUnregistered = "未登録";
const char* const kHeaders[kWatchColumns] = { "削除", "銘柄ｺｰﾄﾞ", "銘　柄　名", "登　録　日" };

// A code left-aligned in 8 characters; a longer one is cut.
std::string padcode(std::string_view code)
{
    // Cuts to the first 8 bytes of the view, then pads with blanks to exactly 8: "7203" becomes
    // "7203" plus four blanks, and "ABCDEFGHIJ" becomes "ABCDEFGH".
    std::string padded(code.substr(0, std::min(code.size(), kCodeWidth)));
    padded.resize(kCodeWidth, ' ');
    return padded;
}

// The entries hold a code as its 8-character field reads, without trailing blanks: comparing those is comparing
// the fields.
std::string storedcode(std::string_view code) { return store::trimtrailblanks(padcode(code)); }

// A probe as the lists compare it; a code longer than 8 characters matches nothing.
std::optional<std::string> probecode(std::string_view code)
{
    // Only trailing blanks are dropped, so "7203  " matches the stored "7203". A probe over 8
    // bytes gives nullopt, which the callers treat as matching no entry.
    const std::string probe = store::trimtrailblanks(code);
    if (probe.size() > kCodeWidth)
        return std::nullopt;
    return probe;
}

// The list's entries 0..count, whatever length its array had.
std::vector<store::WatchRec> validentries(const WatchList& list)
{
    // The valid count plus one, so that slot 0 is kept. watchcount clamps the header's count into
    // what the vector holds, so held exceeds entries.size() only when the vector is empty.
    const auto held = static_cast<std::size_t>(watchcount(list.header, list.entries)) + 1;
    // Copies slots 0..count and drops anything past the count. The resize then gives an empty
    // vector a default slot 0, so callers can always index from 1.
    std::vector<store::WatchRec> entries(
        list.entries.begin(), list.entries.begin() + std::min(held, list.entries.size()));
    entries.resize(held);
    return entries;
}

// Lays out the file as the header record followed by entries 1..count, each in a fixed-length
// slot. The caller must hold at least count + 1 entries, which every caller does by setting count
// to entries.size() - 1.
void writewatchfile(
    const std::filesystem::path& path, const store::WatchHeader& header, const std::vector<store::WatchRec>& entries)
{
    std::string bytes;
    auto put = [&bytes](const platform::Record& r) {
        std::string b = r.bytes();
        // Each record is cut or padded with NULs to kWatchRecordLength, so record i always starts
        // at i * kWatchRecordLength.
        b.resize(store::kWatchRecordLength, '\0');
        bytes += b;
    };
    put(store::encodewatchheader(header));
    // Starts at 1 because slot 0 of the vector is never stored; the header takes the first
    // record's place.
    for (int i = 1; i <= header.count; ++i)
        put(store::encodewatchrec(entries[static_cast<std::size_t>(i)]));
    // The whole image goes to platform::write_file_atomically in a single call, so the file is
    // replaced as one unit rather than record by record.
    platform::write_file_atomically(path, bytes);
}

// Makes the new header and entries the list's, writing a file-backed list's file first: a failed write is
// reported and leaves list and file as they were.
bool commit(WatchContext& c, WatchList& list, store::WatchHeader header, std::vector<store::WatchRec> entries)
{
    // Lists with a "" file name (the revision lists) live only in memory and skip the write.
    if (list.file[0] != '\0') {
        const std::filesystem::path path = c.inidir / list.file;
        // Only std::runtime_error is caught here; any other exception propagates with the list
        // unchanged.
        try {
            writewatchfile(path, header, entries);
        } catch (const std::runtime_error& e) {
            c.prompter.message("リストファイルに書き込めませんでした。\r\n" + std::string(e.what()),
                platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
            return false;
        }
    }
    // header and entries are references into the database or the lists state, so these assignments
    // replace the stored list itself. They happen only after a successful write.
    list.header = std::move(header);
    list.entries = std::move(entries);
    return true;
}

// The text before the first half-width blank of the first n characters.
std::string leadingword(const std::string& text, std::size_t n)
{
    // Cuts to n characters first, so a name whose first word is longer than n comes back cut.
    return store::firstword(platform::left_chars(text, n));
}

// Key order of a sort: `above(x, y)` when x belongs nearer the end than y.
struct SortOrder {
    // kSortByCode or kSortByDate; any other value compares by date.
    int key;
    int order;
    bool above(const store::WatchRec& x, const store::WatchRec& y) const
    {
        // Codes are compared as padded 8-character fields, so "72" sorts as "72" plus six blanks.
        // Dates are compared as numbers.
        const int cmp = key == kSortByCode ? store::comparetext(padcode(x.code), padcode(y.code))
            : x.date < y.date              ? -1
            : x.date > y.date              ? 1
                                           : 0;
        // Ascending puts the larger key later and descending the smaller one. Equal keys are never
        // "above", so a sift stops at them; this is what fixes the order among ties.
        return order == kAscending ? cmp > 0 : cmp < 0;
    }
};

// Sift-down of position i within the first m entries (1-based; the children of i are 2i and 2i + 1).
void siftdown(std::vector<store::WatchRec>& a, const SortOrder& s, int i, int m)
{
    // The heap is 1-based over a[1..m], and j starts at i's left child.
    int j = 2 * i;
    while (j <= m) {
        // Picks the child that belongs later, taking the right child only when it exists (j < m).
        if (j < m && s.above(a[static_cast<std::size_t>(j) + 1], a[static_cast<std::size_t>(j)]))
            ++j;
        // Stops once the later-belonging child does not belong after a[i]. At that point the
        // subtree keeps the last-belonging entry on top.
        if (!s.above(a[static_cast<std::size_t>(j)], a[static_cast<std::size_t>(i)]))
            return;
        // Moves the entry down one level and continues from the child's place.
        std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
        i = j;
        j = 2 * j;
    }
}

} // namespace

// Maps the kind and edit mode to the storage the list operations change. Pick and Selected share
// the per list. Serial and Compare use the database's work lists in make mode and the in-memory
// revision lists in any other mode. An unknown kind gives nullopt, which the callers read as
// having no list.
std::optional<WatchList> currentwatch(store::Database& db, ListsState& lists)
{
    const WatchState& w = lists.watch;
    switch (w.personal_list_kind) {
    case kWatchPick:
    case kWatchSelected:
        // The only case with selected set to true, which drives personal_modified in the callers.
        return WatchList { db.per_header, db.per_list, store::listfilename(3), true };
    case kWatchSerial:
        if (w.personal_edit_mode == kEditMake)
            return WatchList { db.swk_header, db.swk_list, store::listfilename(1), false };
        // The file is "", so commit never writes this list and changes stay in memory.
        return WatchList { lists.watch.serial_stock_header, lists.watch.serial_stock_list, "", false };
    case kWatchCompare:
        if (w.personal_edit_mode == kEditMake)
            return WatchList { db.cwk_header, db.cwk_list, store::listfilename(2), false };
        return WatchList { lists.watch.compare_stock_header, lists.watch.compare_stock_list, "", false };
    default:
        return std::nullopt;
    }
}

int watchcount(const store::WatchHeader& header, const std::vector<store::WatchRec>& entries)
{
    // The number of slots past slot 0; an empty vector gives 0.
    const int held = std::max(static_cast<int>(entries.size()) - 1, 0);
    // A negative count gives 0, and a count of 50 over an 11-slot vector gives 10.
    return std::clamp(static_cast<int>(header.count), 0, held);
}

AddOutcome personaladd(
    WatchContext& c, std::string_view code, std::string_view name, std::optional<double> date_from_text)
{
    std::optional<WatchList> list = currentwatch(c.db, c.lists);
    if (!list)
        return AddOutcome::NoList;
    // Duplicates are found by comparing this form, so "7203" and "7203  " count as the same code.
    const std::string stored = storedcode(code);
    // Works on a copy, so a refused or failed add leaves the list as it was.
    std::vector<store::WatchRec> entries = validentries(*list);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].code != stored)
            continue;
        // Silent whenever a date is passed; addmeigaralist and personalfileread always pass one.
        if (!date_from_text)
            c.prompter.message("銘柄名：" + store::firstword(name) + "（" + store::removeblanks(entries[i].code) + "）"
                    + "は登録済みです。",
                platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return AddOutcome::AlreadyThere;
    }
    // entries.size() - 1 is the current count. The 16-bit header count can name no more than
    // kMaxWatchEntries entries.
    if (static_cast<int>(entries.size()) - 1 >= kMaxWatchEntries) {
        c.prompter.message(
            "リストにはこれ以上銘柄を登録できません（" + std::to_string(kMaxWatchEntries) + "銘柄まで）。",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return AddOutcome::Full;
    }
    store::WatchHeader header = list->header;
    // The size before the push is the count after it: 3 entries (size 4) gives count 4 once the
    // new one is appended.
    header.count = static_cast<std::int16_t>(entries.size());
    if (list->file[0] != '\0')
        header.format_flag = 1;
    // A caller's date is used when given and today otherwise, passed through platform::dateonly.
    entries.push_back({ stored, platform::dateonly(date_from_text ? *date_from_text : c.today) });
    if (!commit(c, *list, std::move(header), std::move(entries)))
        return AddOutcome::NotWritten;
    // The stepping position and the modified flag change only after a successful commit.
    c.personal_position = 0;
    if (list->selected)
        c.lists.watch.personal_modified = true;
    return AddOutcome::Added;
}

AddOutcome addmeigaralist(WatchContext& c, std::string_view code)
{
    const int kind = c.lists.watch.personal_list_kind;
    if (kind != kWatchSerial && kind != kWatchCompare && kind != kWatchSelected)
        return AddOutcome::NoList;
    // Switches Serial and Compare to their work lists (make mode) before currentwatch runs. This
    // switch happens even when the add is then refused.
    c.lists.watch.personal_edit_mode = kEditMake;
    // Dated as a stock list text's entry is, so that a duplicate passes without a word.
    return personaladd(c, code, "", c.today);
}

bool personaldelete(WatchContext& c, std::string_view code)
{
    std::optional<WatchList> list = currentwatch(c.db, c.lists);
    if (!list)
        return false;
    // The flag is set before any check, so an empty list or a failed write still marks the
    // selected stocks modified.
    if (list->selected)
        c.lists.watch.personal_modified = true;
    const std::vector<store::WatchRec> entries = validentries(*list);
    // A list with no entries returns false without writing.
    if (entries.size() < 2)
        return false;
    // A code too long to probe matches nothing, so every entry is kept and the list is still
    // rewritten.
    const std::optional<std::string> probe = probecode(code);
    // The new list starts with an empty slot 0 and keeps the survivors in their order. Every match
    // is dropped, not just the first.
    std::vector<store::WatchRec> kept(1);
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (!probe || entries[i].code != *probe)
            kept.push_back(entries[i]);
    store::WatchHeader header = list->header;
    // The count is derived from the kept entries: 5 entries with two matches gives a count of 3.
    header.count = static_cast<std::int16_t>(kept.size() - 1);
    return commit(c, *list, std::move(header), std::move(kept));
}

bool personalsave(WatchContext& c, std::string_view code, double date)
{
    std::optional<WatchList> list = currentwatch(c.db, c.lists);
    if (!list)
        return false;
    std::vector<store::WatchRec> entries = validentries(*list);
    const std::optional<std::string> probe = probecode(code);
    std::size_t target = 0;
    // No break, so the last matching entry wins. With no probe the loop does not run.
    for (std::size_t i = 1; probe && i < entries.size(); ++i)
        if (entries[i].code == *probe)
            target = i;
    // Slot 0 is never a candidate, so 0 means the code was not found.
    if (target == 0)
        return false;
    entries[target].date = platform::dateonly(date);
    store::WatchHeader header = list->header;
    // The count is re-derived from the trimmed copy, so an oversized header count is corrected in
    // the file.
    header.count = static_cast<std::int16_t>(entries.size() - 1);
    if (!commit(c, *list, std::move(header), std::move(entries)))
        return false;
    // Unlike personaldelete, the modified flag is set only after the write succeeds.
    if (list->selected)
        c.lists.watch.personal_modified = true;
    return true;
}

void personalfileread(WatchContext& c, const std::filesystem::path& path)
{
    const store::StockListFile read = store::readstocklist(c.db, path, store::StockListShape::Stocks);
    // Every outcome other than Read, including a missing file, gets the same message.
    if (read.outcome != store::StockListRead::Read) {
        c.prompter.message("ファイル：" + path.string() + "を読み込めませんでした。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    }
    // Codes the master lacks are added too, named "未登録" in the grid.
    for (const store::StockListEntry& entry : read.text.entries) {
        std::string name;
        std::string reading;
        // The lookup is given a copy, so entry.code stays as read.
        std::string probe = entry.code;
        store::lookupstockname(c.db, probe, name, reading);
        // A date is always passed (the text's own date or today), so codes already on the list are
        // skipped silently.
        const AddOutcome added = personaladd(c, entry.code, store::firstword(name), entry.date.value_or(c.today));
        // AlreadyThere and Added go on to the next code; the other outcomes end the read.
        if (added == AddOutcome::Full || added == AddOutcome::NotWritten || added == AddOutcome::NoList)
            return;
    }
}

bool revisionfileread(WatchContext& c, int kind, const std::filesystem::path& path)
{
    if (kind != kWatchSerial && kind != kWatchCompare)
        return false;
    // Comparison files are read as pairs of codes per line.
    const bool pairs = kind == kWatchCompare;
    const std::string what = pairs ? "比較表示ファイル" : "連続表示ファイル";
    const platform::MessageStyle warn { platform::Buttons::Ok, platform::Icon::Exclamation };
    const store::StockListFile read
        = store::readstocklist(c.db, path, pairs ? store::StockListShape::Pairs : store::StockListShape::Stocks);
    // A missing file gets its own message; any other failed read is handled below.
    if (read.outcome == store::StockListRead::Missing) {
        c.prompter.message(what + "が見つかりません。\r\n" + path.string(), platform::kProductTitle, warn);
        return false;
    }
    if (read.outcome != store::StockListRead::Read) {
        c.prompter.message(what + "を読み込めませんでした。\r\n" + path.string(), platform::kProductTitle, warn);
        return false;
    }
    // The list is rebuilt from nothing (slot 0 plus the file's entries) and replaces the old one
    // whole.
    std::vector<store::WatchRec> entries(1);
    // Pairs add two entries at a time, so the room is one less. The count then stops at an even
    // 32766 and never goes past kMaxWatchEntries.
    const int room = pairs ? kMaxWatchEntries - 1 : kMaxWatchEntries;
    bool cut = false;
    for (const store::StockListEntry& e : read.text.entries) {
        // Entries the reader marked unknown are dropped without a message.
        if (!e.known)
            continue;
        if (static_cast<int>(entries.size()) - 1 >= room) {
            cut = true;
            break;
        }
        if (!pairs) {
            // A stock with no date gets 0.
            entries.push_back({ storedcode(e.code), e.date.value_or(0) });
            continue;
        }
        // A pair is dated only when both dates are present; otherwise both members get 0.
        const bool dated = e.date && e.date2;
        entries.push_back({ storedcode(e.code), dated ? *e.date : 0 });
        entries.push_back({ storedcode(e.code2), dated ? *e.date2 : 0 });
    }
    // The message is shown once, after the loop, with the file's path.
    if (cut)
        c.prompter.message("リストにはこれ以上銘柄を登録できません（" + std::to_string(kMaxWatchEntries)
                + "銘柄まで）。\r\n" + path.string(),
            platform::kProductTitle, warn);
    WatchState& w = c.lists.watch;
    // A fresh default header, with only the count set from the new entries.
    store::WatchHeader header;
    header.count = static_cast<std::int16_t>(entries.size() - 1);
    (pairs ? w.compare_stock_header : w.serial_stock_header) = header;
    (pairs ? w.compare_stock_list : w.serial_stock_list) = std::move(entries);
    (pairs ? w.compare_file_title : w.serial_file_title) = read.text.title;
    (pairs ? w.compare_file_date : w.serial_file_date) = read.text.date_text;
    // Revision lists have no file, so nothing is written to disk here.
    return true;
}

SerialPut serialfileput(
    WatchContext& c, std::string_view title, std::string_view date_text, const std::filesystem::path& path)
{
    const int kind = c.lists.watch.personal_list_kind;
    // Only the consecutive-display and comparison lists can be written as a stock list text.
    if (kind != kWatchSerial && kind != kWatchCompare)
        return SerialPut::NothingToWrite;
    std::optional<WatchList> list = currentwatch(c.db, c.lists);
    if (!list)
        return SerialPut::NothingToWrite;
    const int n = watchcount(list->header, list->entries);
    const platform::MessageStyle warn { platform::Buttons::Ok, platform::Icon::Exclamation };
    // Pairs are positions (1,2), (3,4) and so on, so an odd count would leave a member without a
    // partner.
    if (kind == kWatchCompare && n % 2 != 0) {
        c.prompter.message("銘柄数がたりません。\r\n比較ファイルを作成するためには偶数の銘柄が必要です。",
            platform::kProductTitle, warn);
        return SerialPut::Refused;
    }
    // The code loses its blanks and the name is the first word of what the master lookup returns.
    auto named = [&c](const store::WatchRec& e, std::string& code, std::string& name) {
        code = store::removeblanks(e.code);
        std::string probe = code;
        std::string reading;
        store::lookupstockname(c.db, probe, name, reading);
        name = store::firstword(name);
    };
    std::vector<store::StockListLine> lines;
    for (int i = 1; i <= n; ++i) {
        const store::WatchRec& e = list->entries[static_cast<std::size_t>(i)];
        // An even position completes the line pushed for the odd position before it. Because i
        // starts at 1, lines.back() always exists here.
        if (kind == kWatchCompare && i % 2 == 0) {
            store::StockListLine& pair = lines.back();
            named(e, pair.code2, pair.name2);
            pair.date2 = e.date;
            continue;
        }
        store::StockListLine line;
        named(e, line.code, line.name);
        line.date = e.date;
        lines.push_back(std::move(line));
    }
    // stocklistlines builds the text lines and reports in refused any text it will not write.
    const store::StockListLines text = store::stocklistlines(title, date_text, lines);
    // A refused text stops the call before any file is touched.
    if (!text.refused.empty()) {
        c.prompter.message("「,」を含む文字は書き込めません。\r\n" + text.refused, platform::kProductTitle, warn);
        return SerialPut::Refused;
    }
    try {
        // Only std::runtime_error is reported here; other exceptions propagate.
        platform::write_text_lines(path, text.lines);
    } catch (const std::runtime_error& e) {
        c.prompter.message(
            "ファイル：" + path.string() + "を書き込めませんでした。\r\n" + e.what(), platform::kProductTitle, warn);
        return SerialPut::NotWritten;
    }
    // In make mode the work list's own file is removed, with any removal error ignored; revised
    // lists are marked modified instead.
    if (c.lists.watch.personal_edit_mode == kEditMake) {
        std::error_code ignored;
        std::filesystem::remove(c.inidir / list->file, ignored);
    } else {
        c.lists.watch.personal_modified = true;
    }
    // Zeroing the count empties the list for watchcount, although the entries vector itself keeps
    // its slots.
    list->header.count = 0;
    return SerialPut::Written;
}

void personalsort(store::Database& db, ListsState& lists, int key, int order)
{
    // Comparison lists are never sorted, since moving entries would break the position pairs.
    if (lists.watch.personal_list_kind == kWatchCompare)
        return;
    // An unknown key or order leaves the list untouched.
    if ((key != kSortByCode && key != kSortByDate) || (order != kAscending && order != kDescending))
        return;
    std::optional<WatchList> list = currentwatch(db, lists);
    if (!list)
        return;
    const int n = watchcount(list->header, list->entries);
    if (n == 0)
        return;
    // Sorts in place through the WatchList references, without a commit, so the file keeps its old
    // order until the next write.
    const SortOrder s { key, order };
    std::vector<store::WatchRec>& a = list->entries;
    // Builds the heap bottom-up from the last parent. For [B, A, C] by ascending code, C rises to
    // the top, giving [C, A, B].
    for (int t = n / 2; t >= 1; --t)
        siftdown(a, s, t, n);
    // Each pass moves the entry that belongs last to position m and re-heaps the rest. [C, A, B]
    // becomes [B, A, C] and then [A, B, C].
    for (int m = n; m > 1;) {
        std::swap(a[1], a[static_cast<std::size_t>(m)]);
        --m;
        siftdown(a, s, 1, m);
    }
}

PageRange watchrange(store::Database& db, ListsState& lists)
{
    std::optional<WatchList> list = currentwatch(db, lists);
    // Positions 1 through the list's count, or 0 when there is no list, ten rows a page.
    return { 1, list ? watchcount(list->header, list->entries) : 0, kWatchPageRows };
}

platform::GridData watchgrid(const MenuColors& colors)
{
    platform::GridData grid;
    // One fixed header row and no fixed column.
    grid.fixed_rows = 1;
    grid.fixed_cols = 0;
    // Row 0 holds the headers, and rows 1 to 10 hold the data.
    grid.resize(1 + kWatchPageRows, kWatchColumns);
    std::fill(grid.col_align.begin(), grid.col_align.end(), platform::Align::Center);
    for (int r = 0; r <= kWatchPageRows; ++r)
        for (int col = 0; col < kWatchColumns; ++col) {
            platform::GridCell& cell = grid.at(r, col);
            cell.fore_color = r == 0 ? colors.fixtext : colors.text;
            // Data cells in the delete column get a white background; every other data cell uses
            // the base colour.
            cell.back_color = r == 0   ? colors.fixbase
                : col == kDeleteColumn ? platform::rgb(255, 255, 255)
                                       : colors.base;
            // Only the header row gets text here; fillwatchpage writes the data rows.
            if (r == 0)
                cell.text = kHeaders[col];
        }
    return grid;
}

void fillwatchpage(
    store::Database& db, const MenuColors& colors, ListsState& lists, int first, platform::GridData& grid)
{
    std::optional<WatchList> list = currentwatch(db, lists);
    const int count = list ? watchcount(list->header, list->entries) : 0;
    for (int r = 1; r <= kWatchPageRows; ++r) {
        // The list position shown on grid row r: first 11 puts positions 11 to 20 on rows 1 to 10.
        const int p = first + r - 1;
        platform::GridCell& code_cell = grid.at(r, kCodeColumn);
        platform::GridCell& name_cell = grid.at(r, kNameColumn);
        platform::GridCell& date_cell = grid.at(r, kDateColumn);
        // Colours are reset on every row, so a previous page's market or kind colours do not carry
        // over.
        code_cell.fore_color = colors.text;
        name_cell.fore_color = colors.text;
        date_cell.fore_color = colors.text;
        // Rows before position 1 or past the count are blanked. Without a list the count is 0, so
        // all ten rows are blanked.
        if (p < 1 || p > count) {
            code_cell.text.clear();
            name_cell.text.clear();
            date_cell.text.clear();
            continue;
        }
        const store::WatchRec& entry = list->entries[static_cast<std::size_t>(p)];
        code_cell.text = store::removeblanks(entry.code);
        date_cell.text = platform::formatdate(entry.date);
        // The master is searched with the padded 8-character code, matching exactly.
        const int position = store::findstockrecord(db, padcode(entry.code), store::CodeMatch::Exact);
        // A position outside the stock table is treated like a code that was not found.
        if (position < 0 || position >= static_cast<int>(db.stock_table.size())) {
            name_cell.text = kUnregistered;
            continue;
        }
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
        // The name is cut to 16 characters and then cut at its first half-width blank.
        name_cell.text = leadingword(s.name, 16);
        // The code's colour follows the stock's market and the name's colour follows its kind.
        code_cell.fore_color = codecolor(colors, s.market);
        name_cell.fore_color = namecolor(colors, s.kind);
    }
}

RowHighlight rowhighlight(const platform::GridData& page, int row)
{
    // A default result (first 0) means nothing is highlighted; a clicked row with no code falls
    // here.
    if (row < 1 || row > kWatchPageRows || page.at(row, kCodeColumn).text.empty())
        return {};
    return { row, row, false };
}

RowHighlight pairhighlight(const platform::GridData& page, int count, int top, int row)
{
    if (row < 1 || row > kWatchPageRows)
        return {};
    // p is the clicked row's list position; odd positions are the first members of pairs.
    const int p = top + row - 1;
    const bool odd = p % 2 == 1;
    // The pair's first row; 0 (the header row) when its first member is above the page.
    const int first = odd ? row : row - 1;
    const std::string& a = page.at(first, kCodeColumn).text;
    // b is "" when the partner row would fall below row 10.
    const std::string b = first + 1 <= kWatchPageRows ? page.at(first + 1, kCodeColumn).text : std::string();
    if (!a.empty() && !b.empty())
        return first == 0 ? RowHighlight { 1, 1, false } : RowHighlight { first, first + 1, false };
    // Partner below the page: with top 2 and row 10, p is 11, first is 10 and b is empty. With a
    // count of 12 only row 10 is lit.
    if (count >= kWatchPageRows + 1 && count % 2 == 0 && b.empty() && !a.empty())
        return { first, first, false };
    // An odd first member with no partner row, when the list does not fill past the page with an
    // even count.
    if (!a.empty() && b.empty() && odd)
        return { 0, 0, true };
    return {};
}

} // namespace lists
