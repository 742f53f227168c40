// Chart 2's data tables: cell texts, the row model's windows over short series, the grid's shape, the weekly,
// monthly and spread tables' texts and captions, and a spread table without its second stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/kinds.h"
#include "chart/kinds/price_tables.h"
#include "chart/spread_days.h"
#include "chart/test_app.h"
#include "config/settings.h"
#include "formula/builtins.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "store/lookups.h"
#include "store/periods.h"
#include "store/series.h"
#include "store/store_options.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/db_builder.h"

namespace price_tables_test {

namespace {

using platform::Currency;
using testing_support::bar_closes;
using testing_support::bar_rows;
using testing_support::put_bars;
using testing_support::TestApp;

using testing_support::cy;

// A cell of the grid (row 0 the headings) and the text it must hold.
struct CellCase {
    const char* what;
    int row;
    int col;
    const char* text;
};

struct Tables : ::testing::Test {
    TestApp t;
    store::Database& db = t.app.db;
    config::Settings::ChartDisplay& d = t.app.settings.chartdisplay;

    void SetUp() override
    {
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        db.cur_slot.name = "ALPHA";
        db.cur_slot.code = "AAA ";
    }
    chart::Context context() { return t.app.chartcontext(); }
    const platform::GridData& grid() const { return t.surface.grid; }
    std::string cell(int row, int col) const { return grid().at(row, col).text; }
    void expectcells(std::initializer_list<CellCase> cases) const
    {
        for (const CellCase& c : cases)
            EXPECT_EQ(cell(c.row, c.col), c.text) << c.what;
    }
    // The bar of each data row, 0 for a blank row, as the daily table's model gives them.
    std::vector<int> rowbars(int position, int rows)
    {
        formula::Context ctx(db, formula::builtintable());
        const chart::TableRows table = chart::pricetablerows(
            ctx, chart::pricetablesetting(t.app.settings, chart::FormulaPeriod::daily), position, rows);
        std::vector<int> bars;
        for (const chart::TableRows::Row& row : table.rows) {
            bars.push_back(row.bar);
            if (row.bar != 0)
                continue;
            for (const std::string& text : row.cells)
                EXPECT_EQ(text, "") << "a row without its bar is blank";
        }
        return bars;
    }
};

TEST(TableTexts, NumbersAreRoundedAndShownAsEachColumnShowsThem)
{
    struct Case {
        std::string (*format)(Currency);
        double value;
        const char* text;
    };
    const Case cases[] = {
        { chart::pricetext, 12, "12.0" },
        { chart::pricetext, 12.5, "12.5" },
        { chart::pricetext, 12.3456, "12.3456" },
        { chart::pricetext, 0.0625, "0.0625" },
        { chart::pricetext, -0.25, "-0.25" },
        { chart::pricetext, 850, "850.0" },
        { chart::pricetext, 0, "0.0" },
        { chart::formulatext, 3, "3.00" },
        { chart::formulatext, 2.5, "2.50" },
        { chart::formulatext, 2.125, "2.13" },
        { chart::formulatext, -2.125, "-2.13" },
        { chart::formulatext, -0.126, "-0.13" },
        { chart::formulatext, 0.004, "0.00" },
        { chart::formulatext, -0.004, "0.00" },
        { chart::spreadtext, 12.3449, "12.35" },
        { chart::spreadtext, 12.344, "12.34" },
        { chart::spreadtext, -2.5, "-2.50" },
        { chart::spreadtext, 10, "10.00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format(cy(c.value)), c.text) << c.value;
}

// Six days: a first bar, a rise, a day without data, the day after it, a fall with a price below 1 and an
// unchanged close on no volume. Formula columns: a constant to round, one that fails where the close is 12.5,
// and −999 given with a valid status.
TEST_F(Tables, DailyCellsFollowTheRulesOfEachColumn)
{
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
        2024/01/01 12     12.25 11.5  12    800
        2024/01/02 12     13    11    12.5  1000
        2024/01/03 0      0     0     0     -
        2024/01/04 13     13.5  12.75 13.75 900
        2024/01/05 0.0625 13    0.05  12.5  1200
        2024/01/08 12.5   12.5  12.5  12.5  0
    )"));
    d.daykoumoku1 = "定数";
    d.dayanalysis1 = "0-0.126";
    d.daykoumoku2 = "逆数";
    d.dayanalysis2 = "1/{終値(0)-12.5}";
    d.daykoumoku3 = "欠損";
    d.dayanalysis3 = "0-999";
    chart::showdailydata(context(), t.surface, 6, 0);

    ASSERT_EQ(grid().rows(), 10);
    ASSERT_EQ(grid().cols(), 10);
    const std::vector<std::string> headings { "年月日", "始値", "高値", "安値", "終値", "前日比", "出来高", "定数",
        "逆数", "欠損" };
    for (int col = 0; col < 10; ++col)
        EXPECT_EQ(cell(0, col), headings[static_cast<std::size_t>(col)]) << "heading " << col;

    // Bar b stands in row b + 3: the six bars fill the bottom rows of nine.
    expectcells({
        { "date", 4, 0, "2024/01/01" },
        { "a whole price keeps one decimal", 4, 1, "12.0" },
        { "two decimals stay", 4, 2, "12.25" },
        { "the first bar has no change", 4, 5, "0" },
        { "volume", 4, 6, "800.0" },
        { "a rise", 5, 5, "0.5" },
        { "the day without data shows its stored prices", 6, 4, "0.0" },
        { "the day without data has no change, not 0 − 12.5", 6, 5, "0" },
        { "the day without data has no volume", 6, 6, "0" },
        { "the day after it has no change", 7, 5, "0" },
        { "four decimals", 8, 1, "0.0625" },
        { "a fall", 8, 5, "-1.25" },
        { "an unchanged close", 9, 5, "0.0" },
        { "a volume of 0 is a computed zero", 9, 6, "0.0" },
        { "a formula value rounded half away from zero", 4, 7, "-0.13" },
        { "a formula value", 4, 8, "-2.00" },
        { "a failed formula leaves its cell empty", 5, 8, "" },
        { "and only at its bar: 1 / (13.75 − 12.5)", 7, 8, "0.80" },
        { "a failure on the newest bar", 9, 8, "" },
        { "a valid -999", 4, 9, "-999.00" },
    });
    for (int row = 1; row <= 3; ++row)
        for (int col = 0; col < 10; ++col)
            EXPECT_EQ(cell(row, col), "") << "row " << row << " lies before bar 1";
    EXPECT_EQ(grid().selected_row, 9) << "the bottom row stays selected";
}

// An empty formula leaves its column empty under its heading; a second fill at the same bar gives the same grid.
TEST_F(Tables, AnEmptyFormulaLeavesItsColumnEmptyAndARefillIsTheSame)
{
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("10 11 12 13 14 15 16 17 18 19 20 21"));
    d.daykoumoku2 = "";
    d.dayanalysis2 = "";
    d.dayanalysis3 = "終値(0)";
    chart::showdailydata(context(), t.surface, 12, 0);
    const platform::GridData first = grid();
    EXPECT_EQ(cell(0, 8), "");
    EXPECT_EQ(cell(0, 7), "１４日ＲＳＩ") << "the default heading";
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(cell(row, 8), "") << row;
        EXPECT_EQ(cell(row, 9), chart::formulatext(Currency(row + 12))) << row;
    }
    chart::showdailydata(context(), t.surface, 12, 0);
    EXPECT_EQ(grid().cells.size(), first.cells.size());
    for (int row = 0; row < grid().rows(); ++row)
        for (int col = 0; col < grid().cols(); ++col)
            EXPECT_EQ(cell(row, col), first.at(row, col).text) << row << "," << col;
}

// A short series or a position below the rows leaves blank rows at the top; a position beyond the last bar
// blank rows at the bottom. No bar outside the series is read.
TEST_F(Tables, RowsWithoutABarAreBlank)
{
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("10 11 12 13 14"));
    struct Case {
        const char* what;
        int position;
        int rows;
        std::vector<int> bars;
    };
    const std::vector<Case> cases {
        { "five bars in nine rows", 5, 10, { 0, 0, 0, 0, 1, 2, 3, 4, 5 } },
        { "a position below the rows", 3, 10, { 0, 0, 0, 0, 0, 0, 1, 2, 3 } },
        { "a position beyond the last bar", 7, 10, { 0, 0, 1, 2, 3, 4, 5, 0, 0 } },
        { "a position 0", 0, 10, std::vector<int>(9, 0) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowbars(c.position, c.rows), c.bars) << c.what;
    const std::vector<int> enlarged = rowbars(5, 28);
    ASSERT_EQ(enlarged.size(), 27u);
    EXPECT_EQ(enlarged[21], 0);
    EXPECT_EQ(enlarged[22], 1);
    EXPECT_EQ(enlarged[26], 5);

    db.chart.daily_count = 0;
    db.chart.daily_bars.assign(1, store::Bar {});
    EXPECT_EQ(rowbars(0, 10), std::vector<int>(9, 0)) << "no bars at all";
}

// 28 rows of H / 28 while chart 2 has the whole area, else 10 rows of H / 10 − H / 500; the widths, the
// alignments, the page step and the state the table leaves behind.
TEST_F(Tables, TheGridTakesItsRowsFromTheSplitAndItsColumnsFromTheWidth)
{
    std::string closes;
    for (int b = 1; b <= 40; ++b)
        closes += std::to_string(b) + " ";
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(closes));
    struct Case {
        int share; // Chart1Hiritu × 10⁴
        int rows;
        int height; // twips of each row on a grid 2550 high
    };
    for (const Case& c :
        { Case { 0, 28, 91 }, Case { 5000, 10, 250 }, Case { 6000, 10, 250 }, Case { 7000, 10, 250 } }) {
        t.app.registry_values.Chart1Hiritu = Currency::from_raw(c.share);
        t.app.registry_values.Chart2DataDefault = 3;
        t.app.view.chart_kind = 40;
        t.surface.picture_visible[2] = true;
        chart::showdailydata(context(), t.surface, 40, 0);
        SCOPED_TRACE(c.share);
        ASSERT_EQ(grid().rows(), c.rows);
        EXPECT_EQ(grid().row_heights, std::vector<int>(static_cast<std::size_t>(c.rows), c.height));
        EXPECT_EQ(t.surface.vscroll_page, c.rows - 1);
        EXPECT_EQ(t.surface.vscroll_max, 40);
        EXPECT_EQ(cell(c.rows - 1, 4), "40.0") << "the bottom row shows the position";
        EXPECT_EQ(cell(1, 4), std::to_string(40 - c.rows + 2) + ".0");
        EXPECT_EQ(t.app.view.chart_kind, chart::kind_pricedata);
        EXPECT_EQ(t.app.registry_values.Chart2DataDefault, 1);
        EXPECT_TRUE(t.surface.grid_visible);
        EXPECT_FALSE(t.surface.picture_visible[2]);
    }
    // 6000 twips wide: 630 for the date, 649 for the volume, 586 for the others.
    const std::vector<int> widths { 630, 586, 586, 586, 586, 586, 649, 586, 586, 586 };
    EXPECT_EQ(grid().col_widths, widths);
    EXPECT_EQ(grid().col_align[0], platform::Align::Center);
    for (int col = 1; col < 10; ++col)
        EXPECT_EQ(grid().col_align[static_cast<std::size_t>(col)], platform::Align::Right) << col;
    EXPECT_EQ(grid().fixed_align, std::vector<platform::Align>(10, platform::Align::Center));
    EXPECT_EQ(t.surface.caption, "チャート銘柄：ALPHA(AAA)");
    EXPECT_EQ(t.surface.labels[7], "【株価データ（日足）】");
    for (int n : { 6, 8, 10, 11, 12 })
        EXPECT_EQ(t.surface.labels[n], "") << "Label" << n;
    EXPECT_EQ(t.surface.vscroll_value, -1) << "the scroll bar's value belongs to the callers";
}

// The weekly and monthly tables differ in their bars, title, change heading, formula columns and period.
TEST_F(Tables, WeeklyAndMonthlyTablesHaveTheirOwnTexts)
{
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes("10 11 12"));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bar_closes("20 21 22 23 24 25 26 27 28 29 30 31"));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bar_closes("40 41 42 43 44 45 46 47 48 49"));
    struct Case {
        chart::Chart2Renderer show;
        int position;
        const char* title;
        const char* change;
        std::vector<std::string> columns;
        int period;
        int count;
        const char* newest_close;
    };
    const Case cases[] = {
        { chart::showweeklydata, 12, "【株価データ（週足）】", "前週比", { "売り残", "買い残", "信用残比率" }, 2, 12,
            "31.0" },
        { chart::showmonthlydata, 10, "【株価データ（月足）】", "前月比", { "月間差", "月間比", "月間最高値" }, 3, 10,
            "49.0" },
        { chart::showdailydata, 3, "【株価データ（日足）】", "前日比", { "１４日ＲＳＩ", "２５日ＶＲ", "２６日乖離" },
            1, 3, "12.0" },
    };
    for (const Case& c : cases) {
        c.show(context(), t.surface, c.position, 0);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(t.surface.labels[7], c.title);
        EXPECT_EQ(cell(0, 5), c.change);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(cell(0, 7 + k), c.columns[static_cast<std::size_t>(k)]);
        EXPECT_EQ(t.app.registry_values.Chart2DataDefault, c.period);
        EXPECT_EQ(t.app.view.chart_kind, chart::kind_pricedata);
        EXPECT_EQ(t.surface.vscroll_max, c.count);
        EXPECT_EQ(cell(9, 4), c.newest_close);
        EXPECT_EQ(cell(9, 5), "1.0");
    }
}

// Every row of the weekly and monthly tables shows its own week's or month's values: each formula column matches
// what that period's daily bars give (its range, its close and its change from the period before), row by row.
TEST_F(Tables, WeeklyAndMonthlyRowsAreEvaluatedAtTheirOwnPeriods)
{
    // Weekdays from Wednesday 2020/01/01 to the end of February 2021: several days in every week and month.
    std::vector<store::Bar> days(1);
    for (double day = platform::makedate(2020, 1, 1); day < platform::makedate(2021, 3, 1); ++day) {
        const int weekday = platform::weekday(day);
        if (weekday == 1 || weekday == 7)
            continue;
        const auto i = static_cast<int>(days.size());
        store::Bar b;
        b.date = day;
        b.close = cy(100 + i * 0.25 + (i * 7919) % 13);
        b.open = b.close;
        b.high = b.close + Currency(i % 5);
        b.low = b.close - Currency(1 + i % 3);
        b.volume = Currency(1000 + i);
        days.push_back(b);
    }
    const int n = static_cast<int>(days.size()) - 1;
    put_bars(db.chart.daily_bars, db.chart.daily_count, days);
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, store::makeweeklybars(days, n));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, store::makemonthlybars(days, n));
    d.weekanalysis1 = "週間高値(0)-週間安値(0)";
    d.weekanalysis2 = "週間終値(0)";
    d.weekanalysis3 = "週間終値(0)-週間終値(-1)";
    d.monthanalysis3 = "月間終値(0)-月間終値(-1)";

    // By hand: each period's highest high, lowest low and last close, the period key of a day being its month or
    // the Sunday that begins its week.
    struct Period {
        int key;
        Currency high, low, close;
    };
    auto periods = [&](bool by_month) {
        std::vector<Period> out;
        for (int i = 1; i <= n; ++i) {
            const store::Bar& b = days[static_cast<std::size_t>(i)];
            const platform::YMD ymd = platform::dateparts(b.date);
            const int key = by_month ? ymd.year * 12 + ymd.month : static_cast<int>(b.date) - platform::weekday(b.date);
            if (out.empty() || out.back().key != key)
                out.push_back({ key, b.high, b.low, b.close });
            out.back().high = std::max(out.back().high, b.high);
            out.back().low = std::min(out.back().low, b.low);
            out.back().close = b.close;
        }
        return out;
    };

    struct Case {
        const char* name;
        chart::FormulaPeriod period;
        int back; // bars between the newest and the table's last row
        int rows;
    } cases[] = {
        { "monthly table at the newest month", chart::FormulaPeriod::monthly, 0, 10 },
        { "monthly table three months back", chart::FormulaPeriod::monthly, 3, 10 },
        { "monthly table longer than the series", chart::FormulaPeriod::monthly, 0, 28 },
        { "weekly table at the newest week", chart::FormulaPeriod::weekly, 0, 28 },
        { "weekly table five weeks back", chart::FormulaPeriod::weekly, 5, 10 },
    };
    formula::Context ctx(db, formula::builtintable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool by_month = c.period == chart::FormulaPeriod::monthly;
        const std::vector<Period> hand = periods(by_month);
        const int count = by_month ? db.chart.monthly_count : db.chart.weekly_count;
        ASSERT_EQ(count, static_cast<int>(hand.size()));
        const chart::TableRows table
            = chart::pricetablerows(ctx, chart::pricetablesetting(t.app.settings, c.period), count - c.back, c.rows);
        std::vector<std::string> ranges;
        int shown = 0;
        for (const chart::TableRows::Row& row : table.rows) {
            if (row.bar == 0)
                continue;
            ++shown;
            const Period& p = hand[static_cast<std::size_t>(row.bar - 1)];
            ASSERT_EQ(row.cells.size(), 10u);
            EXPECT_EQ(row.cells[7], chart::formulatext(p.high - p.low)) << "bar " << row.bar;
            ranges.push_back(row.cells[7]);
            if (!by_month) {
                EXPECT_EQ(row.cells[8], chart::formulatext(p.close)) << "bar " << row.bar;
            }
            if (row.bar >= 2) {
                const Period& before = hand[static_cast<std::size_t>(row.bar - 2)];
                EXPECT_EQ(row.cells[9], chart::formulatext(p.close - before.close)) << "bar " << row.bar;
            }
        }
        EXPECT_EQ(shown, std::min(c.rows - 1, count - c.back));
        std::sort(ranges.begin(), ranges.end());
        EXPECT_GT(std::unique(ranges.begin(), ranges.end()) - ranges.begin(), 3) << "the rows' ranges differ";
    }
}

// The weekly table's margin columns (the default 週間売り残(0) and 週間買い残(0)) show on each row the margin report in
// force at that week's close: the newest report dated on or before the week's last day, a week without a report
// keeping the one before it and the later of two reports in one week standing. The folder is loaded as the
// program loads it; the reports in force are worked out here from the dated reports and the days.
TEST_F(Tables, WeeklyMarginColumnsShowTheReportInForceAtEachWeek)
{
    // Nine weeks of weekdays from Monday 2020/01/06, four holidays among them, so the weeks hold three to five days.
    std::vector<double> dates;
    for (double day : testing_support::weekdays(platform::makedate(2020, 1, 6), 45))
        if (day != platform::makedate(2020, 1, 20) && day != platform::makedate(2020, 1, 31)
            && day != platform::makedate(2020, 2, 17) && day != platform::makedate(2020, 2, 18))
            dates.push_back(day);
    struct Report {
        double date;
        double sell, buy;
    };
    const Report reports[] = {
        { platform::makedate(2020, 1, 8), 1100, 2150 }, // week 1, a Wednesday
        { platform::makedate(2020, 1, 14), 1200, 2250 }, // week 2 holds two: the Friday's stands
        { platform::makedate(2020, 1, 17), 1230, 2280 },
        // week 3 has none
        { platform::makedate(2020, 1, 27), 1400, 2450 }, // week 4, a Monday
        { platform::makedate(2020, 2, 6), 1500, 2550 }, // week 5, a Thursday
        // weeks 6 and 7 have none; week 7 holds three days
        { platform::makedate(2020, 2, 28), 1800, 2850 }, // week 8, a Friday
        // Week 9, the newest, on its first day: the newest-slot search reads no report dated after the newest
        // week's opening day, a rule of the load that this test leaves aside.
        { platform::makedate(2020, 3, 2), 1900, 2950 },
    };
    testing_support::DbBuilder b;
    b.dates(dates);
    std::vector<double> reported;
    for (const Report& r : reports)
        reported.push_back(r.date);
    b.margin_dates(reported);
    testing_support::StockBuilder& stock = b.stock("AAA", "ALPHA");
    for (const Report& r : reports)
        stock.margin(r.date, r.sell, r.buy);
    const std::filesystem::path folder = t.dir.path() / "data";
    b.write(folder);
    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
    db.cur_slot.index = store::findstockrecord(db, "AAA");
    ASSERT_GE(db.cur_slot.index, 1);
    store::loadpriceseries(db, options, b.record_of("AAA"), dates.back());

    // By hand: each week's last day (a week runs Sunday to Saturday) and the report in force on it.
    struct Week {
        int key;
        double last_day;
        const Report* report;
    };
    std::vector<Week> weeks;
    for (double day : dates) {
        const int key = static_cast<int>(day) - platform::weekday(day);
        if (weeks.empty() || weeks.back().key != key)
            weeks.push_back({ key, day, nullptr });
        weeks.back().last_day = day;
    }
    for (Week& w : weeks)
        for (const Report& r : reports)
            if (r.date <= w.last_day)
                w.report = &r;
    ASSERT_EQ(db.chart.weekly_count, static_cast<int>(weeks.size()));
    ASSERT_EQ(weeks.size(), 9u);

    const chart::PriceTableSetting setting = chart::pricetablesetting(t.app.settings, chart::FormulaPeriod::weekly);
    ASSERT_EQ(setting.columns.size(), 3u);
    ASSERT_EQ(setting.columns[0].koumoku, "売り残");
    ASSERT_EQ(setting.columns[1].koumoku, "買い残");
    struct Case {
        const char* name;
        int back; // weeks between the newest and the table's last row
        int rows;
    } cases[] = {
        { "every week, at the newest", 0, 28 },
        { "a short table at the newest", 0, 5 },
        { "a short table three weeks back", 3, 5 },
    };
    const int count = db.chart.weekly_count;
    formula::Context ctx(db, formula::builtintable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const chart::TableRows table = chart::pricetablerows(ctx, setting, count - c.back, c.rows);
        int shown = 0;
        for (const chart::TableRows::Row& row : table.rows) {
            if (row.bar == 0)
                continue;
            ++shown;
            const Week& w = weeks[static_cast<std::size_t>(row.bar - 1)];
            ASSERT_NE(w.report, nullptr);
            ASSERT_EQ(row.cells.size(), 10u);
            EXPECT_EQ(row.cells[0], platform::formatdate(db.chart.weekly_bars[static_cast<std::size_t>(row.bar)].date));
            EXPECT_EQ(row.cells[7], chart::formulatext(cy(w.report->sell))) << "week " << row.bar;
            EXPECT_EQ(row.cells[8], chart::formulatext(cy(w.report->buy))) << "week " << row.bar;
        }
        EXPECT_EQ(shown, std::min(c.rows - 1, count - c.back));
    }
}

// Spread table fixture: ALPHA against the Dow, four days, the second stock of kind 3 on the other markets.
struct Spread : Tables {
    void SetUp() override
    {
        Tables::SetUp();
        testing_support::putspreaddays(db);
        db.stock_table.resize(3);
        db.stock_table[2].kind = 3;
        db.second_slot.index = 2;
        db.second_slot.name = "DOW";
        db.second_slot.market = 3;
        t.app.registry_values.SearchMeigaraCode2Default = "^DJI";
        d.marginkoumoku1 = "さや";
        d.marginanalysis1 = "さや(0)";
        d.marginkoumoku2 = "空";
        d.marginanalysis2 = "";
        d.marginanalysis3 = "1/0";
        d.marginanalysis4 = "12.3449";
    }
};

TEST_F(Spread, ClosesAndTheirDifferenceAreRoundedTwiceAndLeftEmptyWithoutData)
{
    chart::showspreaddata(context(), t.surface, 4, 0);
    ASSERT_EQ(grid().rows(), 10);
    ASSERT_EQ(grid().cols(), 8);
    const std::vector<std::string> headings { "年月日", "ALPHA", "DOW", "さや", "さや", "空", "最大－最小",
        "さや比率" };
    for (int col = 0; col < 8; ++col)
        EXPECT_EQ(cell(0, col), headings[static_cast<std::size_t>(col)]) << "heading " << col;
    // Day b stands in row b + 5.
    expectcells({
        { "a close", 6, 1, "10.00" },
        { "the second stock's close", 6, 2, "12.50" },
        { "a negative spread", 6, 3, "-2.50" },
        { "12.3449 to 12.345 to 12.35", 7, 1, "12.35" },
        { "12.3449 − 5", 7, 3, "7.35" },
        { "the spread formula", 6, 4, "-2.50" },
        { "an empty formula", 6, 5, "" },
        { "a failing formula", 6, 6, "" },
        { "a formula value rounded twice", 6, 7, "12.35" },
        { "the chart stock without data", 8, 1, "" },
        { "the second stock still shows", 8, 2, "7.00" },
        { "no spread without both", 8, 3, "" },
        { "the date of a day without data", 8, 0, "2024/01/03" },
        { "the second stock without data", 9, 2, "" },
        { "no spread without both either way", 9, 3, "" },
        { "the chart stock still shows", 9, 1, "20.00" },
        { "a row before the first day", 5, 0, "" },
    });
    const std::vector<int> widths { 720, 960, 960, 672, 672, 672, 672, 672 };
    EXPECT_EQ(grid().col_widths, widths);
    EXPECT_EQ(t.app.view.chart_kind, chart::kind_spreaddata);
    EXPECT_EQ(t.app.registry_values.Chart2DataDefault, 1);
    EXPECT_EQ(t.surface.vscroll_max, 4);
    EXPECT_EQ(t.surface.vscroll_page, 9);
    EXPECT_TRUE(t.surface.grid_visible);
    EXPECT_FALSE(t.surface.picture_visible[2]);
    EXPECT_TRUE(t.prompter.texts().empty()) << testing::PrintToString(t.prompter.texts());
}

TEST_F(Spread, CaptionsNameBothStocksInTheirListColours)
{
    const auto& m = t.app.settings.menucolor;
    db.cur_slot.name = "ALPHABETICALNAME";
    chart::showspreaddata(context(), t.surface, 4, 0);
    EXPECT_EQ(t.surface.caption, "チャート銘柄：ALPHABETICALNAME(AAA)－DOW(^DJI)")
        << "the caption keeps the whole name";
    EXPECT_EQ(cell(0, 1), "ALPHABETICAL") << "headings cut names to 12 characters";
    EXPECT_EQ(t.surface.labels[8], "ALPHABETICAL");
    EXPECT_EQ(t.surface.labels[11], "　DOW");
    EXPECT_EQ(t.surface.label_alignments[8], 0);
    EXPECT_EQ(t.surface.label_alignments[11], 0);
    EXPECT_EQ(t.surface.labels[7], "【さや株価データ】");
    EXPECT_EQ(t.surface.labels[10], "");
    EXPECT_EQ(t.surface.labels[12], "");
    EXPECT_TRUE(t.surface.recorded(2).calls_of(testing_support::DrawCall::Op::Cls).size() == 1);

    struct Market {
        int market;
        const char* text;
        int color;
    };
    for (const Market& k : { Market { 1, "ＮＹ市場", m.mnunyse_color }, Market { 2, "ＮＡ市場", m.mnunasdaq_color },
             Market { 3, "他市場", m.mnunasdaq_nm_color }, Market { 0, "他市場", m.mnunasdaq_nm_color } }) {
        db.second_slot.market = k.market;
        chart::showspreaddata(context(), t.surface, 4, 0);
        EXPECT_EQ(t.surface.labels[6], k.text) << k.market;
        EXPECT_EQ(t.surface.label_colors[6], k.color) << k.market;
    }
    const int kinds[] = { m.mnuchar_color, m.mnunyse_other_color, m.mnunew_york_color, m.mnu_nasdaq_sc_color,
        m.mnunew_york_other_color, m.mnuchar_color };
    for (int kind = 0; kind <= 5; ++kind) {
        db.stock_table[2].kind = kind;
        chart::showspreaddata(context(), t.surface, 4, 0);
        EXPECT_EQ(t.surface.label_colors[8], kinds[kind]) << "kind " << kind;
        EXPECT_EQ(t.surface.label_colors[11], kinds[kind]) << "kind " << kind;
    }
}

// Without a second stock in the master the table shows its headings over blank rows and says so once; the
// master is not read at the missing index.
TEST_F(Spread, NoSecondStockGivesAnEmptyTableAndOneMessage)
{
    for (int index : { store::kNoValue, 0, 3 }) {
        t.prompter.clear();
        db.second_slot.index = index;
        db.second_slot.name = "";
        chart::showspreaddata(context(), t.surface, 4, 0);
        SCOPED_TRACE(index);
        ASSERT_EQ(grid().rows(), 10);
        EXPECT_EQ(cell(0, 0), "年月日");
        EXPECT_EQ(cell(0, 3), "さや");
        for (int row = 1; row < 10; ++row)
            for (int col = 0; col < 8; ++col)
                EXPECT_EQ(cell(row, col), "") << row << "," << col;
        ASSERT_EQ(t.prompter.shown().size(), 1u);
        EXPECT_EQ(t.prompter.shown()[0].text, "銘柄コード：^DJIが見つかりません。");
        EXPECT_EQ(t.prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(t.surface.label_colors[8], t.app.settings.menucolor.mnuchar_color);
        EXPECT_EQ(t.app.view.chart_kind, chart::kind_spreaddata);
        EXPECT_TRUE(t.surface.grid_visible);
    }
}

// Through chart 2's table: the views draw the tables, and a day shown without a second stock's bars loaded
// reads none of them.
TEST_F(Spread, TheRendererTableDrawsTheTables)
{
    const chart::Chart2Table table = chart::chart2renderers();
    EXPECT_EQ(table[chart::Chart2::showdailydata], &chart::showdailydata);
    EXPECT_EQ(table[chart::Chart2::showweeklydata], &chart::showweeklydata);
    EXPECT_EQ(table[chart::Chart2::showmonthlydata], &chart::showmonthlydata);
    EXPECT_EQ(table[chart::Chart2::showspreaddata], &chart::showspreaddata);

    db.second.daily_bars.resize(2);
    d.marginanalysis1 = "";
    chart::drawchart2(context(), t.surface, chart::Chart2::showspreaddata, 4);
    EXPECT_EQ(cell(6, 2), "12.50");
    EXPECT_EQ(cell(7, 2), "") << "beyond the second stock's loaded days";
    EXPECT_EQ(cell(7, 1), "12.35");
    EXPECT_EQ(cell(7, 3), "");
}

} // namespace

} // namespace price_tables_test
