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
    // Initialised after db and table because members are built in declaration order, so the
    // references it takes are to constructed objects.
    formula::Context ctx { db, table };

    Market()
    {
        formula::registerbuiltins(table);
        const int n = 300;
        // Slot 0 stays an empty bar and bars run 1..n, hence n + 1 entries.
        db.chart.daily_bars.assign(n + 1, store::Bar {});
        db.second.daily_bars.assign(n + 1, store::Bar {});
        double date = platform::makedate(2023, 1, 2);
        for (int d = 1; d <= n; ++d) {
            // Steps past the days that weekday gives as 1 or 7, so the 300 bars fall on weekdays.
            while (platform::weekday(date) == 1 || platform::weekday(date) == 7)
                date += 1;
            for (auto* bars : { &db.chart.daily_bars, &db.second.daily_bars }) {
                store::Bar& b = (*bars)[static_cast<std::size_t>(d)];
                // The sine periods of 9 and 13 bars make the two stocks differ; for the chart
                // stock at d = 9 the close is 100 + 20·sin(1) + 2, about 118.83.
                const double close = 100 + 20 * std::sin(d / (bars == &db.chart.daily_bars ? 9.0 : 13.0)) + d % 7;
                b.date = date;
                b.close = platform::Currency::from_double(close);
                b.open = platform::Currency::from_double(close - 0.5);
                b.high = platform::Currency::from_double(close + 1.25);
                b.low = platform::Currency::from_double(close - 1.5);
                // Every 37th bar (37, 74, ...) gets a volume of -1, the days the struct comment
                // calls without data.
                b.volume = d % 37 == 0 ? platform::Currency(-1) : platform::Currency(1000 + 13 * d);
            }
            date += 1;
        }
        db.chart.daily_count = n;
        // Weekly and monthly bars come from the daily ones; their counts below are the sizes less
        // the empty slot 0.
        db.chart.weekly_bars = store::makeweeklybars(db.chart.daily_bars, n);
        db.chart.monthly_bars = store::makemonthlybars(db.chart.daily_bars, n);
        db.second.weekly_bars = store::makeweeklybars(db.second.daily_bars, n);
        db.second.monthly_bars = store::makemonthlybars(db.second.daily_bars, n);
        db.chart.weekly_count = static_cast<int>(db.chart.weekly_bars.size()) - 1;
        db.chart.monthly_count = static_cast<int>(db.chart.monthly_bars.size()) - 1;
        // One empty margin bar per weekly and monthly bar, slot 0 included, with the second stock
        // given copies of the chart's.
        db.chart.weekly_margin.assign(db.chart.weekly_bars.size(), store::MarginBar {});
        db.chart.monthly_margin.assign(db.chart.monthly_bars.size(), store::MarginBar {});
        db.second.weekly_margin = db.chart.weekly_margin;
        db.second.monthly_margin = db.chart.monthly_margin;
        // Positions and analysis counts are all set to the last bar of each series.
        db.daily_pos = n;
        db.weekly_pos = db.chart.weekly_count;
        db.monthly_pos = db.chart.monthly_count;
        ctx.stored_days = n;
        ctx.analysis_daily_count = n;
        ctx.analysis_weekly_count = db.chart.weekly_count;
        ctx.analysis_monthly_count = db.chart.monthly_count;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once per process and reused by every input; only the settings folder is reset each
    // run, to the freshly emptied scratch folder.
    static Market market;
    market.ctx.Vemoinidir = fuzzing::Scratch::fresh();
    // At most 4000 bytes are converted, so longer inputs are cut first.
    const std::string text = platform::cp932_to_utf8(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4000)));
    const formula::Formula formula(text);
    // The offset -250 still lands inside the 300 daily bars.
    for (int offset : { 0, -1, -250 }) {
        bool prepared_status = true;
        const platform::Currency prepared = formula.value(market.ctx, offset, prepared_status);
        bool afresh_status = true;
        const platform::Currency afresh = formula::formulavalue(market.ctx, text, offset, afresh_status);
        // Any difference in value or status between the prepared formula and the fresh steps
        // traps, so the fuzzer keeps the input as a crash.
        if (prepared != afresh || prepared_status != afresh_status)
            __builtin_trap();
    }
    // The same text read as a condition must agree with conditionholds run afresh.
    const formula::Condition condition(text);
    const bool holds = condition.holds(market.ctx);
    if (formula::conditionholds(market.ctx, text) != holds)
        __builtin_trap();
    return 0;
}
