// Reference series loaded apart from the second stock, kept per chart stock, and lent to a drawing.
#include "chart/reference.h"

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
    entry.daily_bars = std::move(scratch.second_daily_bars);
    entry.weekly_bars = std::move(scratch.second_weekly_bars);
    entry.monthly_bars = std::move(scratch.second_monthly_bars);
    return &entry;
}

void clearreferences(WindowState& window) { window.references.clear(); }

ReferenceAsSecond::ReferenceAsSecond(store::Database& db, const ReferenceSeries& series)
    : db_(db)
    , daily_(series.daily_bars)
    , weekly_(series.weekly_bars)
    , monthly_(series.monthly_bars)
{
    db_.second_daily_bars.swap(daily_);
    db_.second_weekly_bars.swap(weekly_);
    db_.second_monthly_bars.swap(monthly_);
}

ReferenceAsSecond::~ReferenceAsSecond()
{
    db_.second_daily_bars.swap(daily_);
    db_.second_weekly_bars.swap(weekly_);
    db_.second_monthly_bars.swap(monthly_);
}

} // namespace chart
