// The stock search window's lists and page.
#include "lists/stock_search.h"

#include <algorithm>

#include "platform/text.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/search.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

// Header texts for the code, registered-name and reading columns, written into row 0 by
// searchgrid.
const char* const kHeaders[kSearchColumns] = { "銘柄ｺｰﾄﾞ", "銘　柄　名", "登記社名（読み）" };
const char* const kUnregistered = "未登録";

// Clamps stock_count to the table's last position, so a count larger than the table never indexes
// past its end.
int stockcount(const store::Database& db)
{
    return std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
}

// The same clamp for the name index, by index_count.
int indexcount(const store::Database& db)
{
    return std::min(db.index_count, static_cast<int>(db.index_table.size()) - 1);
}

// The text before the first half-width blank of the first n characters.
std::string leadingword(const std::string& text, std::size_t n)
{
    return store::firstword(platform::left_chars(text, n));
}

// The code of list position p, 8 characters as stored.
std::string rowcode(const store::Database& db, const ListsState& state, SearchMode mode, int p)
{
    // The caller keeps p within searchrange of the mode; no bounds are checked here.
    switch (mode) {
    case SearchMode::Code:
        return db.stock_table[static_cast<std::size_t>(p)].code;
    case SearchMode::Industry:
        return state.picker_industry_list[static_cast<std::size_t>(p)];
    case SearchMode::Name:
        return db.index_table[static_cast<std::size_t>(p)].code;
    }
    return {};
}

} // namespace

PageRange searchrange(const store::Database& db, const ListsState& state, SearchMode mode)
{
    switch (mode) {
    case SearchMode::Code:
        // Code mode runs from record 2, the first stock record, so positions 0 and 1 never show.
        return { 2, stockcount(db), kSearchPageRows };
    case SearchMode::Industry:
        // The industry list's slot 0 is the empty placeholder from makegyousyu, so the last
        // position is clamped to size minus 1.
        return { 1, std::min(state.picker_industry_count, static_cast<int>(state.picker_industry_list.size()) - 1),
            kSearchPageRows };
    case SearchMode::Name:
        return { 1, indexcount(db), kSearchPageRows };
    }
    return {};
}

// Entries step by ten: entry 0 gives 10, entry 2 gives 30, and the last entry gives kNoIndustry;
// entryofindustry inverts this, 30 giving 2.
int industryofentry(int entry) { return entry == kIndustryEntries - 1 ? kNoIndustry : (entry + 1) * 10; }

int entryofindustry(int code) { return code == kNoIndustry ? kIndustryEntries - 1 : code / 10 - 1; }

void makegyousyu(const store::Database& db, ListsState& state, int industry_code)
{
    // The empty first element makes positions 1-based: three matching stocks give a size of 4 and
    // a count of 3.
    std::vector<std::string> list { std::string() };
    for (int r = 2; r <= stockcount(db); ++r) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(r)];
        if (s.industry == industry_code)
            list.push_back(s.code);
    }
    state.picker_industry_count = static_cast<int>(list.size()) - 1;
    state.picker_industry_list = std::move(list);
}

platform::GridData searchgrid(const MenuColors& colors)
{
    platform::GridData grid;
    grid.fixed_rows = 1;
    grid.fixed_cols = 0;
    grid.resize(1 + kSearchPageRows, kSearchColumns);
    std::fill(grid.col_align.begin(), grid.col_align.end(), platform::Align::Center);
    // Data rows get only default colours here; fillsearchpage writes their texts and per-stock
    // colours later.
    for (int r = 0; r <= kSearchPageRows; ++r)
        for (int c = 0; c < kSearchColumns; ++c) {
            platform::GridCell& cell = grid.at(r, c);
            cell.fore_color = r == 0 ? colors.fixtext : colors.text;
            cell.back_color = r == 0 ? colors.fixbase : colors.base;
            if (r == 0)
                cell.text = kHeaders[c];
        }
    return grid;
}

void fillsearchpage(const store::Database& db, const MenuColors& colors, const ListsState& state, SearchMode mode,
    int first, platform::GridData& grid)
{
    const PageRange range = searchrange(db, state, mode);
    for (int r = 1; r <= kSearchPageRows; ++r) {
        const int p = first + r - 1;
        platform::GridCell& code_cell = grid.at(r, 0);
        platform::GridCell& name_cell = grid.at(r, 1);
        platform::GridCell& reading_cell = grid.at(r, 2);
        // Positions outside the mode's range lose their texts but keep the colours of the last
        // fill.
        if (p < range.first || p > range.last) {
            code_cell.text.clear();
            name_cell.text.clear();
            reading_cell.text.clear();
            continue;
        }
        const std::string code = rowcode(db, state, mode, p);
        // Industry codes are shown as stored, blanks included; the other modes strip them.
        code_cell.text = mode == SearchMode::Industry ? code : store::removeblanks(code);

        std::string reading;
        // Name mode takes the reading from the index entry itself; the other modes look it up by
        // exact code, leaving it as lookupstocknameexact sets it.
        if (mode == SearchMode::Name) {
            reading = db.index_table[static_cast<std::size_t>(p)].reading;
        } else {
            std::string registered;
            store::lookupstocknameexact(db, code, registered, reading);
        }
        reading_cell.text = leadingword(reading, 22);

        // A second exact lookup finds the master record for the name and colours; without one the
        // row shows the unregistered text in the default colour.
        const int position = store::findstockrecord(db, code, store::CodeMatch::Exact);
        if (position == store::kNoValue) {
            name_cell.text = kUnregistered;
            code_cell.fore_color = colors.text;
            name_cell.fore_color = colors.text;
            reading_cell.fore_color = colors.text;
            continue;
        }
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
        name_cell.text = leadingword(s.name, 16);
        code_cell.fore_color = codecolor(colors, s.market);
        name_cell.fore_color = namecolor(colors, s.kind);
        // The reading follows the name's colour, chosen by the stock's kind code.
        reading_cell.fore_color = name_cell.fore_color;
    }
}

int codesearchposition(const store::Database& db, std::string_view text)
{
    const std::string probe = store::removeblanks(platform::ascii_upper(text));
    // Positions 2 to n hold the stocks in code order: the last one whose code does not sort after the probe.
    int lo = 2;
    int hi = stockcount(db);
    int found = 1;
    // Worked case: codes A, C, E at positions 2 to 4 with probe D: mid 3 (C ≤ D) sets found 3, lo
    // 4; mid 4 (E > D) sets hi 3; the loop ends and 3 is returned.
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (store::comparetext(store::removeblanks(db.stock_table[static_cast<std::size_t>(mid)].code), probe) <= 0) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

int searchvalue(const store::Database& db, const ListsState& state, SearchMode mode, std::string_view text, int current)
{
    const PageRange range = searchrange(db, state, mode);
    switch (mode) {
    case SearchMode::Code:
        return range.showing(codesearchposition(db, text));
    case SearchMode::Name:
        // An empty text leaves the list where it is rather than searching.
        if (text.empty())
            return current;
        return range.showing(store::findindexname(db, text));
    // Industry mode has no text search and keeps `current`.
    case SearchMode::Industry:
        break;
    }
    return current;
}

} // namespace lists
