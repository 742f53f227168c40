// The stock list builders, the stock list window's grid geometry and the list items of the 銘柄選択 menus.
#include "lists/stock_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

#include "platform/text.h"
#include "store/industries.h"
#include "store/master.h"
#include "store/search.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

const char* const kCodeHeader = "ｺｰﾄﾞ";
const char* const kNameHeader = "銘　柄　名";

// Markets of the letter lists by the Index's hundreds: 1 NY, 2 NA, 3 other, 9 all.
const char* markettext(int m)
{
    switch (m) {
    case 1:
        return "ＮＹ市場";
    case 2:
        return "ＮＡ市場";
    case 3:
        return "他市場";
    case 9:
        return "全市場";
    default:
        return nullptr;
    }
}

// "Ａ" to "Ｚ" for 0 to 25 (U+FF21 on), "その他" for 26.
std::string lettertext(int k)
{
    if (k == 26)
        return "その他";
    std::string s = "\xEF\xBC\xA1";
    s[2] = static_cast<char>(0xA1 + k);
    return s;
}

using store::findindustry;
using store::Industry;

// One member of the builder family: what chooses a stock and how its list is shown.
struct Family {
    int kind; // menu_list_kind
    int menu_kind; // argument of mnucheckset
    bool code_order; // scan the index by code rather than by name reading
    int displaytype;
};

// The name cell: the registered name up to its first half-width blank (its first 8 characters when it
// holds none), or, for any display type but 0, the first 16 characters of the name reading.
std::string nametext(const store::StockRec& s, const store::IndexRec& e, int displaytype)
{
    if (displaytype != 0)
        return platform::left_chars(e.reading, 16);
    std::string name = platform::left_chars(s.name, 16);
    std::size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return platform::left_chars(name, 8);
    return name.substr(0, blank);
}

void headers(platform::GridData& grid, const MenuColors& c)
{
    for (int col = 0; col < kMenuColumns; ++col) {
        platform::GridCell& cell = grid.at(0, col);
        cell.text = col < 6 ? (col % 2 == 0 ? kCodeHeader : kNameHeader) : "";
        cell.fore_color = c.fixtext;
        cell.back_color = c.fixbase;
    }
}

// Index entries 1 to index_count in the order of the scan: as kept (name reading) or by code. The table
// itself is never reordered, so entries with equal readings keep their relative order for everyone else.
std::vector<int> scanorder(const store::Database& db, bool by_code)
{
    int n = std::min(db.index_count, static_cast<int>(db.index_table.size()) - 1);
    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 1);
    if (by_code)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return store::comparetext(db.index_table[static_cast<std::size_t>(a)].code,
                       db.index_table[static_cast<std::size_t>(b)].code)
                < 0;
        });
    return order;
}

// Steps 2 to 11 of every builder: record the list, size the grid, scan the index and fill the cells.
template <typename Takes>
void build(store::Database& db, const config::Settings& settings, ListsState& state, int index, const Family& family,
    int stocklist_kind, const std::optional<std::string>& caption, int count, Takes takes)
{
    const MenuColors colors = menucolors(settings);
    state.menu_list_kind = family.kind;
    db.menu_list_index = index;
    state.stocklist_kind = stocklist_kind;

    StockMenu& menu = state.stock_menu;
    menu.menu_kind = family.menu_kind;
    if (caption)
        menu.caption = *caption;

    struct Taken {
        const store::StockRec* stock;
        const store::IndexRec* entry;
    };
    std::vector<Taken> taken;
    const int deleteshow = settings.chartaction.deleteshow_check;
    for (int i : scanorder(db, family.code_order)) {
        const store::IndexRec& e = db.index_table[static_cast<std::size_t>(i)];
        // An entry written before the master changed may name no stock record; it is not counted either.
        if (e.stock_index < 2 || e.stock_index > db.stock_count
            || e.stock_index >= static_cast<int>(db.stock_table.size()))
            continue;
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(e.stock_index)];
        if (s.deleted != 0 && deleteshow != 1)
            continue;
        if (takes(s, e))
            taken.push_back({ &s, &e });
    }

    // The count sizes the grid; the rows grow when the index holds more of the list than it counts.
    int filled = std::max(std::max(count, 0), static_cast<int>(taken.size()));
    int stock_rows = (filled + 2) / 3;
    platform::GridData grid;
    grid.fixed_rows = 1;
    grid.fixed_cols = 0;
    grid.resize(stock_rows + 1 + kMenuSpareRows, kMenuColumns);
    for (auto& row : grid.cells)
        for (auto& cell : row) {
            cell.fore_color = colors.text;
            cell.back_color = colors.base;
        }
    std::fill(grid.col_align.begin(), grid.col_align.end(), platform::Align::Center);
    headers(grid, colors);

    for (std::size_t t = 0; t < taken.size(); ++t) {
        int r = 1 + static_cast<int>(t) / 3;
        int c = 2 * (static_cast<int>(t) % 3);
        const store::StockRec& s = *taken[t].stock;
        platform::GridCell& code = grid.at(r, c);
        code.text = store::removeblanks(s.code);
        code.fore_color = codecolor(colors, s.market);
        platform::GridCell& name = grid.at(r, c + 1);
        name.text = nametext(s, *taken[t].entry, family.displaytype);
        name.fore_color = namecolor(colors, s.kind);
    }
    menu.grid = std::move(grid);
    menu.scroll_max = stock_rows + 1;
    menu.scroll_value = 1;
    if (state.stock_menu_changed)
        state.stock_menu_changed();
}

// The letter lists' Index: market hundreds and letter number; nullopt for a value that names no list.
std::optional<std::pair<int, int>> letterlist(int index)
{
    int m = index / 100;
    int k = index % 100;
    if (index < 100 || !markettext(m) || k > 26)
        return std::nullopt;
    return std::make_pair(m, k);
}

bool inmarket(int market, int m) { return m == 9 ? market >= 1 && market <= 3 : market == m; }

constexpr int kFirstLetterList = 100;
constexpr int kFirstIndustryList = 1010;

void letterbuilder(store::Database& db, const config::Settings& settings, ListsState& state, int index, bool by_code)
{
    const std::vector<int>& counts = by_code ? db.initial_counts : db.name_initial_counts;
    if (index < 1 || index >= static_cast<int>(counts.size()))
        index = kFirstLetterList;
    Family family = by_code ? Family { kCodeListIndex, 1, true, settings.menudisplay.menu_code_displaytype }
                            : Family { kNameListIndex, 3, false, settings.menudisplay.menu_name_displaytype };
    int stocklist_kind = by_code ? (index < 900 ? 1 : 0) : (index < 900 ? 3 : 2);
    auto list = letterlist(index);
    std::optional<std::string> caption;
    if (list)
        caption = std::string(by_code ? "証券コードメニュー（" : "社名メニュー（") + markettext(list->first) + "："
            + lettertext(list->second) + "）";
    int count = counts[static_cast<std::size_t>(index)];
    build(db, settings, state, index, family, stocklist_kind, caption, count,
        [&](const store::StockRec& s, const store::IndexRec& e) {
            if (!list)
                return false;
            int k = store::letternumber(by_code ? std::string_view(s.code) : std::string_view(e.reading));
            return k == list->second && inmarket(s.market, list->first);
        });
}

} // namespace

MenuColors menucolors(const config::Settings& settings)
{
    const auto& m = settings.menucolor;
    MenuColors c;
    c.base = m.mnubase_color;
    c.text = m.mnuchar_color;
    c.line = m.mnuline_color;
    c.fixbase = m.mnufixbase_color;
    c.fixtext = m.mnufixchar_color;
    c.nyse = m.mnunyse_color;
    c.nasdaq = m.mnunasdaq_color;
    c.nasdaq_nm = m.mnunasdaq_nm_color;
    c.nyse_other = m.mnunyse_other_color;
    c.new_york = m.mnunew_york_color;
    c.nasdaq_sc = m.mnu_nasdaq_sc_color;
    c.new_york_other = m.mnunew_york_other_color;
    return c;
}

platform::Color codecolor(const MenuColors& colors, int market)
{
    return market == 1 ? colors.nyse : market == 2 ? colors.nasdaq : colors.nasdaq_nm;
}

platform::Color namecolor(const MenuColors& colors, int kind)
{
    switch (kind) {
    case 1:
        return colors.nyse_other;
    case 2:
        return colors.new_york;
    case 3:
        return colors.nasdaq_sc;
    case 4:
        return colors.new_york_other;
    default:
        return colors.text;
    }
}

void showcodemenu(store::Database& db, const config::Settings& settings, ListsState& state, int index)
{
    letterbuilder(db, settings, state, index, true);
}

void showsyameimenu(store::Database& db, const config::Settings& settings, ListsState& state, int index)
{
    letterbuilder(db, settings, state, index, false);
}

void showgyousyumenu(store::Database& db, const config::Settings& settings, ListsState& state, int index)
{
    int m = index / 1000;
    const Industry* industry = index >= 1000 ? findindustry(index - 1000 * m) : nullptr;
    if (!industry || !markettext(m)) {
        index = kFirstIndustryList;
        m = 1;
        industry = findindustry(10);
    }
    // The counters hold one block of 50 per market (0 NY, 50 NA, 100 other, 400 all), an industry code c at
    // c / 10 within it and the stocks without an industry at 50.
    const int block = m == 9 ? 400 : (m - 1) * 50;
    const int slot = industry->code == store::kNoIndustry ? 50 : industry->code / 10;
    const int count = db.industry_counts.at(static_cast<std::size_t>(block + slot));
    std::string caption = std::string("業種メニュー（") + markettext(m) + "：" + industry->name + "）";
    Family family { kIndustryListIndex, 2, true, settings.menudisplay.menu_category_displaytype };
    build(db, settings, state, index, family, index <= 9000 ? 5 : 4, caption, count,
        [&](const store::StockRec& s, const store::IndexRec&) {
            return s.industry == industry->code && (m == 9 || s.market == m);
        });
}

bool fillstocklist(
    store::Database& db, const config::Settings& settings, ListsState& state, int menu_index, bool reopen_last)
{
    const bool last = reopen_last && state.menu_list_kind == menu_index;
    switch (menu_index) {
    case kCodeListIndex:
        state.stocklist_kind = 1;
        showcodemenu(db, settings, state, last ? db.menu_list_index : kFirstLetterList);
        return true;
    case kIndustryListIndex:
        state.stocklist_kind = 5;
        showgyousyumenu(db, settings, state, last ? db.menu_list_index : kFirstIndustryList);
        return true;
    case kNameListIndex:
        state.stocklist_kind = 2;
        showsyameimenu(db, settings, state, last ? db.menu_list_index : kFirstLetterList);
        return true;
    default:
        return false;
    }
}

int menufontsize(double code_width, double row_height)
{
    double by_width = 2 * code_width / 4.3;
    return static_cast<int>(by_width < row_height ? by_width / 21 : row_height / 21);
}

MenuGridLayout mnugridlayout(
    double inner_width, double inner_height, bool minimized, double code_width_now, double row_height_now)
{
    const double px = platform::kTwipsPerPixel;
    MenuGridLayout l;
    double m = std::nearbyint(inner_height / 20);
    l.grid_width = inner_width - m / 2;
    l.grid_height = inner_height;
    l.set_rows = l.grid_height > 30 * px;
    l.row_height = l.set_rows ? std::nearbyint(l.grid_height / kMenuPageRows) : row_height_now;
    l.set_columns = l.grid_width > 10 * px;
    l.code_width = l.set_columns ? std::floor(l.grid_width * 2 / 21) : code_width_now;
    l.name_width = l.set_columns ? std::floor(l.grid_width * 5 / 21) : 0;
    l.font_size = menufontsize(l.code_width, l.row_height);
    l.grid_width = l.code_width * 21 / 2;
    if (l.grid_width >= inner_width)
        l.grid_width = inner_width;
    l.place_scroll = !minimized;
    l.scroll_left = l.grid_width;
    l.scroll_width = inner_width - l.grid_width;
    l.scroll_height = inner_height;
    return l;
}

} // namespace lists
