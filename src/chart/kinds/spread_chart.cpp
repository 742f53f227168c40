// The spread chart of chart 2: its series, its range and its screen pane.
#include "chart/kinds/spread_chart.h"

#include <algorithm>
#include <string>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/price_overlay.h"
#include "chart/kinds/second_daily.h"
#include "chart/surface.h"
#include "platform/text.h"

namespace chart {

using platform::Currency;

namespace {

constexpr std::string_view kSpreadTitle = "【さやチャート】";
// The stock names in the captions are cut to this many characters.
constexpr std::size_t kNameChars = 12;
// Label8 and Label11 are left-aligned.
constexpr int kLeftAligned = 0;
// A range still flat after the widening gets a ceiling this far above its floor.
const Currency kFlatSpan = Currency(100);

void spreadcaptions(const Context& c, ChartSurface& surface)
{
    const store::Database& db = c.db;
    surface.setcaption(twostocktitle(c));
    const MarketCaption market = marketcaption(db.second_slot.market, c.settings.menucolor);
    surface.setlabel(6, std::string(market.text));
    surface.setlabelcolor(6, market.color);
    const platform::Color line = c.settings.chartdisplay.dayidou1_color;
    surface.setlabel(8, platform::left_chars(db.cur_slot.name, kNameChars));
    surface.setlabel(11, "　" + platform::left_chars(db.second_slot.name, kNameChars));
    for (int n : { 8, 11 }) {
        surface.setlabelalignment(n, kLeftAligned);
        surface.setlabelcolor(n, line);
    }
    surface.setlabel(12, "");
    surface.setlabel(9, "");
}

} // namespace

bool SpreadSeries::hasdata(int j) const { return j >= 1 && j <= shown && !nodata[static_cast<std::size_t>(j)]; }

Currency SpreadSeries::at(int j) const
{
    return j >= 1 && j <= shown ? points[static_cast<std::size_t>(j)] : kSpreadNoData;
}

SpreadSeries spreadseries(const store::Database& db, int position, int shown)
{
    SpreadSeries s;
    s.shown = std::max(shown, 1);
    const std::size_t slots = static_cast<std::size_t>(s.shown) + 1;
    store::Bar none;
    none.volume = Currency(-1);
    s.bars.assign(slots, none);
    s.points.assign(slots, kSpreadNoData);
    s.nodata.assign(slots, true);
    const int last = std::min({ db.daily_count, static_cast<int>(db.daily_bars.size()) - 1,
        static_cast<int>(db.second_daily_bars.size()) - 1 });
    if (position < 1 || position > last)
        return s;
    for (int j = 1; j <= s.shown; ++j) {
        const int i = position - s.shown + j;
        if (i < 1)
            continue;
        const std::size_t at = static_cast<std::size_t>(j);
        const store::Bar& chart = db.daily_bars[static_cast<std::size_t>(i)];
        s.bars[at] = db.second_daily_bars[static_cast<std::size_t>(i)];
        if (!chart.hasdata() || !s.bars[at].hasdata())
            continue;
        const Currency v = chart.close - s.bars[at].close;
        s.points[at] = v;
        s.nodata[at] = false;
        ++s.days_with_data;
        s.max = std::max(s.max, v);
        s.min = std::min(s.min, v);
    }
    if (s.hasdata(s.shown))
        s.value = s.at(s.shown);
    return s;
}

PaneRange spreadrange(const SpreadSeries& s)
{
    PaneRange r { s.min, s.max };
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

void drawspread(const Context& c, ChartSurface& surface, int position, int shown)
{
    c.view.chart_kind = kind_spread;
    if (!hassecondstock(c.db)) {
        drawemptysecondpane(c, surface, kSpreadTitle);
        return;
    }
    PaneFrame f(c, surface, position, shown, kSpreadTitle, 0, 0, &store::Database::second_daily_bars);
    spreadcaptions(c, surface);
    const SpreadSeries s = spreadseries(c.db, position, f.shown());
    c.chart_window.spread_value = s.value;
    if (s.days_with_data == 0) {
        f.finish("", "");
        return;
    }
    const PaneRange range = spreadrange(s);
    f.setrange(range);
    f.guides(priceguides(range));
    const platform::Color line = c.settings.chartdisplay.dayidou1_color;
    // A day without data for either stock breaks the line on both of its sides.
    f.walk({}, [&](PaneFrame& frame, int j) {
        if (j < frame.shown() && frame.plottable() && s.hasdata(j) && s.hasdata(j + 1))
            frame.canvas().line(PaneFrame::x(frame.centre(j)), frame.y(s.at(j)), PaneFrame::x(frame.centre(j + 1)),
                frame.y(s.at(j + 1)), line);
    });
    f.finish(pricelabel(range.max), pricelabel(range.min));
}

} // namespace chart
