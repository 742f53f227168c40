// The ranking pop-up: the lines of one stock's ranking record and the reading of the newest ranking copy.
#include "chart/rank_tip.h"

#include <algorithm>
#include <stdexcept>

#include "chart/context.h"
#include "chart/daily_chart.h"
#include "config/settings.h"
#include "platform/text.h"
#include "store/rank_file.h"
#include "store/usdate.h"

namespace chart {

namespace {

// Counted in characters, not bytes; ranktitle pads a shorter title with blanks up to this count.
constexpr std::size_t kTitleChars = 5; // of the ten-character field
constexpr int kMaxTitlePadding = 10;
constexpr int kRankColumns = 4; // "@@@@"
constexpr int kNyMarket = 1;
constexpr int kNaMarket = 2;
constexpr std::string_view kNewestRankCopy = "vemom000.rnk";

// A value outside Currency's range, or not a number, makes from_double throw. The line then ends
// at its colon with no value, and the rest of the pop-up is still built.
std::string rankvalue(double value)
{
    try {
        return platform::roundcy(platform::Currency::from_double(value), 3).to_string();
    } catch (const std::overflow_error&) {
        return {};
    }
}

// The rank is padded by formatright to kRankColumns columns, so the two rank fields line up from
// line to line.
std::string rankcolumn(int rank) { return formatright(std::to_string(rank), kRankColumns); }

} // namespace

std::string ranktitle(std::string_view title)
{
    std::string cut = platform::left_chars(title, kTitleChars);
    // The padding counts characters, matching left_chars, so a two-character title gets three
    // blanks.
    for (std::size_t n = platform::char_count(cut); n < kTitleChars; ++n)
        cut += ' ';
    return cut;
}

Tooltip ranklines(const RankTipItems& items, const config::Settings& s)
{
    std::array<std::string, 8> titles;
    std::array<int, 8> widths {};
    int common = 1;
    for (std::size_t k = 1; k <= 7; ++k) {
        if (!items.defined[k])
            continue;
        titles[k] = ranktitle(items.titles[k]);
        // Width is measured in cp932 bytes because a double-byte character takes two columns of
        // the fixed-pitch font.
        widths[k] = static_cast<int>(platform::cp932_length(titles[k]));
        common = std::max(common, widths[k]);
    }
    // The extra column leaves at least one blank after the widest title. Example: widths 5 and 8
    // give common 9, so the paddings are 4 and 1, and both "（" land in byte column 10.
    ++common;
    std::string market;
    platform::Color back = s.menucolor.mnunasdaq_nm_color;
    if (items.market == kNyMarket) {
        market = "位，ＮＹ市場";
        back = s.menucolor.mnunyse_color;
    } else if (items.market == kNaMarket) {
        market = "位，ＮＡ市場";
        back = s.menucolor.mnunasdaq_color;
    } else {
        market = "位，他市場";
    }
    Tooltip tip;
    // Undefined lines also take the market colours, but they keep no text and stay hidden.
    for (std::size_t k = 1; k <= 7; ++k) {
        TooltipLine& line = tip.lines[k];
        line.back_color = back;
        line.fore_color = s.chartcommoncolor.chartbase_color;
        if (!items.defined[k])
            continue;
        const int padding = std::min(common - widths[k], kMaxTitlePadding);
        line.text = " " + titles[k] + std::string(static_cast<std::size_t>(std::max(padding, 0)), ' ') + "（全市場"
            + items.period + "順位：" + rankcolumn(items.ranks_all[k]) + market + items.period + "順位："
            + rankcolumn(items.ranks_market[k]) + "位）：" + rankvalue(items.values[k]);
        tip.tooltip_line_shown[k] = 1;
    }
    return tip;
}

Tooltip showranktip(const Context& c, bool second_stock, bool* reread)
{
    store::Database& db = c.db;
    RankTipMemo& memo = c.chart_window.rank_tip;
    // Element 0 is unused, so a table holding only that element has no newest date and counts as
    // 0.
    const double newest = db.date_table.size() > 1 ? db.date_table[1] : 0;
    const bool known = memo.read && memo.loaded_date == db.rank_header.date && memo.newest_date == newest;
    // Example: the header date is X and the table's newest date is 0. The first press reads the
    // copy and stores {true, X', 0}, where X' is the date the copy held. Later presses find the
    // memo still matching, so they do not read again.
    const bool stale = newest != db.rank_header.date && !known;
    if (reread)
        *reread = stale;
    if (stale) {
        const auto& ranking = c.settings.stockranking;
        store::loadrankfile(db, c.folders.Vemoinidir, std::string(kNewestRankCopy), c.prompter, ranking.rank_sort_key,
            ranking.rank_sort_array);
        memo = { true, db.rank_header.date, newest };
    }

    const store::StockSlot& slot = second_stock ? db.second_slot : db.cur_slot;
    RankTipItems items;
    const std::uint8_t period = db.rank_header.period;
    // Any period code other than 0 or 1 is shown as monthly.
    items.period = period == 0 ? "" : period == 1 ? "週間" : "月間";
    items.market = slot.market;
    std::array<int, 8> ranks_all {}, ranks_ny {}, ranks_na {}, ranks_other {};
    // A stock listed after the ranking was made has no record: no pop-up rather than a line of someone else's.
    if (!store::getrankvalues(db, slot.code, items.values, ranks_all, ranks_ny, ranks_na, ranks_other))
        return {};
    items.ranks_all = ranks_all;
    // The market rank comes from the array for the stock's own market; any market other than 1 or
    // 2 uses the other-markets ranks.
    items.ranks_market = slot.market == kNyMarket ? ranks_ny : slot.market == kNaMarket ? ranks_na : ranks_other;
    for (std::size_t k = 1; k <= 7; ++k) {
        // Only a flag of exactly -1 makes an item defined. Any other value leaves its line hidden.
        items.defined[k] = db.rank_header.item_flags[k] == -1;
        items.titles[k] = db.rank_header.item_titles[k];
    }
    return ranklines(items, c.settings);
}

} // namespace chart
