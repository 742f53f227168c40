// Chart 2's data tables: cell texts, the row model over the bars and the formula engine, and the screen tables.
#include "chart/kinds/price_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/stock_captions.h"
#include "chart/kinds/original_charts.h"
#include "chart/slots.h"
#include "chart/surface.h"
#include "formula/builtins.h"
#include "platform/date.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "store/usdate.h"

namespace chart {

using platform::Currency;

namespace {

// Rounding places: four for prices, two for formula cells, and three for the first rounding of
// spread values.
constexpr int kFourDecimals = 4;
constexpr int kThreeDecimals = 3;
constexpr int kTwoDecimals = 2;

// Names in the spread table's headings and captions are cut to this many characters.
constexpr std::size_t kNameChars = 12;
// The normal view's rows leave this share of the grid's height free: H / rows − H / 500.
constexpr float kRowHeightTrim = 500;

// Opens every table caption, before the chart stock's name and its code.
constexpr const char* kTitlePrefix = "チャート銘柄：";

// A value with four decimals or fewer as text, with `least` to `most` decimals shown (trailing zeros dropped
// down to `least`; `value` must need no more than `most`).
std::string decimals(Currency value, int least, int most)
{
    // raw is the fixed-point integer. The remainder by kScale gives the fraction's digits, and the
    // quotient gives the whole part.
    const std::int64_t raw = value.raw();
    // The magnitude in unsigned arithmetic, so that the lowest raw value has one too.
    const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const auto scale = static_cast<std::uint64_t>(Currency::kScale);
    std::string fraction = std::to_string(magnitude % scale);
    // Leading zeros restore the fraction's place, so a remainder of 400 reads as 0400, i.e. .04
    // after trimming rather than .4.
    fraction.insert(0, 4 - fraction.size(), '0');
    // Digits past `most` are cut, not rounded, which is why every caller rounds first. With least
    // 1 and most 4, 0400 trims to 04 and 0000 trims to 0, so 12 shows as 12.0.
    fraction.resize(static_cast<std::size_t>(most));
    while (static_cast<int>(fraction.size()) > least && fraction.back() == '0')
        fraction.pop_back();
    // The sign comes from raw, not from the whole part, so −0.5 still shows its minus.
    std::string text = (raw < 0 ? "-" : "") + std::to_string(magnitude / scale);
    return fraction.empty() ? text : text + "." + fraction;
}

// Each table column is a switched-on formula line whose heading (koumoku) and analysis come from
// the settings.
FormulaLineSetting column(const std::string& koumoku, const std::string& analysis)
{
    FormulaLineSetting s;
    s.check = 1;
    s.koumoku = koumoku;
    s.analysis = analysis;
    return s;
}

using D = config::Settings::ChartDisplay;

// One price table a row: its period, its texts and the heading and formula settings of its three columns.
struct PeriodTable {
    FormulaPeriod period;
    const char* title;
    const char* change_heading;
    // Written to Chart2DataDefault when this table is shown: 1 daily, 2 weekly, 3 monthly.
    int data_default;
    // Member pointers to each column's heading and analysis strings in the display settings.
    std::array<std::pair<std::string D::*, std::string D::*>, 3> columns;
};
const PeriodTable kPeriodTables[] = {
    { FormulaPeriod::daily, "【株価データ（日足）】", "前日比", 1,
        { { { &D::daykoumoku1, &D::dayanalysis1 }, { &D::daykoumoku2, &D::dayanalysis2 },
            { &D::daykoumoku3, &D::dayanalysis3 } } } },
    { FormulaPeriod::weekly, "【株価データ（週足）】", "前週比", 2,
        { { { &D::weekkoumoku1, &D::weekanalysis1 }, { &D::weekkoumoku2, &D::weekanalysis2 },
            { &D::weekkoumoku3, &D::weekanalysis3 } } } },
    { FormulaPeriod::monthly, "【株価データ（月足）】", "前月比", 3,
        { { { &D::monthkoumoku1, &D::monthanalysis1 }, { &D::monthkoumoku2, &D::monthanalysis2 },
            { &D::monthkoumoku3, &D::monthanalysis3 } } } },
};

// The bars that a table of `rows` rows ending at `position` shows and the series has: first … last, none when
// last < first.
struct Window {
    int top = 0; // the bar of data row 1, whether it exists or not
    int first = 0;
    int last = -1;
};
// The table has rows − 1 data rows, so top = position − rows + 2 puts bar `position` in the last
// row: position 100 and 21 rows give bars 81 … 100. With position 10, top is −9, first clamps to
// 1, and bars 1 … 10 fill rows 10 … 19, leaving the upper rows blank. last clamps to count the
// same way.
Window tablewindow(int position, int rows, int count)
{
    Window w;
    w.top = position - (rows - 1) + 1;
    w.first = std::max(w.top, 1);
    w.last = std::min(position, count);
    return w;
}

// The formula columns at the window's bars; slot j is bar first + j.
FormulaLines columnvalues(
    formula::Context& ctx, const std::vector<FormulaLineSetting>& columns, FormulaPeriod period, const Window& w)
{
    // An empty window asks for no bars; the row loops then never read the result.
    if (w.last < w.first)
        return formulalines(ctx, columns, period, 0, 0);
    // The request is for w.last − w.first + 1 bars ending at last, so slot 0 is bar first.
    return formulalines(ctx, columns, period, w.last, w.last - w.first + 1);
}

// The texts of the formula columns at bar `bar`, each through `text` where it has a value.
void formulacells(std::vector<std::string>& cells, const FormulaLines& values, const Window& w, int bar,
    std::string (*text)(Currency))
{
    const auto slot = static_cast<std::size_t>(bar - w.first);
    // A cell stays blank where its line is not in use or its formula gave no value at this bar.
    // Every line adds exactly one cell, which keeps the columns aligned with the headings.
    for (const FormulaLines::Line& line : values.lines)
        cells.push_back(line.inuse && line.ok[slot] ? text(line.value[slot]) : std::string());
}

TableRows blankrows(std::vector<std::string> headings, int rows)
{
    // Grid row 0 holds the headings, so `rows` grid rows leave rows − 1 data rows. Each is
    // pre-filled with one empty cell per heading, and rows the window does not reach stay blank.
    TableRows t;
    t.headings = std::move(headings);
    for (int r = 1; r < rows; ++r) {
        TableRows::Row row;
        row.cells.assign(t.headings.size(), std::string());
        t.rows.push_back(std::move(row));
    }
    return t;
}

const store::Bar* barat(const std::vector<store::Bar>& bars, int i)
{
    // The series is 1-based: index 0 and anything past the end give nullptr.
    return i >= 1 && i < static_cast<int>(bars.size()) ? &bars[static_cast<std::size_t>(i)] : nullptr;
}

std::string chartcaption(const store::StockSlot& cur)
{
    // The code is shown with its blanks removed; the name is used as stored.
    return kTitlePrefix + cur.name + "(" + store::removeblanks(cur.code) + ")";
}

// The screen table's steps that every table shares: the rows, the scroll bar's range, the grid and the
// controls that give chart 2 to the table.
void showtable(ChartSurface& surface, const TableRows& table, std::span<const double> widths, int count)
{
    // The scroll bar takes the series length and the number of data rows shown at once.
    const int rows = static_cast<int>(table.rows.size()) + 1;
    surface.setvscroll1range(count, rows - 1);
    surface.setgrid(tablegrid(table, widths, surface.gridwidth(), surface.gridheight()));
    surface.setgridvisible(true);
    surface.setpicturevisible(2, false);
}

void showpricetable(const Context& c, ChartSurface& surface, int position, FormulaPeriod period)
{
    const PriceTableSetting setting = pricetablesetting(c.settings, period);
    const int rows = tablerows(c.registry_values.Chart1Hiritu);
    surface.setcaption(chartcaption(c.db.cur_slot));
    surface.setlabel(7, setting.title);
    // Labels 6, 8, 10, 11 and 12 are blanked; only label 7 carries the title.
    for (int n : { 6, 8, 10, 11, 12 })
        surface.setlabel(n, "");
    // chart_kind and Chart2DataDefault record this table as chart 2's current view.
    c.view.chart_kind = kind_pricedata;
    c.registry_values.Chart2DataDefault = setting.data_default;
    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const TableRows table = pricetablerows(ctx, setting, position, rows);
    int count = 0;
    // Called again only for count, the length of the period's series, which the scroll bar needs.
    seriesof(c.db, period, count);
    showtable(surface, table, kPriceTableWidths, count);
}

} // namespace

// Chart1Hiritu 0 gives the enlarged table; any other value gives the shared one.
int tablerows(Currency chart1hiritu) { return chart1hiritu == Currency(0) ? kEnlargedTableRows : kSharedTableRows; }

SpreadStocks spreadstocks(const store::Database& db)
{
    const store::StockSlot& second = db.second_slot;
    SpreadStocks s { db.cur_slot.name, second.name, false, 0 };
    // The second stock counts only when its index lies in 1 … size − 1 of stock_table. Otherwise
    // second stays false and kind stays 0.
    if (second.index >= 1 && second.index < static_cast<int>(db.stock_table.size())) {
        s.second = true;
        s.kind = db.stock_table[static_cast<std::size_t>(second.index)].kind;
    }
    return s;
}

// Rounded to four places and shown with one to four decimals: 12 gives 12.0 and 12.5 gives 12.5.
std::string pricetext(Currency value) { return decimals(platform::roundcy(value, kFourDecimals), 1, 4); }

// Always exactly two decimals: 3 gives 3.00.
std::string formulatext(Currency value) { return decimals(platform::roundcy(value, kTwoDecimals), 2, 2); }

// Rounded to three places first, then to two through formulatext.
std::string spreadtext(Currency value) { return formulatext(platform::roundcy(value, kThreeDecimals)); }

PriceTableSetting pricetablesetting(const config::Settings& settings, FormulaPeriod period)
{
    const D& d = settings.chartdisplay;
    // The period is matched against kPeriodTables; a period not listed there gives an empty
    // setting with no columns.
    for (const PeriodTable& p : kPeriodTables) {
        if (p.period != period)
            continue;
        PriceTableSetting s { period, p.title, p.change_heading, p.data_default, {} };
        for (const auto& [koumoku, analysis] : p.columns)
            s.columns.push_back(column(d.*koumoku, d.*analysis));
        return s;
    }
    return {};
}

std::vector<FormulaLineSetting> spreadcolumns(const config::Settings& settings)
{
    const D& d = settings.chartdisplay;
    // The spread table always has four formula columns, margin settings 1 … 4, each switched on.
    return { column(d.marginkoumoku1, d.marginanalysis1), column(d.marginkoumoku2, d.marginanalysis2),
        column(d.marginkoumoku3, d.marginanalysis3), column(d.marginkoumoku4, d.marginanalysis4) };
}

TableRows pricetablerows(formula::Context& ctx, const PriceTableSetting& setting, int position, int rows)
{
    // Seven fixed headings come first, then one per formula column, in the order the cells are
    // pushed below.
    std::vector<std::string> headings { "年月日", "始値", "高値", "安値", "終値", setting.change_heading, "出来高" };
    for (const FormulaLineSetting& col : setting.columns)
        headings.push_back(col.koumoku);
    TableRows t = blankrows(std::move(headings), rows);

    int count = 0;
    const std::vector<store::Bar>& bars = seriesof(ctx.db, setting.period, count);
    const Window w = tablewindow(position, rows, count);
    const FormulaLines values = columnvalues(ctx, setting.columns, setting.period, w);
    for (int bar = w.first; bar <= w.last; ++bar) {
        // Indexing by bar − top rather than bar − first keeps each bar in its own row when the
        // window is clamped at the series start.
        TableRows::Row& row = t.rows[static_cast<std::size_t>(bar - w.top)];
        const store::Bar& b = bars[static_cast<std::size_t>(bar)];
        row.bar = bar;
        row.cells = { platform::formatdate(b.date), pricetext(b.open), pricetext(b.high), pricetext(b.low),
            pricetext(b.close) };
        // A bar without data has no close to compare, nor has the bar after it.
        const bool compared = bar > 1 && b.hasdata() && bars[static_cast<std::size_t>(bar - 1)].hasdata();
        // The change is this close minus the previous bar's close. It shows kNoChangeText at bar 1
        // or where either bar lacks data.
        row.cells.push_back(
            compared ? pricetext(b.close - bars[static_cast<std::size_t>(bar - 1)].close) : kNoChangeText);
        // Volume goes through pricetext, and a bar without data shows kNoChangeText here too.
        row.cells.push_back(b.hasdata() ? pricetext(b.volume) : kNoChangeText);
        formulacells(row.cells, values, w, bar, &formulatext);
    }
    return t;
}

TableRows spreadtablerows(formula::Context& ctx, const std::vector<FormulaLineSetting>& columns,
    const SpreadStocks& stocks, int position, int rows)
{
    // Both stock names are cut to kNameChars characters for their headings.
    std::vector<std::string> headings { "年月日", platform::left_chars(stocks.chart_name, kNameChars),
        platform::left_chars(stocks.second_name, kNameChars), "さや" };
    for (const FormulaLineSetting& col : columns)
        headings.push_back(col.koumoku);
    TableRows t = blankrows(std::move(headings), rows);
    // Without a second stock, the table keeps its headings and blank rows.
    if (!stocks.second)
        return t;

    const store::Database& db = ctx.db;
    int count = 0;
    const std::vector<store::Bar>& bars = seriesof(db, FormulaPeriod::daily, count);
    const Window w = tablewindow(position, rows, count);
    const FormulaLines values = columnvalues(ctx, columns, FormulaPeriod::daily, w);
    for (int bar = w.first; bar <= w.last; ++bar) {
        TableRows::Row& row = t.rows[static_cast<std::size_t>(bar - w.top)];
        const store::Bar& b = bars[static_cast<std::size_t>(bar)];
        // The second stock's daily bars are read at the same index as the chart stock's, so rows
        // pair bars by index. A shorter second series yields nullptr and blank cells.
        const store::Bar* second = barat(db.second.daily_bars, bar);
        const bool first_data = b.hasdata();
        const bool second_data = second != nullptr && second->hasdata();
        row.bar = bar;
        row.cells = { platform::formatdate(b.date), first_data ? spreadtext(b.close) : std::string(),
            second_data ? spreadtext(second->close) : std::string(),
            first_data && second_data ? spreadtext(b.close - second->close) : std::string() };
        formulacells(row.cells, values, w, bar, &spreadtext);
    }
    return t;
}

platform::GridData tablegrid(const TableRows& table, std::span<const double> widths, double width, double height)
{
    platform::GridData g;
    // rows counts the heading row. Cells past the headings' count are never copied.
    const int rows = static_cast<int>(table.rows.size()) + 1;
    const int cols = static_cast<int>(table.headings.size());
    g.resize(rows, cols);
    for (int col = 0; col < cols; ++col)
        g.at(0, col).text = table.headings[static_cast<std::size_t>(col)];
    for (int r = 1; r < rows; ++r) {
        const std::vector<std::string>& cells = table.rows[static_cast<std::size_t>(r - 1)].cells;
        for (int col = 0; col < cols && col < static_cast<int>(cells.size()); ++col)
            g.at(r, col).text = cells[static_cast<std::size_t>(col)];
    }
    // The grid's size as the window reports it, in single precision; halves round to even.
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The enlarged table divides the height evenly; others trim H / 500 from each row. For
    // example, height 5000 with 21 rows gives 238.1 − 10 = 228.1, which rounds to 228.
    const float row_height
        = rows == kEnlargedTableRows ? h / static_cast<float>(rows) : h / static_cast<float>(rows) - h / kRowHeightTrim;
    g.row_heights.assign(static_cast<std::size_t>(rows), static_cast<int>(std::nearbyint(row_height)));
    for (int col = 0; col < cols; ++col) {
        const double share = col < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(col)] : 0;
        // Widths are shares of a tenth of the grid width: width 8000 and share 1.5 give 1200.
        // Columns beyond `widths` get 0.
        g.col_widths[static_cast<std::size_t>(col)] = static_cast<int>(std::nearbyint(w / 10.0 * share));
        // The date column is centred and value columns are right-aligned; the headings are all
        // centred.
        g.col_align[static_cast<std::size_t>(col)] = col == 0 ? platform::Align::Center : platform::Align::Right;
    }
    g.fixed_align.assign(static_cast<std::size_t>(cols), platform::Align::Center);
    // The last grid row, where tablewindow puts bar `position`, is selected.
    g.selected_row = rows - 1;
    return g;
}

// The trailing count of shown bars is ignored by every table.
void showdailydata(const Context& c, ChartSurface& surface, int position, int)
{
    showpricetable(c, surface, position, FormulaPeriod::daily);
}

void showweeklydata(const Context& c, ChartSurface& surface, int position, int)
{
    showpricetable(c, surface, position, FormulaPeriod::weekly);
}

void showmonthlydata(const Context& c, ChartSurface& surface, int position, int)
{
    showpricetable(c, surface, position, FormulaPeriod::monthly);
}

void showspreaddata(const Context& c, ChartSurface& surface, int position, int)
{
    const store::Database& db = c.db;
    const config::Settings::MenuColor& menu = c.settings.menucolor;
    const store::StockSlot& second = db.second_slot;
    const SpreadStocks stocks = spreadstocks(db);
    const int rows = tablerows(c.registry_values.Chart1Hiritu);
    // The code shown for the second stock comes from secondstockcode, which also takes the default
    // search code and blind_mode.
    const std::string second_code
        = secondstockcode(c.registry_values.SearchMeigaraCode2Default, second.code, c.chart_window.blind_mode);

    // Picture 2 is cleared before the captions change; showtable later hides it.
    surface.picture(2).cls();
    surface.setcaption(chartcaption(db.cur_slot) + "－" + second.name + "(" + second_code + ")");
    const MarketCaption market = marketcaption(second.market, menu);
    surface.setlabel(6, std::string(market.text));
    surface.setlabelcolor(6, market.color);
    surface.setlabel(7, "【さや株価データ】");
    surface.setlabel(8, platform::left_chars(db.cur_slot.name, kNameChars));
    // Label 11's name follows a full-width space, and both name labels take the colour of the
    // second stock's kind.
    surface.setlabel(11, "　" + platform::left_chars(second.name, kNameChars));
    surface.setlabelalignment(8, 0);
    surface.setlabelalignment(11, 0);
    surface.setlabel(10, "");
    const platform::Color names = kindcolor(stocks.kind, menu);
    surface.setlabelcolor(8, names);
    surface.setlabelcolor(11, names);
    surface.setlabel(12, "");
    c.view.chart_kind = kind_spreaddata;
    c.registry_values.Chart2DataDefault = 1;

    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const TableRows table = spreadtablerows(ctx, spreadcolumns(c.settings), stocks, position, rows);
    int count = 0;
    seriesof(db, FormulaPeriod::daily, count);
    showtable(surface, table, kSpreadTableWidths, count);
    // The code is reported as not found only after the table, with its headings and blank rows,
    // has been shown.
    if (!stocks.second)
        reportcodenotfound(c.prompter, second_code);
}

} // namespace chart
