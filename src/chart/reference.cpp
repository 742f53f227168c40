// Reference series loaded apart from the second stock, kept per chart stock, and lent to a drawing.
#include "chart/reference.h"

#include <utility>

#include "chart/context.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace chart {

const ReferenceSeries* referenceseries(const Context& c, std::string_view code)
{
    std::map<std::string, ReferenceSeries, std::less<>>& cache = c.chart_window.references;
    std::string key = store::removeblanks(code);
    if (auto it = cache.find(key); it != cache.end())
        return it->second.found ? &it->second : nullptr;
    ReferenceSeries& entry = cache[key];
    int position = store::findstockrecord(c.db, key);
    if (position == store::kNoValue) {
        reportcodenotfound(c.prompter, key);
        return nullptr;
    }
    // The second-stock loader fills a copy of the database, so the second stock, the shared counts and the
    // positions stay as they are.
    store::Database scratch = c.db;
    scratch.second_slot.index = position;
    int record = scratch.stock_table[static_cast<std::size_t>(position)].data_record;
    store::loadsecondseries(scratch, storeoptions(c.settings, c.folders, c.chart_window), record, localtoday(c.clock));
    entry.found = true;
    entry.daily_bars = std::move(scratch.second.daily_bars);
    entry.weekly_bars = std::move(scratch.second.weekly_bars);
    entry.monthly_bars = std::move(scratch.second.monthly_bars);
    return &entry;
}

void clearreferences(WindowState& window) { window.references.clear(); }

ReferenceAsSecond::ReferenceAsSecond(store::Database& db, const ReferenceSeries& series)
    : db_(db)
{
    // The reference's bars are on the chart stock's days and are read as far as the chart stock's are.
    lent_.daily_bars = series.daily_bars;
    lent_.weekly_bars = series.weekly_bars;
    lent_.monthly_bars = series.monthly_bars;
    lent_.daily_count = db.chart.daily_count;
    lent_.weekly_count = db.chart.weekly_count;
    lent_.monthly_count = db.chart.monthly_count;
    exchange();
}

ReferenceAsSecond::~ReferenceAsSecond() { exchange(); }

void ReferenceAsSecond::exchange()
{
    store::StockSeries& second = db_.second;
    second.daily_bars.swap(lent_.daily_bars);
    second.weekly_bars.swap(lent_.weekly_bars);
    second.monthly_bars.swap(lent_.monthly_bars);
    std::swap(second.daily_count, lent_.daily_count);
    std::swap(second.weekly_count, lent_.weekly_count);
    std::swap(second.monthly_count, lent_.monthly_count);
}

} // namespace chart
