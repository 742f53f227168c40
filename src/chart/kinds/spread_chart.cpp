// The spread chart of chart 2: its series, its range, its screen pane and its printed twin, and the captions of the
// charts that compare the two stocks.
#include "chart/kinds/spread_chart.h"

#include <algorithm>
#include <string>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/price_overlay.h"
#include "chart/kinds/print_overlay.h"
#include "chart/kinds/second_daily.h"
#include "chart/surface.h"
#include "indicators/series.h"
#include "platform/text.h"

namespace chart {

using platform::Currency;

namespace {

// Used as the pane title on screen, in the empty second pane and on paper alike.
constexpr std::string_view kSpreadTitle = "【さやチャート】";
// The stock names in the captions are cut to this many characters.
constexpr std::size_t kNameChars = 12;
// Label8 and Label11 are left-aligned.
constexpr int kLeftAligned = 0;
// A range still flat after the widening gets a ceiling this far above its floor.
const Currency kFlatSpan = Currency(100);

// The printed names stand this many raised text units left of the page's middle and from it.
constexpr double kNameFromMiddle = 8;

} // namespace

// Slots outside 1…shown count as without data, so hasdata(shown + 1) is false and a line that
// needs the next slot stops at the right edge.
bool SpreadSeries::hasdata(int j) const { return j >= 1 && j <= shown && !nodata[static_cast<std::size_t>(j)]; }

// Inside the range this returns the stored point, which is itself kSpreadNoData on a day without
// data, so callers test hasdata rather than the value.
Currency SpreadSeries::at(int j) const
{
    return j >= 1 && j <= shown ? points[static_cast<std::size_t>(j)] : kSpreadNoData;
}

// Builds the series that both drawspread and printspread draw.
SpreadSeries spreadseries(const store::Database& db, int position, int shown)
{
    SpreadSeries s;
    // The count is raised to at least 1, so each vector has at least two elements; element 0 stays
    // unused.
    s.shown = std::max(shown, 1);
    const std::size_t slots = static_cast<std::size_t>(s.shown) + 1;
    store::Bar none;
    none.volume = Currency(-1);
    // Every slot starts as a bar with volume −1, a no-data point and a set flag, so a slot skipped
    // below keeps them.
    s.bars.assign(slots, none);
    s.points.assign(slots, kSpreadNoData);
    s.nodata.assign(slots, true);
    // The newest day present in all three sources: with daily_count 300, 301 chart bars and 250
    // second-stock bars, last is 249, and a position of 260 returns the empty series.
    const int last = std::min({ db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1,
        static_cast<int>(db.second.daily_bars.size()) - 1 });
    if (position < 1 || position > last)
        return s;
    for (int j = 1; j <= s.shown; ++j) {
        // With position 100 and shown 50, slot 1 holds day 51 and slot 50 day 100; with position
        // 30, slots 1 to 20 fall before bar 1 and stay empty.
        const int i = position - s.shown + j;
        if (i < 1)
            continue;
        const std::size_t at = static_cast<std::size_t>(j);
        const store::Bar& chart = db.chart.daily_bars[static_cast<std::size_t>(i)];
        // The second stock's bar is stored before the data test, so a day missing for the chart
        // stock still has a bar to date it.
        s.bars[at] = db.second.daily_bars[static_cast<std::size_t>(i)];
        if (!chart.hasdata() || !s.bars[at].hasdata())
            continue;
        // The chart stock's close less the second stock's: 1500 − 1200 gives 300.
        const Currency v = chart.close - s.bars[at].close;
        s.points[at] = v;
        s.nodata[at] = false;
        ++s.days_with_data;
        // The bounds start at the extreme sentinels, so the first day with data replaces both.
        s.max = std::max(s.max, v);
        s.min = std::min(s.min, v);
    }
    // Only a newest slot with data for both stocks sets the value; otherwise it keeps its no-value
    // default.
    if (s.hasdata(s.shown))
        s.value = s.at(s.shown);
    return s;
}

PaneRange spreadrange(const SpreadSeries& s) { return widenflat({ s.min, s.max }); }

// A flat 200 becomes 180…220 and a flat −50 becomes −55…−45; a flat 0 has a tenth of 0, stays flat
// and gets 0…100.
PaneRange widenflat(PaneRange r)
{
    if (r.max == r.min) {
        const Currency v = r.max;
        const Currency tenth = (v < Currency(0) ? -v : v) / 10;
        r.max = v + tenth;
        r.min = v - tenth;
    }
    if (r.max == r.min)
        r.max = r.min + kFlatSpan;
    return r;
}

void twostockcaptions(const Context& c, ChartSurface& surface, platform::Color first, platform::Color second)
{
    const store::Database& db = c.db;
    surface.setcaption(twostocktitle(c));
    const MarketCaption market = marketcaption(db.second_slot.market, c.settings.menucolor);
    surface.setlabel(6, std::string(market.text));
    surface.setlabelcolor(6, market.color);
    surface.setlabel(8, platform::left_chars(db.cur_slot.name, kNameChars));
    surface.setlabel(11, "　" + platform::left_chars(db.second_slot.name, kNameChars));
    surface.setlabelcolor(8, first);
    surface.setlabelcolor(11, second);
    for (int n : { 8, 11 })
        surface.setlabelalignment(n, kLeftAligned);
    surface.setlabel(12, "");
    surface.setlabel(9, "");
}

void printtwostocknames(const Context& c, const OverlayPrint& f, platform::Color first, platform::Color second)
{
    const store::Database& db = c.db;
    printsecondmarket(c, f);
    platform::Canvas& printer = f.printer();
    const FontSizeGuard keep(printer);
    // The names print at the saved size plus kTitleRaise, and the text unit is measured at that
    // raised size, so kNameFromMiddle is in raised units.
    printer.state().font_size = keep.saved() + kTitleRaise;
    const double raised = printtextunit(printer);
    const double middle = f.width() / 2;
    auto name = [&](double x, platform::Color colour, const std::string& text) {
        printer.state().current_x = x;
        printer.state().current_y = f.height() + f.gap();
        printer.state().fore_color = f.pen(colour);
        printer.print(text);
    };
    name(middle - kNameFromMiddle * raised, first, platform::left_chars(db.cur_slot.name, kNameChars));
    // The second name starts at the page's middle, after two full-width blanks.
    name(middle, second, "　　" + platform::left_chars(db.second_slot.name, kNameChars));
}

void drawspread(const Context& c, ChartSurface& surface, int position, int shown)
{
    // The kind is recorded before the second-stock check, so an empty pane is still kind 920.
    c.view.chart_kind = kind_spread;
    if (!hassecondstock(c.db)) {
        drawemptysecondpane(c, surface, kSpreadTitle);
        return;
    }
    // The frame is given the second stock's data member.
    PaneFrame f(c, surface, position, shown, kSpreadTitle, 0, 0, &store::Database::second);
    const platform::Color line = c.settings.chartdisplay.dayidou1_color;
    // There is one line, so both names take its colour.
    twostockcaptions(c, surface, line, line);
    // The series is built with the frame's count, not the requested one.
    const SpreadSeries s = spreadseries(c.db, position, f.shown());
    // Stored before the no-data test, so a window without a common day stores the series'
    // no-value.
    c.chart_window.spread_value = s.value;
    if (s.days_with_data == 0) {
        f.finish("", "");
        return;
    }
    const PaneRange range = spreadrange(s);
    f.setrange(range);
    f.guides(priceguides(range));
    // A day without data for either stock breaks the line on both of its sides.
    f.walk({}, [&](PaneFrame& frame, int j) {
        // The j < shown test keeps the segment from reaching past the last slot; both ends must
        // have data.
        if (j < frame.shown() && frame.plottable() && s.hasdata(j) && s.hasdata(j + 1))
            frame.canvas().line(PaneFrame::x(frame.centre(j)), frame.y(s.at(j)), PaneFrame::x(frame.centre(j + 1)),
                frame.y(s.at(j + 1)), line);
    });
    f.finish(pricelabel(range.max), pricelabel(range.min));
}

void printspread(const Context& c, const PrintJob& job, int position, int shown)
{
    // The print frame is built before the second-stock check, so both empty cases still finish it.
    OverlayPrint f(c, job, position, shown, kSpreadTitle, indicators::Series::second);
    if (!hassecondstock(c.db)) {
        f.finish(false);
        return;
    }
    const platform::Color line = c.settings.chartdisplay.dayidou1_color;
    printtwostocknames(c, f, line, line);
    // The printed series takes the frame's position and count, not the arguments.
    const SpreadSeries s = spreadseries(c.db, f.position(), f.shown());
    if (s.days_with_data == 0) {
        f.finish(false);
        return;
    }
    f.setexactrange(spreadrange(s));
    const PrintHeights& h = f.heights();
    // The no-data flags break the line, not the value: a spread of exactly −999 is drawn.
    f.walk(
        [&](int j) {
            if (h.plottable() && s.hasdata(j) && s.hasdata(j + 1))
                f.printer().line(f.centre(j), h.y(s.at(j)), f.centre(j + 1), h.y(s.at(j + 1)), f.pen(line));
        },
        {}, [](int) { return false; });
    f.finish();
}

} // namespace chart
