// The chart stock's trend-line changes and the trend-line menu.
#include "chart/trend_commands.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/navigation.h"
#include "chart/store_options.h"
#include "platform/prompter.h"
#include "store/layouts.h"
#include "store/trend_lines.h"

namespace chart {

namespace {

// A stock counts only with a code and a nonzero daily_pos. Every redraw below is gated on this.
bool hasstock(const Context& c) { return !c.db.cur_slot.code.empty() && c.db.daily_pos != 0; }

// Whose lines a change writes: the chart stock's or the second stock's.
enum class TrendStock { chart, second };

// The stock's data record number, or 0 when its slot names no master record.
int datarecord(const Context& c, TrendStock stock)
{
    const store::Database& db = c.db;
    int index = stock == TrendStock::chart ? db.cur_slot.index : db.second_slot.index;
    // Index 0 and indexes past the table both give record 0.
    if (index < 1 || index >= static_cast<int>(db.stock_table.size()))
        return 0;
    return db.stock_table[static_cast<std::size_t>(index)].data_record;
}

// Writes `lines` as the stock's; false after telling the user why the file took nothing.
bool save(const Context& c, TrendStock stock, const std::vector<store::TrendLine>& lines)
{
    store::Database& db = c.db;
    // A copy that may not write shows its message and returns before touching the file or the
    // lists.
    if (!c.trend_lines_writable) {
        c.prompter.message(
            kTrendLinesNotWritable, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
        return false;
    }
    // Only std::runtime_error is caught; its text is appended to the message.
    try {
        const std::filesystem::path dir = storeoptions(c.settings, c.folders, c.chart_window).system_dir;
        if (stock == TrendStock::chart)
            store::savetrendline(db, dir, datarecord(c, stock), lines);
        else
            store::savesecondtrendline(db, dir, datarecord(c, stock), lines);
    } catch (const std::runtime_error& e) {
        c.prompter.message(std::string("トレンドラインを保存できませんでした。\n") + e.what(), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    }
    // The chart stock shown on both charts has one record, and both lists follow it.
    if (db.cur_slot.index == db.second_slot.index) {
        // The list just written overwrites the other one, together with its count.
        if (stock == TrendStock::chart) {
            db.second_trend_lines = db.trend_lines;
            db.second_trend_line_count = db.trend_line_count;
        } else {
            db.trend_lines = db.second_trend_lines;
            db.trend_line_count = db.second_trend_line_count;
        }
    }
    return true;
}

std::vector<store::TrendLine> linesof(const Context& c, TrendStock stock)
{
    const store::Database& db = c.db;
    // The vector is built from the fixed array and its count, so changes are made on a copy until
    // save writes them.
    return stock == TrendStock::chart ? store::trendlist(db.trend_lines, db.trend_line_count)
                                      : store::trendlist(db.second_trend_lines, db.second_trend_line_count);
}

bool addto(const Context& c, TrendStock stock, const store::TrendLine& line)
{
    std::vector<store::TrendLine> lines = linesof(c, stock);
    lines.push_back(line);
    // This is true when the list already held kTrendLinesPerStock lines before the push. The
    // message below only reports the drop.
    const bool drops = static_cast<int>(lines.size()) > store::kTrendLinesPerStock;
    if (!save(c, stock, lines))
        return false;
    // The flag lives on the chart window, so the user is told once however many drops follow.
    if (drops && !c.chart_window.trend_drop_told) {
        c.chart_window.trend_drop_told = true;
        c.prompter.message("トレンドラインは１銘柄につき10本まで保存されます。\n一番古いトレンドラインを削除しました。",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
    }
    // Trend lines are switched on only after a successful write.
    c.registry_values.ShowTrendline = true;
    return true;
}

bool removenewest(const Context& c, TrendStock stock)
{
    std::vector<store::TrendLine> lines = linesof(c, stock);
    // An empty list returns false without writing anything.
    if (lines.empty())
        return false;
    // The last element is the newest, because addto appends.
    lines.pop_back();
    return save(c, stock, lines);
}

} // namespace

bool addtrendline(const Context& c, const store::TrendLine& line) { return addto(c, TrendStock::chart, line); }

bool removenewesttrendline(const Context& c)
{
    if (!removenewest(c, TrendStock::chart))
        return false;
    // The redraw happens only after a removal that was written.
    if (hasstock(c))
        chartredraw(c);
    return true;
}

bool addsecondtrendline(const Context& c, const std::optional<store::TrendLine>& line)
{
    if (line)
        return addto(c, TrendStock::second, *line);
    // The writable test keeps a read-only copy from showing save's message for a drag that added
    // nothing. The result is false either way.
    if (c.trend_lines_writable)
        save(c, TrendStock::second, linesof(c, TrendStock::second));
    return false;
}

bool removenewestsecondtrendline(const Context& c)
{
    if (!removenewest(c, TrendStock::second))
        return false;
    // secondchartredraw tests hasstock itself.
    secondchartredraw(c);
    return true;
}

void secondchartredraw(const Context& c)
{
    if (!hasstock(c))
        return;
    chartredraw(c);
    // Unlinked, chart 2 stands at its own position, where the redraw of both charts leaves it as it was.
    if (c.chart_window.second_unlinked)
        drawchart2(c, c.chart_window.surface(), Chart2::drawseconddaily, c.view.second_pos);
}

void mnu_trendView_Click(const Context& c)
{
    // The flag changes even without a stock; only the redraw needs one.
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
    // Saving an empty list empties the record. A failed write returns before the redraw.
    if (!hasstock(c) || !save(c, TrendStock::chart, {}))
        return;
    if (hasstock(c))
        chartredraw(c);
}

} // namespace chart
