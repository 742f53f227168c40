// Reference series: the bars of an index or comparison stock that a chart-2 kind reads beside the chart stock
// (the Dow-deviation chart's "^DJI", the correlation chart's axis stock), kept apart from the second stock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/bar.h"
#include "store/stock_series.h"

namespace store {
struct Database;
}

namespace chart {

struct Context;
struct WindowState;

// A stock's daily, weekly and monthly bars on the chart stock's days (1-based, element 0 unused).
struct ReferenceSeries {
    bool found = false; // the master holds the code
    std::vector<store::Bar> daily_bars;
    std::vector<store::Bar> weekly_bars;
    std::vector<store::Bar> monthly_bars;
};

// The reference series of a code for the chart stock now loaded, loaded on its first use and kept until the
// next chart stock is loaded. A code the master does not hold gives nullptr, and says so once
// ("銘柄コード：…が見つかりません。") per chart stock; the second stock and its remembered code never change.
const ReferenceSeries* referenceseries(const Context& c, std::string_view code);
// Forgets every reference series; the chart stock's load calls it.
void clearreferences(WindowState& window);

// Puts a reference series in the place of the second stock's bars while a drawing reads them through the
// second-stock members of the indicator library, counted as the chart stock's bars are, and puts the second
// stock's bars and counts back at the end; the second stock's margins stay where they are.
class ReferenceAsSecond {
public:
    ReferenceAsSecond(store::Database& db, const ReferenceSeries& series);
    ~ReferenceAsSecond();
    ReferenceAsSecond(const ReferenceAsSecond&) = delete;
    ReferenceAsSecond& operator=(const ReferenceAsSecond&) = delete;

private:
    void exchange();

    store::Database& db_;
    store::StockSeries lent_; // the bars and counts not in the database now; its margins are unused
};

} // namespace chart
