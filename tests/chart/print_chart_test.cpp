// Chart 1 on paper (page, header, price range, scale and grid) and the print command, on a recording printer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/print_chart.h"
#include "chart/test_app.h"
#include "chart/window_state.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace print_chart_test {

using platform::Currency;
using platform::DrawStyle;
using platform::rgb;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using Op = testing_support::DrawCall::Op;

namespace {

using testing_support::cy;

// 12240 by 15840 is 8.5 by 11 inches at 1440 units per inch. The chart height h = 7128 used below
// is (0.5 − 0.05) × 15840, and the header band G = 792 is 0.05 × 15840.
constexpr double kPageWidth = 12240;
constexpr double kPageHeight = 15840;
constexpr double kFont = 10;
// One text line is 210 units at 10 points. labels() finds price labels at x = −4 × kUnit = −840,
// and each label sits kUnit / 2 = 105 above its grid line.
constexpr double kUnit = 21 * kFont; // L at 10 points
// Each colour is distinct and unlike black (0), so an assertion on a drawn colour shows which
// setting supplied it.
const platform::Color kLineColour = rgb(1, 1, 1);
const platform::Color kCharColour = rgb(9, 9, 9);

// A printer with a letter-size sheet at 10 points.
RecordingCanvas letter()
{
    // The page size set next is what the print reads; a test that compared against these 12000 by
    // 15000 values would mismatch.
    RecordingCanvas printer(12000, 15000);
    printer.set_page_size(kPageWidth, kPageHeight);
    printer.state().font_size = kFont;
    return printer;
}

// The chart stock and the settings of a print of chart 1, with distinct colours so each call shows its setting.
struct Page {
    store::Database db;
    config::Settings settings;
    config::RegistryValues registry;
    chart::DailyMarks marks;
    chart::WindowState window; // no marks, no extended view
    // Each Page gets its own recording printer, so the calls counted by gridlines() and labels()
    // come only from this page's print.
    RecordingCanvas printer = letter();
    bool print_color = true;
    // The chart-1 share of the page height; with the 0.05 passed in job(), this gives the 7128
    // chart height.
    Currency ratio = cy(0.5);

    explicit Page(std::vector<store::Bar> bars)
    {
        // The bars go into the daily series and the current position is set to the last bar, so
        // print() shows the newest bars.
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, std::move(bars));
        db.daily_pos = db.chart.daily_count;
        // Slot 2 is the current stock, and its kind (3) feeds the name colour checked in
        // HeaderTextsPlacesAndColours.
        db.stock_table.resize(3);
        db.stock_table[2].kind = 3;
        db.cur_slot.index = 2;
        db.cur_slot.name = "Acme";
        // The trailing blanks are dropped when printed: the header shows "Acme（ACME）".
        db.cur_slot.code = "ACME    ";
        db.cur_slot.market = 1;
        auto& d = settings.chartdisplay;
        // Turning off the three moving averages and the divergence line keeps them out of the
        // price range. Each test turns on only the line it needs.
        d.dayidou1_check = d.dayidou2_check = d.dayidou3_check = d.daykairi_check = 0;
        // A zero margin leaves the data range as it is, except for a flat range, which widens by a
        // tenth.
        settings.chartaction.daymargin = 0;
        settings.chartcommoncolor.chartline_color = kLineColour;
        settings.chartcommoncolor.chartchar_color = kCharColour;
        auto& m = settings.menucolor;
        // Markets 1, 2 and 3 take these three colours for the market text. The other five are name
        // colours chosen by market and kind.
        m.mnunyse_color = rgb(255, 0, 0);
        m.mnunasdaq_color = rgb(0, 255, 0);
        m.mnunasdaq_nm_color = rgb(0, 0, 255);
        m.mnuchar_color = rgb(10, 0, 0);
        m.mnunyse_other_color = rgb(11, 0, 0);
        m.mnunew_york_color = rgb(12, 0, 0);
        m.mnu_nasdaq_sc_color = rgb(13, 0, 0);
        m.mnunew_york_other_color = rgb(14, 0, 0);
        // With no fixed scale, the range comes from the data unless a test sets one.
        registry.FixKabukaScale = false;
    }
    // Built fresh on each call from the current ratio and print_color, so tests can change those
    // after construction.
    chart::PrintJob job() { return { printer, chart::printpage(printer, ratio, cy(0.05)), print_color }; }
    chart::DailyChartInput input() { return { db, settings, registry, marks, chart::kind_volume }; }
    // Page, header, range: the print's state after the scale step, with nothing drawn by the grid yet.
    chart::DailyPrint scaled(int shown, int position = -1)
    {
        chart::DailyChartInput in = input();
        // A negative position means the database's current position;
        // ShortSeriesAndEarlyPositionStayInsideTheBars passes its own.
        chart::DailyPrint p = chart::printdailypage(in, job(), position < 0 ? db.daily_pos : position, shown, false);
        // Only the page and scale steps run here; no grid is drawn, so scaled() shows range, step
        // and bar layout without grid calls.
        chart::printdailyscale(in, p);
        return p;
    }
    void print(int shown, bool flip = false)
    {
        // The full print runs page, header, scale and grid on the recording printer; flip selects
        // the upside-down layout.
        chart::printdailychart(input(), window, job(), db.daily_pos, shown, flip);
    }
    std::vector<DrawCall> gridlines() const
    {
        std::vector<DrawCall> lines;
        // Only dotted lines are grid lines, so a solid line drawn elsewhere is not counted.
        for (const DrawCall& c : printer.calls_of(Op::Line))
            if (c.style == DrawStyle::Dot)
                lines.push_back(c);
        return lines;
    }
    std::vector<DrawCall> labels() const
    {
        std::vector<DrawCall> out;
        // Labels are texts at x = −840 with 210 < y < 7128. That is inside the chart area, which
        // leaves out the header texts at y = 7920 even though the market text shares the same x.
        for (const DrawCall& c : printer.calls_of(Op::Text))
            if (c.x1 == -4 * kUnit && c.y1 < 7128 && c.y1 > kUnit)
                out.push_back(c);
        return out;
    }
};

// Rows "low high" as bars with data: open and close halfway.
std::vector<store::Bar> ranges(const std::vector<std::pair<double, double>>& lows_highs)
{
    // Index 0 is an empty slot, so the first range becomes bar 1, as the series expects.
    std::vector<store::Bar> bars(1);
    double date = platform::makedate(2024, 1, 1);
    for (auto [lo, hi] : lows_highs) {
        store::Bar b;
        b.date = date++;
        b.low = cy(lo);
        b.high = cy(hi);
        b.open = b.close = cy((lo + hi) / 2);
        // A positive volume marks the bar as having data. RangeIgnoresBarsAndLinesWithoutValues
        // sets it to −1 to make a bar without data.
        b.volume = Currency(100);
        bars.push_back(b);
    }
    return bars;
}

// Every price 100 and no line: the range widens by a tenth to 90–110, step 5, lines at 95, 100 and 105,
// dotted across the chart area in the line colour, each label half a line above its line.
TEST(PrintChart, FlatPagePrintsItsGridAndLabels)
{
    Page page(testing_support::bar_closes("100 100 100 100 100 100 100 100 100 100"));
    page.print(10);
    // A flat 100 becomes 90–110. A price p then lies at (p − 90) × 7128 / 20, so 100 lies at 3564,
    // the middle.
    const double h = 7128; // (0.5 − 0.05) × 15840
    std::vector<DrawCall> lines = page.gridlines();
    ASSERT_EQ(lines.size(), 3u);
    const double prices[] = { 95, 100, 105 };
    for (std::size_t n = 0; n < 3; ++n) {
        const double y = (prices[n] - 90) * h / 20;
        EXPECT_NEAR(lines[n].y1, y, 0.01) << prices[n];
        EXPECT_NEAR(lines[n].y2, y, 0.01) << prices[n];
        EXPECT_EQ(lines[n].x1, 0);
        EXPECT_EQ(lines[n].x2, kPageWidth);
        EXPECT_EQ(lines[n].color, kLineColour);
    }
    std::vector<DrawCall> labels = page.labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "      95");
    EXPECT_EQ(labels[1].text, "     100");
    EXPECT_EQ(labels[2].text, "     105");
    // The label for 100 sits at 3564 + 105 = 3669, half a line above its line.
    EXPECT_NEAR(labels[1].y1, h / 2 + kUnit / 2, 0.01);
    EXPECT_EQ(labels[1].color, kCharColour);
    // The print leaves the printer's draw style solid, so the dotted grid style does not leak into
    // later drawing.
    EXPECT_EQ(page.printer.state().draw_style, DrawStyle::Solid);
}

TEST(PrintChart, PriceRangeWithMarginAndFixedScale)
{
    struct Case {
        const char* name;
        bool fixed;
        int fixed_chart;
        double high, low;
        bool fixed_in_force;
    };
    // Lows 60, 50, 70 and highs 150, 120, 90 give 50 to 150. The 10% margin scales each end by its
    // own value: 150 × 1.1 = 165 and 50 × 0.9 = 45. The fixed 1000/500 gives 1100/450. A fixed
    // scale set for chart 2 does not apply to chart 1.
    const Case cases[] = {
        { "data range with margin", false, 1, 165, 45, false },
        { "fixed scale with margin", true, 1, 1100, 450, true },
        { "fixed scale for another chart", true, 2, 165, 45, false },
    };
    for (const Case& k : cases) {
        Page page(ranges({ { 60, 150 }, { 50, 120 }, { 70, 90 } }));
        page.settings.chartaction.daymargin = 10;
        page.registry.FixKabukaScale = k.fixed;
        page.registry.FixKabukaChart = k.fixed_chart;
        page.registry.FixKabukaTakane = cy(1000);
        page.registry.FixKabukaYasune = cy(500);
        chart::DailyPrint p = page.scaled(3);
        EXPECT_EQ(p.scale.high, cy(k.high)) << k.name;
        EXPECT_EQ(p.scale.low, cy(k.low)) << k.name;
        EXPECT_EQ(p.fixed_scale, k.fixed_in_force) << k.name;
        EXPECT_TRUE(p.drawable) << k.name;
    }
}

// A bar without data never moves the range but is still copied; a line without a value never lowers the floor;
// a margin above 100 stops the floor at 0.
TEST(PrintChart, RangeIgnoresBarsAndLinesWithoutValues)
{
    std::vector<store::Bar> bars = ranges({ { 40, 60 }, { 45, 55 }, { 0, 0 }, { 50, 52 } });
    // Bar 3 (0 to 0) gets a negative volume, so it counts as having no data and its zero low must
    // not pull the floor to 0.
    bars[3].volume = Currency(-1);
    Page page(bars);
    page.settings.chartdisplay.dayidou1_check = 1;
    page.settings.chartdisplay.dayidou1_number = 3;
    chart::DailyPrint p = page.scaled(4);
    EXPECT_EQ(p.scale.low, cy(40));
    EXPECT_EQ(p.scale.high, cy(60));
    EXPECT_EQ(p.bars[3].volume, Currency(-1));
    EXPECT_EQ(p.bars[3].date, bars[3].date);
    // A three-bar average has no value until bar 3. Its missing value at bar 1 is still 40 to 60
    // in the range.
    EXPECT_EQ(p.ma[0][1], store::kNoValueCurrency); // too few bars before it
    EXPECT_NE(p.ma[0][4], store::kNoValueCurrency);

    // A 150% margin gives 40 × (1 − 1.5) = −20, which stops at 0, and 60 × 2.5 = 150.
    page.settings.chartaction.daymargin = 150;
    chart::DailyPrint wide = page.scaled(4);
    EXPECT_EQ(wide.scale.low, cy(0));
    EXPECT_EQ(wide.scale.high, cy(150));
}

// A fixed scale of 0 to 0, or a page without any price: the header and no grid, label or division by zero.
TEST(PrintChart, EmptyRangePrintsTheHeaderAndNoGrid)
{
    struct Case {
        const char* name;
        bool fixed;
        bool data;
    };
    // Both cases leave a zero-height range. The print must draw the header and skip every grid
    // line and label instead of dividing by that height.
    const Case cases[] = { { "fixed 0 to 0", true, true }, { "no bar with data", false, false } };
    for (const Case& k : cases) {
        Page page(k.data ? ranges({ { 10, 20 }, { 12, 18 } }) : testing_support::bar_closes("- - -"));
        page.registry.FixKabukaScale = k.fixed;
        page.registry.FixKabukaChart = 1;
        page.registry.FixKabukaTakane = cy(0);
        page.registry.FixKabukaYasune = cy(0);
        page.print(k.data ? 2 : 3);
        EXPECT_TRUE(page.gridlines().empty()) << k.name;
        EXPECT_TRUE(page.labels().empty()) << k.name;
        // The three texts are the market, the title and the name from the header.
        EXPECT_EQ(page.printer.texts().size(), 3u) << k.name;
    }
}

// The grid steps chosen from the final range, with the lines they give.
TEST(PrintChart, GridStepsOfTheFinalRange)
{
    struct Case {
        double low, high, step;
        std::vector<double> lines;
    };
    // A range of 98.7 to 152.3 has a step of 20 and three lines inside. A range of 1 to 1.004 has
    // a step of 0.001, which shows the step follows the range down below one unit.
    const std::vector<Case> cases = {
        { 98.7, 152.3, 20, { 100, 120, 140 } },
        { 1, 1.004, 0.001, { 1.001, 1.002, 1.003 } },
    };
    for (const Case& k : cases) {
        Page page(ranges({ { k.low, k.high } }));
        chart::DailyPrint p = page.scaled(1);
        EXPECT_EQ(p.grid.grid_step, cy(k.step)) << k.low;
        // The grid is drawn here on the already-scaled print, and each line's y is checked against
        // the print's own y() for that price.
        chart::printpricegrid(page.input(), p);
        std::vector<DrawCall> lines = page.gridlines();
        ASSERT_EQ(lines.size(), k.lines.size()) << k.low;
        for (std::size_t n = 0; n < lines.size(); ++n)
            EXPECT_NEAR(lines[n].y1, p.y(cy(k.lines[n])), 0.01) << k.low << " line " << n;
    }
}

// Upside down the top price lies at y = 0 and the labels still sit half a line above their lines.
TEST(PrintChart, UpsideDownGridRunsDownward)
{
    Page page(testing_support::bar_closes("100 100 100 100"));
    page.print(4, true);
    const double h = 7128;
    std::vector<DrawCall> lines = page.gridlines();
    ASSERT_EQ(lines.size(), 3u);
    // With the page flipped, 95 lies 5/20 of h below the top (h − 1782) and 105 lies at h − 5346,
    // so the lines run downward as prices rise.
    EXPECT_NEAR(lines[0].y1, h - 5 * h / 20, 0.01); // 95
    EXPECT_NEAR(lines[2].y1, h - 15 * h / 20, 0.01); // 105
    std::vector<DrawCall> labels = page.labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "      95");
    // The label is still +105 from its line in y, the same offset as in the upright print.
    EXPECT_NEAR(labels[0].y1, lines[0].y1 + kUnit / 2, 0.01);
}

TEST(PrintChart, HeaderTextsPlacesAndColours)
{
    struct Case {
        const char* name;
        bool print_color;
        int market;
        int kind;
        platform::Color title_colour; // chartchar_color as set
        const char* market_text;
        platform::Color market_colour, title_printed, name_colour;
    };
    const platform::Color white = rgb(255, 255, 255);
    // Markets 1, 2 and 3 give the market text in red, green and blue; in black-only printing every
    // text is 0. The name colour follows market and kind: 1/3 gives rgb(13), 2/1 gives rgb(11),
    // and 3/0 and 2/5 give rgb(10). A white title prints black so it stays visible.
    const Case cases[] = {
        { "black only", false, 1, 3, kCharColour, "ＮＹ市場", 0, 0, 0 },
        { "colours", true, 1, 3, kCharColour, "ＮＹ市場", rgb(255, 0, 0), kCharColour, rgb(13, 0, 0) },
        { "white title prints black", true, 2, 1, white, "ＮＡ市場", rgb(0, 255, 0), 0, rgb(11, 0, 0) },
        { "other market, other kind", true, 3, 0, kCharColour, "他市場", rgb(0, 0, 255), kCharColour, rgb(10, 0, 0) },
        { "kind 5", true, 2, 5, kCharColour, "ＮＡ市場", rgb(0, 255, 0), kCharColour, rgb(10, 0, 0) },
    };
    for (const Case& k : cases) {
        Page page(ranges({ { 10, 20 } }));
        page.print_color = k.print_color;
        page.db.cur_slot.market = k.market;
        page.db.stock_table[2].kind = k.kind;
        page.settings.chartcommoncolor.chartchar_color = k.title_colour;
        chart::DailyChartInput in = page.input();
        // The page is laid out for position 1 showing one bar, and only the header step runs, so
        // the printer holds just the three header texts.
        chart::DailyPrint p = chart::printdailypage(in, page.job(), 1, 1, false);
        chart::printdailyheader(in, p);
        std::vector<DrawCall> texts = page.printer.calls_of(Op::Text);
        ASSERT_EQ(texts.size(), 3u) << k.name;
        // All three texts share a baseline above the chart, at chart height plus header band.
        const double y = 7128 + 792; // H + G
        EXPECT_EQ(texts[0].text, k.market_text) << k.name;
        EXPECT_EQ(texts[0].color, k.market_colour) << k.name;
        EXPECT_EQ(texts[0].x1, -4 * kUnit) << k.name;
        EXPECT_EQ(texts[0].font_size, kFont) << k.name;
        EXPECT_EQ(texts[1].text, "【日足チャート】") << k.name;
        EXPECT_EQ(texts[1].color, k.title_printed) << k.name;
        EXPECT_EQ(texts[1].x1, kUnit) << k.name;
        EXPECT_EQ(texts[1].font_size, kFont + 4) << k.name;
        EXPECT_EQ(texts[2].text, "Acme（ACME）") << k.name;
        EXPECT_EQ(texts[2].color, k.name_colour) << k.name;
        // 6120 − 1764 puts the name left of the page centre; 1764 is 8.4 text lines of 210.
        EXPECT_EQ(texts[2].x1, kPageWidth / 2 - 1764) << k.name;
        EXPECT_EQ(texts[2].font_size, kFont + 4) << k.name;
        for (const DrawCall& t : texts)
            EXPECT_EQ(t.y1, y) << k.name << " " << t.text;
        // The header draws the title and name at 14 points and must leave the printer back at 10.
        EXPECT_EQ(page.printer.state().font_size, kFont) << k.name;
    }
}

// A series shorter than a page prints the bars it has, at its own slot width; a position before a full page
// moves so that the page starts at bar 1.
TEST(PrintChart, ShortSeriesAndEarlyPositionStayInsideTheBars)
{
    std::string closes;
    for (int n = 1; n <= 50; ++n)
        closes += std::to_string(100 + n) + " ";
    Page page(testing_support::bar_closes(closes));
    // Asking for 60 bars from a 50-bar series fits the page to 50.
    const int shown = chart::fittedbars(60, page.db.chart.daily_count, chart::kDailyPane);
    EXPECT_EQ(shown, 50);
    chart::DailyPrint p = page.scaled(shown, 30);
    EXPECT_EQ(p.shown, 50);
    // A position of 30 with 50 shown would start before bar 1, so the print moves it to 50.
    EXPECT_EQ(p.position, 50);
    // 12240 / 50 = 244.8 per bar, the width for 50 bars and not for 60.
    EXPECT_EQ(p.bar_width, Currency::from_double(kPageWidth / 50));
    EXPECT_EQ(p.bars[1].close, cy(101));
    EXPECT_EQ(p.bars[50].close, cy(150));
    EXPECT_EQ(p.scale.low, cy(101));
    EXPECT_EQ(p.scale.high, cy(150));

    // With 20 shown, a position of 10 moves to 20, so bar 1 is again the first on the page.
    chart::DailyPrint early = page.scaled(20, 10);
    EXPECT_EQ(early.position, 20);
    EXPECT_EQ(early.bars[1].close, cy(101));
}

TEST(PrintChart, BodyGapBySetting)
{
    struct Case {
        int percent;
        double gap;
    };
    // 60 bars give 204 per bar. 10% is 20.4 and 30% is 61.2; 0% and anything above 30% give no
    // gap.
    const Case cases[] = { { 10, 20.4 }, { 0, 0 }, { 31, 0 }, { 30, 61.2 } };
    std::string closes;
    for (int n = 1; n <= 60; ++n)
        closes += "10 ";
    for (const Case& k : cases) {
        Page page(testing_support::bar_closes(closes));
        page.settings.chartaction.chartgappercent = k.percent;
        chart::DailyPrint p = page.scaled(60);
        EXPECT_EQ(p.body_gap, cy(k.gap)) << k.percent;
    }
}

// ---- The print command ----

// The window layer stood in for: answers the dialog, records what the command asked of it.
struct FakeHost : chart::PrintHost {
    // The command prints on this sheet, and tests read back its calls and its font size.
    RecordingCanvas sheet = letter();
    Opened answer = Opened::Ready;
    bool colour_printer = true;
    int repaints = 0;
    // finished and abandoned count how each print job ends; a cancelled dialog reaches neither.
    int finished = 0;
    int abandoned = 0;
    bool finish_ok = true;
    Opened open() override { return answer; }
    platform::Canvas& printer() override { return sheet; }
    bool colour() const override { return colour_printer; }
    void repaint() override { ++repaints; }
    bool finish() override
    {
        ++finished;
        return finish_ok;
    }
    void abandon() override { ++abandoned; }
};

// The chart-2 printers the command dispatches to. Each one marks the sheet so its part of the page
// can be seen.
struct Twins {
    static std::vector<std::pair<int, int>>& log()
    {
        // The log is static and shared by every test. Command's constructor clears it, so each
        // test sees only its own chart-2 calls.
        static std::vector<std::pair<int, int>> calls;
        return calls;
    }
    static void record(const chart::Context&, const chart::PrintJob& job, int position, int shown)
    {
        job.printer.print("chart 2");
        log().push_back({ position, shown });
    }
    static void fail(const chart::Context&, const chart::PrintJob& job, int, int)
    {
        job.printer.print("half");
        // The throw comes after drawing has begun, so the command has to abandon a job that is
        // already partly printed.
        throw std::runtime_error("printer gone");
    }
};

struct Command : testing_support::TestApp {
    FakeHost host;
    Command()
    {
        store::Database& db = app.db;
        testing_support::put_bars(
            db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes("10 11 12 13 14 15"));
        // Six bars with the position on the last one. ChartTwoDispatchByKind expects 6 for every
        // kind whose position resolves to the daily position.
        db.daily_pos = 6;
        db.cur_slot.name = "Acme";
        db.cur_slot.code = "ACME";
        db.cur_slot.market = 1;
        app.registry_values.Chart1Hiritu = cy(0.5);
        // RSI is a kind with a chart-2 printer, so run() prints both panes by default.
        app.view.chart_kind = chart::kind_rsi;
        Twins::log().clear();
    }
    void run(chart::Chart2Printer twin = &Twins::record)
    {
        chart::Chart2PrintTable twins;
        // Every slot of the table gets the same printer, whatever kind is dispatched.
        for (auto& t : twins.print)
            t = twin;
        chart::mnu_print_select_Click(app.chartcontext(), host, cy(0.05), twins);
    }
    bool chart1printed() const
    {
        for (const std::string& t : host.sheet.texts())
            if (t == "【日足チャート】")
                return true;
        return false;
    }
};

TEST(PrintCommand, CancelledDialogPrintsNothingAndAsksNothing)
{
    Command c;
    c.app.chart_window.print_color = true;
    c.host.answer = chart::PrintHost::Opened::Cancelled;
    c.run();
    // A cancelled dialog draws nothing, asks nothing and leaves print_color as it was.
    EXPECT_TRUE(c.host.sheet.calls().empty());
    EXPECT_TRUE(c.prompter.shown().empty());
    EXPECT_TRUE(c.app.chart_window.print_color);
    EXPECT_EQ(c.host.finished, 0);
    EXPECT_EQ(c.host.abandoned, 0);
}

TEST(PrintCommand, ColourQuestionByPrinterSetsPrintColour)
{
    struct Case {
        bool colour_printer;
        platform::Answer answer;
        const char* question;
        bool print_color;
    };
    // A colour printer asks the colour question and a black-and-white one asks the gradation
    // question. Yes sets print_color and No clears it; the initial value is set to the opposite of
    // the expected one.
    const Case cases[] = {
        { true, platform::Answer::Yes, chart::kPrintColourQuestion, true },
        { true, platform::Answer::No, chart::kPrintColourQuestion, false },
        { false, platform::Answer::Yes, chart::kPrintGradationQuestion, true },
    };
    for (const Case& k : cases) {
        Command c;
        c.app.chart_window.print_color = !k.print_color;
        c.host.colour_printer = k.colour_printer;
        c.prompter.answer(k.answer);
        c.run();
        ASSERT_EQ(c.prompter.shown().size(), 1u) << k.question;
        EXPECT_EQ(c.prompter.shown()[0].text, k.question);
        EXPECT_EQ(c.prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(c.app.chart_window.print_color, k.print_color) << k.question;
        // The screen is repainted once after each print.
        EXPECT_EQ(c.host.repaints, 1);
        EXPECT_EQ(c.host.finished, 1);
        EXPECT_EQ(c.host.abandoned, 0);
        EXPECT_TRUE(c.chart1printed()) << "charts print whatever the answer";
    }
}

TEST(PrintCommand, PanesPrintedByShare)
{
    struct Case {
        double ratio;
        bool chart1, chart2;
    };
    // A share of 1 leaves no room for chart 2 and a share of 0 leaves none for chart 1. Every
    // share in between prints both panes.
    const Case cases[] = { { 1, true, false }, { 0, false, true }, { 0.5, true, true }, { 0.6, true, true },
        { 0.7, true, true }, { 0.65, true, true } };
    for (const Case& k : cases) {
        Command c;
        c.app.registry_values.Chart1Hiritu = cy(k.ratio);
        c.prompter.answer(platform::Answer::No);
        c.run();
        EXPECT_EQ(c.chart1printed(), k.chart1) << k.ratio;
        EXPECT_EQ(Twins::log().size(), k.chart2 ? 1u : 0u) << k.ratio;
        EXPECT_EQ(c.host.finished, 1) << k.ratio;
        // Both panes share a single page and no new page is started.
        EXPECT_EQ(c.host.sheet.calls_of(Op::NewPage).size(), 0u) << "one page";
    }
}

TEST(PrintCommand, FontSizeComesBackAsAWholePoint)
{
    // The font size is rounded to a whole point, with halves going to the even point: 10.5 becomes
    // 10, 11.5 becomes 12, and 9 stays 9.
    const std::pair<double, double> cases[] = { { 10.5, 10 }, { 11.5, 12 }, { 9, 9 } };
    for (auto [before, after] : cases) {
        Command c;
        c.host.sheet.state().font_size = before;
        c.prompter.answer(platform::Answer::Yes);
        c.run();
        EXPECT_EQ(c.host.sheet.state().font_size, after) << before;
    }
}

// A chart-2 twin that throws: the job is abandoned with the message, and the screen's state is as it was.
TEST(PrintCommand, FailingChartTwoAbandonsTheJobAndLeavesTheScreen)
{
    Command c;
    c.app.settings.chartaction.veawday = 60;
    c.app.chart_window.daily_ma1_value = cy(12.5);
    c.app.chart_window.rsi1_value = cy(55);
    c.app.view.daily_scale_high = cy(20);
    c.app.view.daily_scale_low = cy(5);
    c.host.sheet.state().font_size = 10.5;
    c.prompter.answer(platform::Answer::Yes);
    // Each screen value set above must read the same after the failed print, and the font must
    // still be rounded from 10.5 to 10.
    c.run(&Twins::fail);
    EXPECT_EQ(c.host.abandoned, 1);
    EXPECT_EQ(c.prompter.texts(), (std::vector<std::string> { chart::kPrintColourQuestion, chart::kPrintFailed }));
    EXPECT_EQ(c.app.settings.chartaction.veawday, 60);
    EXPECT_EQ(c.app.db.daily_pos, 6);
    EXPECT_EQ(c.app.chart_window.daily_ma1_value, cy(12.5));
    EXPECT_EQ(c.app.chart_window.rsi1_value, cy(55));
    EXPECT_EQ(c.app.view.daily_scale_high, cy(20));
    EXPECT_EQ(c.app.view.daily_scale_low, cy(5));
    EXPECT_EQ(c.host.sheet.state().font_size, 10);
}

TEST(PrintCommand, FailedStartOrEndSaysSo)
{
    Command c;
    // A dialog that fails to open shows only the failure message and draws nothing.
    c.host.answer = chart::PrintHost::Opened::Failed;
    c.run();
    EXPECT_EQ(c.prompter.texts(), std::vector<std::string> { chart::kPrintFailed });
    EXPECT_TRUE(c.host.sheet.calls().empty());

    Command d;
    // A job that fails to finish is abandoned after printing, and the failure follows the colour
    // question.
    d.host.finish_ok = false;
    d.prompter.answer(platform::Answer::Yes);
    d.run();
    EXPECT_EQ(d.host.abandoned, 1);
    EXPECT_EQ(d.prompter.texts(), (std::vector<std::string> { chart::kPrintColourQuestion, chart::kPrintFailed }));
}

// The twin and the position of each kind, with a position still 0 read as the screen reads it.
TEST(PrintCommand, ChartTwoDispatchByKind)
{
    struct Case {
        int kind;
        int data_default, subchart_default;
        chart::Chart2Print twin;
        int position; // the value the twin gets, from the positions set below
    };
    using P = chart::Chart2Print;
    // For price data, default 1 reads the daily position (0 here, so daily_pos 6), 2 the weekly
    // table (33), and 3 or any other value the monthly table (44). Weekly and monthly use their
    // complex printer only for subchart 3. Intraday reads 7.
    const Case cases[] = {
        { chart::kind_pricedata, 1, 1, P::printdailydata, 6 }, // daily_table_pos 0: daily_pos
        { chart::kind_pricedata, 2, 1, P::printweeklydata, 33 },
        { chart::kind_pricedata, 3, 1, P::printmonthlydata, 44 },
        { chart::kind_pricedata, 0, 1, P::printmonthlydata, 44 },
        { chart::kind_weekly, 1, 1, P::printweeklychart, 3 },
        { chart::kind_weekly, 1, 2, P::printweeklychart, 3 },
        { chart::kind_weekly, 1, 3, P::printweeklycomplex, 3 },
        { chart::kind_monthly, 1, 3, P::printmonthlycomplex, 2 },
        { chart::kind_volume, 1, 1, P::printvolume, 6 },
        { chart::kind_dowkairi, 1, 1, P::printdowkairi, 6 },
        { chart::kind_correlation, 1, 1, P::printcorrelation, 6 },
        { chart::kind_complex, 1, 1, P::printcomplex, 6 },
        { chart::kind_intraday, 1, 1, P::printintraday, 7 },
        { chart::kind_seconddaily, 1, 1, P::printseconddaily, 6 }, // second_pos 0: daily_pos
        { chart::kind_ratio, 1, 1, P::printratio, 6 },
        { chart::kind_spreaddata, 1, 1, P::printspreaddata, 6 },
    };
    for (const Case& k : cases) {
        Command c;
        store::Database& db = c.app.db;
        db.weekly_pos = 3;
        db.monthly_pos = 2;
        db.weekly_table_pos = 33;
        db.monthly_table_pos = 44;
        db.intraday_pos = 7;
        c.app.registry_values.Chart2DataDefault = k.data_default;
        c.app.registry_values.Chart2SubchartDefault = k.subchart_default;
        // The choice comes from the kind and the registry alone; the position is resolved later
        // against the context.
        std::optional<chart::Chart2PrintChoice> choice = chart::chart2print(k.kind, c.app.registry_values);
        ASSERT_TRUE(choice) << k.kind;
        EXPECT_EQ(choice->twin, k.twin) << k.kind;
        EXPECT_EQ(chart::printposition(c.app.chartcontext(), choice->position), k.position) << k.kind;
    }
    config::RegistryValues registry;
    // Kinds 0 and 850 have no chart-2 printer.
    EXPECT_FALSE(chart::chart2print(0, registry));
    EXPECT_FALSE(chart::chart2print(850, registry));
    Command c;
    // A set second position is used as it is; only 0 falls back to the daily position.
    c.app.view.second_pos = 4;
    EXPECT_EQ(chart::printposition(c.app.chartcontext(), chart::PrintPosition::second_pos), 4);
}

// The twin gets the bars fitted to its series; a kind without a twin prints chart 1 alone, and the document ends.
TEST(PrintCommand, ChartTwoGetsItsFittedBarsOrIsLeftOut)
{
    Command c;
    c.app.settings.chartaction.veawday = 120;
    c.prompter.answer(platform::Answer::Yes);
    c.run();
    ASSERT_EQ(Twins::log().size(), 1u);
    // Asking for 120 days on a six-bar series gives chart 2 position 6 with six bars shown.
    EXPECT_EQ(Twins::log()[0], (std::pair<int, int> { 6, 6 }));

    Command d;
    // Kind 850 has no chart-2 printer, so chart 1 prints alone and the job still finishes once.
    d.app.view.chart_kind = 850;
    d.prompter.answer(platform::Answer::Yes);
    d.run();
    EXPECT_TRUE(Twins::log().empty());
    EXPECT_TRUE(d.chart1printed());
    EXPECT_EQ(d.host.finished, 1);
}

} // namespace

} // namespace print_chart_test
