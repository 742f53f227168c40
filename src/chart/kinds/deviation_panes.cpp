// The deviation panes: one drawing for kinds 60 and 120, which differ in their member, legend values and the
// Dow index's own chart.
#include "chart/kinds/deviation_panes.h"

#include <array>
#include <memory>

#include "chart/chart2.h"
#include "chart/context.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/pane_steps.h"
#include "chart/reference.h"
#include "indicators/deviation.h"
#include "indicators/deviation_series.h"
#include "store/text_helpers.h"

namespace chart {

using indicators::Series;
using platform::Currency;

namespace {

// The range when no line is fitted: both lines off, or the Dow index's own chart.
constexpr int kFixedSpan = 10;
// The range tracking starts inverted, so a pane without any value keeps it.
const Currency kLowStart = Currency(999);
const Currency kHighStart = Currency(-999);

enum class Against { own_average, dow };

// The chart stock's code as the master holds it, which the blind display does not hide.
std::string chartstockcode(const store::Database& db)
{
    const int index = db.cur_slot.index;
    if (index >= 1 && index < static_cast<int>(db.stock_table.size()))
        return store::removeblanks(db.stock_table[static_cast<std::size_t>(index)].code);
    return store::removeblanks(db.cur_slot.code);
}

void draw(const Context& c, ChartSurface& surface, int position, int shown, Against against)
{
    const auto& d = c.settings.chartdisplay;
    store::Database& db = c.db;
    const bool dow = against == Against::dow;
    const ReferenceSeries* index = nullptr;
    if (dow) {
        index = referenceseries(c, kDowCode);
        if (!index) {
            clearchart2(surface);
            return;
        }
    }
    PaneFrame f(c, surface, position, shown, dow ? "【ダウ指数乖離チャート】" : "【移動平均乖離チャート】", 0);
    std::unique_ptr<ReferenceAsSecond> lent;
    if (index)
        lent = std::make_unique<ReferenceAsSecond>(db, *index);
    auto deviation = [&](int check, platform::Color color, int n) {
        if (dow)
            return f.line(
                check, color, "乖離", n,
                [&](int first, int last, std::span<Currency> out) {
                    indicators::madeviationgapdailyseries(db, n, first, last, out, store::kNoValue);
                },
                [&](int k) { return indicators::madeviationgapdaily(db, n, k, store::kNoValue); });
        return f.line(
            check, color, "乖離", n,
            [&](int first, int last, std::span<Currency> out) {
                indicators::madeviationseries(db, Series::daily, n, first, last, out, store::kNoValue);
            },
            [&](int k) { return indicators::madeviationdaily(db, n, k, store::kNoValue); });
    };
    const PaneLine one = deviation(d.kairi1_check, d.kairi1_color, d.kairi1_number);
    const PaneLine two = deviation(d.kairi2_check, d.kairi2_color, d.kairi2_number);
    lent.reset();
    WindowState& w = c.chart_window;
    if (one.shown)
        (dow ? w.index_kairi1_value : w.kairi1_value) = one.at(f.shown());
    if (two.shown)
        (dow ? w.index_kairi2_value : w.kairi2_value) = two.at(f.shown());

    PaneRange r { kLowStart, kHighStart };
    for (int j = 1; j <= f.shown(); ++j)
        for (const PaneLine* l : { &one, &two }) {
            const Currency v = l->at(j);
            if (!l->shown || v == store::kNoValueCurrency)
                continue;
            if (v > r.max)
                r.max = v;
            if (v < r.min)
                r.min = v;
        }
    const bool own_dow = dow && chartstockcode(db) == kDowCode;
    if ((!one.shown && !two.shown) || own_dow)
        r = { Currency(-kFixedSpan), Currency(kFixedSpan) };
    if (r.max == Currency(0) && r.min == Currency(0))
        r.max = Currency(100);
    f.setrange(r);

    f.legend(one, two);
    f.guides(deviationguides(r));
    std::array<const PaneLine*, 2> drawn { &one, &two };
    f.walk(std::span<const PaneLine* const>(drawn.data(), own_dow ? 0 : drawn.size()));
    f.finish(wholepart(r.max).to_string(), wholepart(r.min).to_string());
}

} // namespace

void drawkairi(const Context& c, ChartSurface& surface, int position, int shown)
{
    draw(c, surface, position, shown, Against::own_average);
}

void drawdowkairi(const Context& c, ChartSurface& surface, int position, int shown)
{
    draw(c, surface, position, shown, Against::dow);
}

} // namespace chart
