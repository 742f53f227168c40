// Chart 2's views, one row each.
#include "chart/chart2_views.h"

#include <array>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/bollinger_pane.h"
#include "chart/kinds/candle_chart.h"
#include "chart/kinds/composite_draw.h"
#include "chart/kinds/correlation_chart.h"
#include "chart/kinds/deviation_panes.h"
#include "chart/kinds/equivolume.h"
#include "chart/kinds/ichimoku_pane.h"
#include "chart/kinds/intraday_chart.h"
#include "chart/kinds/kagi_pane.h"
#include "chart/kinds/original_charts.h"
#include "chart/kinds/oscillator_panes.h"
#include "chart/kinds/parabolic_pane.h"
#include "chart/kinds/point_figure_pane.h"
#include "chart/kinds/price_tables.h"
#include "chart/kinds/print_candle_chart.h"
#include "chart/kinds/print_indicator_panes.h"
#include "chart/kinds/print_price_panes.h"
#include "chart/kinds/print_tables.h"
#include "chart/kinds/ratio_chart.h"
#include "chart/kinds/rci_pane.h"
#include "chart/kinds/reverse_watch.h"
#include "chart/kinds/second_daily.h"
#include "chart/kinds/spread_chart.h"
#include "chart/kinds/volume_pane.h"
#include "chart/original_keys.h"
#include "chart/view.h"
#include "chart/window_state.h"

namespace chart {

namespace {

using F = Chart2Fit;
using P = PrintPosition;

// The values each view writes, by view.
constexpr LegendValue kWeeklyValues[] = { &WindowState::weekly_ma1_value, &WindowState::weekly_ma2_value,
    &WindowState::weekly_ma3_value, &WindowState::weekly_envelope_up_value, &WindowState::weekly_envelope_down_value,
    &WindowState::weekly_margin_sell_value, &WindowState::weekly_margin_buy_value };
// Seven entries in the weekly list's order: three moving averages, the envelope's upper and lower
// lines, then margin sell and buy.
constexpr LegendValue kMonthlyValues[] = { &WindowState::monthly_ma1_value, &WindowState::monthly_ma2_value,
    &WindowState::monthly_ma3_value, &WindowState::monthly_envelope_up_value, &WindowState::monthly_envelope_down_value,
    &WindowState::monthly_margin_sell_value, &WindowState::monthly_margin_buy_value };
// Shared by three rows, the weekly, monthly and daily composite views, which all write the same
// six values.
constexpr LegendValue kComplexValues[]
    = { &WindowState::complex_value1, &WindowState::complex_value2, &WindowState::complex_value3,
          &WindowState::complex_value4, &WindowState::complex_value5, &WindowState::complex_value6 };
// Each list from here on belongs to a single row; kComplexValues is the only list more than one
// row names.
constexpr LegendValue kVolumeValues[] = { &WindowState::volume_ma1_value, &WindowState::volume_ma2_value };
constexpr LegendValue kRciValues[] = { &WindowState::rci1_value, &WindowState::rci2_value };
constexpr LegendValue kKairiValues[] = { &WindowState::kairi1_value, &WindowState::kairi2_value };
constexpr LegendValue kRsiValues[] = { &WindowState::rsi1_value, &WindowState::rsi2_value };
constexpr LegendValue kStochasticValues[] = { &WindowState::stochastic_k_value, &WindowState::stochastic_d_value };
constexpr LegendValue kVrValues[] = { &WindowState::vr1_value, &WindowState::vr2_value };
constexpr LegendValue kKagiValues[] = { &WindowState::kagi_value };
constexpr LegendValue kIchimokuValues[] = { &WindowState::ichimoku_kijun_value, &WindowState::ichimoku_tenkan_value,
    &WindowState::ichimoku_span1_value, &WindowState::ichimoku_span2_value, &WindowState::ichimoku_chikou_value };
constexpr LegendValue kDowKairiValues[] = { &WindowState::index_kairi1_value, &WindowState::index_kairi2_value };
constexpr LegendValue kEquivolumeValues[] = { &WindowState::volume_price_value };
constexpr LegendValue kReverseWatchValues[]
    = { &WindowState::reverse_watch_ma_value, &WindowState::reverse_watch_volume_ma_value };
constexpr LegendValue kBollingerValues[] = { &WindowState::bollinger_ma_value, &WindowState::bollinger_plus1_value,
    &WindowState::bollinger_plus2_value, &WindowState::bollinger_plus3_value, &WindowState::bollinger_minus1_value,
    &WindowState::bollinger_minus2_value, &WindowState::bollinger_minus3_value };
constexpr LegendValue kParabolicValues[] = { &WindowState::sar_buy_value, &WindowState::sar_sell_value };
constexpr LegendValue kPointAndFigureValues[] = { &WindowState::pf_value };
constexpr LegendValue kCorrelationValues[]
    = { &WindowState::correlation_value1, &WindowState::correlation_value2, &WindowState::correlation_gamma };
// A user-formula chart's values, as its keys name them.
template <std::size_t K> constexpr auto originalvalues()
{
    // kOriginalKeys[K].count must be a constant expression, so each formula chart's array is
    // exactly as long as its key list; the empty braces start every entry null before the loop
    // copies each line's value pointer, so originalvalues<0> copies lines[0] to lines[count - 1]
    // of the first key set.
    std::array<LegendValue, kOriginalKeys[K].count> v {};
    for (std::size_t n = 0; n < v.size(); ++n)
        v[n] = kOriginalKeys[K].lines[n].value;
    return v;
}
// Indices 0, 1 and 2 feed the original1, original2 and original3 rows below; the arrays are built
// at compile time, so a change in kOriginalKeys reaches these rows without editing the table.
constexpr auto kOriginal1Values = originalvalues<0>();
constexpr auto kOriginal2Values = originalvalues<1>();
constexpr auto kOriginal3Values = originalvalues<2>();
// Five values: three moving averages and the two envelope lines, without the margin pair that the
// weekly and monthly lists carry.
constexpr LegendValue kSecondDailyValues[] = { &WindowState::second_ma1_value, &WindowState::second_ma2_value,
    &WindowState::second_ma3_value, &WindowState::second_envelope_up_value, &WindowState::second_envelope_down_value };
constexpr LegendValue kSpreadValues[] = { &WindowState::spread_value };
constexpr LegendValue kRatioValues[] = { &WindowState::ratio1_value, &WindowState::ratio2_value };

// Row n must describe view n, since chart2row indexes this array by the enum's value. Rows may
// share a kind code: both weekly views store kind_weekly, both intraday views kind_intraday and
// the three price tables kind_pricedata. Views with fit none (the tables and both intraday views)
// have an empty legend span, and drawintradaydays alone has no print twin and a null printer. A
// row left out at the end would be value-initialised with view 0, and inorder would then fail.
constexpr std::array<Chart2Row, kChart2Count> kChart2Rows { {
    { Chart2::drawweeklychart, kind_weekly, F::weekly, &drawweeklychart, Chart2Print::printweeklychart,
        &printweeklychart, P::weekly_pos, kWeeklyValues },
    { Chart2::drawweeklycomplex, kind_weekly, F::weekly, &drawweeklycomplex, Chart2Print::printweeklycomplex,
        &printweeklycomplex, P::weekly_pos, kComplexValues },
    { Chart2::drawmonthlychart, kind_monthly, F::monthly, &drawmonthlychart, Chart2Print::printmonthlychart,
        &printmonthlychart, P::monthly_pos, kMonthlyValues },
    { Chart2::drawmonthlycomplex, kind_monthly, F::monthly, &drawmonthlycomplex, Chart2Print::printmonthlycomplex,
        &printmonthlycomplex, P::monthly_pos, kComplexValues },
    { Chart2::drawvolume, kind_volume, F::daily, &drawvolume, Chart2Print::printvolume, &printvolume, P::daily_pos,
        kVolumeValues },
    { Chart2::drawrci, kind_rci, F::daily, &drawrci, Chart2Print::printrci, &printrci, P::daily_pos, kRciValues },
    { Chart2::drawkairi, kind_kairi, F::daily, &drawkairi, Chart2Print::printkairi, &printkairi, P::daily_pos,
        kKairiValues },
    { Chart2::drawrsi, kind_rsi, F::daily, &drawrsi, Chart2Print::printrsi, &printrsi, P::daily_pos, kRsiValues },
    { Chart2::drawstochastics, kind_stochastics, F::daily, &drawstochastics, Chart2Print::printstochastics,
        &printstochastics, P::daily_pos, kStochasticValues },
    { Chart2::drawvr, kind_vr, F::daily, &drawvr, Chart2Print::printvr, &printvr, P::daily_pos, kVrValues },
    { Chart2::drawkagi, kind_kagi, F::daily, &drawkagi, Chart2Print::printkagi, &printkagi, P::daily_pos, kKagiValues },
    { Chart2::drawichimoku, kind_ichimoku, F::daily, &drawichimoku, Chart2Print::printichimoku, &printichimoku,
        P::daily_pos, kIchimokuValues },
    { Chart2::drawdowkairi, kind_dowkairi, F::daily, &drawdowkairi, Chart2Print::printdowkairi, &printdowkairi,
        P::daily_pos, kDowKairiValues },
    { Chart2::drawequivolume, kind_equivolume, F::daily, &drawequivolume, Chart2Print::printequivolume,
        &printequivolume, P::daily_pos, kEquivolumeValues },
    { Chart2::drawreversewatch, kind_reversewatch, F::daily, &drawreversewatch, Chart2Print::printreversewatch,
        &printreversewatch, P::daily_pos, kReverseWatchValues },
    { Chart2::drawbollinger, kind_bollinger, F::daily, &drawbollinger, Chart2Print::printbollinger, &printbollinger,
        P::daily_pos, kBollingerValues },
    { Chart2::drawparabolic, kind_parabolic, F::daily, &drawparabolic, Chart2Print::printparabolic, &printparabolic,
        P::daily_pos, kParabolicValues },
    { Chart2::drawpointandfigure, kind_pointandfigure, F::daily, &drawpointandfigure, Chart2Print::printpointandfigure,
        &printpointandfigure, P::daily_pos, kPointAndFigureValues },
    { Chart2::drawcorrelation, kind_correlation, F::daily, &drawcorrelation, Chart2Print::printcorrelation,
        &printcorrelation, P::daily_pos, kCorrelationValues },
    { Chart2::draworiginal1, kind_original1, F::daily, &draworiginal1, Chart2Print::printoriginal1, &printoriginal1,
        P::daily_pos, kOriginal1Values },
    { Chart2::draworiginal2, kind_original2, F::daily, &draworiginal2, Chart2Print::printoriginal2, &printoriginal2,
        P::daily_pos, kOriginal2Values },
    { Chart2::draworiginal3, kind_original3, F::daily, &draworiginal3, Chart2Print::printoriginal3, &printoriginal3,
        P::daily_pos, kOriginal3Values },
    { Chart2::drawcomplex, kind_complex, F::daily, &drawcomplex, Chart2Print::printcomplex, &printcomplex, P::daily_pos,
        kComplexValues },
    { Chart2::drawintraday, kind_intraday, F::none, &drawintraday, Chart2Print::printintraday, &printintraday,
        P::intraday_pos, {} },
    { Chart2::drawintradaydays, kind_intraday, F::none, &drawintradaydays, std::nullopt, nullptr, P::intraday_pos, {} },
    { Chart2::drawseconddaily, kind_seconddaily, F::daily, &drawseconddaily, Chart2Print::printseconddaily,
        &printseconddaily, P::second_pos, kSecondDailyValues },
    { Chart2::drawspread, kind_spread, F::daily, &drawspread, Chart2Print::printspread, &printspread, P::daily_pos,
        kSpreadValues },
    { Chart2::drawratio, kind_ratio, F::daily, &drawratio, Chart2Print::printratio, &printratio, P::daily_pos,
        kRatioValues },
    { Chart2::showdailydata, kind_pricedata, F::none, &showdailydata, Chart2Print::printdailydata, &printdailydata,
        P::daily_table_pos, {} },
    { Chart2::showweeklydata, kind_pricedata, F::none, &showweeklydata, Chart2Print::printweeklydata, &printweeklydata,
        P::weekly_table_pos, {} },
    { Chart2::showmonthlydata, kind_pricedata, F::none, &showmonthlydata, Chart2Print::printmonthlydata,
        &printmonthlydata, P::monthly_table_pos, {} },
    { Chart2::showspreaddata, kind_spreaddata, F::none, &showspreaddata, Chart2Print::printspreaddata, &printspreaddata,
        P::daily_table_pos, {} },
} };

// Compares each row's view with its index and stops at the first mismatch, which the static_assert
// below turns into a compile error.
constexpr bool inorder()
{
    for (std::size_t n = 0; n < kChart2Rows.size(); ++n)
        if (kChart2Rows[n].view != static_cast<Chart2>(n))
            return false;
    return true;
}
// Any reordering of the Chart2 enum or of the rows must keep the two in step, or the build fails
// here.
static_assert(inorder(), "row n draws view n");

// Each print twin belongs to one view.
constexpr bool eachtwinonce()
{
    // For every print enumerator from 0 to kChart2PrintCount - 1, counts the rows naming it as
    // their twin; a count of 0 means that print view has no row and 2 or more means two rows claim
    // it, and either fails the check. The work is kChart2PrintCount times the row count, all done
    // at compile time.
    for (std::size_t t = 0; t < kChart2PrintCount; ++t) {
        int rows = 0;
        for (const Chart2Row& r : kChart2Rows)
            rows += r.twin && *r.twin == static_cast<Chart2Print>(t) ? 1 : 0;
        if (rows != 1)
            return false;
    }
    return true;
}
static_assert(eachtwinonce(), "every print twin is named by exactly one view");

} // namespace

// The span covers the whole static table and stays valid for the program's life.
std::span<const Chart2Row> chart2rows() { return kChart2Rows; }

// Precondition: view must be one of Chart2's enumerators below kChart2Count, as its value is used
// as the index directly; inorder guarantees the row found there is that view's.
const Chart2Row& chart2row(Chart2 view) { return kChart2Rows[static_cast<std::size_t>(view)]; }

// Takes the bar count of the series the fit names and hands it, with the chartaction veawday
// setting and that series' pane constant, to fittedbars; Chart2Fit::none and any value outside the
// enum leave the switch and get 0.
int fittedshown(const Context& c, Chart2Fit fit)
{
    const store::Database& db = c.db;
    const int veawday = c.settings.chartaction.veawday;
    switch (fit) {
    case Chart2Fit::daily:
        return fittedbars(veawday, db.chart.daily_count, kDailyPane);
    case Chart2Fit::weekly:
        return fittedbars(veawday, db.chart.weekly_count, kWeeklyPane);
    case Chart2Fit::monthly:
        return fittedbars(veawday, db.chart.monthly_count, kMonthlyPane);
    case Chart2Fit::none:
        break;
    }
    return 0;
}

} // namespace chart
