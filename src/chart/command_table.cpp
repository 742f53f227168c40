#include "chart/command_table.h"

#include <algorithm>
#include <array>

#include "chart/reference.h"
#include "config/key_table.h"
#include "config/settings.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

using H = ChartHandler;

constexpr int kLeftKey = config::kVkLeft;
constexpr int kRightKey = config::kVkRight;

// In the command list's order; the Index values are those of the chart window's menus.
constexpr std::array<ChartCommand, 128> kTable { {
    { 1000, H::MeigaraSelect, 10 },
    { 1100, H::MeigaraSelect, 20 },
    { 1200, H::MeigaraSelect, 30 },
    { 1300, H::MeigaraSelect, 50 },
    { 1310, H::SerialSelect, 0 },
    { 1320, H::CompareSelect, 0 },
    { 1400, H::MeigaraSelect, 60 },
    { 1500, H::MeigaraSelect, 70 },
    { 2000, H::ChartData, 1 },
    { 2010, H::ChartData, 2 },
    { 2020, H::ChartData, 3 },
    { 2100, H::WeeklySubchart, 1 },
    { 2110, H::WeeklySubchart, 2 },
    { 2120, H::WeeklySubchart, 3 },
    { 2200, H::MonthlySubchart, 1 },
    { 2210, H::MonthlySubchart, 2 },
    { 2220, H::MonthlySubchart, 3 },
    { 2300, H::ChartKind, 40 },
    { 2400, H::ChartKind, 50 },
    { 2500, H::ChartKind, 60 },
    { 2600, H::ChartKind, 70 },
    { 2700, H::ChartKind, 80 },
    { 2800, H::ChartKind, 90 },
    { 2900, H::ChartKind, 100 },
    { 3000, H::ChartKind, 110 },
    { 3100, H::ChartKind, 120 },
    { 3200, H::ChartKind, 130 },
    { 3300, H::ChartKind, 140 },
    { 3400, H::ChartKind, 150 },
    { 3410, H::ChartKind, 160 },
    { 3420, H::ChartKind, 170 },
    { 3430, H::ChartKind, 180 },
    { 3500, H::ChartKind, 810 },
    { 3510, H::ChartKind, 820 },
    { 3520, H::ChartKind, 830 },
    { 3530, H::ChartKind, 840 },
    { 3550, H::ChartKind, 860 },
    { 3600, H::SecondStockKind, 910 },
    { 3700, H::SecondStockKind, 920 },
    { 3800, H::SecondStockKind, 930 },
    { 3900, H::SecondStockKind, 940 },
    { 5000, H::ViewFull, 1 },
    { 5010, H::ViewFull, 2 },
    { 5100, H::ViewRatio, 1 },
    { 5110, H::ViewRatio, 2 },
    { 5120, H::ViewRatio, 3 },
    { 5200, H::ViewRevision, 2 },
    { 5210, H::ViewRevision, 5 },
    { 5220, H::ViewRevision, 10 },
    { 5230, H::ViewRevision, 20 },
    { 5240, H::ViewRevision, 30 },
    { 5250, H::ViewRevision, 40 },
    { 5300, H::ViewDay, 1 },
    { 5310, H::ViewDay, 2 },
    { 5320, H::ViewDay, 3 },
    { 5330, H::ViewDay, 4 },
    { 5340, H::ViewDay, 5 },
    { 5370, H::TrendView, 0 },
    { 5375, H::TrendHide, 0 },
    { 5380, H::TrendDelete, 0 },
    { 5400, H::ViewChart, 15 },
    { 5501, H::PandfNehaba, 1 },
    { 5502, H::PandfNehaba, 2 },
    { 5503, H::PandfNehaba, 3 },
    { 5504, H::PandfNehaba, 4 },
    { 5505, H::PandfNehaba, 5 },
    { 5506, H::PandfNehaba, 6 },
    { 5507, H::PandfNehaba, 7 },
    { 5508, H::PandfNehaba, 8 },
    { 5509, H::PandfNehaba, 9 },
    { 5500, H::PandfNehaba, 10 },
    { 5600, H::SimDateView, 1 },
    { 5601, H::SimDateView, 2 },
    { 5602, H::ViewDate, 1 },
    { 5603, H::ViewDate, 2 },
    { 6000, H::SerialFile, 0 },
    { 6010, H::CompareFile, 0 },
    { 6020, H::PersonalFile, 0 },
    { 6100, H::ListAddition, 1 },
    { 6110, H::ListAddition, 2 },
    { 6120, H::ListAddition, 3 },
    { 6200, H::ListRevision, 1 },
    { 6210, H::ListRevision, 2 },
    { 6220, H::ListRevision, 3 },
    { 6300, H::ListView, 0 },
    { 6310, H::ListHide, 0 },
    { 6400, H::AutoDisplayStart, 0 },
    { 6410, H::AutoDisplayStop, 0 },
    { 7000, H::WindowSelect, 1 },
    { 7100, H::WindowSelect, 2 },
    { 7200, H::WindowSelect, 3 },
    { 7300, H::WindowSelect, 4 },
    { 7400, H::WindowSelect, 5 },
    { 7500, H::WindowSelect, 6 },
    { 7600, H::WindowSelect, 7 },
    { 7700, H::WindowSelect, 8 },
    { 8000, H::Print, 0 },
    { 9000, H::KeySelect, 0 },
    { 9050, H::DailySelect, 0 },
    { 9060, H::RealSelect, 0 },
    { 9070, H::NoteSelect, 0 },
    { 9080, H::AccountSelect, 0 },
    { 9100, H::HelpSelect, 0 },
    { 10000, H::SimulationBeforeDay, 0 },
    { 10010, H::SimulationNextDay, 0 },
    { 20000, H::PageBack, 0 },
    { 20010, H::StepBack, 0 },
    { 20020, H::GoFirst, 0 },
    { 20100, H::PageForward, 0 },
    { 20110, H::StepForward, 0 },
    { 20120, H::GoLast, 0 },
    { 20200, H::BeforeNormal, 0 },
    { 20300, H::AfterNormal, 0 },
    { 20400, H::BeforeSerial, 0 },
    { 20500, H::AfterSerial, 0 },
    { 20600, H::BeforeCompare, 0 },
    { 20700, H::AfterCompare, 0 },
    { 20800, H::BeforePersonal, 0 },
    { 20900, H::AfterPersonal, 0 },
    { 21000, H::SyncScroll, kLeftKey },
    { 21100, H::SyncScroll, kRightKey },
    { 21200, H::Flip, 0 },
    { 21300, H::HomePage, 0 },
    { 21400, H::ResultsPage, 0 },
    { 22000, H::SecondStockView, 1 },
    { 22100, H::SecondStockView, 2 },
    { 22200, H::SecondStockView, 3 },
    { 22300, H::SecondStockView, 4 },
} };

} // namespace

std::span<const ChartCommand> chartcommands() { return kTable; }

std::optional<ChartCommand> findchartcommand(int code)
{
    auto it = std::find_if(kTable.begin(), kTable.end(), [code](const ChartCommand& c) { return c.code == code; });
    if (code == 0 || it == kTable.end())
        return std::nullopt;
    return *it;
}

std::string_view chartmenucontrol(ChartHandler handler)
{
    switch (handler) {
    case H::MeigaraSelect:
        return "meigara_mnuselect";
    case H::SerialSelect:
        return "mnu_serial_select";
    case H::CompareSelect:
        return "mnu_compare_select";
    case H::ChartData:
        return "mnu_chartdata";
    case H::WeeklySubchart:
        return "mnu_wchartsubchart";
    case H::MonthlySubchart:
        return "mnu_mchartsubchart";
    case H::ChartKind:
        return "mnu_chart";
    case H::ViewFull:
        return "view_full";
    case H::ViewRatio:
        return "view_ratio";
    case H::ViewRevision:
        return "view_revision";
    case H::ViewDay:
        return "view_day";
    case H::TrendView:
        return "mnu_trendView";
    case H::TrendHide:
        return "mnu_trendHide";
    case H::TrendDelete:
        return "mnu_trendDelete";
    case H::ViewChart:
        return "view_chart";
    case H::PandfNehaba:
        return "pandfnehaba";
    case H::SimDateView:
        return "simdateview";
    case H::ViewDate:
        return "meigara_viewdate";
    case H::SerialFile:
        return "mnu_meigaraserialfile0";
    case H::CompareFile:
        return "mnu_meigaracompfile0";
    case H::PersonalFile:
        return "mnu_meigarapersonalfile0";
    case H::ListRevision:
        return "mnu_meigarafilerevision";
    case H::ListView:
        return "mnu_listView";
    case H::ListHide:
        return "mnu_listhide";
    case H::AutoDisplayStart:
        return "mnu_autodisplaystart";
    case H::AutoDisplayStop:
        return "mnu_autodisplaystop";
    case H::WindowSelect:
        return "mnu_windowselect";
    case H::Print:
        return "mnu_print_select";
    case H::KeySelect:
        return "mnu_key_select";
    case H::DailySelect:
        return "mnu_daily_select";
    case H::RealSelect:
        return "mnu_real_select";
    case H::NoteSelect:
        return "mnu_note_select";
    case H::AccountSelect:
        return "mnu_account_select";
    case H::HelpSelect:
        return "mnu_help_select";
    case H::SimulationBeforeDay:
        return "mnu_simulation_beforeday";
    case H::SimulationNextDay:
        return "mnu_simulation_nextday";
    case H::BeforeNormal:
        return "mnu_beforemeigaranormal";
    case H::AfterNormal:
        return "mnu_aftermeigaranormal";
    case H::BeforeSerial:
        return "mnu_beforemeigaraserial";
    case H::AfterSerial:
        return "mnu_aftermeigaraserial";
    case H::BeforeCompare:
        return "mnu_beforemeigaracomp";
    case H::AfterCompare:
        return "mnu_aftermeigaracomp";
    case H::SecondStockKind:
    case H::ListAddition:
    case H::PageBack:
    case H::StepBack:
    case H::GoFirst:
    case H::PageForward:
    case H::StepForward:
    case H::GoLast:
    case H::BeforePersonal:
    case H::AfterPersonal:
    case H::SyncScroll:
    case H::Flip:
    case H::HomePage:
    case H::ResultsPage:
    case H::SecondStockView:
        return {};
    }
    return {};
}

bool chartkeyaction(int& keycode, int& shift, int code, ChartCommandSink& sink)
{
    if (code == 0)
        return false;
    const auto command = findchartcommand(code);
    if (command)
        sink.runhandler(command->handler, command->index);
    keycode = 0;
    shift = 0;
    return command.has_value();
}

// The text is read as a ticker (the codes are US tickers such as "^DJI"), never as a number.
std::string secondkeycode(const config::Settings& settings)
{
    if (settings.chartaction.key_second_check != 1)
        return {};
    std::string code = settings.chartaction.key_second_Text;
    return store::istickercode(code) ? code : std::string {};
}

std::string secondviewcandidate(const config::Settings& settings)
{
    std::string code = secondkeycode(settings);
    return code.empty() ? std::string(kDowCode) : code;
}

std::string homepagemissingtext(std::string_view name, std::string_view code)
{
    return std::string(name) + "（" + store::removeblanks(code) + "）のホームページアドレスが求まりません。\r\n"
        + "企業url.txtにホームページアドレスを指定して下さい。";
}

std::string resultssearchurl(std::string_view host, std::string_view code)
{
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string url = std::string(host) + "/search.asp?link_cause=1&search_type=1&kcode=";
    for (const unsigned char ch : store::removeblanks(code)) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-'
            || ch == '.' || ch == '_' || ch == '~';
        if (plain) {
            url += static_cast<char>(ch);
        } else {
            url += '%';
            url += kHex[ch >> 4];
            url += kHex[ch & 0x0F];
        }
    }
    return url;
}

bool iswebaddress(std::string_view address)
{
    std::string lower(address.substr(0, std::min<std::size_t>(address.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch); });
    std::size_t rest = 0;
    if (lower.starts_with("http://"))
        rest = 7;
    else if (lower.starts_with("https://"))
        rest = 8;
    else
        return false;
    if (rest >= address.size())
        return false;
    const char first = address[rest];
    const bool bad = first == '/' || first == '?' || first == '#' || first == ':' || first == '@';
    return !bad && address.find_first_of(" \t\r\n\"'<>\\") == std::string_view::npos;
}

} // namespace chart
