// The intraday chart: its slots, scales and geometry, the one-day and all-days panes and the printed chart.
#include "chart/kinds/intraday_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/candle_chart.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_window.h"
#include "chart/kinds/price_overlay.h"
#include "chart/surface.h"
#include "platform/date.h"
#include "store/date_lookups.h"
#include "store/intraday_files.h"

namespace chart {

using platform::Canvas;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using platform::LineKind;

namespace {

constexpr char kTitle[] = "【日中足チャート】";
constexpr char kVolumeCaption[] = " 出来高";
// Label10 shows the day's date after seven blanks.
constexpr char kDateIndent[] = "       ";
// Label8 stays empty on this chart, centred.
constexpr int kLabelCentred = 2;
// Noon marks stand at the slot that starts this hour.
constexpr int kNoonHour = 12;
// The all-days labels carry each day's time below this many kept days, and noon's label below the second count.
constexpr int kDaysWithTimes = 8;
constexpr int kDaysWithNoonLabels = 4;
// Marks other than the first label stand at slots from this one on.
constexpr int kFirstMarkedSlot = 3;
// Screen texts in pane units: the value labels' strip left of the chart, a time label's clearance from the right
// edge; a price label clears the volume area by 1.5 and the top by one; a volume label
// clears the base line and the volume area's top by 1.5 each.
constexpr double kScreenLabelStrip = 4;
constexpr double kScreenTimeLabelClear = 3;
constexpr double kScreenPriceClearBottom = 1.5;
constexpr double kScreenPriceClearTop = 1;
constexpr double kScreenVolumeClear = 1.5;
// On paper the day's date starts this many text units left of the right edge, on the title's line.
constexpr double kPrintDateFromRight = 11;

double single(Currency v) { return static_cast<float>(v.to_double()); }

store::Bar emptyslot()
{
    store::Bar b;
    b.volume = Currency(-1);
    return b;
}

// `days` days of slots from kept day `first`; slots beyond the kept ones stay empty.
std::vector<store::Bar> slotsof(const store::Database& db, int first, int days)
{
    const std::size_t count = static_cast<std::size_t>(days) * store::kIntradaySlots;
    std::vector<store::Bar> slots(count + 1, emptyslot());
    const std::size_t base = static_cast<std::size_t>(first - 1) * store::kIntradaySlots;
    for (std::size_t n = 1; n <= count; ++n)
        if (base + n < db.intraday_bars.size())
            slots[n] = db.intraday_bars[base + n];
    return slots;
}

// The daily bar that stands in for a day without prices: the one dated as the newest dated slot, or the nearest
// one before it with a high. Nothing without a dated slot, without a daily bar on that date, or without a high.
std::optional<PriceRange> dailystandin(const store::Database& db, const std::vector<store::Bar>& slots)
{
    std::optional<double> date;
    for (std::size_t k = slots.size(); k-- > 1;)
        if (intradaydated(slots[k])) {
            date = platform::dateonly(slots[k].date);
            break;
        }
    if (!date)
        return std::nullopt;
    const int found = store::finddayindexquiet(db, *date);
    const int last = std::min(db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1);
    for (int b = std::min(found, last); b >= 1; --b) {
        const store::Bar& bar = db.chart.daily_bars[static_cast<std::size_t>(b)];
        if (bar.high > Currency(0)) {
            PriceRange r;
            r.upper(bar.high);
            r.lower(bar.low);
            return r;
        }
    }
    return std::nullopt;
}

// A value's height in an area `height` high whose bottom line is y = base: min on the bottom line, max on the top.
struct Heights {
    Currency min;
    Currency max;
    double height = 0;
    double base = 0;
    double y(Currency v) const
    {
        return static_cast<float>(base + (v - min).to_double() * height / (max - min).to_double());
    }
};

// The price and volume areas of one drawing: whole units, the volume area below the price area. A chart without
// volume gives its whole height to prices.
struct Areas {
    double price = 0;
    double volume = 0;
};
Areas areas(double height, const IntradayScale& s)
{
    Areas a;
    a.price = std::nearbyint(s.volume_max > Currency(0) ? kCandlePriceShare * height : height);
    a.volume = std::nearbyint(height - a.price);
    return a;
}

// The marks made in the pass of slot k, each in the pass of the slot before its own and the first label in the first
// pass: the dotted line from the top down to the base, and the label below the base where it starts left of
// `label_limit`.
void drawmarks(Canvas& canvas, const IntradayGeometry& g, std::size_t& next, int k, double top, double label_limit,
    Color line, Color text)
{
    const auto& marks = g.marks();
    for (; next < marks.size() && marks[next].slot <= k + 1; ++next) {
        const IntradayMark& m = marks[next];
        const double x = single(g.left(m.slot));
        if (m.line()) {
            canvas.state().draw_style = DrawStyle::Dot;
            canvas.line(x, top, x, 0, line);
            canvas.state().draw_style = DrawStyle::Solid;
        }
        canvas.state().current_x = x;
        canvas.state().current_y = 0;
        if (!m.label.empty() && x < label_limit) {
            canvas.state().fore_color = text;
            canvas.print(m.label);
        }
    }
}

// One drawing of the intraday chart in Picture2, one day or every kept day (`days`).
void drawpane(const Context& c, ChartSurface& surface, const std::vector<store::Bar>& slots, std::optional<int> days,
    const std::string& date_caption)
{
    c.view.chart_kind = kind_intraday;
    const auto& colors = c.settings.chartcommoncolor;
    Canvas& canvas = surface.picture(2);
    const double width = canvas.width_twips();
    const IntradayGeometry g
        = days ? IntradayGeometry::alldays(slots, width, *days) : IntradayGeometry::oneday(slots, width);
    canvas.cls();
    surface.setcaption(chartwindowcaption(c.db.cur_slot));
    surface.setlabel(6, "");
    surface.setlabel(12, "");
    surface.setlabel(7, kTitle);
    surface.setlabel(8, "");
    surface.setlabelalignment(8, kLabelCentred);
    for (int n : { 11, 9, 12 })
        surface.setlabel(n, "");

    // The coordinate system keeps the 70/30 split's top even when the volume area is dropped below.
    const double height = canvas.height_twips();
    const double u = c.view.pane_unit < 1 ? 1 : c.view.pane_unit;
    const double price_share = std::nearbyint(kCandlePriceShare * height);
    const double top = price_share + std::nearbyint(height - price_share);
    canvas.scale(-kScreenLabelStrip * u, top, width + u, -u);
    const IntradayScale s = intradayscale(c.db, slots);
    const Areas a = areas(height, s);
    const Heights prices { s.price.min, s.price.max, a.price, a.volume };
    const Heights volumes { Currency(0), s.volume_max, a.volume, 0 };

    auto label = [&](double y, const std::string& text) {
        canvas.state().current_x = -kScreenLabelStrip * u;
        canvas.state().current_y = y;
        canvas.print(text);
    };
    canvas.state().fore_color = colors.chartchar_color;
    canvas.state().draw_style = DrawStyle::Dot;
    if (s.priced) {
        const PriceScale scale { s.price.max, s.price.min };
        for (Currency level : gridprices(scale, gridstep(scale), GridTop::Below)) {
            const double y = prices.y(level);
            canvas.line(0, y, width, y, colors.chartline_color);
            const double text_y = y + u / 2;
            if (a.volume + kScreenPriceClearBottom * u < text_y && text_y < top - kScreenPriceClearTop * u)
                label(text_y, pricelabel(level));
        }
    }
    canvas.state().fore_color = colors.chartsubchar_color;
    if (s.volume_max > Currency(0)) {
        const PriceScale scale { s.volume_max, Currency(0) };
        for (Currency level : gridprices(scale, volumegridstep(scale), GridTop::Below)) {
            const double y = volumes.y(level);
            const double text_y = y + u / 2;
            // A volume line stands only with its label.
            if (kScreenVolumeClear * u < text_y && text_y < a.volume - kScreenVolumeClear * u) {
                label(text_y, pricelabel(level));
                canvas.line(0, y, width, y, colors.chartsubline_color);
            }
        }
    }
    canvas.state().draw_style = DrawStyle::Solid;
    canvas.state().fore_color = colors.chartchar_color;

    surface.setlabel(10, date_caption);
    std::size_t next = 0;
    for (int k = 1; k <= g.count(); ++k) {
        drawmarks(
            canvas, g, next, k, top, width - kScreenTimeLabelClear * u, colors.chartline_color, colors.chartchar_color);
        const store::Bar& b = slots[static_cast<std::size_t>(k)];
        if (!intradaydrawn(b))
            continue;
        if (s.priced)
            candlestick(
                canvas, single(g.left(k)), single(g.left(k + 1)), single(g.centre(k)),
                [&prices](Currency v) { return prices.y(v); }, b, colors.chartup_color, colors.chartdown_color);
        if (s.volume_max > Currency(0) && b.volume >= Currency(0))
            canvas.line(single(g.volumeleft(k)), 0, single(g.volumeright(k)), volumes.y(b.volume),
                c.settings.chartdisplay.dekidakachart_color, LineKind::FilledBox);
    }

    if (s.priced) {
        label(top, pricelabel(s.price.max));
        label(a.volume + u / 2, pricelabel(s.price.min));
    }
    if (s.volume_max > Currency(0)) {
        canvas.state().fore_color = colors.chartsubchar_color;
        label(a.volume - u / 2, pricelabel(s.volume_max));
        label(u / 2, kVolumeCaption);
        canvas.state().fore_color = colors.chartchar_color;
    }
    canvas.line(0, 0, width, 0, colors.chartline_color);
    canvas.line(0, top, 0, 0, colors.chartline_color);
    surface.setgridvisible(false);
    surface.setpicturevisible(2, true);
}

// The first and the last dated slot.
std::optional<std::pair<double, double>> datedspan(const std::vector<store::Bar>& slots)
{
    auto dated = [](const store::Bar& b) { return intradaydated(b); };
    const auto first = std::find_if(slots.begin() + 1, slots.end(), dated);
    if (first == slots.end())
        return std::nullopt;
    const auto last = std::find_if(slots.rbegin(), slots.rend() - 1, dated);
    return std::pair { first->date, last->date };
}

} // namespace

int intradaydaycount(const store::Database& db)
{
    if (db.intraday_bars.empty())
        return 0;
    return static_cast<int>((db.intraday_bars.size() - 1) / store::kIntradaySlots);
}

std::vector<store::Bar> intradaydayslots(const store::Database& db, int day)
{
    if (day < 1 || day > intradaydaycount(db))
        return std::vector<store::Bar>(store::kIntradaySlots + 1, emptyslot());
    return slotsof(db, day, 1);
}

std::vector<store::Bar> intradayallslots(const store::Database& db)
{
    return slotsof(db, 1, std::max(intradaydaycount(db), 1));
}

bool intradaydated(const store::Bar& slot) { return platform::dateonly(slot.date) > 0; }

bool intradaydrawn(const store::Bar& slot) { return slot.hasdata() && slot.high > Currency(0); }

IntradayScale intradayscale(const store::Database& db, const std::vector<store::Bar>& slots)
{
    IntradayScale s;
    PriceRange range;
    for (std::size_t k = 1; k < slots.size(); ++k) {
        const store::Bar& b = slots[k];
        // A damaged slot's high (0 or below) never raises the top, which starts at 0.
        range.upper(b.high);
        if (!intradaydrawn(b))
            continue;
        if (b.low > Currency(0))
            range.lower(b.low);
        s.volume_max = std::max(s.volume_max, b.volume);
    }
    if (!(range.max() > Currency(0))) {
        const std::optional<PriceRange> daily = dailystandin(db, slots);
        if (!daily)
            return s;
        range = *daily;
    }
    const PaneRange fitted = range.fitted();
    // A range still inverted (damaged bars) plots nothing: the chart is drawn empty.
    if (!(fitted.max > fitted.min))
        return s;
    s.priced = true;
    s.price = fitted;
    return s;
}

IntradayGeometry::IntradayGeometry(int count, double width)
    : count_(count)
    , pitch_(Currency::from_double(count > 0 ? width / count : 0))
{
}

int IntradayGeometry::slotat(double x) const
{
    if (count_ < 1 || pitch_ <= Currency(0))
        return 1;
    const double k = std::floor(x / pitch_.to_double()) + 1;
    return static_cast<int>(std::clamp(k, 1.0, static_cast<double>(count_)));
}

Currency IntradayGeometry::volumeleft(int k) const { return left(k) + pitch_ / kVolumeBarQuarters; }

Currency IntradayGeometry::volumeright(int k) const
{
    return left(k) + pitch_ * (kVolumeBarQuarters - 1) / kVolumeBarQuarters;
}

IntradayGeometry IntradayGeometry::oneday(const std::vector<store::Bar>& slots, double width)
{
    IntradayGeometry g(static_cast<int>(slots.size()) - 1, width);
    if (g.count_ >= 1 && intradaydated(slots[1]))
        g.marks_.push_back({ 1, IntradayMarkKind::first, formathhmm(slots[1].date) });
    for (int m = kFirstMarkedSlot; m <= g.count_; ++m) {
        const store::Bar& b = slots[static_cast<std::size_t>(m)];
        if (intradaydated(b) && platform::timeparts(b.date).minute == 0)
            g.marks_.push_back({ m, IntradayMarkKind::hour, formathhmm(b.date) });
    }
    return g;
}

IntradayGeometry IntradayGeometry::alldays(const std::vector<store::Bar>& slots, double width, int days)
{
    IntradayGeometry g(static_cast<int>(slots.size()) - 1, width);
    auto daylabel = [days](double date) {
        return formatmmdd(date) + " " + (days < kDaysWithTimes ? formathhmm(date) : std::string());
    };
    if (g.count_ >= 1 && intradaydated(slots[1]))
        g.marks_.push_back({ 1, IntradayMarkKind::first, daylabel(slots[1].date) });
    for (int m = kFirstMarkedSlot; m <= g.count_; ++m) {
        const store::Bar& b = slots[static_cast<std::size_t>(m)];
        if (!intradaydated(b))
            continue;
        const platform::HMS t = platform::timeparts(b.date);
        if (platform::dateonly(b.date) != platform::dateonly(slots[static_cast<std::size_t>(m - 1)].date))
            g.marks_.push_back({ m, IntradayMarkKind::day, daylabel(b.date) });
        else if (t.hour == kNoonHour && t.minute == 0)
            g.marks_.push_back(
                { m, IntradayMarkKind::noon, days < kDaysWithNoonLabels ? formathhmm(b.date) : std::string() });
    }
    return g;
}

void drawintraday(const Context& c, ChartSurface& surface, int position, int)
{
    const std::vector<store::Bar> slots = intradaydayslots(c.db, position);
    const std::string caption = intradaydated(slots[1]) ? kDateIndent + platform::formatdate(slots[1].date) : "";
    drawpane(c, surface, slots, std::nullopt, caption);
}

void drawintradaydays(const Context& c, ChartSurface& surface, int, int)
{
    const std::vector<store::Bar> slots = intradayallslots(c.db);
    const auto span = datedspan(slots);
    const std::string caption
        = span ? platform::formatdateshort(span->first) + "-" + platform::formatdateshort(span->second) : "";
    drawpane(c, surface, slots, std::max(intradaydaycount(c.db), 1), caption);
}

void printintraday(const Context& c, const PrintJob& job, int position, int)
{
    const auto& colors = c.settings.chartcommoncolor;
    auto pen = [&job](Color colour) { return printpencolor(job.print_color, colour); };
    Canvas& printer = job.printer;
    const PrintPage& page = job.page;
    setchart2scale(printer, page);
    const double u = printtextunit(printer);
    const double width = page.width;
    const int lower = page.chart2_height;
    printtitle(printer, u, lower + page.gap, pen(colors.chartchar_color), kTitle);

    const std::vector<store::Bar> slots = intradaydayslots(c.db, position);
    const IntradayScale s = intradayscale(c.db, slots);
    const IntradayGeometry g = IntradayGeometry::oneday(slots, width);
    int price_h = lower;
    if (s.volume_max > Currency(0))
        price_h = static_cast<int>(
            std::nearbyint((Currency(lower) * Currency::from_double(kCandlePriceShare)).to_double()));
    const int vol_h = lower - price_h;
    const PrintHeights prices { s.price.min, s.price.max, price_h, vol_h };
    const PrintHeights volumes { Currency(0), s.volume_max, vol_h, 0 };
    const PrintPaneBox box { width, static_cast<double>(lower), u, pen(colors.chartline_color),
        pen(colors.chartchar_color) };
    const PrintPaneBox volume_box { width, static_cast<double>(vol_h), u, pen(colors.chartsubline_color),
        pen(colors.chartsubchar_color) };

    printer.state().draw_style = DrawStyle::Dot;
    if (s.priced) {
        const PriceScale scale { s.price.max, s.price.min };
        for (Currency level : gridprices(scale, gridstep(scale), GridTop::Below))
            printguide(printer, box, prices.y(level), pricelabel(level));
    }
    if (s.volume_max > Currency(0)) {
        const PriceScale scale { s.volume_max, Currency(0) };
        for (Currency level : gridprices(scale, volumegridstep(scale), GridTop::Below)) {
            const double y = volumes.y(level);
            printer.state().current_x = -kPrintLabelStrip * u;
            printer.state().current_y = y + u / 2;
            const double at = printer.state().current_y;
            // A volume line stands only with its label, after it.
            if (at > kPrintLabelClearBottom * u && at < vol_h - kPrintLabelClearTop * u) {
                printer.state().fore_color = volume_box.text_color;
                printer.print(pricelabel(level));
                printer.line(0, y, width, y, volume_box.line_color);
            }
        }
    }

    const PrintCandleStyle candles { g.pitch(), Currency(0), colors.chartup_color, colors.chartdown_color,
        job.print_color };
    std::size_t next = 0;
    for (int i = 1; i <= g.count(); ++i) {
        drawmarks(printer, g, next, i, lower, width - kPrintPeriodLabelClear * u, box.line_color, box.text_color);
        printer.state().draw_style = DrawStyle::Solid;
        const store::Bar& b = slots[static_cast<std::size_t>(i)];
        if (intradaydrawn(b) && s.priced)
            printcandle(printer, candles, prices, i, b);
        if (i == 1 && intradaydated(b)) {
            printer.state().fore_color = box.text_color;
            printer.state().current_x = width - kPrintDateFromRight * u;
            printer.state().current_y = lower + page.gap;
            printer.print(platform::formatdate(b.date));
        }
        if (intradaydrawn(b) && s.volume_max > Currency(0) && b.volume >= Currency(0))
            printer.line(single(g.volumeleft(i)), volumes.y(b.volume), single(g.volumeright(i)), 0,
                pen(c.settings.chartdisplay.dekidakachart_color), LineKind::FilledBox);
    }

    if (s.priced) {
        printrangelabel(printer, box, lower, pricelabel(s.price.max));
        printrangelabel(printer, box, vol_h + u / 2, pricelabel(s.price.min));
    }
    printer.state().draw_style = DrawStyle::Solid;
    if (s.volume_max > Currency(0)) {
        printrangelabel(printer, volume_box, vol_h - u / 2, pricelabel(s.volume_max));
        printrangelabel(printer, volume_box, u / 2, kVolumeCaption);
    }
    printaxes(printer, box);
}

} // namespace chart
