// Chart 1 on paper: page set-up, header, price range, scale and grid; and the print command around both charts.
#include "chart/print_chart.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "chart/context.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/stock_captions.h"
#include "chart/kinds/print_daily_bars.h"
#include "chart/kinds/print_price_band.h"
#include "chart/navigation.h"
#include "indicators/rules.h"
#include "indicators/series_lines.h"
#include "platform/prompter.h"
#include "store/signals.h"
#include "store/text_helpers.h"

namespace chart {

using platform::Canvas;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;

namespace {

// The running low starts here, above any price, so that a bar without a low above 0 never sets it.
const Currency kLowStart = Currency(99999999);
// Printed by printdailyheader as the page's title.
constexpr const char* kDailyTitle = "【日足チャート】";
// Price labels are right-aligned in eight characters.
constexpr int kPriceLabelWidth = 8;

// Rounded to four decimals from a double, as a Currency value holds it.
double fourdecimals(double v) { return Currency::from_double(v).to_double(); }

} // namespace

namespace {

// The normal form's page y of a price: H × p and H × low in Currency, the quotients in double.
double uprighty(const DailyPrint& p, Currency price)
{
    // The price's share of the range times the page height, with low at 0 and high at H. With H
    // 1000, high 200, low 100 and price 150: 1000 × 150 / 100 − 1000 × 100 / 100 = 500.
    const Currency h = p.job.page.chart1_height;
    const double range = (p.scale.high - p.scale.low).to_double();
    return (h * price).to_double() / range - (h * p.scale.low).to_double() / range;
}

} // namespace

// The flipped form mirrors the normal y within the chart height, rounded to four decimals first:
// with H 1000, a normal y of 800 prints at 200.
double DailyPrint::y(Currency price) const
{
    const double r = uprighty(*this, price);
    if (!flip)
        return static_cast<float>(r);
    return static_cast<float>(job.page.chart1_height.to_double() - fourdecimals(r));
}

DailyPrint printdailypage(const DailyChartInput& in, const PrintJob& job, int position, int shown, bool flip)
{
    DailyPrint p(job);
    p.flip = flip;
    const store::Database& db = in.db;
    // The window lies inside the series: it starts at bar 1 at the earliest and ends at the last bar. Only a
    // series without bars leaves slots empty, and those count as bars without data.
    const int last = std::max(0, std::min(db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1));
    // For example, with 50 bars and 80 asked, 50 are shown. Position 10 with 30 shown is raised to
    // 30, so the window starts at bar 1.
    p.shown = last >= 1 ? std::clamp(shown, 1, last) : std::max(shown, 1);
    p.position = std::clamp(position, std::min(p.shown, last), last);
    const auto n = static_cast<std::size_t>(p.shown) + 1;
    // A volume of −1 marks a slot that no bar fills.
    store::Bar none;
    none.volume = Currency(-1);
    // The vectors hold shown + 1 entries, so slots 1 through shown index them directly and entry 0
    // goes unused.
    p.bars.assign(n, none);
    for (auto& line : p.ma)
        line.assign(n, Currency(0));
    p.envelope_upper.assign(n, Currency(0));
    p.envelope_lower.assign(n, Currency(0));
    p.signal_marks.assign(n, PrintSignal {});
    // A placeholder range; printdailyscale replaces it with the range the window spans.
    p.scale = PriceScale { Currency(0), kLowStart };
    // Each slot takes an equal share of the page width: a width of 10000 over 40 bars gives 250.
    p.bar_width = Currency::from_double(job.page.width / p.shown);
    p.body_gap = printcandlegap(p.bar_width, in.settings.chartaction.chartgappercent);
    // The printer's chart 1 scale is set here, before the header, grid or bars draw anything.
    setchart1scale(job.printer, job.page);
    return p;
}

void printdailyheader(const DailyChartInput& in, const DailyPrint& p)
{
    Canvas& printer = p.job.printer;
    const auto& menu = in.settings.menucolor;
    const store::StockSlot& cur = in.db.cur_slot;
    const bool colours = p.job.print_color;
    const double l = printtextunit(printer);
    // The header stands past the chart's height plus the gap between the panes.
    const double top = (p.job.page.chart1_height + Currency(p.job.page.gap)).to_double();

    const MarketCaption market = marketcaption(cur.market, menu);
    printer.state().current_x = -4 * l;
    printer.state().current_y = top;
    printer.state().fore_color = printpencolor(colours, market.color);
    printer.print(std::string(market.text));

    printtitle(printer, l, top, printpencolor(colours, in.settings.chartcommoncolor.chartchar_color), kDailyTitle);

    const Color name_color = kindcolor(in.db, cur.index, menu);
    const double raised = 21 * (printer.state().font_size + kTitleRaise);
    printtitle(printer, p.job.page.width / 2 - 6 * raised, top, printpencolor(colours, name_color),
        cur.name + "（" + store::removeblanks(cur.code) + "）");
}

void printdailyscale(const DailyChartInput& in, DailyPrint& p)
{
    const store::Database& db = in.db;
    const auto& disp = in.settings.chartdisplay;
    const std::array<int, 3> checks { disp.dayidou1_check, disp.dayidou2_check, disp.dayidou3_check };
    const std::array<int, 3> periods { disp.dayidou1_number, disp.dayidou2_number, disp.dayidou3_number };
    Currency high(0), low = kLowStart;
    auto take = [&](Currency v) {
        if (v > high)
            high = v;
        if (v < low && v != store::kNoValueCurrency)
            low = v;
    };
    const indicators::PriceLines lines = indicators::dailypricelines(db,
        { { checks[0] == 1, checks[1] == 1, checks[2] == 1 }, periods, disp.daykairi_check == 1, disp.dayidou1_number,
            disp.daykairi_ritu },
        std::max(1, p.position - p.shown + 1), p.position);
    // Slot j holds bar position − shown + j. With position 100 and shown 40, slot 40 is bar 100
    // and slot 1 is bar 61, the same span the lines above were computed over.
    for (int j = p.shown; j >= 1; --j) {
        const int i = p.position - p.shown + j;
        // Reached only when the series has no bars; the slots below stay marked as empty.
        if (i < 1)
            break;
        const auto sj = static_cast<std::size_t>(j);
        for (std::size_t n = 0; n < 3; ++n)
            if (checks[n] == 1)
                p.ma[n][sj] = lines.at(lines.ma[n], i);
        if (disp.daykairi_check == 1) {
            p.envelope_upper[sj] = lines.at(lines.envelope_up, i);
            p.envelope_lower[sj] = lines.at(lines.envelope_down, i);
        }
        const store::Bar& bar = db.chart.daily_bars[static_cast<std::size_t>(i)];
        // Signal marks are looked up only when the database holds signals; otherwise each slot
        // keeps its default mark.
        if (db.signal_count != 0) {
            int kind = 0;
            store::findsignal(db, bar.date, p.signal_marks[sj].date, kind);
            p.signal_marks[sj].kind = Currency(kind);
        }
        p.bars[sj] = bar;
        if (bar.high > high)
            high = bar.high;
        // Lows of 0 or less never set the range's bottom. Line values take part through `take`,
        // which skips the no-value marker.
        if (bar.low > Currency(0) && bar.low < low)
            low = bar.low;
        for (std::size_t n = 0; n < 3; ++n)
            if (checks[n] == 1)
                take(p.ma[n][sj]);
        if (disp.daykairi_check == 1) {
            take(p.envelope_upper[sj]);
            take(p.envelope_lower[sj]);
        }
    }
    const config::RegistryValues& reg = in.registry;
    p.fixed_scale = reg.FixKabukaScale && reg.FixKabukaChart == 1;
    p.fixed_high = reg.FixKabukaTakane;
    p.fixed_low = reg.FixKabukaYasune;
    // A fixed scale replaces the range the bars and lines gave.
    if (p.fixed_scale) {
        high = p.fixed_high;
        low = p.fixed_low;
    }
    // A flat range is widened by a tenth each way: 100 becomes 110 over 90.
    if (high == low) {
        high = high + high / 10;
        low = low - low / 10;
    }
    // daymargin is a percentage added to both ends: with 5, a high of 200 becomes 210 and a low of
    // 100 becomes 95. The bottom never goes below 0.
    const int margin = in.settings.chartaction.daymargin;
    high = high + high * margin / 100;
    low = low - low * margin / 100;
    if (low < Currency(0))
        low = Currency(0);
    p.scale = PriceScale { high, low };
    // A window that found no bar keeps a high of 0 under the starting low, so it is not drawable,
    // and neither the grid nor any y is computed from it.
    p.drawable = high > low;
    if (p.drawable)
        p.grid = gridstep(p.scale);
}

void printpricegrid(const DailyChartInput& in, const DailyPrint& p)
{
    if (!p.drawable)
        return;
    Canvas& printer = p.job.printer;
    const auto& col = in.settings.chartcommoncolor;
    const bool colours = p.job.print_color;
    const double l = printtextunit(printer);
    const double h = p.job.page.chart1_height.to_double();
    // Grid lines are dotted; the style is reset to solid once the labels are done.
    printer.state().draw_style = DrawStyle::Dot;
    for (Currency g : gridprices(p.scale, p.grid, GridTop::Below)) {
        const double yy = p.y(g);
        printer.line(0, yy, p.job.page.width, yy, printpencolor(colours, col.chartline_color));
        printer.state().current_x = -4 * l;
        if (!p.flip) {
            printer.state().current_y = static_cast<float>(yy + l / 2);
        } else {
            // In the flipped form the label's y is the normal y less half a text unit, mirrored
            // within the chart height.
            printer.state().current_y
                = static_cast<float>(h - fourdecimals(static_cast<float>(uprighty(p, g)) - l / 2));
        }
        const double at = printer.state().current_y;
        // Labels that would fall within 1.5 text units of one edge or 1 unit of the other are
        // skipped; their grid line is still drawn.
        if (at > 1.5 * l && at < h - l) {
            printer.state().fore_color = printpencolor(colours, col.chartchar_color);
            printer.print(formatright(g.to_string(), kPriceLabelWidth));
        }
    }
    printer.state().draw_style = DrawStyle::Solid;
}

namespace {

// The steps of both forms; only the direction of the price axis differs.
void printdailyform(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown, bool flip)
{
    // The page set-up comes first, since it sets the printer's scale and the empty slots. The
    // scale must precede the grid and the bars, which read its range, its grid step and the bars
    // it filled.
    DailyPrint p = printdailypage(in, job, position, shown, flip);
    printdailyheader(in, p);
    printdailyscale(in, p);
    printpricegrid(in, p);
    printdailybars(in, window, p);
    printtrendlines(in, p);
    printdailychartfinish(in, window, p);
    // The extended view carries the price-band volume over the left fifth of the price pane.
    if (window.chart1_extra_view == kExtraViewOn && p.drawable)
        printdailypriceband({ in.db, in.settings, job.print_color }, job.printer, p.position, p.shown,
            job.page.width / 5, job.page.chart1_height.to_double(), flip);
}

} // namespace

void printdailychartnormal(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown)
{
    printdailyform(in, window, job, position, shown, false);
}

void printdailychartflip(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown)
{
    printdailyform(in, window, job, position, shown, true);
}

void printdailychart(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown, bool flip)
{
    if (flip)
        printdailychartflip(in, window, job, position, shown);
    else
        printdailychartnormal(in, window, job, position, shown);
}

void mnu_print_select_Click(const Context& c, PrintHost& host, Currency chart_gap_ratio, const Chart2PrintTable& twins)
{
    // A cancelled dialog ends the command silently; only a failure to open is reported.
    switch (host.open()) {
    case PrintHost::Opened::Cancelled:
        return;
    case PrintHost::Opened::Failed:
        c.prompter.message(
            kPrintFailed, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    case PrintHost::Opened::Ready:
        break;
    }
    Canvas& printer = host.printer();
    const double whole_size = wholefontsize(printer.state().font_size);
    const bool colour = host.colour();
    const platform::Answer answer = c.prompter.message(colour ? kPrintColourQuestion : kPrintGradationQuestion,
        platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information });
    // The answer is stored on the window and carried by the job to every renderer.
    c.chart_window.print_color = answer == platform::Answer::Yes;
    host.repaint();

    // A ratio of 0 leaves chart 1 off the page, and a ratio of 1 leaves chart 2 off.
    const Currency ratio = printpaneratio(c.registry_values.Chart1Hiritu);
    PrintJob job { printer, printpage(printer, ratio, chart_gap_ratio), c.chart_window.print_color };
    bool printed = false;
    // The print's own trap: whatever a renderer or the printer throws abandons the whole job, so that nothing
    // half-printed is sent, and the window goes on as it was.
    try {
        if (ratio != Currency(0)) {
            DailyMarks marks = dailymarks(c.db);
            DailyChartInput in { c.db, c.settings, c.registry_values, marks, c.view.chart_kind };
            int shown = fittedbars(c.settings.chartaction.veawday, c.db.chart.daily_count, kDailyPane);
            printdailychart(in, c.chart_window, job, c.db.daily_pos, shown, c.view.chart_flip);
        }
        if (ratio != Currency(1))
            printchart2(c, job, twins);
        // The font size is restored before finishing and again after the trap, so a throwing
        // renderer also leaves the printer at its whole size.
        printer.state().font_size = whole_size;
        printed = host.finish();
    } catch (const std::exception&) {
        printed = false;
    }
    printer.state().font_size = whole_size;
    // A thrown exception and a finish that reports failure end alike: the job is abandoned and the
    // failure is shown.
    if (!printed) {
        host.abandon();
        c.prompter.message(
            kPrintFailed, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
    }
}

} // namespace chart
