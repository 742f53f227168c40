// The printed price charts' frame: geometry, title, range and grid, the slot walk and the closing labels.
#include "chart/kinds/print_overlay.h"

#include <algorithm>

#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/segment.h"
#include "indicators/series.h"
#include "platform/date.h"

namespace chart {

using platform::Canvas;
using platform::Currency;
using platform::DrawStyle;

namespace {

// Price labels are right-aligned in eight characters ("@@@@@@@@").
constexpr int kLabelWidth = 8;
// The price labels' strip left of the pane, in text units.
constexpr double kLabelStrip = 4;
// A grid label stands only clear of the bottom line by this many text units, and of the top by one.
constexpr double kLabelClearBottom = 1.5;
// A month label stands only this many text units short of the right edge.
constexpr double kMonthLabelClear = 3;
// The date range starts this many text units left of the right edge, on the title's line.
constexpr double kDateRangeFromRight = 13;

double single(double v) { return static_cast<float>(v); }

} // namespace

OverlayPrint::OverlayPrint(
    const Context& c, const PrintJob& job, int position, int shown, std::string_view title, indicators::Series series)
    : c_(c)
    , job_(job)
{
    const std::vector<store::Bar>& source = indicators::seriesbars(c.db, series);
    // The window lies inside the series as chart 1's print places it; only a series without bars leaves its
    // slots empty.
    const int last = std::max(0, std::min(indicators::seriescount(c.db, series), static_cast<int>(source.size()) - 1));
    shown_ = last >= 1 ? std::clamp(shown, 1, last) : std::max(shown, 1);
    position_ = std::clamp(position, std::min(shown_, last), last);
    store::Bar none;
    none.volume = Currency(-1);
    bars_.assign(static_cast<std::size_t>(shown_) + 1, none);
    if (last >= 1)
        for (int j = 1; j <= shown_; ++j)
            bars_[static_cast<std::size_t>(j)] = source[static_cast<std::size_t>(position_ - shown_ + j)];
    bar_width_ = Currency::from_double(job.page.width / shown_);
    heights_.height = job.page.chart2_height;
    const auto& colors = c.settings.chartcommoncolor;
    line_color_ = printpencolor(job.print_color, colors.chartline_color);
    text_color_ = printpencolor(job.print_color, colors.chartchar_color);

    Canvas& printer = job.printer;
    setchart2scale(printer, job.page);
    printtitle(printer, unit(), height() + gap(), text_color_, std::string(title));
}

int OverlayPrint::offset(int j) const { return position_ - shown_ + j - c_.db.daily_count; }

double OverlayPrint::unit() const { return printtextunit(job_.printer); }

std::vector<Currency> OverlayPrint::values(const SeriesPath& path, const Member& member) const
{
    std::vector<Currency> out(static_cast<std::size_t>(shown_) + 1, store::kNoValueCurrency);
    const int first_slot = std::max(1, shown_ - position_ + 1);
    if (position_ < 1 || first_slot > shown_)
        return out;
    std::span<Currency> part(out.data() + first_slot, static_cast<std::size_t>(shown_ - first_slot + 1));
    try {
        path(position_ - shown_ + first_slot, position_, part);
        return out;
    } catch (const indicators::IndicatorError&) {
    }
    for (int j = first_slot; j <= shown_; ++j) {
        try {
            out[static_cast<std::size_t>(j)] = member(offset(j));
        } catch (const indicators::IndicatorError&) {
            out[static_cast<std::size_t>(j)] = store::kNoValueCurrency;
        }
    }
    return out;
}

PriceRange OverlayPrint::barrange() const
{
    PriceRange r;
    for (int j = 1; j <= shown_; ++j)
        r.bar(bar(j));
    return r;
}

void OverlayPrint::setrange(const PriceRange& range) { setrange(range.fitted()); }

void OverlayPrint::setrange(const PaneRange& range)
{
    heights_.min = range.min;
    heights_.max = range.max;
    pricegrid();
}

void OverlayPrint::pricegrid()
{
    Canvas& printer = job_.printer;
    printer.state().draw_style = DrawStyle::Dot;
    if (heights_.plottable()) {
        const PriceScale scale { heights_.max, heights_.min };
        const double l = unit();
        for (Currency g : gridprices(scale, gridstep(scale), GridTop::Below)) {
            const double y = heights_.y(g);
            printer.line(0, y, width(), y, line_color_);
            printer.state().current_x = -kLabelStrip * l;
            printer.state().current_y = y + l / 2;
            const double at = printer.state().current_y;
            if (at > kLabelClearBottom * l && at < height() - l) {
                printer.state().fore_color = text_color_;
                printer.print(formatright(g.to_string(), kLabelWidth));
            }
        }
    }
    printer.state().draw_style = DrawStyle::Solid;
}

double OverlayPrint::centre(int j) const { return single((bar_width_ * (j - 1) + bar_width_ / 2).to_double()); }

double OverlayPrint::right(int j) const { return single((bar_width_ * j).to_double()); }

platform::Color OverlayPrint::pen(platform::Color colour) const { return printpencolor(job_.print_color, colour); }

void OverlayPrint::segment(int j, Currency a, Currency b, platform::Color colour) const
{
    if (!heights_.plottable() || !segmentdrawn(a, b))
        return;
    job_.printer.line(centre(j), heights_.y(a), centre(j + 1), heights_.y(b), pen(colour));
}

void OverlayPrint::monthline(int j)
{
    const platform::YMD a = platform::dateparts(bar(j).date);
    const platform::YMD b = platform::dateparts(bar(j + 1).date);
    // The year counts too: a gap of exactly a year between two shown bars still starts a month.
    if (a.year == b.year && a.month == b.month)
        return;
    Canvas& printer = job_.printer;
    const double x = right(j);
    printer.state().draw_style = DrawStyle::Dot;
    printer.line(x, height(), x, 0, line_color_);
    printer.state().draw_style = DrawStyle::Solid;
    printer.state().current_x = x;
    printer.state().current_y = 0;
    if (printer.state().current_x < width() - kMonthLabelClear * unit()) {
        printer.state().fore_color = text_color_;
        printer.print(formatyymm(bar(j + 1).date));
    }
}

void OverlayPrint::walk(const Step& step, const Step& marks, const SlotTest& candle)
{
    const auto& colors = c_.settings.chartcommoncolor;
    const PrintCandleStyle candles { bar_width_, printcandlegap(bar_width_, c_.settings.chartaction.chartgappercent),
        colors.chartup_color, colors.chartdown_color, job_.print_color };
    Canvas& printer = job_.printer;
    bool dated = false;
    for (int j = 1; j <= shown_; ++j) {
        if (j < shown_) {
            monthline(j);
            if (step)
                step(j);
        }
        if (marks)
            marks(j);
        if (!candle || candle(j))
            printcandle(printer, candles, heights_, j, bar(j));
        if (!dated && bar(j).hasdata()) {
            printer.state().current_x = width() - kDateRangeFromRight * unit();
            printer.state().current_y = height() + gap();
            printer.state().fore_color = text_color_;
            printer.print(platform::formatdateshort(bar(j).date) + "-" + platform::formatdateshort(bar(shown_).date));
            dated = true;
        }
    }
}

void OverlayPrint::finish(bool labels)
{
    Canvas& printer = job_.printer;
    const double l = unit();
    auto label = [&](double y, Currency v) {
        printer.state().current_x = -kLabelStrip * l;
        printer.state().current_y = y;
        printer.state().fore_color = text_color_;
        printer.print(formatright(v.to_string(), kLabelWidth));
    };
    if (labels) {
        label(height(), heights_.max);
        label(l / 2, heights_.min);
    }
    printer.state().draw_style = DrawStyle::Solid;
    printer.line(0, 0, width(), 0, line_color_);
    printer.line(0, height(), 0, 0, line_color_);
}

} // namespace chart
