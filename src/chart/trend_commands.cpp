// The chart stock's trend-line changes and the trend-line menu.
#include "chart/trend_commands.h"

#include <stdexcept>
#include <vector>

#include "chart/context.h"
#include "chart/navigation.h"
#include "chart/store_options.h"
#include "store/layouts.h"
#include "store/trend_lines.h"

namespace chart {

namespace {

bool hasstock(const Context& c) { return !c.db.cur_slot.code.empty() && c.db.daily_pos != 0; }

// The chart stock's data record number, or 0 when the slot names no master record.
int chartrecord(const Context& c)
{
    const store::Database& db = c.db;
    int index = db.cur_slot.index;
    if (index < 1 || index >= static_cast<int>(db.stock_table.size()))
        return 0;
    return db.stock_table[static_cast<std::size_t>(index)].data_record;
}

// Writes `lines` as the chart stock's; false after telling the user why the file took nothing.
bool save(const Context& c, const std::vector<store::TrendLine>& lines)
{
    store::Database& db = c.db;
    try {
        store::savetrendline(db, storeoptions(c.settings, c.folders, c.chart_window).system_dir, chartrecord(c), lines);
    } catch (const std::runtime_error& e) {
        c.prompter.message(std::string("トレンドラインを保存できませんでした。\n") + e.what(), "ポルカナ",
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    }
    // The second chart showing the chart stock shares its lines.
    if (db.cur_slot.index == db.second_slot.index) {
        db.second_trend_lines = db.trend_lines;
        db.second_trend_line_count = db.trend_line_count;
    }
    return true;
}

} // namespace

bool addtrendline(const Context& c, const store::TrendLine& line)
{
    std::vector<store::TrendLine> lines = store::trendlist(c.db.trend_lines, c.db.trend_line_count);
    lines.push_back(line);
    const bool drops = static_cast<int>(lines.size()) > store::kTrendLinesPerStock;
    if (!save(c, lines))
        return false;
    if (drops && !c.chart_window.trend_drop_told) {
        c.chart_window.trend_drop_told = true;
        c.prompter.message("トレンドラインは１銘柄につき10本まで保存されます。\n一番古いトレンドラインを削除しました。",
            "ポルカナ", { platform::Buttons::Ok, platform::Icon::Information, 1 });
    }
    c.registry_values.ShowTrendline = true;
    return true;
}

bool removenewesttrendline(const Context& c)
{
    if (c.db.trend_line_count <= 0)
        return false;
    std::vector<store::TrendLine> lines = store::trendlist(c.db.trend_lines, c.db.trend_line_count);
    lines.pop_back();
    if (!save(c, lines))
        return false;
    if (hasstock(c))
        chartredraw(c);
    return true;
}

void mnu_trendView_Click(const Context& c)
{
    c.registry_values.ShowTrendline = true;
    if (hasstock(c))
        chartredraw(c);
}

void mnu_trendHide_Click(const Context& c)
{
    c.registry_values.ShowTrendline = false;
    if (hasstock(c))
        chartredraw(c);
}

void mnu_trendDelete_Click(const Context& c)
{
    if (!hasstock(c) || !save(c, {}))
        return;
    if (hasstock(c))
        chartredraw(c);
}

} // namespace chart
