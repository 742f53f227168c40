// The intraday chart on the recording canvas: three kept days on the house grid (slot j at 9:30 + 5 (j − 1)
// minutes), one day and every day side by side on screen, one day on paper; the scales with their fallback to the
// daily bar, the marks taken from the slots' own times, the label bounds that differ on screen and on paper, and the
// empty chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_title.h"
#include "chart/kinds.h"
#include "chart/kinds/intraday_chart.h"
#include "chart/printed_page.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "store/intraday_files.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace intraday_chart_test {

namespace {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using Op = DrawCall::Op;
namespace printed = testing_support::printed;

constexpr Color kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008, kText = 0x00000b, kVolume = 0x00000c,
                kSubText = 0x00000d, kSubGrid = 0x00000e;

using testing_support::cy;

// A slot's prices and volume; a negative volume is a slot without data (prices 0).
struct Slot {
    double open = 100, high = 101, low = 99, close = 100.5, volume = 1000;
};
constexpr Slot kEmpty { 0, 0, 0, 0, -1 };

// Kept day d (1 … 3) is 2024/05/14 + d: 05/15, 05/16 and 05/17.
double keptdate(int day) { return platform::makedate(2024, 5, 14 + day); }

using Rows = std::function<Slot(int day, int slot)>;

// `days` kept days of slots on the house grid, 1-based as intraday_bars; a day of date 0 has no time grid (its file
// was missing).
std::vector<store::Bar> kept(int days, const Rows& rows, const std::function<double(int)>& date = keptdate)
{
    std::vector<store::Bar> out(1);
    for (int d = 1; d <= days; ++d)
        for (int k = 1; k <= store::kIntradaySlots; ++k) {
            const Slot s = rows(d, k);
            store::Bar b;
            b.date = date(d) == 0 ? 0 : store::intradayslottime(date(d), k);
            b.open = cy(s.open);
            b.high = cy(s.high);
            b.low = cy(s.low);
            b.close = cy(s.close);
            b.volume = s.volume < 0 ? Currency(-1) : cy(s.volume);
            out.push_back(b);
        }
    return out;
}

Slot plain(int, int) { return Slot {}; }

// IBM with three kept days showing day 2, daily bars from 2024/05/01 to 05/17 (high 120, low 110); chart 2 is
// `width` × 1000 twips with a pane unit of 8.
struct IntradayApp {
    testing_support::TestApp t;

    explicit IntradayApp(const Rows& rows = plain, double width = 8000)
    {
        store::Database& db = t.app.db;
        db.cur_slot.code = "IBM     ";
        db.cur_slot.name = "IBM CORP";
        db.intraday_bars = kept(3, rows);
        db.intraday_pos = 2;
        std::vector<store::Bar> daily(1);
        for (int i = 1; i <= 17; ++i) {
            store::Bar b;
            b.date = platform::makedate(2024, 5, i);
            b.open = b.close = Currency(115);
            b.high = Currency(120);
            b.low = Currency(110);
            b.volume = Currency(5000);
            daily.push_back(b);
        }
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, daily);
        t.app.view.pane_unit = 8;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
        colors.chartchar_color = kText;
        colors.chartsubchar_color = kSubText;
        colors.chartsubline_color = kSubGrid;
        t.app.settings.chartdisplay.dekidakachart_color = kVolume;
        t.surface.recorded(2).resize(width, 1000);
    }
    chart::Context context() { return t.app.chartcontext(); }
    store::Database& db() { return t.app.db; }
    void draw() { chart::drawchart2(context(), t.surface, chart::Chart2::drawintraday, db().intraday_pos); }
    const testing_support::RecordingCanvas& canvas() const { return t.surface.pictures[1]; }
    std::string label(int n) { return t.surface.labels[n]; }
};

// The x of the lines drawn in a style and colour that run from top to bottom, and of those that run across.
std::vector<double> verticals(const std::vector<DrawCall>& lines)
{
    std::vector<double> out;
    for (const DrawCall& c : lines)
        if (c.x1 == c.x2)
            out.push_back(c.x1);
    return out;
}
std::vector<double> acrosses(const std::vector<DrawCall>& lines)
{
    std::vector<double> out;
    for (const DrawCall& c : lines)
        if (c.y1 == c.y2)
            out.push_back(c.y1);
    return out;
}

int count(const std::vector<DrawCall>& calls, Op op, Color colour)
{
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const DrawCall& c) { return c.op == op && c.color == colour; }));
}

bool hastext(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The hour marks of one kept day on a chart whose slots are `pitch` wide: slots 7, 19, …, 79 (10:00 to 16:00).
std::vector<double> hourmarks(double pitch)
{
    std::vector<double> out;
    for (int slot = 7; slot <= 79; slot += 12)
        out.push_back((slot - 1) * pitch);
    return out;
}

// The scale labels of a day from 99 to 101 with volumes up to 1000 at x = strip (−4u): 101 on the top, 99 centred
// on the border of the volume area `volume` high, 1000 just under it, " 出来高" above the base; then the two axes
// of a chart `width` wide.
void expectscaleandaxes(const std::function<std::string(double, double)>& text, const std::vector<DrawCall>& axes,
    double u, double volume, double top, double width)
{
    EXPECT_EQ(text(-4 * u, top), "     101");
    EXPECT_EQ(text(-4 * u, volume + u / 2), "      99");
    EXPECT_EQ(text(-4 * u, volume - u / 2), "    1000");
    EXPECT_EQ(text(-4 * u, u / 2), " 出来高");
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].x2, width);
    EXPECT_EQ(axes[1].y1, top);
}

} // namespace

// Day 2 of three, 80 rising slots from 99 to 101 with volume 1000, on a pane 8000 × 1000 (a slot 100 wide, u = 8):
// the captions, the hour marks at the left edges of slots 7 … 79 with "09:30" at x = 0, one candle and one volume
// bar per slot, the scale and volume labels and the axes.
TEST(IntradayChart, OneDayOnTheHouseGrid)
{
    IntradayApp a;
    a.draw();
    EXPECT_EQ(a.t.app.view.chart_kind, chart::kind_intraday);
    EXPECT_EQ(a.t.surface.caption, "チャート銘柄：IBM CORP(IBM)");
    EXPECT_EQ(a.label(7), "【日中足チャート】");
    EXPECT_EQ(a.label(10), "       2024/05/16");
    EXPECT_EQ(a.label(8), "");
    EXPECT_EQ(a.t.surface.label_alignments[8], 2);
    EXPECT_FALSE(a.t.surface.grid_visible);
    EXPECT_TRUE(a.t.surface.picture_visible[2]);

    const auto& canvas = a.canvas();
    EXPECT_EQ(verticals(canvas.lines_of(DrawStyle::Dot, kGrid)), hourmarks(100));
    const char* hours[] = { "10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00" };
    EXPECT_EQ(canvas.textat(0, 0)->text, "09:30");
    for (int n = 0; n < 7; ++n) {
        const DrawCall* t = canvas.textat(hourmarks(100)[static_cast<std::size_t>(n)], 0);
        ASSERT_NE(t, nullptr) << hours[n];
        EXPECT_EQ(t->text, hours[n]);
    }

    // priceH 700 over volH 300: 99 on the border, 101 on the top; 1000 on the volume area's top.
    const auto calls = canvas.calls();
    EXPECT_EQ(count(calls, Op::Box, kUp), 80);
    EXPECT_EQ(count(calls, Op::FilledBox, kVolume), 80);
    const DrawCall body = canvas.calls_of(Op::Box).front();
    EXPECT_DOUBLE_EQ(body.x1, 0);
    EXPECT_DOUBLE_EQ(body.x2, 100);
    EXPECT_NEAR(body.y1, 300 + 350, 0.01);
    EXPECT_NEAR(body.y2, 300 + 525, 0.01);
    const DrawCall bar = canvas.calls_of(Op::FilledBox).front();
    EXPECT_DOUBLE_EQ(bar.x1, 25);
    EXPECT_DOUBLE_EQ(bar.x2, 75);
    EXPECT_NEAR(bar.y2, 300, 0.01);
    expectscaleandaxes(
        [&canvas](double x, double y) {
            const DrawCall* t = canvas.textat(x, y);
            return t ? t->text : "(none)";
        },
        canvas.lines_of(DrawStyle::Solid, kGrid), 8, 300, 1000, 8000);
}

// The price scale from the slots, or from the daily bar of the day's date when no slot has a high; what cannot be
// scaled is an empty chart. The volume scale from the drawn slots.
TEST(IntradayChart, ScalesAsATable)
{
    struct Case {
        std::string name;
        Rows rows;
        std::function<void(store::Database&)> daily; // changes to the daily bars
        bool dated = true;
        bool priced;
        double min, max, volume;
    };
    auto each = [](Slot s) { return [s](int, int) { return s; }; };
    auto same = [](store::Database&) {};
    const std::vector<Case> cases {
        { "slots: lows of 0 and empty slots stay out of the bottom",
            [](int, int k) {
                return k == 1 ? kEmpty : k == 2 ? Slot { 50, 60, 0, 55, 10 } : Slot { 50, 55, 45, 52, double(k) };
            },
            same, true, true, 45, 60, 80 },
        { "a damaged slot (data, high 0) stays out of every scale",
            [](int, int k) {
                return k == 5 ? Slot { 0, 0, 30, 0, 99999 } : Slot { 50, 55, 45, 52, 100 };
            },
            same, true, true, 45, 55, 100 },
        { "a flat day is widened by a tenth", each({ 50, 50, 50, 50, 100 }), same, true, true, 45, 55, 100 },
        { "a flat day of 0.0003 takes the flat-range rule", each({ 0.0003, 0.0003, 0.0003, 0.0003, 100 }), same, true,
            true, 0.0003, 100.0003, 100 },
        { "an empty day takes its daily bar", each(kEmpty), same, true, true, 110, 120, 0 },
        { "a flat daily bar is widened", each(kEmpty),
            [](store::Database& db) { db.chart.daily_bars[16].high = db.chart.daily_bars[16].low = Currency(20); },
            true, true, 18, 22, 0 },
        { "a daily bar without a high walks back", each(kEmpty),
            [](store::Database& db) {
                db.chart.daily_bars[16].high = Currency(0);
                db.chart.daily_bars[15].high = Currency(130);
            },
            true, true, 110, 130, 0 },
        { "the daily bar is found by its date when the daily bars run on past the kept days", each(kEmpty),
            [](store::Database& db) {
                std::vector<store::Bar> bars(db.chart.daily_bars);
                for (int i = 18; i <= 20; ++i) {
                    store::Bar b = bars.back();
                    b.date = platform::makedate(2024, 5, i);
                    b.high = Currency(300);
                    bars.push_back(b);
                }
                testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
            },
            true, true, 110, 120, 0 },
        { "an empty day whose date has no daily bar is empty", each(kEmpty),
            [](store::Database& db) { db.chart.daily_bars[16].date += 0.5; }, true, false, 0, 0, 0 },
        { "no daily bar back to the first has a high", each(kEmpty),
            [](store::Database& db) {
                for (std::size_t i = 1; i <= 16; ++i)
                    db.chart.daily_bars[i].high = Currency(0);
            },
            true, false, 0, 0, 0 },
        { "an empty day without a date is empty", each(kEmpty), same, false, false, 0, 0, 0 },
    };
    for (const Case& k : cases) {
        IntradayApp a;
        store::Database& db = a.db();
        db.intraday_bars = kept(3, k.rows, [&](int d) { return k.dated ? keptdate(d) : 0; });
        k.daily(db);
        const chart::IntradayScale s = chart::intradayscale(db, chart::intradaydayslots(db, 2));
        EXPECT_EQ(s.priced, k.priced) << k.name;
        if (k.priced) {
            EXPECT_EQ(s.price.min, cy(k.min)) << k.name;
            EXPECT_EQ(s.price.max, cy(k.max)) << k.name;
        }
        EXPECT_EQ(s.volume_max, cy(k.volume)) << k.name;
    }
}

// A day that cannot be scaled draws an empty chart on screen and on paper: no price grid, no price label (none of
// 0 and 99999999), no candle; the hour marks, the date and the axes stay.
TEST(IntradayChart, EmptyDayWithoutDailyBarDrawsAnEmptyChart)
{
    auto emptyday = [](store::Database& db) {
        db.intraday_bars = kept(3, [](int d, int) { return d == 2 ? kEmpty : Slot {}; });
        db.chart.daily_bars[16].date += 0.5;
    };
    IntradayApp a;
    emptyday(a.db());
    a.draw();
    EXPECT_TRUE(acrosses(a.canvas().lines_of(DrawStyle::Dot, kGrid)).empty());
    EXPECT_EQ(verticals(a.canvas().lines_of(DrawStyle::Dot, kGrid)), hourmarks(100));
    EXPECT_TRUE(a.canvas().calls_of(Op::Box).empty());
    EXPECT_TRUE(a.canvas().calls_of(Op::FilledBox).empty());
    for (const std::string& text : a.canvas().texts())
        EXPECT_TRUE(text.size() == 5 && text[2] == ':') << text << ": only the hour labels";
    EXPECT_EQ(a.label(10), "       2024/05/16");
    EXPECT_EQ(a.canvas().lines_of(DrawStyle::Solid, kGrid).size(), 2u);

    printed::PrintedPage p(testing_support::bar_closes("100"), { { "IBM", "IBM CORP" } }, 2, "IBM");
    p.db().intraday_bars = a.db().intraday_bars;
    p.db().intraday_pos = 2;
    testing_support::put_bars(p.db().chart.daily_bars, p.db().chart.daily_count, a.db().chart.daily_bars);
    ASSERT_TRUE(p.print(chart::kind_intraday));
    EXPECT_EQ(p.outside(), "");
    for (const std::string& text : p.printer.texts())
        EXPECT_TRUE(text == "【日中足チャート】" || text == "2024/05/16" || (text.size() == 5 && text[2] == ':'))
            << text;
    EXPECT_TRUE(p.printer.calls_of(Op::Box).empty());
    EXPECT_EQ(p.printer.calls_of(Op::Line).size(), 2u + 7u) << "the axes and the hour lines";
}

// The marks come from each slot's own date and time: one day's hours; over every kept day the first slot of each
// day and noon, with labels by the number of days; a slot without a date carries none.
TEST(IntradayGeometry, MarksAsATable)
{
    auto summary = [](const chart::IntradayGeometry& g) {
        std::string out;
        for (const chart::IntradayMark& m : g.marks())
            out += std::to_string(m.slot) + (m.line() ? "|" : ":") + m.label + " ";
        return out;
    };
    struct Case {
        std::string name;
        int days; // 0: one day (day 1)
        std::function<double(int)> date;
        std::string marks;
    };
    auto missing2 = [](int d) { return d == 2 ? 0.0 : keptdate(d); };
    const std::vector<Case> cases {
        { "one day", 0, keptdate, "1:09:30 7|10:00 19|11:00 31|12:00 43|13:00 55|14:00 67|15:00 79|16:00 " },
        { "three days", 3, keptdate, "1:05/15 09:30 31|12:00 81|05/16 09:30 111|12:00 161|05/17 09:30 191|12:00 " },
        { "four days: noon without a label", 4, keptdate,
            "1:05/15 09:30 31| 81|05/16 09:30 111| 161|05/17 09:30 191| 241|05/18 09:30 271| " },
        { "a day without a date in the middle", 3, missing2, "1:05/15 09:30 31|12:00 161|05/17 09:30 191|12:00 " },
        { "one day without a date", 0, [](int) { return 0.0; }, "" },
    };
    for (const Case& k : cases) {
        const auto bars = kept(std::max(k.days, 1), plain, k.date);
        const chart::IntradayGeometry g = k.days == 0 ? chart::IntradayGeometry::oneday(bars, 8000)
                                                      : chart::IntradayGeometry::alldays(bars, 8000, k.days);
        EXPECT_EQ(summary(g), k.marks) << k.name;
        EXPECT_EQ(g.count(), std::max(k.days, 1) * 80) << k.name;
    }
    // Eight days and more show the month and day alone. 640 slots over 1000 twips: a pitch of 1.5625, its half and
    // quarters held to four decimals, halves to even.
    const auto eight = chart::IntradayGeometry::alldays(kept(8, plain), 1000, 8);
    ASSERT_GE(eight.marks().size(), 3u);
    EXPECT_EQ(eight.marks()[0].label, "05/15 ");
    EXPECT_EQ(eight.marks()[2].label, "05/16 ");
    EXPECT_EQ(eight.pitch(), cy(1.5625));
    EXPECT_EQ(eight.centre(2), cy(2.3437));
    EXPECT_EQ(eight.volumeleft(2), cy(1.9531));
    EXPECT_EQ(eight.volumeright(2), cy(2.7344));
}

// Shift+Ctrl with the left button on the title shows every kept day on one scale (day 3 trades at 200): separators
// at 80p and 160p, noon lines at 30p, 110p and 190p, the first and the last date; the release shows day 2 again,
// and intraday_pos never changes.
TEST(IntradayChart, AllDaysWhileTheTitleIsHeld)
{
    IntradayApp a([](int d, int) { return d == 3 ? Slot { 200, 201, 199, 200.5, 500 } : Slot {}; }, 24000);
    a.t.app.view.chart_kind = chart::kind_intraday;
    chart::Label7_MouseDown(a.context(), a.t.surface, 1, 3);
    EXPECT_EQ(a.db().intraday_pos, 2);
    EXPECT_EQ(a.t.app.view.chart_kind, chart::kind_intraday);
    const auto& canvas = a.canvas();
    EXPECT_EQ(
        verticals(canvas.lines_of(DrawStyle::Dot, kGrid)), (std::vector<double> { 3000, 8000, 11000, 16000, 19000 }));
    EXPECT_EQ(canvas.textat(0, 0)->text, "05/15 09:30");
    EXPECT_EQ(canvas.textat(8000, 0)->text, "05/16 09:30");
    EXPECT_EQ(canvas.textat(16000, 0)->text, "05/17 09:30");
    EXPECT_EQ(canvas.textat(19000, 0)->text, "12:00");
    EXPECT_EQ(a.label(10), "24/05/15-24/05/17");
    EXPECT_EQ(canvas.textat(-32, 1000)->text, "     201");
    EXPECT_EQ(canvas.textat(-32, 304)->text, "      99");
    EXPECT_EQ(count(canvas.calls(), Op::Box, kUp), 240);

    a.t.surface.recorded(2).clear();
    chart::Label7_MouseUp(a.context(), a.t.surface);
    EXPECT_EQ(a.db().intraday_pos, 2);
    EXPECT_EQ(a.label(10), "       2024/05/16");
    EXPECT_EQ(a.canvas().textat(-32, 1000)->text, "     101");
}

// The label bounds kept as they differ: on screen a price label clears the volume area by 1.5u and a volume label
// the volume area's top by 1.5u; on paper a price label clears the page's base line by 1.5u and a volume label the
// volume pane's top by u. Prices 11.995 … 12.5 put the grid line 12.0 just above the border: its label is left out on
// screen (u = 8, volH 300) and printed on paper (u = 210). A volume of 1045 leaves the 1000 line out on screen; on
// paper a volume of 1300 prints it, where the screen's bound (vol_h − 1.5u) would drop it.
TEST(IntradayChart, LabelBoundsDifferOnScreenAndOnPaper)
{
    auto rows = [](double volume) {
        return [volume](int, int k) {
            return k == 1 ? Slot { 12, 12.1, 11.995, 12.05, volume } : Slot { 12.1, 12.5, 12, 12.4, 10 };
        };
    };
    IntradayApp a(rows(1045));
    a.draw();
    const auto screen = a.canvas().texts();
    EXPECT_EQ(acrosses(a.canvas().lines_of(DrawStyle::Dot, kGrid)).size(), 3u) << "12.0, 12.2 and 12.4";
    EXPECT_FALSE(hastext(screen, "      12"));
    EXPECT_TRUE(hastext(screen, "    12.2"));
    EXPECT_TRUE(hastext(screen, "    12.4"));
    EXPECT_TRUE(hastext(screen, "     500"));
    EXPECT_FALSE(hastext(screen, "    1000"));
    EXPECT_EQ(acrosses(a.canvas().lines_of(DrawStyle::Dot, kSubGrid)).size(), 1u) << "500 alone";

    IntradayApp b(rows(1300));
    printed::PrintedPage p(testing_support::bar_closes("100"), { { "IBM", "IBM CORP" } }, 2, "IBM");
    p.db().intraday_bars = b.db().intraday_bars;
    p.db().intraday_pos = 2;
    p.t.app.settings.chartcommoncolor.chartsubline_color = kSubGrid;
    ASSERT_TRUE(p.print(chart::kind_intraday));
    const auto paper = p.printer.texts();
    EXPECT_TRUE(hastext(paper, "      12"));
    EXPECT_TRUE(hastext(paper, "    1000"));
    EXPECT_TRUE(hastext(paper, "     500"));
    // vol_h 1652, u 210: the 1000 line at 1270.8 has its label's top at 1375.8, above the screen's bound of 1337.
    const auto volume_lines = acrosses(p.lines(DrawStyle::Dot, kSubGrid));
    ASSERT_EQ(volume_lines.size(), 2u);
    EXPECT_NEAR(volume_lines[1], 1000.0 * 1652 / 1300, 0.01);
    EXPECT_GT(volume_lines[1] + printed::kL / 2, 1652 - 1.5 * printed::kL);
}

// Day 2 on a letter sheet on its side below chart 1 (Chart1Hiritu 0.5): the region 5508 high with prices 3856 over
// volumes 1652, a slot 198 wide, u = 210; the title and the date on the caption line, the hour lines with their
// labels (16:00, within 3u of the right edge, keeps its line alone), candles, volume bars, labels and frame. The print
// changes nothing the screen reads.
TEST(PrintedIntradayChart, PageInPrintUnits)
{
    IntradayApp a;
    printed::PrintedPage p(testing_support::bar_closes("100"), { { "IBM", "IBM CORP" } }, 2, "IBM");
    p.db().intraday_bars = a.db().intraday_bars;
    p.db().intraday_pos = 2;
    p.display().dekidakachart_color = kVolume;
    auto& colors = p.t.app.settings.chartcommoncolor;
    colors.chartup_color = kUp;
    colors.chartline_color = kGrid;
    colors.chartchar_color = kText;
    colors.chartsubchar_color = kSubText;
    const double font = p.printer.state().font_size;
    ASSERT_TRUE(p.print(chart::kind_intraday));
    EXPECT_EQ(p.outside(), "");
    EXPECT_EQ(p.db().intraday_pos, 2);
    EXPECT_EQ(p.printer.state().font_size, font);

    EXPECT_EQ(p.text(210, 6120), "【日中足チャート】");
    EXPECT_EQ(p.text(15840 - 11 * 210, 6120), "2024/05/16");
    EXPECT_EQ(verticals(p.lines(DrawStyle::Dot, kGrid)), hourmarks(198));
    EXPECT_EQ(p.text(0, 0), "09:30");
    EXPECT_EQ(p.text(198 * 6, 0), "10:00");
    EXPECT_EQ(p.text(198 * 66, 0), "15:00");
    EXPECT_EQ(p.text(198 * 78, 0), "(none)");

    const auto calls = p.printer.calls();
    EXPECT_EQ(count(calls, Op::Box, kUp), 80);
    EXPECT_EQ(count(calls, Op::FilledBox, kVolume), 80);
    const DrawCall bar = p.printer.calls_of(Op::FilledBox).front();
    EXPECT_NEAR(bar.x1, 49.5, 1e-9);
    EXPECT_NEAR(bar.x2, 148.5, 1e-9);
    EXPECT_NEAR(bar.y1, 1652, 0.01);
    EXPECT_EQ(bar.y2, 0);
    expectscaleandaxes([&p](double x, double y) { return p.text(x, y); }, p.solid(kGrid), printed::kL, 1652,
        printed::kPane, printed::kW);
}

// On paper: without colours every line and text is black; a day without volume gives the region to prices (the low
// label at u/2, no volume label or caption); damaged slots (data, all zeros) print neither candle nor volume bar.
TEST(PrintedIntradayChart, ColoursVolumeAndDamagedSlotsAsATable)
{
    struct Case {
        std::string name;
        bool print_color;
        Rows rows;
        int candles;
        int bars;
        bool volume_caption;
        double low_label_y;
    };
    const std::vector<Case> cases {
        { "monochrome", false, plain, 80, 80, true, 1652 + 105 },
        { "no volume", true,
            [](int, int) {
                return Slot { 100, 101, 99, 100.5, 0 };
            },
            80, 0, false, 105 },
        { "damaged slots", true,
            [](int, int k) {
                return k % 2 ? Slot { 0, 0, 0, 0, 0 } : Slot {};
            },
            40, 40, true, 1652 + 105 },
    };
    for (const Case& k : cases) {
        printed::PrintedPage p(testing_support::bar_closes("100"), { { "IBM", "IBM CORP" } }, 2, "IBM");
        p.db().intraday_bars = kept(3, k.rows);
        p.db().intraday_pos = 2;
        p.job.print_color = k.print_color;
        auto& colors = p.t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        p.display().dekidakachart_color = kVolume;
        ASSERT_TRUE(p.print(chart::kind_intraday)) << k.name;
        const Color up = k.print_color ? kUp : 0;
        const Color volume = k.print_color ? kVolume : 0;
        EXPECT_EQ(count(p.printer.calls(), Op::Box, up), k.candles) << k.name;
        EXPECT_EQ(count(p.printer.calls(), Op::FilledBox, volume), k.bars) << k.name;
        EXPECT_EQ(p.text(-840, k.low_label_y), "      99") << k.name;
        EXPECT_EQ(p.text(-840, 105) == " 出来高", k.volume_caption) << k.name;
        if (!k.print_color) {
            for (const DrawCall& c : p.printer.calls())
                EXPECT_EQ(c.color, 0) << k.name << " " << static_cast<int>(c.op) << " " << c.text;
        }
    }
}

// A page tall enough that the region, the price pane and the volume pane exceed 16 bits: they are 32-bit, and the
// labels stand where the region's heights put them (lower 36000: prices 25200 over volumes 10800).
TEST(PrintedIntradayChart, TallPageKeepsItsHeights)
{
    IntradayApp a;
    printed::PrintedPage p(testing_support::bar_closes("100"), { { "IBM", "IBM CORP" } }, 2, "IBM");
    p.db().intraday_bars = a.db().intraday_bars;
    p.db().intraday_pos = 2;
    p.printer.resize(printed::kW, 80000);
    p.job.page = chart::printpage(p.printer, Currency::from_double(0.5), Currency::from_double(0.05));
    ASSERT_EQ(p.job.page.chart2_height, 36000);
    ASSERT_TRUE(p.print(chart::kind_intraday));
    EXPECT_EQ(p.text(-840, 36000), "     101");
    EXPECT_EQ(p.text(-840, 10800 + 105), "      99");
    EXPECT_EQ(p.text(-840, 10800 - 105), "    1000");
    EXPECT_EQ(p.text(210, 36000 + 4000), "【日中足チャート】");
}

} // namespace intraday_chart_test
