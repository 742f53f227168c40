// The chart window's command table, and the menu item that goes with each handler's codes.
#include "chart/command_table.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "chart/kinds.h"
#include "chart/reference.h"
#include "config/index_codes.h"
#include "config/key_table.h"
#include "config/settings.h"
#include "config/stock_menu_index.h"
#include "platform/http.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

using H = ChartHandler;

// SyncScroll's two rows carry these key codes as their Index, so the scroll handler is given a key
// code instead of an item number.
constexpr int kLeftKey = config::kVkLeft;
constexpr int kRightKey = config::kVkRight;

// In the command list's order; the Index values are those of the chart window's menus. The kinds' codes come
// between these and the rest, in the order of the kind table, each with its kind as the Index.
constexpr ChartCommand kBeforeKinds[] {
    { config::cmd_codemenu, H::MeigaraSelect, config::stockmenuindex(config::cmd_codemenu) },
    { config::cmd_gyousyumenu, H::MeigaraSelect, config::stockmenuindex(config::cmd_gyousyumenu) },
    { config::cmd_syameimenu, H::MeigaraSelect, config::stockmenuindex(config::cmd_syameimenu) },
    { config::cmd_meigarasearch, H::MeigaraSelect, config::stockmenuindex(config::cmd_meigarasearch) },
    { config::cmd_serialgroup, H::SerialSelect, 0 },
    { config::cmd_compgroup, H::CompareSelect, 0 },
    { config::cmd_personalmeigara, H::MeigaraSelect, config::stockmenuindex(config::cmd_personalmeigara) },
    { config::cmd_rankmeigara, H::MeigaraSelect, config::stockmenuindex(config::cmd_rankmeigara) },
    { config::cmd_daydata, H::ChartData, 1 },
    { config::cmd_weekdata, H::ChartData, 2 },
    { config::cmd_monthdata, H::ChartData, 3 },
    { config::cmd_weekvolume, H::WeeklySubchart, 1 },
    { config::cmd_weeksinyou, H::WeeklySubchart, 2 },
    { config::cmd_weekcomplex, H::WeeklySubchart, 3 },
    { config::cmd_monthvolume, H::MonthlySubchart, 1 },
    { config::cmd_monthsinyou, H::MonthlySubchart, 2 },
    { config::cmd_monthcomplex, H::MonthlySubchart, 3 },
};

// The codes after the kinds' codes.
constexpr ChartCommand kAfterKinds[] {
    { config::cmd_chart1full, H::ViewFull, 1 },
    { config::cmd_chart2full, H::ViewFull, 2 },
    { config::cmd_split50, H::ViewRatio, 1 },
    { config::cmd_split60, H::ViewRatio, 2 },
    { config::cmd_split70, H::ViewRatio, 3 },
    { config::cmd_revision2, H::ViewRevision, 2 },
    { config::cmd_revision5, H::ViewRevision, 5 },
    { config::cmd_revision10, H::ViewRevision, 10 },
    { config::cmd_revisionother, H::ViewRevision, 20 },
    { config::cmd_revisionauto, H::ViewRevision, 30 },
    { config::cmd_revisionmanual, H::ViewRevision, 40 },
    { config::cmd_days60, H::ViewDay, 1 },
    { config::cmd_days120, H::ViewDay, 2 },
    { config::cmd_days180, H::ViewDay, 3 },
    { config::cmd_days240, H::ViewDay, 4 },
    { config::cmd_days300, H::ViewDay, 5 },
    { config::cmd_trendview, H::TrendView, 0 },
    { config::cmd_trendhide, H::TrendHide, 0 },
    { config::cmd_trenddelete, H::TrendDelete, 0 },
    { config::cmd_fixscale, H::ViewChart, kFixScaleItem },
    { config::cmd_pandf1, H::PandfNehaba, 1 },
    { config::cmd_pandf2, H::PandfNehaba, 2 },
    { config::cmd_pandf3, H::PandfNehaba, 3 },
    { config::cmd_pandf4, H::PandfNehaba, 4 },
    { config::cmd_pandf5, H::PandfNehaba, 5 },
    { config::cmd_pandf6, H::PandfNehaba, 6 },
    { config::cmd_pandf7, H::PandfNehaba, 7 },
    { config::cmd_pandf8, H::PandfNehaba, 8 },
    { config::cmd_pandf9, H::PandfNehaba, 9 },
    { config::cmd_pandf10, H::PandfNehaba, 10 },
    { config::cmd_simdateview, H::SimDateView, 1 },
    { config::cmd_simdatehide, H::SimDateView, 2 },
    { config::cmd_viewdatenewest, H::ViewDate, 1 },
    { config::cmd_viewdateprevious, H::ViewDate, 2 },
    { config::cmd_serialfileselect, H::SerialFile, 0 },
    { config::cmd_compfileselect, H::CompareFile, 0 },
    { config::cmd_personalfileselect, H::PersonalFile, 0 },
    { config::cmd_seriallistadd, H::ListAddition, 1 },
    { config::cmd_complistadd, H::ListAddition, 2 },
    { config::cmd_personallistadd, H::ListAddition, 3 },
    { config::cmd_serialfilerevision, H::ListRevision, 1 },
    { config::cmd_compfilerevision, H::ListRevision, 2 },
    { config::cmd_personalfilerevision, H::ListRevision, 3 },
    { config::cmd_listview, H::ListView, 0 },
    { config::cmd_listhide, H::ListHide, 0 },
    { config::cmd_autostart, H::AutoDisplayStart, 0 },
    { config::cmd_autostop, H::AutoDisplayStop, 0 },
    { config::cmd_windowtopleft, H::WindowSelect, 1 },
    { config::cmd_windowtopright, H::WindowSelect, 2 },
    { config::cmd_windowbottomleft, H::WindowSelect, 3 },
    { config::cmd_windowbottomright, H::WindowSelect, 4 },
    { config::cmd_windowleft, H::WindowSelect, 5 },
    { config::cmd_windowright, H::WindowSelect, 6 },
    { config::cmd_windowtop, H::WindowSelect, 7 },
    { config::cmd_windowbottom, H::WindowSelect, 8 },
    { config::cmd_print, H::Print, 0 },
    { config::cmd_keyassign, H::KeySelect, 0 },
    { config::cmd_dailyget, H::DailySelect, 0 },
    { config::cmd_realset, H::RealSelect, 0 },
    { config::cmd_note, H::NoteSelect, 0 },
    { config::cmd_account, H::AccountSelect, 0 },
    { config::cmd_help, H::HelpSelect, 0 },
    { config::cmd_simbeforeday, H::SimulationBeforeDay, 0 },
    { config::cmd_simnextday, H::SimulationNextDay, 0 },
    { config::cmd_pageback, H::PageBack, 0 },
    { config::cmd_stepback, H::StepBack, 0 },
    { config::cmd_gofirst, H::GoFirst, 0 },
    { config::cmd_pageforward, H::PageForward, 0 },
    { config::cmd_stepforward, H::StepForward, 0 },
    { config::cmd_golast, H::GoLast, 0 },
    { config::cmd_beforemeigara, H::BeforeNormal, 0 },
    { config::cmd_aftermeigara, H::AfterNormal, 0 },
    { config::cmd_beforeserial, H::BeforeSerial, 0 },
    { config::cmd_afterserial, H::AfterSerial, 0 },
    { config::cmd_beforecomp, H::BeforeCompare, 0 },
    { config::cmd_aftercomp, H::AfterCompare, 0 },
    { config::cmd_beforepersonal, H::BeforePersonal, 0 },
    { config::cmd_afterpersonal, H::AfterPersonal, 0 },
    { config::cmd_syncback, H::SyncScroll, kLeftKey },
    { config::cmd_syncforward, H::SyncScroll, kRightKey },
    { config::cmd_flip, H::Flip, 0 },
    { config::cmd_homepage, H::HomePage, 0 },
    { config::cmd_accountpage, H::ResultsPage, 0 },
    { config::cmd_daily2, H::SecondStockView, 1 },
    { config::cmd_spread, H::SecondStockView, 2 },
    { config::cmd_ratio, H::SecondStockView, 3 },
    { config::cmd_spreaddata, H::SecondStockView, 4 },
};

// Built once during compilation: the 17 rows before the kinds, then one row for each kind whose
// command is not cmd_none, then the 87 rows after. The list order matches the key-assignment
// window's command list, so the middle block must follow the kind table's order.
constexpr auto kTable = [] {
    // The size reserves kKindCommandCount rows for the kinds. If more kinds have a command than
    // that, the write past the end stops the build, because this is a constant evaluation. If
    // fewer do, the trailing rows stay value-initialised with code 0.
    std::array<ChartCommand, std::size(kBeforeKinds) + config::kKindCommandCount + std::size(kAfterKinds)> all {};
    std::size_t n = 0;
    for (const ChartCommand& c : kBeforeKinds)
        all[n++] = c;
    // A kind that needs a second stock goes to SecondStockKind instead of ChartKind. Either way,
    // the kind itself becomes the Index.
    for (const config::ChartKindRow& r : config::kChartKinds)
        if (r.command != config::cmd_none)
            all[n++] = { r.command, twostockkind(r.kind) ? H::SecondStockKind : H::ChartKind, r.kind };
    for (const ChartCommand& c : kAfterKinds)
        all[n++] = c;
    return all;
}();
// With 17 rows before the kinds and 87 after, this holds only when kKindCommandCount is 24.
// Changing any block means updating this count and the count in the header's comments.
static_assert(kTable.size() == 128);

// Builds the handler table's rows. The role defaults to Runs, so the menu item's click handler
// runs the code.
constexpr HandlerItem item(ChartHandler handler, std::string_view control, bool indexed, MenuRole role = MenuRole::Runs)
{
    return { handler, control, indexed, role };
}

// A handler with no menu item has an empty control name, is not indexed and has MenuRole::None.
// Such a row neither runs nor shows a key.
constexpr HandlerItem none(ChartHandler handler) { return { handler, {}, false, MenuRole::None }; }

// In the order of ChartHandler. The never-shown menus hold the master and list steps and the simulation's
// steps; the second-stock kinds and views and the list additions name the items of their menus.
constexpr std::array<HandlerItem, kChartHandlerCount> kHandlers { {
    item(H::MeigaraSelect, "meigara_mnuselect", true),
    item(H::SerialSelect, "mnu_serial_select", false),
    item(H::CompareSelect, "mnu_compare_select", false),
    item(H::ChartData, "mnu_chartdata", true),
    item(H::WeeklySubchart, "mnu_wchartsubchart", true),
    item(H::MonthlySubchart, "mnu_mchartsubchart", true),
    item(H::ChartKind, "mnu_chart", true),
    item(H::SecondStockKind, "mnu_chart", true, MenuRole::ShowsKey),
    item(H::ViewFull, "view_full", true),
    item(H::ViewRatio, "view_ratio", true),
    item(H::ViewRevision, "view_revision", true),
    item(H::ViewDay, "view_day", true),
    item(H::TrendView, "mnu_trendView", false),
    item(H::TrendHide, "mnu_trendHide", false),
    item(H::TrendDelete, "mnu_trendDelete", false),
    item(H::ViewChart, "view_chart", true),
    item(H::PandfNehaba, "pandfnehaba", true),
    item(H::SimDateView, "simdateview", true),
    item(H::ViewDate, "meigara_viewdate", true),
    item(H::SerialFile, "mnu_meigaraserialfile0", false),
    item(H::CompareFile, "mnu_meigaracompfile0", false),
    item(H::PersonalFile, "mnu_meigarapersonalfile0", false),
    item(H::ListAddition, "mnu_meigarafilemake", true, MenuRole::ShowsKey),
    item(H::ListRevision, "mnu_meigarafilerevision", true),
    item(H::ListView, "mnu_listView", false),
    item(H::ListHide, "mnu_listhide", false),
    item(H::AutoDisplayStart, "mnu_autodisplaystart", false),
    item(H::AutoDisplayStop, "mnu_autodisplaystop", false),
    item(H::WindowSelect, "mnu_windowselect", true),
    item(H::Print, "mnu_print_select", false),
    item(H::KeySelect, "mnu_key_select", false),
    item(H::DailySelect, "mnu_daily_select", false),
    item(H::RealSelect, "mnu_real_select", false),
    item(H::NoteSelect, "mnu_note_select", false),
    item(H::AccountSelect, "mnu_account_select", false),
    item(H::HelpSelect, "mnu_help_select", false),
    item(H::SimulationBeforeDay, "mnu_simulation_beforeday", false, MenuRole::RunsUnseen),
    item(H::SimulationNextDay, "mnu_simulation_nextday", false, MenuRole::RunsUnseen),
    none(H::PageBack),
    none(H::StepBack),
    none(H::GoFirst),
    none(H::PageForward),
    none(H::StepForward),
    none(H::GoLast),
    item(H::BeforeNormal, "mnu_beforemeigaranormal", false, MenuRole::RunsUnseen),
    item(H::AfterNormal, "mnu_aftermeigaranormal", false, MenuRole::RunsUnseen),
    item(H::BeforeSerial, "mnu_beforemeigaraserial", false, MenuRole::RunsUnseen),
    item(H::AfterSerial, "mnu_aftermeigaraserial", false, MenuRole::RunsUnseen),
    item(H::BeforeCompare, "mnu_beforemeigaracomp", false, MenuRole::RunsUnseen),
    item(H::AfterCompare, "mnu_aftermeigaracomp", false, MenuRole::RunsUnseen),
    none(H::BeforePersonal),
    none(H::AfterPersonal),
    none(H::SyncScroll),
    none(H::Flip),
    none(H::HomePage),
    none(H::ResultsPage),
    item(H::SecondStockView, "mnu_secondchart", true, MenuRole::ShowsKey),
} };

// A handler's row stands at its enumerator, so that handleritem is an index.
constexpr bool inhandlerorder()
{
    // Compares each row's handler with its position. A missing or misplaced row breaks the check,
    // and so does the value-initialised tail that a short initialiser list would leave, since its
    // handler is the first enumerator.
    for (std::size_t i = 0; i < kHandlers.size(); ++i)
        if (static_cast<std::size_t>(kHandlers[i].handler) != i)
            return false;
    return true;
}
// Breaking this check stops the build, so handleritem can index by enumerator without searching.
static_assert(inhandlerorder());

} // namespace

std::span<const ChartCommand> chartcommands() { return kTable; }

// The search is linear over the 128 rows. If two rows held the same code, the first row would win.
std::optional<ChartCommand> findchartcommand(int code)
{
    auto it = std::find_if(kTable.begin(), kTable.end(), [code](const ChartCommand& c) { return c.code == code; });
    // Code 0 is refused even if a row matches it, such as a value-initialised row or a kind left
    // without a command. Without this check, code 0 would run MeigaraSelect with Index 0.
    if (code == 0 || it == kTable.end())
        return std::nullopt;
    return *it;
}

std::span<const HandlerItem> handleritems() { return kHandlers; }

// Indexes directly by the enumerator's value. The check above keeps row i tied to handler i. The
// value must lie below kChartHandlerCount.
const HandlerItem& handleritem(ChartHandler handler) { return kHandlers[static_cast<std::size_t>(handler)]; }

std::string_view chartmenucontrol(ChartHandler handler)
{
    const HandlerItem& item = handleritem(handler);
    // Only Runs and RunsUnseen items return their control name. ShowsKey items, such as the
    // second-stock commands and the list additions, return "" because the dispatcher runs their
    // logic itself. None rows also return "".
    return item.runs() ? item.control : std::string_view {};
}

// The keycode and shift parameters are passed by reference so the caller's key event can be
// cancelled.
bool chartkeyaction(int& keycode, int& shift, int code, ChartCommandSink& sink)
{
    // Returning here keeps the key untouched, so an unassigned key still reaches the window's
    // usual handling.
    if (code == 0)
        return false;
    const auto command = findchartcommand(code);
    if (command)
        sink.runhandler(command->handler, command->index);
    // The key is cleared even when the code is not in the table. Any non-zero assignment swallows
    // the key, although the return value then reports that nothing ran.
    keycode = 0;
    shift = 0;
    return command.has_value();
}

// The text is read as a ticker (the codes are US tickers such as "^DJI"), never as a number.
std::string secondkeycode(const config::Settings& settings)
{
    // The text counts only while its check is exactly 1. Any other value, including a damaged one,
    // gives "", so the second-stock kind asks the user for a stock.
    if (settings.chartaction.key_second_check != 1)
        return {};
    std::string code = settings.chartaction.key_second_Text;
    // The text is returned as it is stored only when istickercode accepts it. Anything else gives
    // "" instead of passing on a code the kind could not look up.
    return store::istickercode(code) ? code : std::string {};
}

std::string secondviewcandidate(const config::Settings& settings)
{
    std::string code = secondkeycode(settings);
    // When no valid ticker is set, the view falls back to config::kDowCode. This means the
    // second-stock views always have a stock to load.
    return code.empty() ? std::string(config::kDowCode) : code;
}

std::string homepagemissingtext(std::string_view name, std::string_view code)
{
    // The code's blanks are removed inside the full-width brackets. For example, the code " 1234 "
    // appears as "（1234）". The name is copied as it stands.
    return std::string(name) + "（" + store::removeblanks(code) + "）のホームページアドレスが求まりません。\r\n"
        + "企業url.txtにホームページアドレスを指定して下さい。";
}

std::string resultssearchurl(std::string_view host, std::string_view code)
{
    // The host is joined without a separator, so a host ending in "/" would give "//search.asp".
    // The code has its blanks removed before percent-encoding. For example, "12 34" becomes
    // kcode=1234.
    return std::string(host)
        + "/search.asp?link_cause=1&search_type=1&kcode=" + platform::urlencode(store::removeblanks(code));
}

} // namespace chart
