// The ranking pop-up of the market captions: one line per defined ranking item with the stock's rank over all
// markets and in its own market and the item's value.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "chart/tooltip.h"

namespace config {
struct Settings;
}
namespace store {
struct Database;
}

namespace chart {

struct Context;

// Which copy of the ranking the pop-up last read itself because the loaded one was not the newest: the loaded
// ranking's date after that read and the newest copy's date (date_table element 1) then. While both still hold,
// the loaded ranking counts as the newest, so a copy whose date the table lacks (0) is read once, not at every
// press.
struct RankTipMemo {
    bool read = false;
    double loaded_date = 0;
    double newest_date = 0;
};

// A ranking title cut for the pop-up: the first five characters of the ten-character field, blanks included.
std::string ranktitle(std::string_view title);

// One stock's ranking as the pop-up shows it: the period word ("", "週間", "月間"), the market (1 NY, 2 NA, any
// other the other markets) and, for items 1 … 7 (element 0 unused), whether the item is defined, its title, the
// value, the rank over all markets and the rank in the stock's market.
struct RankTipItems {
    std::string period;
    int market = 0;
    std::array<bool, 8> defined {};
    std::array<std::string, 8> titles;
    std::array<double, 8> values {};
    std::array<int, 8> ranks_all {};
    std::array<int, 8> ranks_market {};
};

// The lines of the defined items, aligned so that the brackets of every line start in one byte column of the
// fixed-pitch font; the other lines stay empty and hidden. A value beyond the four-decimal fixed-point range
// (or not a number) is refused: its line shows no value. Coloured for the market: text in the chart's background
// colour on the NY, NA or other-market menu colour.
Tooltip ranklines(const RankTipItems& items, const config::Settings& s);

// The ranking pop-up of the chart stock (`second_stock` false) or the second stock: the newest ranking copy
// "vemom000.rnk" read first when the loaded ranking is not the newest (see RankTipMemo), then the stock's
// record. Nothing is shown (no line) for a stock the ranking does not hold or a ranking without defined items.
// `reread` tells whether the copy was read.
Tooltip showranktip(const Context& c, bool second_stock, bool* reread = nullptr);

} // namespace chart
