// The ranking window's logic: the value text of an item, the file and key lists, the caption, the shown
// market's length, and the grid of ten rows that the window shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "lists/paging.h"
#include "lists/stock_menu.h"
#include "platform/grid_data.h"
#include "store/database.h"

namespace analysis {

inline constexpr int kRankPageRows = 10; // data rows of the grid: grid rows 1 to 10, row 0 the header
inline constexpr int kRankColumns = 10; // position, code, name, items 1 to 7
inline constexpr int kRankCodeColumn = 1;
inline constexpr int kRankFirstItemColumn = 3;
inline constexpr int kRankNameChars = 12; // characters of a name the grid shows at most
inline constexpr int kRankKeyChars = 5; // characters of a stored title the key list and caption show

// The markets of the viewer, the index of its market list.
enum RankMarket : int { kRankAll = 0, kRankNy = 1, kRankNa = 2, kRankOther = 3 };

// The seven items as currently set ([StockRanking]); element 0 unused.
struct RankItems {
    std::array<std::string, 8> caption; // rankkoumoku1..7
    std::array<std::string, 8> formula; // rankanalysis1..7
    std::array<std::string, 8> title; // ranktitle1..7
};
RankItems rankitems(const config::Settings::StockRanking& s);

// An item value as the grid and the exports write it: a whole number (one that fits 32 bits) as it is,
// any other value rounded to two decimals, halves away from zero, in plain decimal notation with at most 15
// significant digits and no trailing zeros; a zero result is "0". A value of 2³¹ or more in magnitude takes
// the two-decimal form. A value that is not a number gives an empty text.
std::string rankvaluetext(double v);

// The history copy k's file name, "vemomNNN.rnk".
std::string rankcopyname(int k);
// The file list: the copies 0 to date_count, then "vemo.rnk" at index date_count + 1.
std::vector<std::string> rankfilelist(int date_count);
// The file that entry i of the list names: a copy for i ≤ date_count, else "vemo.rnk".
std::string rankfileofentry(int i, int date_count);

// The first five characters of a stored title as its 10-character field holds it, trailing blanks included.
std::string rankkeytitle(const std::string& title);
// The key list: "銘柄コード", then the first five characters of the loaded file's seven titles.
std::vector<std::string> rankkeylist(const store::RankHeader& header);

// The caption for the loaded ranking's period, the key (0 code order, 1..7 an item) and the direction (0
// ascending); nothing for a key outside 0..7, which leaves the caption as it was.
std::optional<std::string> rankcaption(const store::RankHeader& header, int key, int direction);

// The number of entries of the shown market's table: the rows the load kept for all markets (a file refused or
// missing keeps none), the market's count for 1 to 3; 0 for any other market.
int rankmarketcount(const store::Database& db, int market);
// The positions the scroll bar moves through, ten to a page; a market of fewer than ten entries stays at 1.
lists::PageRange rankrange(const store::Database& db);

// The grid without data: the header captions (the loaded file's titles as stored), colours and alignment.
platform::GridData rankgrid(const store::RankHeader& header, const lists::MenuColors& colors);
// Column widths in twips for a grid `width` twips wide: 1.1, 1.8 and 3.1 twentieths for columns 0 to 2, two
// twentieths for each item column, halves to even.
std::vector<int> rankcolumnwidths(int width);

// Writes data rows 1 to 10 with the entries at positions top to top + 9 of the shown market's table, in the
// order the last sort left it. A row past the table's end, and every row while no ranking is loaded, is blank.
// Codes are looked up in the master without moving a stock slot; a code it does not hold takes the colours of
// an unknown listing and kind. In a single market's table an item whose formula is empty shows no value.
void showrankfile(const store::Database& db, const RankItems& items, const lists::MenuColors& colors, int top,
    platform::GridData& grid);

} // namespace analysis
