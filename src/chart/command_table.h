// The chart window's command codes: what each of the 128 codes a key, a menu, the toolbar or a caption label can
// run does, as one table, so that all of them reach the same handler with the same Index.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace config {
struct Settings;
}

namespace chart {

// The chart window's handlers a code runs, and the commands whose logic belongs to the dispatcher itself.
enum class ChartHandler {
    MeigaraSelect, // meigara_mnuselect_Click(Index)
    SerialSelect, // mnu_serial_select_Click
    CompareSelect, // mnu_compare_select_Click
    ChartData, // mnu_chartdata_Click(Index)
    WeeklySubchart, // mnu_wchartsubchart_Click(Index)
    MonthlySubchart, // mnu_mchartsubchart_Click(Index)
    ChartKind, // mnu_chart_Click(Index)
    SecondStockKind, // second_code_input from the key settings, then mnu_chart_Click(Index)
    ViewFull, // view_full_Click(Index)
    ViewRatio, // view_ratio_Click(Index)
    ViewRevision, // view_revision_Click(Index)
    ViewDay, // view_day_Click(Index)
    TrendView, // mnu_trendView_Click
    TrendHide, // mnu_trendHide_Click
    TrendDelete, // mnu_trendDelete_Click
    ViewChart, // view_chart_Click(Index)
    PandfNehaba, // pandfnehaba_Click(Index)
    SimDateView, // simdateview_Click(Index)
    ViewDate, // meigara_viewdate_Click(Index)
    SerialFile, // mnu_meigaraserialfile0_Click
    CompareFile, // mnu_meigaracompfile0_Click
    PersonalFile, // mnu_meigarapersonalfile0_Click
    ListAddition, // added directly or through mnu_meigarafilemake_Click(Index), by key_adm_make_check
    ListRevision, // mnu_meigarafilerevision_Click(Index)
    ListView, // mnu_listView_Click
    ListHide, // mnu_listhide_Click
    AutoDisplayStart, // mnu_autodisplaystart_Click
    AutoDisplayStop, // mnu_autodisplaystop_Click
    WindowSelect, // mnu_windowselect_Click(Index)
    Print, // mnu_print_select_Click
    KeySelect, // mnu_key_select_Click
    DailySelect, // mnu_daily_select_Click
    RealSelect, // mnu_real_select_Click
    NoteSelect, // mnu_note_select_Click
    AccountSelect, // mnu_account_select_Click
    HelpSelect, // mnu_help_select_Click
    SimulationBeforeDay, // mnu_simulation_beforeday_Click
    SimulationNextDay, // simulationnextday
    PageBack, // move_base 1, chartpageback
    StepBack, // move_base 1, chartstepback
    GoFirst, // move_base 1, chartgofirst
    PageForward, // move_base 1, chartpageforward
    StepForward, // move_base 1, chartstepforward
    GoLast, // move_base 1, chartgolast
    BeforeNormal, // mnu_beforemeigaranormal_Click
    AfterNormal, // mnu_aftermeigaranormal_Click
    BeforeSerial, // mnu_beforemeigaraserial_Click
    AfterSerial, // mnu_aftermeigaraserial_Click
    BeforeCompare, // mnu_beforemeigaracomp_Click
    AfterCompare, // mnu_aftermeigaracomp_Click
    BeforePersonal, // beforemeigarapersonal
    AfterPersonal, // aftermeigarapersonal
    SyncScroll, // syncchartwindows with the key code of the Index (37 left, 39 right)
    Flip, // chart_flip toggled, chart 1 drawn again
    HomePage, // the chart stock's home page in the browser
    ResultsPage, // the results search page in the browser
    SecondStockView, // a second stock chosen when none is, then mnu_secondchart_Click(Index)
};

// The last handler: keep it the last enumerator, as the handlers' menu table counts them so.
inline constexpr std::size_t kChartHandlerCount = static_cast<std::size_t>(ChartHandler::SecondStockView) + 1;

// One code and what it runs; `index` is the Index the handler gets (0 for a handler without one).
struct ChartCommand {
    int code;
    ChartHandler handler;
    int index;
};

// The 128 codes, in the order of the key-assignment window's command list.
std::span<const ChartCommand> chartcommands();
// The entry of a code; none for 0 or a code the table does not hold.
std::optional<ChartCommand> findchartcommand(int code);

// The Index of 画面表示's 株価目盛りの設定 (view_chart 15), the one item of view_chart that a code runs.
inline constexpr int kFixScaleItem = 15;

// How a handler's codes meet the chart window's menus.
enum class MenuRole {
    None, // no menu item goes with the handler's codes
    Runs, // the item's click handler is the handler, so a key and the menu act alike; the caption shows the key
    RunsUnseen, // the same, in a menu that is never shown: its caption takes no key name
    ShowsKey, // the dispatcher runs logic of its own; the item only shows the key bound to the code
};

// A handler's menu control. For a control array the code's Index names the item (control_Index); else the
// control is a single item and the code's Index is 0.
struct HandlerItem {
    ChartHandler handler;
    std::string_view control; // "" for MenuRole::None
    bool indexed;
    MenuRole role;

    // Choosing the item runs the handler.
    constexpr bool runs() const { return role == MenuRole::Runs || role == MenuRole::RunsUnseen; }
    // The item's caption shows the key bound to the code.
    constexpr bool showskey() const { return role == MenuRole::Runs || role == MenuRole::ShowsKey; }
};

// Every handler's row, in the order of ChartHandler.
std::span<const HandlerItem> handleritems();
const HandlerItem& handleritem(ChartHandler handler);

// The chart window's menu item (its control name) whose handler a code runs with the code's Index, so that a
// key and the menu act alike; "" for the commands whose logic is the dispatcher's own (paging, linked
// scrolling, the flip, the web pages, the second-stock commands, the list additions, the personal stepping).
std::string_view chartmenucontrol(ChartHandler handler);

// What the chart window provides to run a command.
class ChartCommandSink {
public:
    virtual ~ChartCommandSink() = default;
    virtual void runhandler(ChartHandler handler, int index) = 0;
};

// The dispatcher: code 0 does nothing and leaves the key as it is; any other code runs its entry (a code the
// table does not hold runs nothing) and consumes the key, setting keycode and shift to 0. Returns whether a
// handler ran.
bool chartkeyaction(int& keycode, int& shift, int code, ChartCommandSink& sink);

// The second stock of the second-stock chart kinds: key_second_Text with its blanks removed when
// key_second_check is 1 and the text is a ticker code; "" otherwise, so that the kind asks for one.
std::string secondkeycode(const config::Settings& settings);
// The stock the second-stock views choose when none is chosen yet: the same ticker, else "^DJI".
std::string secondviewcandidate(const config::Settings& settings);

// The message shown when the chart stock has no home-page address.
std::string homepagemissingtext(std::string_view name, std::string_view code);
// The results search page of a stock on the disclosure site at `host` (its scheme included, no trailing "/"):
// host + "/search.asp?link_cause=1&search_type=1&kcode=" + the blank-free code, percent-encoded.
std::string resultssearchurl(std::string_view host, std::string_view code);

} // namespace chart
