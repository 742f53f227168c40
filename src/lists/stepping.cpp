// Stepping through the stock master and the name index.
#include "lists/stepping.h"

#include <algorithm>

#include "platform/prompter.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

int stockcount(const store::Database& db)
{
    // The highest usable position is the table's size minus one, so a count larger than the table
    // is clipped. For example, stock_count 500 with a 401-entry table gives 400.
    return std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
}

int indexcount(const store::Database& db)
{
    return std::min(db.index_count, static_cast<int>(db.index_table.size()) - 1);
}

// Does no bounds check; callers keep p within 2..stockcount.
const store::StockRec& stock(const store::Database& db, int p) { return db.stock_table[static_cast<std::size_t>(p)]; }

} // namespace

StepOrder steporder(int movetype_defalt, int stocklist_kind)
{
    switch (movetype_defalt) {
    case 0:
        return StepOrder::Code;
    case 1:
        return StepOrder::CodeMarket;
    case 2:
        return StepOrder::Name;
    case 3:
        // The automatic order uses stocklist_kind, which numbers the orders exactly as StepOrder
        // does, so 0..5 cast directly. A kind of 6 or −1 gives None.
        if (stocklist_kind >= 0 && stocklist_kind <= 5)
            return static_cast<StepOrder>(stocklist_kind);
        return StepOrder::None;
    default:
        return StepOrder::None;
    }
}

Step stepstock(const store::Database& db, int current, StepOrder order, int direction)
{
    const int n = stockcount(db);
    // Any of these refusals returns Step{0, false}: order None, a direction other than ±1, or a
    // current position outside 2..n.
    if (order == StepOrder::None || (direction != 1 && direction != -1) || current < 2 || current > n)
        return {};
    const store::StockRec& from = stock(db, current);

    if (order == StepOrder::Name || order == StepOrder::NameMarket) {
        const int m = indexcount(db);
        int own = 0;
        // A linear search that stops at the first index entry holding the chart stock's code.
        // Starting from the first one lets later entries with the same reading still be reached.
        for (int i = 1; i <= m && own == 0; ++i)
            if (db.index_table[static_cast<std::size_t>(i)].code == from.code)
                own = i;
        if (own == 0)
            return { 0, true };
        // Walks outward from the stock's own entry. For example, own 5 with direction −1 visits 4,
        // 3, 2, 1. Codes that the master lacks are passed over, and NameMarket also skips other
        // markets.
        for (int i = own + direction; i >= 1 && i <= m; i += direction) {
            int p
                = store::findstockrecord(db, db.index_table[static_cast<std::size_t>(i)].code, store::CodeMatch::Exact);
            if (p == store::kNoValue)
                continue;
            if (order == StepOrder::Name || stock(db, p).market == from.market)
                return { p, false };
        }
        return {};
    }

    // Code orders walk master positions directly. For example, current 10, direction +1 and
    // CodeIndustry skip 11 and 12 when their industry differs and return 13. Code takes 11
    // outright.
    for (int p = current + direction; p >= 2 && p <= n; p += direction) {
        const store::StockRec& s = stock(db, p);
        bool market = s.market == from.market;
        bool industry = s.industry == from.industry;
        bool takes = order == StepOrder::Code || (order == StepOrder::CodeMarket && market)
            || (order == StepOrder::CodeIndustry && industry)
            || (order == StepOrder::CodeMarketIndustry && market && industry);
        if (takes)
            return { p, false };
    }
    return {};
}

std::string nextstockcode(const store::Database& db, const config::Settings& settings, ListsState& state,
    platform::Prompter& prompter, int direction)
{
    const int current = db.cur_slot.index;
    Step step
        = stepstock(db, current, steporder(settings.chartaction.movetype_defalt, state.stocklist_kind), direction);
    if (step.unindexed) {
        const std::string code = db.stock_table[static_cast<std::size_t>(current)].code;
        // insert returns true only the first time a code is added, so each unindexed stock is
        // reported once while the ListsState lives. Later attempts just return "".
        if (state.unindexed_reported.insert(code).second)
            prompter.message("銘柄コード：" + store::removeblanks(code) + "が社名の索引に見つかりません。",
                platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
        return {};
    }
    if (step.position == 0)
        return {};
    return db.stock_table[static_cast<std::size_t>(step.position)].code;
}

} // namespace lists
