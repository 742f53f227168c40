// chart::WindowState: the chart window's flags and values that the view control and the renderers share.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "chart/chart2.h"
#include "chart/kinds/equivolume.h"
#include "chart/layout.h"
#include "chart/list_stepping.h"
#include "chart/pointer/chart2_actions.h"
#include "chart/pointer/pointer_state.h"
#include "chart/rank_tip.h"
#include "chart/reference.h"
#include "chart/surface.h"
#include "platform/currency.h"

namespace chart {

// Check marks of the chart-kind menus: the checked item of each, 0 when none is.
struct MenuChecks {
    int mnu_chart = 0; // a chart kind code
    int mnu_secondchart = 0; // 1 … 4 for the kinds 910 … 940
    int mnu_chartdata = 0; // 1 daily, 2 weekly, 3 monthly table
    int mnu_wchartsubchart = 0; // 1 volume, 2 margin balance, 3 composite
    int mnu_mchartsubchart = 0;
};

// The view menu's check marks and the enlarge buttons of the toolbar (17 chart 1, 18 chart 2) that mirror them.
// An enlarged view and a pane ratio are never checked together.
struct ViewChecks {
    int view_day = 0; // 1 … 5
    int view_full = 0; // 1 chart 1, 2 chart 2
    int view_ratio = 0; // 1 50 %, 2 60 %, 3 70 %
    bool toolbar_chart1_pressed = false;
    bool toolbar_chart2_pressed = false;
    int pandfnehaba = 0; // the point-and-figure box size, 1 … 10 %
    int simdateview = 0; // 1 the simulation's marks shown, 2 hidden
    int meigara_viewdate = 0; // 1 a new stock opens at its newest bar, 2 at the date shown before
};

// chart1_extra_view while the extended view is on.
inline constexpr int kExtraViewOn = -1;

struct WindowState {
    // 1: a move pages the daily position and chart 2 follows; 0: chart 2 leads for the weekly, monthly and
    // intraday kinds. Any other value makes every move do nothing.
    int move_base = 1;
    bool second_unlinked = false; // kind 910 stays still while chart 1 moves
    int chart1_extra_view = 0; // kExtraViewOn: the close line and the volume-by-price panel of chart 1 are on
    int signal_marks_shown = 0; // 1: the simulator's signals are marked on chart 1
    double mark_date = 0; // the date marked on chart 1 (0 = none)
    double second_mark_date = 0; // the same for the second stock's chart
    std::string second_code_input; // a second stock handed to the kinds 910 … 940
    bool blind_mode = false; // the stocks' names and codes are hidden
    // The answer to the print command's colour question: print the configured colours (or grey levels on a
    // monochrome printer). Kept until the next print; a cancelled printer dialog leaves it.
    bool print_color = false;
    ListState list; // the stock list that the list pane and the chart-1 list heading name
    SteppedLists stepping; // the lists' entries, titles and dates, and the list pane

    // Chart 1's legend: moving averages 1 to 3 and the envelope at the newest shown bar, as the last drawing
    // left them; −999 (store::kNoValue) for a line switched off or without a value there.
    platform::Currency daily_ma1_value;
    platform::Currency daily_ma2_value;
    platform::Currency daily_ma3_value;
    platform::Currency daily_envelope_up_value;
    platform::Currency daily_envelope_down_value;

    // Chart 2's legend values, written by the renderer of each view at the newest shown bar (−999 for a line
    // without a value, and for every line of an empty frame) and read by the chart-2 legend. A value that no
    // drawing has stored yet is 0.
    platform::Currency weekly_ma1_value, weekly_ma2_value, weekly_ma3_value;
    platform::Currency weekly_envelope_up_value, weekly_envelope_down_value;
    platform::Currency weekly_margin_sell_value, weekly_margin_buy_value;
    platform::Currency monthly_ma1_value, monthly_ma2_value, monthly_ma3_value;
    platform::Currency monthly_envelope_up_value, monthly_envelope_down_value;
    platform::Currency monthly_margin_sell_value, monthly_margin_buy_value;
    // -1 when the weekly or monthly chart last drew its margin-balance sub-pane, else 0.
    int margin_pane_shown = 0;
    platform::Currency volume_ma1_value, volume_ma2_value;
    platform::Currency rci1_value, rci2_value;
    platform::Currency kairi1_value, kairi2_value;
    platform::Currency rsi1_value, rsi2_value;
    platform::Currency stochastic_k_value, stochastic_d_value;
    platform::Currency vr1_value, vr2_value;
    platform::Currency kagi_value; // a count of reversals
    platform::Currency ichimoku_kijun_value, ichimoku_tenkan_value, ichimoku_span1_value, ichimoku_span2_value;
    platform::Currency ichimoku_chikou_value;
    platform::Currency index_kairi1_value, index_kairi2_value;
    platform::Currency volume_price_value; // percent, one decimal
    platform::Currency reverse_watch_ma_value, reverse_watch_volume_ma_value;
    platform::Currency bollinger_ma_value;
    platform::Currency bollinger_plus1_value, bollinger_plus2_value, bollinger_plus3_value;
    platform::Currency bollinger_minus1_value, bollinger_minus2_value, bollinger_minus3_value;
    platform::Currency sar_buy_value, sar_sell_value;
    platform::Currency pf_value; // a count of marks
    // The columns, boxes and box size of the point-and-figure build that the screen drew last (a print builds its
    // own and leaves them).
    int pointandfigure_columns = 0;
    int pointandfigure_boxes = 0;
    platform::Currency pointandfigure_boxsize;
    platform::Currency correlation_value1, correlation_value2, correlation_gamma; // α, β, γ
    platform::Currency original1_value1, original1_value2;
    platform::Currency original2_value1, original2_value2;
    platform::Currency original3_value1, original3_value2, original3_value3;
    // The six lines of whichever composite chart (daily, weekly or monthly) was drawn last.
    platform::Currency complex_value1, complex_value2, complex_value3, complex_value4, complex_value5, complex_value6;
    platform::Currency second_ma1_value, second_ma2_value, second_ma3_value;
    platform::Currency second_envelope_up_value, second_envelope_down_value;
    platform::Currency spread_value;
    platform::Currency ratio1_value, ratio2_value;

    // What the last press on chart 2's title did, for its release: the price-band pane shown (with Picture4's
    // laid-out height in twips, which the release puts back), a composite chart stepped, the intraday chart
    // drawn over all its days.
    bool priceband_shown = false;
    int priceband_saved_height = 0;
    bool chart2_complex_stepped = false;
    bool chart2_intraday_days = false;

    // The ranking copy that the ranking pop-up last read itself.
    RankTipMemo rank_tip;

    MenuChecks checks;
    ViewChecks view_checks;
    int chart_layout_first = 0; // 1 once chart_Form has loaded
    int chart_window_activated = 0; // 1 after the chart window's first activation in this run

    // The reference series by code for the chart stock now loaded (reference.h).
    std::map<std::string, ReferenceSeries, std::less<>> references;
    // -1: a newly shown stock keeps the position shown for the one before (the chart window's view menu).
    int keep_display_date = 0;

    // The pointer gesture under way on the panes and its tables.
    PointerState pointer;
    // Chart 2's pointer actions where they differ from the program's own (chart2pointeractions).
    Chart2PointerTable pointer_actions;
    // Where the last screen draw of the equivolume chart put its boxes (empty before the first one); printing
    // leaves it as the screen drew it.
    EquivolumeLayout equivolume_layout;
    // Whether a stock's eleventh trend line has dropped its oldest one in this run: the user is told once.
    bool trend_drop_told = false;
    // Set by the consecutive-display window while its automatic display runs, which toolbar button 21 shows
    // pressed: a press on either chart stops it and does nothing else.
    bool auto_display_running = false;
    // The automatic display steps backwards: Shift alone was held at the last toolbar press (toolbar_shift)
    // when it started.
    bool autodisplay_reverse = false;
    bool toolbar_shift = false;
    // The consecutive-display dialog's answers: it was confirmed (serial_dialog_ok), and its 選択 confirmed the
    // file that the chart window is stepping through (list_file_in_use).
    bool serial_dialog_ok = false;
    bool list_file_in_use = false;
    // The toolbar's paging button that continuous paging holds down (4 left, 5 right, 14 and 15 the linked
    // scrolling), 0 while none is; a press on chart 1 lets it up and does nothing else. sync_scroll: the
    // linked scrolling runs.
    int held_paging_button = 0;
    bool sync_scroll = false;
    // The modifier keys of the last toolbar press: Ctrl alone (toolbar_ctrl, cleared by the click that follows)
    // and Shift+Ctrl (toolbar_shiftctrl, kept until the next press).
    bool toolbar_ctrl = false;
    bool toolbar_shiftctrl = false;

    // The chart window that the view control draws on, built on its first use.
    std::function<ChartSurface&()> surface;
    // Chart 2's renderers by view where they differ from the program's own (chart2renderers).
    Chart2Table renderers;
};

} // namespace chart
