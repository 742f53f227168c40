// The trade, date, spread and mathematical names: the simulated trade's prices and dates, a daily bar's date,
// the spread between the chart stock and the second stock, and the numbers of the functions that "?" applies.
#include <array>
#include <vector>

#include "formula/builtins.h"
#include "indicators/extremes.h"

namespace formula {

namespace {

using store::kNoValue;

// A simulated trade's value holds only once the simulator has set it (it is 0 before).
Outcome tradevalue(Currency v) { return { v, v != Currency(0) }; }

const store::Bar& dailybar(const Context& c, const std::vector<store::Bar>& bars, const Term& t)
{
    return barat(bars, barindex(c.db.daily_count, t.k));
}

// The close of the chart stock minus that of the second stock on the same day, whether or not either day has
// data.
Currency spread(const Context& c, const Term& t)
{
    return dailybar(c, c.db.daily_bars, t).close - dailybar(c, c.db.second_daily_bars, t).close;
}

// The extreme spread over the N days ending at the term's bar, among the days on which both stocks have data;
// no value (0, status false) when there is no such day.
template <Currency (*F)(const store::Database&, int, int, bool&)> Outcome spreadextreme(Context& c, const Term& t)
{
    bool found = false;
    Currency v = F(c.db, t.integer(0), t.k, found);
    return { v, found };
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
        return Currency::from_double(dailybar(c, c.db.daily_bars, t).date);
    });
    table.add("さや", { Offset }, [](Context& c, const Term& t) -> Outcome { return { spread(c, t), true }; });
    table.add("さや最大値", { Integer, Offset }, spreadextreme<indicators::spreadmaxdaily>);
    table.add("さや最小値", { Integer, Offset }, spreadextreme<indicators::spreadmindaily>);

    // The number is the value; the status stays true as the frame received it.
    for (std::size_t i = 0; i < kMathNames.size(); ++i) {
        const Currency number(static_cast<int>(i) + 1);
        table.add(kMathNames[i], { Text }, [number](Context&, const Term&) { return Outcome(number, true); });
    }
}

} // namespace formula
