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
    // Read as the second stock is read, into a series of its own: the second stock and the positions stay as
    // they are.
    store::StockLoad stock;
    stock.record = c.db.stock_table[static_cast<std::size_t>(position)].data_record;
    stock.index = position;
    stock.parts.margins = false;
    store::StockSeries series;
    store::loadstockseries(
        c.db, storeoptions(c.settings, c.folders, c.chart_window), stock, localtoday(c.clock), series);
    entry.found = true;
    entry.daily_bars = std::move(series.daily_bars);
    entry.weekly_bars = std::move(series.weekly_bars);
    entry.monthly_bars = std::move(series.monthly_bars);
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
