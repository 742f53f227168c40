// Fuzz target: the formula language: a text read as a formula at the last bars and as a condition, over a
// small market of every series, through the built-in function table. A formula prepared once must give what
// the steps run afresh give. Input: the formula text (CP932, as the settings files hold it).
#include <algorithm>
#include <cmath>

#include "formula/builtins.h"
#include "formula/condition.h"
#include "formula/context.h"
#include "formula/evaluator.h"
#include "fuzz_support.h"
#include "platform/date.h"
#include "platform/text.h"
#include "store/periods.h"

namespace {

// 300 weekdays from 2023/01/02 for the chart stock and the second stock, with a few days without data.
struct Market {
    store::Database db;
    formula::FunctionTable table;
    formula::Context ctx { db, table };

    Market()
    {
        formula::registerbuiltins(table);
        const int n = 300;
        db.daily_bars.assign(n + 1, store::Bar {});
        db.second_daily_bars.assign(n + 1, store::Bar {});
        double date = platform::makedate(2023, 1, 2);
        for (int d = 1; d <= n; ++d) {
            while (platform::weekday(date) == 1 || platform::weekday(date) == 7)
                date += 1;
            for (auto* bars : { &db.daily_bars, &db.second_daily_bars }) {
                store::Bar& b = (*bars)[static_cast<std::size_t>(d)];
                const double close = 100 + 20 * std::sin(d / (bars == &db.daily_bars ? 9.0 : 13.0)) + d % 7;
                b.date = date;
                b.close = platform::Currency::from_double(close);
                b.open = platform::Currency::from_double(close - 0.5);
                b.high = platform::Currency::from_double(close + 1.25);
                b.low = platform::Currency::from_double(close - 1.5);
                b.volume = d % 37 == 0 ? platform::Currency(-1) : platform::Currency(1000 + 13 * d);
            }
            date += 1;
        }
        db.daily_count = n;
        db.weekly_bars = store::makeweeklybars(db.daily_bars, n);
        db.monthly_bars = store::makemonthlybars(db.daily_bars, n);
        db.second_weekly_bars = store::makeweeklybars(db.second_daily_bars, n);
        db.second_monthly_bars = store::makemonthlybars(db.second_daily_bars, n);
        db.weekly_count = static_cast<int>(db.weekly_bars.size()) - 1;
        db.monthly_count = static_cast<int>(db.monthly_bars.size()) - 1;
        db.weekly_margin.assign(db.weekly_bars.size(), store::MarginBar {});
        db.monthly_margin.assign(db.monthly_bars.size(), store::MarginBar {});
        db.second_weekly_margin = db.weekly_margin;
        db.second_monthly_margin = db.monthly_margin;
        db.daily_pos = n;
        db.weekly_pos = db.weekly_count;
        db.monthly_pos = db.monthly_count;
        ctx.stored_days = n;
        ctx.analysis_daily_count = n;
        ctx.analysis_weekly_count = db.weekly_count;
        ctx.analysis_monthly_count = db.monthly_count;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Market market;
    market.ctx.Vemoinidir = fuzzing::Scratch::fresh();
    const std::string text = platform::cp932_to_utf8(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4000)));
    const formula::Formula formula(text);
    for (int offset : { 0, -1, -250 }) {
        bool prepared_status = true;
        const platform::Currency prepared = formula.value(market.ctx, offset, prepared_status);
        bool afresh_status = true;
        const platform::Currency afresh = formula::formulavalue(market.ctx, text, offset, afresh_status);
        if (prepared != afresh || prepared_status != afresh_status)
            __builtin_trap();
    }
    const formula::Condition condition(text);
    const bool holds = condition.holds(market.ctx);
    if (formula::conditionholds(market.ctx, text) != holds)
        __builtin_trap();
    return 0;
}
