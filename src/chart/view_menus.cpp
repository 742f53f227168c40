// The view menu's handlers and the price tables' scroll bar.
#include "chart/view_menus.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/price_tables.h"
#include "chart/navigation.h"
#include "chart/show_chart.h"
#include "chart/surface.h"
#include "platform/prompter.h"
#include "store/date_lookups.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

using platform::Currency;

// The number of rows the price table shows at the current pane share; VScroll1_Change keeps the
// position at least this many rows minus one into the series.
int tablerows(const Context& c) { return chart::tablerows(c.registry_values.Chart1Hiritu); }

// The table that chart 2 shows for kinds 10 and 940: its series count, its position and its renderer.
struct Table {
    const std::vector<store::Bar>& bars;
    int count;
    // A reference to the database's stored position for this table, so a value assigned to
    // t.position is written back into db and kept for the next scroll.
    int& position;
    Chart2 view;
    bool daily; // chart 1 follows the row itself
};

// The spread-data kind always takes the daily table, whatever Chart2DataDefault says; otherwise 1
// is daily, 2 weekly, and any other value falls to monthly.
Table shown(const Context& c)
{
    store::Database& db = c.db;
    if (c.view.chart_kind == kind_spreaddata)
        return { db.chart.daily_bars, db.chart.daily_count, db.daily_table_pos, Chart2::showspreaddata, true };
    switch (c.registry_values.Chart2DataDefault) {
    case 1:
        return { db.chart.daily_bars, db.chart.daily_count, db.daily_table_pos, Chart2::showdailydata, true };
    case 2:
        return { db.chart.weekly_bars, db.chart.weekly_count, db.weekly_table_pos, Chart2::showweeklydata, false };
    default:
        return { db.chart.monthly_bars, db.chart.monthly_count, db.monthly_table_pos, Chart2::showmonthlydata, false };
    }
}

// A row within the table and at least `rows` − 1 in; a table of fewer rows stops at its last.
int snappedrow(int value, int rows, int count) { return std::clamp(value, std::min(rows - 1, count), count); }

// The chart stock by its real code: in blind mode the slot carries a stand-in code that the master lacks.
std::string chartstockcode(const store::Database& db)
{
    // Slot index 0, a negative index, or one past the stock table falls back to the slot's own
    // code.
    int index = db.cur_slot.index;
    if (index >= 1 && index < static_cast<int>(db.stock_table.size()))
        return store::removeblanks(db.stock_table[static_cast<std::size_t>(index)].code);
    return db.cur_slot.code;
}

void reload(const Context& c)
{
    // An empty code or a window whose surface has not been built yet leaves the chart as it is.
    std::string code = chartstockcode(c.db);
    if (!code.empty() && c.chart_window.surface)
        showchart(c, code);
}

// The factor of one load goes back to 1 however the load ends.
class OneLoadFactor {
public:
    // Holding the factor in an object means the destructor puts split_ratio back to 1 when the
    // enclosing scope ends, whether showchart returns or throws.
    OneLoadFactor(store::Database& db, Currency factor)
        : db_(db)
    {
        db_.split_ratio = factor;
    }
    ~OneLoadFactor() { db_.split_ratio = Currency(1); }
    // Copies are disabled so that only one object resets the ratio.
    OneLoadFactor(const OneLoadFactor&) = delete;
    OneLoadFactor& operator=(const OneLoadFactor&) = delete;

private:
    store::Database& db_;
};

} // namespace

// Each digit d becomes the three bytes EF BC (90 + d); for unit 35 and k 2, "70" gives EF BC 97
// then EF BC 90.
std::string viewdaycaption(int unit, int k)
{
    std::string caption;
    for (char ch : std::to_string(unit * k)) {
        // The full-width forms of "0" … "9" and "-" (U+FF10 …, U+FF0D) in UTF-8.
        caption += "\xEF\xBC";
        caption += static_cast<char>(ch == '-' ? 0x8D : 0x90 + (ch - '0'));
    }
    return caption + "日(&" + std::to_string(k) + ")";
}

DaysShown daysshown(int unit, int index, int move_number)
{
    int veawday = unit * index;
    // With unit 15, index 1 and move_number 2, half is 45 / 2 = 22.5, which nearbyint rounds to 22
    // under the default rounding mode.
    float half = static_cast<float>((move_number + 1) * veawday) / 2.0F;
    return { veawday, static_cast<int>(std::nearbyint(half)) };
}

int viewdayitem(int veawday)
{
    // 240, the count for item 4 at unit 60, lands in the default along with every other count.
    switch (veawday) {
    case 60:
        return 1;
    case 120:
        return 2;
    case 180:
        return 3;
    case 300:
        return 5;
    default:
        return 4;
    }
}

void view_day_Click(const Context& c, const ViewSettings& v, int index, int unit)
{
    // Out-of-range input returns before anything changes, including the menu check.
    if (index < 1 || index > 5 || unit < 1)
        return;
    c.chart_window.view_checks.view_day = index;
    DaysShown d = daysshown(unit, index, v.chartaction.move_number);
    v.chartaction.veawday = d.veawday;
    v.chartaction.moveday = d.moveday;
    reload(c);
}

void loadviewchecks(const Context& c, ChartSurface& surface, const ViewSettings& v)
{
    const Currency share = c.registry_values.Chart1Hiritu;
    // A share of 0 enlarges chart 2 and a share of 1 enlarges chart 1. Any other stored share goes
    // through view_ratio_Click, which rewrites Chart1Hiritu and saved_chart1hiritu to one of the
    // three ratios.
    if (share == Currency(0) || share == Currency(1))
        view_full_Click(c, surface, share == Currency(0) ? 2 : 1);
    else if (share == Currency::from_raw(5000))
        view_ratio_Click(c, v, 1);
    else if (share == Currency::from_raw(7000))
        view_ratio_Click(c, v, 3);
    else
        view_ratio_Click(c, v, 2);
    // This is set after the pane choice and is taken from veawday, not from a menu index.
    c.chart_window.view_checks.view_day = viewdayitem(v.chartaction.veawday);
}

void view_full_Click(const Context& c, ChartSurface& surface, int index)
{
    ViewChecks& checks = c.chart_window.view_checks;
    bool chart2 = index == 2;
    checks.view_full = chart2 ? 2 : 1;
    // Clearing the ratio check keeps an enlarged view and a pane ratio from being checked
    // together.
    checks.view_ratio = 0;
    c.registry_values.Chart1Hiritu = Currency(chart2 ? 0 : 1);
    checks.toolbar_chart1_pressed = !chart2;
    checks.toolbar_chart2_pressed = chart2;
    // For kinds without a price table, only the checks and the share change.
    if (!tablekind(c.view.chart_kind))
        return;
    Table t = shown(c);
    if (t.count < 1)
        return;
    // Refreshed for 28 rows whatever the new share: the table is laid out again right after.
    t.position = snappedrow(t.position, kEnlargedTableRows, t.count);
    // The scroll bar is reset to the snapped row before chart 2 is drawn at that row.
    surface.setvscroll1(t.count, t.position);
    drawchart2(c, surface, t.view, t.position);
}

void view_ratio_Click(const Context& c, const ViewSettings& v, int index)
{
    ViewChecks& checks = c.chart_window.view_checks;
    // Every index other than 1 and 3 becomes 2 before it reaches the checks and the share.
    if (index != 1 && index != 3)
        index = 2;
    checks.view_full = 0;
    checks.view_ratio = index;
    c.registry_values.Chart1Hiritu = Currency::from_raw(index == 1 ? 5000 : index == 2 ? 6000 : 7000);
    // A pane ratio releases both enlarge buttons.
    checks.toolbar_chart1_pressed = false;
    checks.toolbar_chart2_pressed = false;
    v.saved_chart1hiritu = c.registry_values.Chart1Hiritu;
}

Currency splitanswer(const std::optional<std::string>& answer)
{
    if (!answer)
        return Currency(1);
    std::string_view text = *answer;
    // Only spaces and tabs are stripped. A single leading '+' is dropped because from_chars does
    // not accept one, so "+-2" parses as -2 and gives 1.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "2x" leaves end short of the end of the text and gives 1. An
    // exponent form such as "1e3" parses to 1000 and is accepted.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return Currency(1);
    if (value < 1 || value > 1000)
        return Currency(1);
    return Currency::from_double(value);
}

void view_revision_Click(const Context& c, const ViewSettings& v, int index)
{
    config::Settings::ChartAction& action = v.chartaction;
    Currency factor(1);
    switch (index) {
    case 20:
        factor = splitanswer(
            c.prompter.input("分割倍率（１～１０００までの値）を入力してください。", platform::kProductTitle, "2"));
        break;
    case 30:
        action.bunkatsu_auto_check = 1;
        break;
    case 40:
        action.bunkatsu_auto_check = 0;
        break;
    // Any other index is used directly as the factor, so 2, 5 and 10 pass through as they are.
    default:
        factor = Currency(index);
        break;
    }
    store::Database& db = c.db;
    db.split_adjust_mode = action.kabukarevisionoption;
    // The question is asked only with manual adjustment and no stored option. Yes stores mode 1
    // and No stores mode 2; otherwise the stored option is used as the mode.
    if (action.bunkatsu_auto_check == 0 && action.kabukarevisionoption == 0) {
        platform::Answer a = c.prompter.message("株価を分割後の株価にあわせますか？\r\n"
                                                "はい　：分割後の株価にあわせる。\r\n"
                                                "いいえ：分割前の株価にあわせる。",
            platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
        db.split_adjust_mode = a == platform::Answer::Yes ? 1 : 2;
    }
    // The factor is applied after the dialogs, just before the load, and goes back to 1 when this
    // function returns.
    OneLoadFactor once(db, factor);
    reload(c);
}

void VScroll1_Change(const Context& c, ChartSurface& surface, int value)
{
    if (!tablekind(c.view.chart_kind))
        return;
    store::Database& db = c.db;
    Table t = shown(c);
    if (t.count < 1)
        return;
    // With 10 rows and 100 bars, a value of 3 becomes 9; with only 5 bars, every value becomes 5.
    t.position = snappedrow(value, tablerows(c), t.count);
    // Set from code, the scroll bar raises no change of its own: the snapped row is applied here, once.
    surface.setvscroll1(t.count, t.position);
    // The screen is fitted against the daily series with the daily pane code, because daily_pos
    // numbers daily bars whichever table is shown.
    const int screen = fittedbars(c.settings.chartaction.veawday, db.chart.daily_count, kDailyPane);
    if (t.daily) {
        db.daily_pos = t.position;
    } else if (t.position < static_cast<int>(t.bars.size())) {
        db.daily_pos = store::dayshowpos(db, t.bars[static_cast<std::size_t>(t.position)].date, screen);
    }
    // With a fitted screen of 60 and 40 daily bars, the lower bound is min(60, 40) = 40, so
    // daily_pos becomes 40.
    db.daily_pos = std::clamp(db.daily_pos, std::min(screen, db.chart.daily_count), db.chart.daily_count);
    auto nodata = [&db](int i) {
        // Index 0 and indices past the vector count as having data, so the loop below stops on
        // them.
        return i >= 1 && i < static_cast<int>(db.chart.daily_bars.size())
            && !db.chart.daily_bars[static_cast<std::size_t>(i)].hasdata();
    };
    // If the newest bar itself has no data, the loop does not run at all, rather than walking up
    // to an empty last bar.
    while (nodata(db.daily_pos) && db.daily_pos < db.chart.daily_count && !nodata(db.chart.daily_count))
        ++db.daily_pos;
    // Chart 1 is drawn at the adjusted daily_pos first, then chart 2 at the table row.
    drawdailychart(c, surface);
    drawchart2(c, surface, t.view, t.position);
}

} // namespace chart
