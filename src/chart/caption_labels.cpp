// The caption labels' presses and releases that need no window: pop-up contents, choices and questions.
#include "chart/caption_labels.h"

#include <cmath>
#include <cstdlib>

#include "chart/context.h"
#include "chart/daily_chart.h"
#include "chart/kinds.h"
#include "chart/navigation.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/surface.h"
#include "chart/view.h"
#include "chart/window_state.h"
#include "config/settings.h"
#include "platform/prompter.h"
#include "store/bar.h"
#include "store/text_helpers.h"
#include "store/usdate.h"

namespace chart {

namespace {

// The pane that Label2's overlay belongs to.
constexpr int kOverlayPicture = 3;

void setline(Tooltip& tip, std::size_t n, std::string text, platform::Color back, platform::Color fore, bool shown)
{
    tip.lines[n].text = std::move(text);
    tip.lines[n].back_color = back;
    tip.lines[n].fore_color = fore;
    tip.tooltip_line_shown[n] = shown ? 1 : 0;
}

} // namespace

Tooltip listtooltip(const WindowState& w, const config::Settings& s)
{
    // The comparison list is the default. personal_mode -1 takes precedence over comp_mode, which
    // is only checked when the selected stocks are not in use.
    const SteppedLists& l = w.stepping;
    const std::string* title = &l.compare_title;
    const std::string* date = &l.compare_date;
    if (w.list.personal_mode == -1) {
        title = &l.personal_title;
        date = &l.personal_date;
    } else if (w.list.comp_mode == 0) {
        title = &l.serial_title;
        date = &l.serial_date;
    }
    Tooltip tip;
    const platform::Color text = s.chartcommoncolor.chartbase_color;
    // Each line gets a leading blank, but shown depends on the bare title, so an empty title hides
    // the line.
    setline(tip, 1, " " + *title, s.menucolor.mnunyse_color, text, !title->empty());
    setline(tip, 2, " " + *date, s.menucolor.mnunasdaq_color, text, !date->empty());
    tip.lines[1].font = tip.lines[2].font = TooltipFont::PGothic;
    return tip;
}

Label2Action label2action(int button, int shift)
{
    // Shift is compared whole: Shift+Ctrl+left gives the legend, not the overlay.
    if (button == kLeftButton)
        return shift == kShiftMask ? Label2Action::Overlay : Label2Action::Legend;
    if (button == kRightButton && shift == kShiftMask)
        return Label2Action::ExtraView;
    if (button == kRightButton && shift == kShiftCtrl)
        return Label2Action::DayUnit;
    // The middle button and any other right-button state give nothing.
    return Label2Action::None;
}

// For example, 5 gives "  5" and 25 gives " 25".
std::string legendperiod(int period) { return formatright(std::to_string(period), 3); }

std::string legendvalue(platform::Currency value)
{
    if (value == store::kNoValueCurrency)
        return {};
    return platform::roundcy(value, 3).to_string();
}

Tooltip chart1legend(const config::Settings& s, const WindowState& w)
{
    const auto& d = s.chartdisplay;
    const platform::Color text = s.chartcommoncolor.chartbase_color;
    Tooltip tip;
    const int checks[] = { d.dayidou1_check, d.dayidou2_check, d.dayidou3_check };
    const int periods[] = { d.dayidou1_number, d.dayidou2_number, d.dayidou3_number };
    const platform::Color colors[] = { d.dayidou1_color, d.dayidou2_color, d.dayidou3_color };
    const platform::Currency values[] = { w.daily_ma1_value, w.daily_ma2_value, w.daily_ma3_value };
    for (std::size_t k = 0; k < 3; ++k) {
        const bool on = checks[k] == 1;
        std::string line;
        // A line switched off still gets its colours, but with an empty text and a shown flag of
        // 0.
        if (on)
            line = legendperiod(periods[k]) + "日移動平均　（" + legendvalue(values[k]) + "）";
        setline(tip, k + 1, line, colors[k], text, on);
    }
    const bool envelope = d.daykairi_check == 1;
    std::string line;
    if (envelope) {
        const std::string head = legendperiod(d.dayidou1_number) + "日移動平均";
        const std::string rate = std::to_string(d.daykairi_ritu) + "％乖離　（";
        line = head + "＋" + rate + legendvalue(w.daily_envelope_up_value) + "）" + head + "－" + rate
            + legendvalue(w.daily_envelope_down_value) + "）";
    }
    setline(tip, 4, line, d.daykairi_color, text, envelope);
    return tip;
}

void drawdailyoverlay(const Context& c)
{
    // Without a surface nothing is drawn.
    if (!c.chart_window.surface)
        return;
    // The overlay reads only the bars and the line settings, none of chart 1's marks.
    DailyMarks marks;
    DailyChartInput in { c.db, c.settings, c.registry_values, marks, c.view.chart_kind };
    // The bar count fits the days-shown setting and the daily bar count to the daily pane, as
    // chart 1 does.
    const int shown = fittedbars(c.settings.chartaction.veawday, c.db.chart.daily_count, kDailyPane);
    drawdailypriceband(in, c.chart_window, c.chart_window.surface(), shown, c.view.chart_flip);
}

void switchextraview(const Context& c)
{
    // The value toggles between 0 and kExtraViewOn; any other non-zero value becomes 0.
    c.chart_window.chart1_extra_view = c.chart_window.chart1_extra_view == 0 ? kExtraViewOn : 0;
    // The state changes even without a surface; only the redraw needs one.
    if (c.chart_window.surface)
        chartredraw(c);
}

void label2release(const WindowState& w, ChartSurface& surface)
{
    if (w.chart1_extra_view != kExtraViewOn)
        surface.setpicturevisible(kOverlayPicture, false);
}

std::optional<int> dayunitanswer(std::string_view answer)
{
    // An answer that numericor does not accept yields the empty fallback, and so nothing.
    const std::string number = store::numericor(answer, "");
    if (number.empty())
        return std::nullopt;
    // strtod, unlike stod, answers a number too long for a double with infinity instead of throwing.
    const double value = std::nearbyint(std::strtod(number.c_str(), nullptr));
    // The negated test also refuses NaN.
    if (!(value >= 1 && value <= kMaxViewDayUnit))
        return std::nullopt;
    return static_cast<int>(value);
}

bool askdayunit(platform::Prompter& prompter, int& view_day_unit)
{
    const std::optional<std::string> answer
        = prompter.input("一時的に表示する画面表示日数の最小値を数字で指定してください。", platform::kProductTitle,
            std::to_string(view_day_unit));
    // A cancelled or non-numeric answer returns before dayunitanswer, so only an out-of-range
    // number gets the message.
    if (!answer || store::numericor(*answer, "").empty())
        return false;
    const std::optional<int> unit = dayunitanswer(*answer);
    if (!unit) {
        prompter.message(
            "画面表示日数の最小値は1から" + std::to_string(kMaxViewDayUnit) + "までの数字で指定してください。",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return false;
    }
    // view_day_unit is written only here, so any refusal leaves the old base.
    view_day_unit = *unit;
    return true;
}

std::optional<Label3Step> label3step(int button, int shift)
{
    int direction = 0;
    if (button == kLeftButton)
        direction = -1;
    else if (button == kRightButton)
        direction = 1;
    else
        return std::nullopt;
    // Only exact shift values choose a list, so Shift+Ctrl+Alt, for example, falls to the stock
    // master.
    switch (shift) {
    case kShiftCtrl:
        return Label3Step { StepSequence::Personal, direction };
    case kShiftMask:
        return Label3Step { StepSequence::Serial, direction };
    case kCtrlMask:
        return Label3Step { StepSequence::Compare, direction };
    default:
        return Label3Step { StepSequence::Master, direction };
    }
}

Label12Action label12action(int chart_kind, int button, int shift)
{
    // Outside a second-stock kind, every press gives nothing.
    if (!twostockkind(chart_kind))
        return Label12Action::None;
    if (button == kRightButton)
        return Label12Action::Menu;
    // A right press has already returned, so Linkage needs another button with Shift alone, and
    // only on kind_seconddaily.
    if (shift == kShiftMask && chart_kind == kind_seconddaily)
        return Label12Action::Linkage;
    return Label12Action::None;
}

void asklinkage(platform::Prompter& prompter, WindowState& w)
{
    const platform::Answer a = prompter.message("チャート１移動時、チャート２を連動して移動しないようにしますか？\r\n"
                                                "はい　：チャート１移動時、チャート２を移動しない。\r\n"
                                                "いいえ：チャート１移動時、チャート２を移動する。",
        platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
    // Any answer but Yes, closing the box included, lets chart 2 follow chart 1.
    w.second_unlinked = a == platform::Answer::Yes;
}

RankPress rankpress(bool second_stock, int chart_kind, int button, int shift)
{
    // Only the left button counts. A second-stock press also needs a second-stock kind, while a
    // chart-stock press does not.
    if (button != kLeftButton || (second_stock && !twostockkind(chart_kind)))
        return RankPress::None;
    if (shift == kShiftMask)
        return RankPress::Note;
    if (shift == kCtrlMask)
        return RankPress::Account;
    return RankPress::RankTip;
}

} // namespace chart
