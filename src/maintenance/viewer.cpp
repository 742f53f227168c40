// The system-file viewer's layouts and pages, built from the tables in memory.
#include "maintenance/viewer.h"

#include <array>
#include <span>

#include "store/layouts.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace {

// The fixed cells' colour: the button face of the system colours.
constexpr platform::Color kFixedColor = static_cast<platform::Color>(0x8000000F);

struct Column {
    std::string_view row0;
    std::string_view row1; // "" where the kind has one fixed row
    int sixtieths; // the column's share of the grid's width, in sixtieths
};

// Every width is 0, so each of the seven columns takes an equal seventh: 6300 twips give 900 each.
constexpr std::array<Column, 7> kSysColumns { {
    { "日付ｺｰﾄﾞ", "銘柄ｺｰﾄﾞ", 0 },
    { "日付ﾚｺｰﾄﾞ", "銘柄ﾚｺｰﾄﾞ", 0 },
    { "先頭ﾌｧｲﾙ", "上場ｺｰﾄﾞ", 0 },
    { "ｶﾚﾝﾄﾌｧｲﾙ", "種別ｺｰﾄﾞ", 0 },
    { "ｶﾚﾝﾄﾚｺｰﾄﾞ", "業種ｺｰﾄﾞ", 0 },
    { "信用先頭", "銘柄ﾗﾝｸ", 0 },
    { "信用ｶﾚﾝﾄ", "銘柄名", 0 },
} };
// The shares add to 60, so the four columns fill the width: 6000 twips give 2000, 2000, 1000 and
// 1000.
constexpr std::array<Column, 4> kIndColumns { {
    { "登記社名", "", 20 },
    { "銘柄名（読み）", "", 20 },
    { "銘柄ｺｰﾄﾞ", "", 10 },
    { "ｶﾚﾝﾄﾚｺｰﾄﾞ", "", 10 },
} };
// 12 + 24 + 12 + 12 = 60 sixtieths, and the added list's two columns make 12 + 48 = 60 too.
constexpr std::array<Column, 4> kDelColumns { {
    { "削除銘柄数", "銘柄ｺｰﾄﾞ", 12 },
    { "予備１", "銘柄名", 24 },
    { "予備２", "削除カウンタ", 12 },
    { "予備３", "削除銘柄", 12 },
} };
constexpr std::array<Column, 2> kAddColumns { {
    { "追加銘柄数", "銘柄ｺｰﾄﾞ", 12 },
    { "予備１", "銘柄名", 48 },
} };

// Where a page's rows start: below the header record where the kind has one.
constexpr int kListFirstRow = 3;
// The index view has one fixed row and no header record, so its entries start right below it.
constexpr int kIndFirstRow = 1;
constexpr int kSysColumnCount = 7;
// The registered name of the master is aligned left; every other data column is centred.
constexpr int kSysNameColumn = 6;

platform::GridData makelayout(std::span<const Column> columns, int fixed_rows, int width_twips)
{
    platform::GridData grid;
    // Every layout has kViewRows rows whatever its kind; only the column count differs.
    grid.resize(kViewRows, static_cast<int>(columns.size()));
    grid.fixed_rows = fixed_rows;
    grid.fixed_align.assign(columns.size(), platform::Align::Center);
    grid.col_align.assign(columns.size(), platform::Align::Center);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        // A share of 0 means an equal split. Integer division drops remainders, so 6000 / 7 gives
        // 857 each, 5999 in all.
        grid.col_widths[c] = column.sixtieths == 0 ? width_twips / static_cast<int>(columns.size())
                                                   : width_twips * column.sixtieths / 60;
        const int col = static_cast<int>(c);
        grid.at(0, col).text = column.row0;
        // The second caption is written only where the kind has two fixed rows.
        if (fixed_rows > 1)
            grid.at(1, col).text = column.row1;
        for (int r = 0; r < fixed_rows; ++r)
            grid.at(r, col).back_color = kFixedColor;
    }
    return grid;
}

// Writes the texts of one row into the cells the grid has: a page of one kind may be written into the layout of
// another, whose columns and rows differ.
void writerow(platform::GridData& grid, int row, std::initializer_list<std::string> texts)
{
    if (row < 0 || row >= grid.rows())
        return;
    int col = 0;
    for (const std::string& text : texts) {
        if (col >= grid.cols())
            return;
        grid.at(row, col++).text = text;
    }
}

void emptyrow(platform::GridData& grid, int row, int cols)
{
    if (row < 0 || row >= grid.rows())
        return;
    for (int c = 0; c < cols && c < grid.cols(); ++c)
        grid.at(row, c).text.clear();
}

std::string number(int value) { return std::to_string(value); }

// Tables are indexed from 1, so the last usable entry is the table size minus one. A count above
// that is cut down; a count below it is kept.
template <typename Row> int usable(int count, const std::vector<Row>& rows)
{
    return std::min(count, static_cast<int>(rows.size()) - 1);
}

void showlist(const store::DelAddHeader& header, const std::vector<store::DelAddRec>& table, bool deleted,
    platform::GridData& grid, int start)
{
    // The deleted list shows four columns and the added list two. Row 2 holds the header's count
    // with its other cells blanked.
    const int cols = deleted ? 4 : 2;
    if (deleted)
        writerow(grid, 2, { number(header.count), "", "", "" });
    else
        writerow(grid, 2, { number(header.count), "" });
    const int count = usable(header.count, table);
    for (int i = 0; i < kViewRows - kListFirstRow; ++i) {
        const int entry = start + i;
        const int r = kListFirstRow + i;
        // Rows before entry 1 or past the list's end are cleared, so a short last page leaves no
        // text from the page shown before.
        if (entry < 1 || entry > count) {
            emptyrow(grid, r, cols);
            continue;
        }
        const store::DelAddRec& e = table[static_cast<std::size_t>(entry)];
        if (deleted)
            writerow(grid, r,
                { store::removeblanks(e.code), store::firstword(e.name), number(e.counter),
                    e.mark != 0 ? "True" : "False" });
        else
            writerow(grid, r, { store::removeblanks(e.code), store::firstword(e.name) });
    }
}

} // namespace

std::string pathfilename(std::string_view path)
{
    // Both separators are looked for, so "C:\sys\vemo.ind" and "sys/vemo.ind" both give
    // "vemo.ind". A path with neither is returned whole.
    const std::size_t at = path.find_last_of("\\/");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

ViewKind viewkind(std::string_view showtext)
{
    const std::string name = pathfilename(showtext);
    if (name == store::kSysFileName)
        return ViewKind::Sys;
    if (name == "vemo.ind")
        return ViewKind::Ind;
    if (name == "vemo.del")
        return ViewKind::Del;
    if (name == "vemo.add")
        return ViewKind::Add;
    return ViewKind::None;
}

std::string notsystemfiletext(std::string_view showtext)
{
    return pathfilename(showtext) + std::string(kNotSystemFile);
}

lists::PageRange pagerange(const store::Database& db, ViewKind kind)
{
    switch (kind) {
    case ViewKind::Sys:
        // The master's range ends at stock_count − 1 because showsysfile shows element start + 1:
        // start 1 is stock entry 2.
        return { 1, db.stock_count - 1, kViewRows - kListFirstRow };
    case ViewKind::Ind:
        return { 1, db.index_count, kViewRows - kIndFirstRow };
    case ViewKind::Del:
        return { 1, db.deleted_header.count, kViewRows - kListFirstRow };
    case ViewKind::Add:
        return { 1, db.added_header.count, kViewRows - kListFirstRow };
    case ViewKind::None:
        break;
    }
    return { 1, 0, kViewRows - kListFirstRow };
}

std::optional<platform::GridData> viewlayout(ViewKind kind, int width_twips)
{
    platform::GridData grid;
    switch (kind) {
    case ViewKind::Sys:
        grid = makelayout(kSysColumns, 2, width_twips);
        // The name column is the only one aligned left; the others keep the centring that
        // makelayout set.
        grid.col_align[kSysNameColumn] = platform::Align::Left;
        return grid;
    case ViewKind::Ind:
        return makelayout(kIndColumns, 1, width_twips);
    case ViewKind::Del:
        return makelayout(kDelColumns, 2, width_twips);
    case ViewKind::Add:
        return makelayout(kAddColumns, 2, width_twips);
    case ViewKind::None:
        break;
    }
    return std::nullopt;
}

void showsysfile(const store::Database& db, platform::GridData& grid, int start)
{
    const store::SysHeader& h = db.sys_header;
    // The date code and the 16-bit field after it are read only from a raw header of at least 10.
    // A shorter one shows an empty code and 0.
    const std::string date_code = h.raw.size() >= 10 ? store::removeblanks(h.raw.text(0, 8)) : std::string();
    const int field8 = h.raw.size() >= 10 ? h.raw.i16(8) : 0;
    writerow(grid, 2,
        { date_code, number(field8), number(h.first_price_file), number(h.last_price_file), number(h.last_file_days),
            number(h.first_margin_file), number(h.last_margin_file) });
    const int last = usable(db.stock_count, db.stock_table);
    for (int i = 0; i < kViewRows - kListFirstRow; ++i) {
        // Element start + 1 is shown first, so a page never reaches entry 1. Elements below 2 or
        // past the usable count clear their row.
        const int element = start + 1 + i;
        const int r = kListFirstRow + i;
        if (element < 2 || element > last) {
            emptyrow(grid, r, kSysColumnCount);
            continue;
        }
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(element)];
        writerow(grid, r,
            { store::removeblanks(s.code), number(s.data_record), number(s.market), number(s.kind), number(s.industry),
                number(s.rank), store::firstword(s.name) });
    }
}

void showindfile(const store::Database& db, platform::GridData& grid, int start)
{
    const int last = usable(db.index_count, db.index_table);
    // The index page has no header record: its entries begin on row 1, showing entry start first.
    for (int i = 0; i < kViewRows - kIndFirstRow; ++i) {
        const int entry = start + i;
        const int r = kIndFirstRow + i;
        if (entry < 1 || entry > last) {
            emptyrow(grid, r, static_cast<int>(kIndColumns.size()));
            continue;
        }
        const store::IndexRec& e = db.index_table[static_cast<std::size_t>(entry)];
        writerow(grid, r,
            { store::firstword(e.name), store::firstword(e.reading), store::removeblanks(e.code),
                number(e.stock_index) });
    }
}

void showdelfile(const store::Database& db, platform::GridData& grid, int start)
{
    showlist(db.deleted_header, db.deleted_table, true, grid, start);
}

void showaddfile(const store::Database& db, platform::GridData& grid, int start)
{
    showlist(db.added_header, db.added_table, false, grid, start);
}

bool showpage(const store::Database& db, ViewKind kind, platform::GridData& grid, int start)
{
    switch (kind) {
    case ViewKind::Sys:
        showsysfile(db, grid, start);
        return true;
    case ViewKind::Ind:
        showindfile(db, grid, start);
        return true;
    case ViewKind::Del:
        showdelfile(db, grid, start);
        return true;
    case ViewKind::Add:
        showaddfile(db, grid, start);
        return true;
    case ViewKind::None:
        break;
    }
    return false;
}

std::optional<int> helptopic(int tab, std::string_view showtext)
{
    switch (tab) {
    case 0:
        return 600050;
    case 1:
        return 600060;
    case 2:
        return std::nullopt;
    case 3:
        // On tab 3 the topic follows the kind of file shown. Any tab outside 0 to 5 gets the same
        // topic as the master's view.
        switch (viewkind(showtext)) {
        case ViewKind::Sys:
            return 600010;
        case ViewKind::Add:
            return 600015;
        case ViewKind::Del:
            return 600020;
        case ViewKind::Ind:
            return 600025;
        case ViewKind::None:
            return std::nullopt;
        }
        return std::nullopt;
    case 4:
        return 600030;
    case 5:
        return 600040;
    default:
        return 600010;
    }
}

FileFilter splitfilter(std::string_view filter)
{
    FileFilter f;
    // The name is the text before the first bar, and the patterns are the text between the first
    // and second bars with ';' turned into spaces. kStockInfoFilter gives its name and "*.txt
    // *.csv"; a filter with no bar gives only a name.
    const std::size_t bar = filter.find('|');
    f.name = std::string(filter.substr(0, bar));
    if (bar == std::string_view::npos)
        return f;
    std::string_view rest = filter.substr(bar + 1);
    rest = rest.substr(0, rest.find('|'));
    for (char c : rest)
        f.patterns += c == ';' ? ' ' : c;
    return f;
}

} // namespace maintenance
