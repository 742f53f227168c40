// The printed tables on a recording printer canvas: the ruled frame on landscape and portrait pages with chart 1
// sharing the page or not, the headings and right-aligned cells, the colour rule, the printer's font size and text
// colour after the table (also when the printer fails mid-table), the rows of the screen's row model, the spread
// table's texts and the dispatch by chart kind.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/price_tables.h"
#include "chart/kinds/print_tables.h"
#include "chart/spread_days.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/text.h"
#include "store/usdate.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace print_tables_test {

namespace {

using platform::Color;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::bar_rows;
using testing_support::DrawCall;
using testing_support::put_bars;
using testing_support::RecordingCanvas;
using Op = DrawCall::Op;

using testing_support::cy;

constexpr Color kBlack = 0;
constexpr Color kWhite = platform::rgb(255, 255, 255);
// Colours no default shares, so each kind of call can be told apart.
constexpr Color kText = 0x000011, kLine = 0x000022, kFixed = 0x000033, kEntry = 0x000044, kMarket = 0x000055,
                kKind = 0x000066, kListText = 0x000077;

// A letter sheet (15840 × 12240 twips) on its side or upright, the printer font at 10 points.
constexpr double kLong = 15840, kShort = 12240, kFont = 10;

struct Sheet {
    const char* name;
    double width;
    double height;
};
constexpr Sheet kLandscape { "landscape", kLong, kShort };
constexpr Sheet kPortrait { "portrait", kShort, kLong };
constexpr Sheet kSquare { "square", kLong, kLong }; // not taller than wide: no reduction

// A chart stock of `days` daily bars with closes 10, 11, …, the formula headings and formulas of the tests.
struct Print {
    testing_support::TestApp t;
    RecordingCanvas printer;
    store::Database& db = t.app.db;
    config::Settings::ChartDisplay& d = t.app.settings.chartdisplay;

    explicit Print(const Sheet& sheet = kLandscape, int days = 40)
        : printer(sheet.width, sheet.height)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        std::string closes;
        for (int i = 0; i < days; ++i)
            closes += std::to_string(10 + i) + " ";
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(closes, 800));
        db.daily_pos = db.chart.daily_count;
        db.cur_slot.name = "ALPHA";
        db.cur_slot.code = "AAA ";
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartchar_color = kText;
        colors.chartline_color = kLine;
        colors.chartfixchar_color = kFixed;
        d.daykoumoku1 = "移動平均乖離"; // six characters: starts on its rule
        d.dayanalysis1 = "終値(0)";
        d.daykoumoku2 = "";
        d.dayanalysis2 = "";
        d.daykoumoku3 = "逆数";
        d.dayanalysis3 = "1/{終値(0)-12}";
        printer.state().font_size = kFont;
        printer.state().fore_color = kEntry;
    }
    chart::PrintJob job(double ratio, bool colours = true)
    {
        t.app.registry_values.Chart1Hiritu = cy(ratio);
        return { printer, chart::printpage(printer, cy(ratio), cy(0.05)), colours };
    }
    // Prints the daily table at `position` with chart 1's share `ratio`.
    void daily(double ratio, int position, bool colours = true)
    {
        chart::printdailydata(t.app.chartcontext(), job(ratio, colours), position, 0);
    }
    // The width and height of "あ" at `size` points in the scale the table left on the printer.
    double measure(double size, bool height) const
    {
        RecordingCanvas probe(printer.width_twips(), printer.height_twips());
        probe.state() = printer.state();
        probe.state().font_size = size;
        return height ? probe.textheight("あ") : probe.textwidth("あ");
    }
    std::vector<DrawCall> texts() const { return printer.calls_of(Op::Text); }
    const DrawCall* text(const std::string& s) const
    {
        for (const DrawCall& c : printer.calls())
            if (c.op == Op::Text && c.text == s)
                return &c;
        return nullptr;
    }
};

double chars(const std::string& s) { return static_cast<double>(platform::char_count(s)); }

// The frame of the daily table on both page shapes, chart 1 sharing the page (9 rows) or not (27 rows): title,
// R + 1 rules 1.2 heights of "あ" apart, 11 vertical rules ending on the first and last, the headings centred on
// their columns (the six-character one starting on its rule), every cell right-aligned on its anchor, rows
// between their rules, and the printer's font size and colour as they were.
TEST(PrintedTables, TheDailyTableIsRuledAndFilledOnEveryPage)
{
    struct Case {
        Sheet sheet;
        double ratio;
        int rows;
    };
    for (const Case& k : { Case { kLandscape, 0.5, 10 }, Case { kLandscape, 0, 28 }, Case { kPortrait, 0.5, 10 },
             Case { kPortrait, 0, 28 }, Case { kSquare, 0.7, 10 } }) {
        const std::string what = std::string(k.sheet.name) + " ratio " + std::to_string(k.ratio);
        Print p(k.sheet);
        p.daily(k.ratio, 40);
        const chart::PrintPage page = chart::printpage(p.printer, cy(k.ratio), cy(0.05));
        const double W = k.sheet.width, F = kFont;
        const double top = page.gap + page.chart2_height;
        const bool portrait = k.sheet.height > k.sheet.width;
        const double cell_size = portrait ? (F + 4) / 1.5 : F + 4;
        const double h = std::nearbyint(p.measure(F + 4, true));
        const double w = std::nearbyint(p.measure(cell_size, false));
        ASSERT_LT(h, 0) << what << ": y grows upwards";

        EXPECT_DOUBLE_EQ(p.printer.state().scale_left, -84 * F) << what;
        EXPECT_DOUBLE_EQ(p.printer.state().scale_top, 3 * page.gap + page.chart2_upper + page.chart2_height) << what;
        const DrawCall* title = p.text("【株価データ（日足）】");
        ASSERT_NE(title, nullptr) << what;
        EXPECT_DOUBLE_EQ(title->x1, 21 * F) << what;
        EXPECT_DOUBLE_EQ(title->y1, top) << what;
        EXPECT_EQ(title->font_size, F + 4) << what;
        EXPECT_EQ(title->color, kText) << what;

        std::vector<DrawCall> across, down;
        for (const DrawCall& c : p.printer.calls_of(Op::Line))
            (c.y1 == c.y2 ? across : down).push_back(c);
        ASSERT_EQ(static_cast<int>(across.size()), k.rows + 1) << what;
        for (int i = 0; i <= k.rows; ++i) {
            const DrawCall& r = across[static_cast<std::size_t>(i)];
            EXPECT_NEAR(r.y1, top + 2 * h + 1.2 * i * h, 0.01) << what << " rule " << i;
            EXPECT_EQ(r.x1, 0) << what;
            EXPECT_NEAR(r.x2, 10 * W / 10.2, 0.01) << what;
            EXPECT_EQ(r.color, kLine) << what;
        }
        ASSERT_EQ(down.size(), 11u) << what;
        for (std::size_t n = 0; n < down.size(); ++n) {
            EXPECT_NEAR(down[n].x1, static_cast<double>(n) * W / 10.2, 0.01) << what << " rule " << n;
            EXPECT_EQ(down[n].y1, across.front().y1) << what;
            EXPECT_EQ(down[n].y2, across.back().y1) << what;
        }

        // Texts: the title, ten headings, then ten texts a row.
        const std::vector<DrawCall> texts = p.texts();
        ASSERT_EQ(static_cast<int>(texts.size()), 1 + 10 + 10 * (k.rows - 1)) << what;
        const std::vector<std::string> headings { "年月日", "始値", "高値", "安値", "終値", "前日比", "出来高",
            "移動平均乖離", "", "逆数" };
        for (std::size_t col = 0; col < headings.size(); ++col) {
            const DrawCall& c = texts[1 + col];
            EXPECT_EQ(c.text, headings[col]) << what;
            EXPECT_NEAR(c.x1, static_cast<double>(col) * W / 10.2 + (3 - chars(c.text) / 2) * w, 0.01)
                << what << " heading " << col;
            EXPECT_NEAR(c.y1, top + 2 * h + 0.1 * h, 0.01) << what;
            EXPECT_EQ(c.font_size, cell_size) << what;
            EXPECT_EQ(c.color, kFixed) << what;
        }
        EXPECT_NEAR(texts[8].x1, 7 * W / 10.2, 0.01) << what << ": a six-character heading starts on its rule";

        for (int r = 0; r < k.rows - 1; ++r) {
            const std::size_t first = 11 + 10 * static_cast<std::size_t>(r);
            const DrawCall& date = texts[first];
            const int bar = 40 - (k.rows - 2) + r;
            EXPECT_EQ(date.text, platform::formatdate(p.db.chart.daily_bars[static_cast<std::size_t>(bar)].date))
                << what << " row " << r;
            EXPECT_NEAR(date.x1, 0.3 * w, 0.01) << what;
            // Between its rules, on the ruled pitch.
            const double upper = across[static_cast<std::size_t>(r) + 1].y1;
            const double lower = across[static_cast<std::size_t>(r) + 2].y1;
            EXPECT_LT(date.y1, upper) << what << " row " << r;
            EXPECT_GT(date.y1 + p.measure(cell_size, true), lower) << what << " row " << r;
            EXPECT_NEAR(date.y1 - upper, 0.1 * h, 0.06 * std::abs(h)) << what << " row " << r;
            for (std::size_t col = 1; col < 10; ++col) {
                const DrawCall& c = texts[first + col];
                EXPECT_NEAR(c.x1 + chars(c.text) * w / 2, static_cast<double>(col) * W / 10.1 + 5 * w, 0.01)
                    << what << " row " << r << " column " << col << " " << c.text;
                EXPECT_EQ(c.y1, date.y1) << what;
                EXPECT_EQ(c.color, kText) << what;
                EXPECT_EQ(c.font_size, cell_size) << what;
            }
        }
        EXPECT_EQ(p.printer.state().font_size, F) << what;
        EXPECT_EQ(p.printer.state().fore_color, kEntry) << what;
    }
}

// The row model's texts on paper: a series shorter than the rows prints blank bands at the top and never a bar
// before bar 1; the first bar and a bar after a day without data change by "0"; a change of −0.25 and of 0.25
// end on the same point, the minus counting one character.
TEST(PrintedTables, RowsAreTheScreenTablesRows)
{
    Print p;
    put_bars(p.db.chart.daily_bars, p.db.chart.daily_count, bar_rows(R"(
        2024/01/01 12 12 12 12    800
        2024/01/02 12 12 12 11.75 900
        2024/01/03 0  0  0  0     -
        2024/01/04 12 12 12 12    900
        2024/01/05 12 12 12 12.25 900
    )"));
    p.daily(0.5, 5);
    const std::vector<DrawCall> texts = p.texts();
    ASSERT_EQ(texts.size(), 1u + 10 + 90);
    auto cell = [&](int row, int col) { return texts[11 + 10 * static_cast<std::size_t>(row - 1) + col]; };
    for (int row = 1; row <= 4; ++row)
        for (int col = 0; col < 10; ++col)
            EXPECT_EQ(cell(row, col).text, "") << "row " << row << " lies before bar 1";
    struct Case {
        const char* what;
        int row;
        int col;
        const char* text;
    };
    for (const Case& c : {
             Case { "bar 1 in the fifth row", 5, 0, "2024/01/01" },
             Case { "the first bar has no change", 5, 5, "0" },
             Case { "a fall", 6, 5, "-0.25" },
             Case { "the day without data", 7, 6, "0" },
             Case { "the day after it has no change", 8, 5, "0" },
             Case { "a rise", 9, 5, "0.25" },
             Case { "a formula value", 9, 7, "12.25" },
             Case { "a formula failing at 1 / 0 is empty", 5, 9, "" },
             Case { "and only there", 9, 9, "4.00" },
         })
        EXPECT_EQ(cell(c.row, c.col).text, c.text) << c.what;
    const double w = std::nearbyint(p.measure(kFont + 4, false));
    EXPECT_NEAR(cell(6, 5).x1, 5 * kLong / 10.1 + 2.5 * w, 0.01);
    EXPECT_NEAR(cell(9, 5).x1, 5 * kLong / 10.1 + 3 * w, 0.01);
}

// The colour rule: without colour printing everything is black; with it a white setting is black and the others
// keep their colours; the printer's colour at entry comes back either way.
TEST(PrintedTables, ColoursFollowThePrintRule)
{
    struct Case {
        const char* what;
        bool colours;
        Color text_setting, line_setting;
        Color text, line, fixed;
    };
    for (const Case& k : {
             Case { "gradation printing", false, kText, kLine, kBlack, kBlack, kBlack },
             Case { "colour printing", true, kText, kLine, kText, kLine, kFixed },
             Case { "colour printing of white rules", true, kText, kWhite, kText, kBlack, kFixed },
             Case { "colour printing of white texts", true, kWhite, kLine, kBlack, kLine, kFixed },
         }) {
        Print p;
        p.t.app.settings.chartcommoncolor.chartchar_color = k.text_setting;
        p.t.app.settings.chartcommoncolor.chartline_color = k.line_setting;
        p.daily(0.6, 40, k.colours);
        const std::vector<DrawCall> texts = p.texts();
        ASSERT_EQ(texts.size(), 101u) << k.what;
        for (std::size_t n = 0; n < texts.size(); ++n)
            EXPECT_EQ(texts[n].color, n >= 1 && n <= 10 ? k.fixed : k.text) << k.what << " text " << n;
        for (const DrawCall& c : p.printer.calls_of(Op::Line))
            EXPECT_EQ(c.color, k.line) << k.what;
        EXPECT_EQ(p.printer.state().fore_color, kEntry) << k.what;
    }
}

// A printer that fails at its n-th text, measuring texts as the recording canvas does.
class FailingPrinter final : public platform::Canvas {
public:
    FailingPrinter(double width, double height, int fail_at)
        : width_(width)
        , height_(height)
        , fail_at_(fail_at)
    {
    }
    double width_twips() const override { return width_; }
    double height_twips() const override { return height_; }
    void cls() override { }
    void floodfill(double, double, platform::Color, platform::Color, bool) override { }
    int printed = 0;

protected:
    void draw_line(double, double, double, double, platform::Color, platform::LineKind) override { }
    void draw_point(double, double, platform::Color) override { }
    void draw_ellipse(double, double, double, double, platform::Color, double, double) override { }
    void draw_text(double, double, std::string_view) override
    {
        if (++printed == fail_at_)
            throw std::runtime_error("printer gone");
    }
    double measure_width_twips(std::string_view text) const override
    {
        return state_.font_size * 20 * static_cast<double>(platform::char_count(text));
    }
    double measure_height_twips(std::string_view) const override { return state_.font_size * 20; }

private:
    double width_, height_;
    int fail_at_;
};

// The font size and colour come back from the values saved at entry, also when the printer fails during the
// heading or the rows, and the failure reaches the caller. Sizes that ÷ 1.5 × 1.5 − 4 would not give back exactly
// are among them.
TEST(PrintedTables, FontSizeAndColourComeBackAlsoWhenThePrinterFails)
{
    struct Case {
        Sheet sheet;
        double size;
        int fail_at; // 0: no failure
    };
    for (const Case& k : { Case { kPortrait, 10.3, 0 }, Case { kPortrait, 9.7, 5 }, Case { kLandscape, 10, 40 },
             Case { kPortrait, 11.1, 60 }, Case { kLandscape, 8, 101 } }) {
        const std::string what
            = std::string(k.sheet.name) + " at " + std::to_string(k.size) + " failing at " + std::to_string(k.fail_at);
        Print p(k.sheet);
        FailingPrinter printer(k.sheet.width, k.sheet.height, k.fail_at);
        printer.state().font_size = k.size;
        printer.state().fore_color = kEntry;
        const chart::PrintJob job { printer, chart::printpage(printer, cy(0.5), cy(0.05)), true };
        auto print = [&] { chart::printdailydata(p.t.app.chartcontext(), job, 40, 0); };
        if (k.fail_at == 0) {
            EXPECT_NO_THROW(print()) << what;
        } else {
            EXPECT_THROW(print(), std::runtime_error) << what;
        }
        EXPECT_EQ(printer.printed, k.fail_at == 0 ? 101 : k.fail_at) << what;
        EXPECT_EQ(printer.state().font_size, k.size) << what;
        EXPECT_EQ(printer.state().fore_color, kEntry) << what;
    }
}

// The spread table of the chart stock and a second stock whose data end a day early: the market at the page's
// left edge, the names beside the title in the second stock's kind colour, nine vertical rules, numbers rounded
// twice, and the second stock's close and the spread empty on a day without its data.
struct SpreadPrint : Print {
    SpreadPrint()
    {
        testing_support::putspreaddays(db);
        t.master({ { "AAA", "ALPHA" }, { "^DJI", "DOW" } });
        db.stock_table[3].kind = 3;
        db.second_slot.index = 3;
        db.second_slot.name = "DOW";
        db.second_slot.market = 2;
        db.cur_slot.name = "ALPHA CORPORATION OF AMERICA";
        t.app.settings.menucolor.mnunasdaq_color = kMarket;
        t.app.settings.menucolor.mnu_nasdaq_sc_color = kKind;
        t.app.settings.menucolor.mnuchar_color = kListText;
        d.marginkoumoku1 = "さや";
        d.marginanalysis1 = "12.3449";
        d.marginkoumoku2 = "";
        d.marginanalysis2 = "";
        d.marginkoumoku3 = "失敗";
        d.marginanalysis3 = "1/0";
        d.marginkoumoku4 = "四";
        d.marginanalysis4 = "0-2.5";
    }
    void spread(double ratio) { chart::printspreaddata(t.app.chartcontext(), job(ratio), 4, 0); }
};

TEST(PrintedSpreadTable, PrintsBothStocksAndTheirSpread)
{
    SpreadPrint p;
    p.spread(0.5);
    const double W = kLong, F = kFont;
    const chart::PrintPage page = chart::printpage(p.printer, cy(0.5), cy(0.05));
    const double top = page.gap + page.chart2_height;
    const double w = std::nearbyint(p.measure(F + 4, false));

    const std::vector<DrawCall> texts = p.texts();
    ASSERT_EQ(texts.size(), 4u + 8 + 9 * 8);
    struct Head {
        const char* text;
        double x;
        double size;
        Color color;
    };
    const Head head[] = {
        { "ＮＡ市場", -84 * F, F, kMarket },
        { "【さや株価データ】", 21 * F, F + 4, kText },
        { "ALPHA CORPOR", W / 2 - 168 * (F + 4), F + 4, kKind },
        { "　　DOW", W / 2, F + 4, kKind },
    };
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(texts[n].text, head[n].text);
        EXPECT_NEAR(texts[n].x1, head[n].x, 0.01) << head[n].text;
        EXPECT_DOUBLE_EQ(texts[n].y1, top) << head[n].text;
        EXPECT_EQ(texts[n].font_size, head[n].size) << head[n].text;
        EXPECT_EQ(texts[n].color, head[n].color) << head[n].text;
    }
    const double u = W / 10.2;
    const Head captions[] = {
        { "年月日", 1.5 * w, 0, kFixed },
        { "ALPHA CORPOR", u + 3 * w, 0, kFixed },
        { "DOW", 3 * u + 7.5 * w, 0, kFixed },
        { "さや", 5 * u + 2 * w, 0, kFixed },
        { "さや", 6 * u + 2 * w, 0, kFixed },
        { "", 7 * u + 3 * w, 0, kFixed },
        { "失敗", 8 * u + 2 * w, 0, kFixed },
        { "四", 9 * u + 2.5 * w, 0, kFixed },
    };
    for (std::size_t n = 0; n < 8; ++n) {
        EXPECT_EQ(texts[4 + n].text, captions[n].text) << n;
        EXPECT_NEAR(texts[4 + n].x1, captions[n].x, 0.01) << n;
        EXPECT_EQ(texts[4 + n].color, kFixed) << n;
    }

    std::vector<double> verticals;
    for (const DrawCall& c : p.printer.calls_of(Op::Line))
        if (c.x1 == c.x2)
            verticals.push_back(c.x1);
    ASSERT_EQ(verticals.size(), 9u);
    const double at[] = { 0, 1, 3, 5, 6, 7, 8, 9, 10 };
    for (std::size_t n = 0; n < 9; ++n)
        EXPECT_NEAR(verticals[n], at[n] * u, 0.01) << n;

    // Rows 6 to 9 hold days 1 to 4; each cell ends on k × W / 10.1 + 5 w.
    auto row = [&](int r) {
        std::vector<std::string> cells;
        for (std::size_t n = 0; n < 8; ++n)
            cells.push_back(texts[12 + 8 * static_cast<std::size_t>(r - 1) + n].text);
        return cells;
    };
    using Cells = std::vector<std::string>;
    EXPECT_EQ(row(5), Cells(8, "")) << "no day before day 1";
    EXPECT_EQ(row(6), (Cells { "2024/01/01", "10.00", "12.50", "-2.50", "12.35", "", "", "-2.50" }));
    EXPECT_EQ(row(7), (Cells { "2024/01/02", "12.35", "5.00", "7.35", "12.35", "", "", "-2.50" }))
        << "12.3449 is 12.345, then 12.35";
    EXPECT_EQ(row(8), (Cells { "2024/01/03", "", "7.00", "", "12.35", "", "", "-2.50" }));
    EXPECT_EQ(row(9), (Cells { "2024/01/04", "20.00", "", "", "12.35", "", "", "-2.50" }))
        << "the second stock has no data on the last day";
    const int anchors[] = { 2, 4, 5, 6, 7, 8, 9 };
    for (std::size_t n = 0; n < 7; ++n) {
        const DrawCall& c = texts[12 + 8 * 6 + 1 + n];
        EXPECT_NEAR(c.x1 + chars(c.text) * w / 2, anchors[n] * W / 10.1 + 5 * w, 0.01) << c.text;
    }
    EXPECT_EQ(p.printer.state().font_size, F);
    EXPECT_EQ(p.printer.state().fore_color, kEntry);
}

// Without a second stock (second_stock −999, or an index the master lacks) the frame, the title and the
// headings print over blank rows, and no message box comes up inside the print.
TEST(PrintedSpreadTable, NoSecondStockPrintsAnEmptyTableWithoutAMessage)
{
    for (int index : { store::kNoValue, 0, 9 }) {
        SpreadPrint p;
        p.db.second_slot.index = index;
        p.spread(0);
        const std::vector<DrawCall> texts = p.texts();
        ASSERT_EQ(texts.size(), 4u + 8 + 27 * 8) << index;
        EXPECT_EQ(texts[1].text, "【さや株価データ】") << index;
        EXPECT_EQ(texts[4].text, "年月日") << index;
        for (std::size_t n = 12; n < texts.size(); ++n)
            EXPECT_EQ(texts[n].text, "") << index << " text " << n;
        EXPECT_EQ(texts[2].color, kListText) << index << ": a second stock not in the master has no kind colour";
        EXPECT_EQ(p.printer.calls_of(Op::Line).size(), 29u + 9) << index;
        EXPECT_TRUE(p.t.prompter.texts().empty()) << index;
    }
}

// The print command's dispatch reaches the four tables: the price table by Chart2DataDefault and the spread
// table, each at its table position (or its pane's while the table was never scrolled).
TEST(PrintedTables, TheDispatchPrintsEachTableAtItsPosition)
{
    struct Case {
        int kind;
        int data_default;
        const char* title;
        const char* change; // nullptr: the spread table has none
        int month; // the dates of the series: day n of this month
        int newest; // the position printed
    };
    const Case cases[] = {
        { chart::kind_pricedata, 1, "【株価データ（日足）】", "前日比", 1, 9 },
        { chart::kind_pricedata, 2, "【株価データ（週足）】", "前週比", 2, 11 },
        { chart::kind_pricedata, 3, "【株価データ（月足）】", "前月比", 3, 9 },
        { chart::kind_spreaddata, 1, "【さや株価データ】", nullptr, 1, 9 },
    };
    for (const Case& k : cases) {
        Print p;
        auto dated = [](int month) {
            std::vector<store::Bar> bars = bar_closes("10 11 12 13 14 15 16 17 18 19 20");
            for (std::size_t n = 1; n < bars.size(); ++n)
                bars[n].date = platform::makedate(2024, month, static_cast<int>(n));
            return bars;
        };
        put_bars(p.db.chart.daily_bars, p.db.chart.daily_count, dated(1));
        put_bars(p.db.chart.weekly_bars, p.db.chart.weekly_count, dated(2));
        put_bars(p.db.chart.monthly_bars, p.db.chart.monthly_count, dated(3));
        int second_count = 0;
        put_bars(p.db.second.daily_bars, second_count, dated(1));
        p.t.master({ { "AAA", "ALPHA" }, { "^DJI", "DOW" } });
        p.db.second_slot.index = 3;
        p.db.daily_pos = 11;
        p.db.daily_table_pos = 9;
        p.db.weekly_pos = 11; // tables never scrolled print at their pane's position
        p.db.monthly_pos = 9;
        p.t.app.view.chart_kind = k.kind;
        p.t.app.registry_values.Chart2DataDefault = k.data_default;
        ASSERT_TRUE(chart::printchart2(p.t.app.chartcontext(), p.job(0.5), chart::chart2printers())) << k.title;
        EXPECT_TRUE(p.text(k.title)) << k.title;
        if (k.change) {
            EXPECT_TRUE(p.text(k.change)) << k.title;
        }
        // Nine rows of bars end at the position: the top row's date comes first in the last nine rows' texts.
        const std::vector<DrawCall> texts = p.texts();
        const std::size_t cells = k.kind == chart::kind_spreaddata ? 8 : 10;
        ASSERT_GE(texts.size(), 9 * cells) << k.title;
        EXPECT_EQ(
            texts[texts.size() - 9 * cells].text, platform::formatdate(platform::makedate(2024, k.month, k.newest - 8)))
            << k.title;
    }
}

} // namespace

} // namespace print_tables_test
