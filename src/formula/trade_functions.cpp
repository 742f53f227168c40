// The trade, date, spread, ranking-position and mathematical names: the simulated trade's prices and dates,
// a daily bar's date, the spread between the chart stock and the second stock, the chart stock's rank in a
// stored ranking, and the numbers of the functions that "?" applies.
#include <array>
#include <vector>

#include "formula/builtins.h"
#include "indicators/extremes.h"
#include "store/date_lookups.h"
#include "store/rank_file.h"

namespace formula {

namespace {

using store::kNoValue;

// A simulated trade's value holds only once the simulator has set it (it is 0 before).
Outcome tradevalue(Currency v) { return { v, v != Currency(0) }; }

const store::Bar& dailybar(const Context& c, const std::vector<store::Bar>& bars, const Term& t)
{
    return barat(bars, barindex(c.db.chart.daily_count, t.k));
}

// The close of the chart stock minus that of the second stock on the same day, whether or not either day has
// data.
Currency spread(const Context& c, const Term& t)
{
    return dailybar(c, c.db.chart.daily_bars, t).close - dailybar(c, c.db.second.daily_bars, t).close;
}

// The extreme spread over the N days ending at the term's bar, among the days on which both stocks have data;
// no value (0, status false) when there is no such day.
template <Currency (*F)(const store::Database&, int, int, bool&)> Outcome spreadextreme(Context& c, const Term& t)
{
    bool found = false;
    Currency v = F(c.db, t.integer(0), t.k, found);
    return { v, found };
}

// The chart stock's rank for ranking item "1" to "7" (compared as text): among all stocks when the market is 0,
// else among the stocks of its own market; as stored when the order is 1, else counted from the other end
// (count - rank + 1). Three arguments read the ranking that the windows have loaded; a fourth, an offset, reads
// the history copy dated like that daily bar, through the context's own cache. No value when no copy has that
// date, the item is not one of the seven, or the ranking does not hold the stock.
Outcome rankposition(Context& c, const Term& t)
{
    const store::Database* ranking = &c.db;
    if (t.count == 4) {
        const double date = barat(c.db.chart.daily_bars, barindex(c.db.chart.daily_count, t.k)).date;
        const int number = store::finddateindex(c.db, date, kNoValue);
        // Without its folder a copy would be looked for in the process's current folder.
        if (number == kNoValue || c.Vemoinidir.empty())
            return Outcome::novalue();
        ranking = &c.rank_history.ranking(c.db, c.Vemoinidir, number, date);
    }
    const bool as_stored = t.number[2] == 1;
    std::array<double, 8> values {};
    std::array<std::array<int, 8>, 4> ranks {};
    if (!store::getrankvalues(*ranking, c.db.cur_slot.code, values, ranks[0], ranks[1], ranks[2], ranks[3]))
        return Outcome::novalue();
    std::size_t group = 0;
    int count = ranking->rank_header.stock_count;
    if (t.number[1] != 0) {
        const int market = c.db.cur_slot.market;
        group = market == 1 ? 1 : market == 2 ? 2 : 3;
        count = ranking->rank_market_counts[group - 1];
    }
    const std::string_view item = t.text[0];
    if (item.size() != 1 || item[0] < '1' || item[0] > '7')
        return Outcome::novalue();
    const int rank = ranks[group][static_cast<std::size_t>(item[0] - '0')];
    return { Currency(as_stored ? rank : count - rank + 1), true };
}

// The mathematical functions, numbered 1 to 11 for the operator "?".
constexpr std::array<const char*, 11> kMathNames
    = { "Ａｂｓ", "Ａｔｎ", "Ｃｏｓ", "Ｅｘｐ", "Ｆｉｘ", "Ｉｎｔ", "Ｌｏｇ", "Ｓｇｎ", "Ｓｉｎ", "Ｓｑｒ", "Ｔａｎ" };

} // namespace

void registertradefunctions(FunctionTable& table)
{
    using enum ArgKind;
    // The trade values take one argument that is counted and never read.
    table.add("買い値", { Text }, [](Context& c, const Term&) { return tradevalue(c.trade.buy_price); });
    table.add("売り値", { Text }, [](Context& c, const Term&) { return tradevalue(c.trade.sell_price); });
    table.add("買い日付", { Text },
        [](Context& c, const Term&) { return tradevalue(Currency::from_double(c.trade.buy_date)); });
    table.add("売り日付", { Text },
        [](Context& c, const Term&) { return tradevalue(Currency::from_double(c.trade.sell_date)); });

    table.add("日付", { Offset }, [](Context& c, const Term& t) -> Outcome {
        return Currency::from_double(dailybar(c, c.db.chart.daily_bars, t).date);
    });
    table.add("さや", { Offset }, [](Context& c, const Term& t) -> Outcome { return { spread(c, t), true }; });
    table.add("さや最大値", { Integer, Offset }, spreadextreme<indicators::spreadmaxdaily>);
    table.add("さや最小値", { Integer, Offset }, spreadextreme<indicators::spreadmindaily>);

    // Also under the weekly and monthly names, which a weekly or monthly ranking run puts in front.
    const ArgPattern ranking = ArgPattern::optionaltail(3, { Text, Double, Double, Offset });
    for (const char* name : { "ランキング順位", "週間ランキング順位", "月間ランキング順位" })
        table.add(name, ranking, rankposition);

    // The number is the value; the status stays true as the frame received it.
    for (std::size_t i = 0; i < kMathNames.size(); ++i) {
        const Currency number(static_cast<int>(i) + 1);
        table.add(kMathNames[i], { Text }, [number](Context&, const Term&) { return Outcome(number, true); });
    }
}

} // namespace formula
