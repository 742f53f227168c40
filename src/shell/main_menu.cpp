// The main window's menu bar, the keyed items of the windows, and the main window's menu and mouse handlers.
#include "shell/main_menu.h"

#include <array>

#include "chart/kinds.h"
#include "config/key_table.h"
#include "shell/market_graph_open.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace shell {

namespace {

constexpr MenuEntry kMainMenu[] = {
    { 0, "meigara_mnu", kNoIndex, "銘柄選択(&F)" },
    { 1, "meigara_mnuselect", kCodeListIndex, "証券コード(&C)" },
    { 1, "meigara_mnuselect", kIndustryListIndex, "業種(&I)" },
    { 1, "meigara_mnuselect", kNameListIndex, "社名(&N)" },
    { 1, "meigara_mnuselect", kSpareIndex, "予備(&R)", false },
    { 1, "meigara_mnuselect", 45, "-" },
    { 1, "meigara_mnuselect", kSearchIndex, "銘柄検索(&F)..." },
    { 1, "meigara_mnuselect", 55, "-" },
    { 1, "meigara_mnuselect", kGroupMenuIndex, "グループ選択(&G)" },
    { 2, "mnu_serial_select", kNoIndex, "連続表示グループ(&S)..." },
    { 2, "mnu_compare_select", kNoIndex, "比較表示グループ(&C)..." },
    { 1, "meigara_mnuselect", kPersonalIndex, "選択銘柄(&P)..." },
    { 1, "meigara_mnuselect", 66, "-" },
    { 1, "meigara_mnuselect", kRankingIndex, "ランキング銘柄(&R)..." },
    { 1, "meigara_mnuselect", 75, "-" },
    { 1, "meigara_mnuselect", kHistoryMenuIndex, "履歴(&M)" },
    { 2, "mnu_memory_select", 1, "なし" },
    { 0, "kabuka_updateselect", kNoIndex, "株価データ(&D)" },
    { 1, "kabuka_get_menu", kNoIndex, "株価取得(&G)" },
    { 2, "kabuka_get_yahoo", kNoIndex, "ヤフー(&Y)..." },
    { 1, "kabuka_update", kNoIndex, "株価更新(&U)..." },
    { 1, "kabuka_check", kNoIndex, "株価チェック(&C)" },
    { 2, "kabuka_checkselect", 1, "株価分析(&A)..." },
    { 2, "kabuka_checkselect", 2, "株価検証(&V)..." },
    { 2, "kabuka_checkselect", 3, "売買シミュレーション(&S)..." },
    { 2, "kabuka_checkselect", 4, "株価ランキング分析(&R)...", false },
    { 0, "vemo_iniselect", kNoIndex, "環境設定(&I)" },
    { 1, "vemo_ini", kNoIndex, "環境設定(&I)..." },
    { 1, "vemo_logonshow", kNoIndex, "ユーザ再チェック(&U)" },
    { 0, "vemo_transselect", kNoIndex, "取引明細(&T)" },
    { 1, "vemo_trans", kNoIndex, "取引明細(&T)..." },
    { 0, "vemo_marketanalysisselect", kNoIndex, "市場分析(&A)" },
    { 1, "vemo_marketanalysis", 1, "騰落銘柄数(&R)" },
    { 2, "vemo_marketriseandfall", 1, "上場区分(&M)" },
    { 2, "vemo_marketriseandfall", 2, "業種(&I)" },
    { 2, "vemo_marketriseandfall", 3, "価格帯(&P)" },
    { 1, "vemo_marketanalysis", 2, "売買高・売買代金(&N)" },
    { 2, "vemo_marketvolume", 1, "上場区分(&M)" },
    { 2, "vemo_marketvolume", 2, "業種(&I)" },
    { 2, "vemo_marketvolume", 3, "価格帯(&P)" },
    { 0, "vemo_maintenance", kNoIndex, "メンテナンス(&M)" },
    { 1, "user_maintenance", 1, "ユーザ保守(&U)..." },
    { 1, "system_maintenance", 2, "システム保守(&S)..." },
    { 0, "vemo_help", kNoIndex, "ヘルプ(&H)" },
    { 1, "vemo_helpindex", 1, "ポルカナヘルプ(&H)" },
    { 1, "vemo_helpindex", 2, "バージョン(&V)" },
};

constexpr KeyedItem kMainKeyed[] = {
    { "meigara_mnuselect", kCodeListIndex, config::cmd_codemenu },
    { "meigara_mnuselect", kIndustryListIndex, config::cmd_gyousyumenu },
    { "meigara_mnuselect", kNameListIndex, config::cmd_syameimenu },
    { "meigara_mnuselect", kSearchIndex, config::cmd_meigarasearch },
    { "meigara_mnuselect", kPersonalIndex, config::cmd_personalmeigara },
    { "meigara_mnuselect", kRankingIndex, config::cmd_rankmeigara },
    { "mnu_serial_select", kNoIndex, config::cmd_serialgroup },
    { "mnu_compare_select", kNoIndex, config::cmd_compgroup },
};

constexpr KeyedItem kChartKeyed[] = {
    { "meigara_mnuselect", kCodeListIndex, config::cmd_codemenu },
    { "meigara_mnuselect", kIndustryListIndex, config::cmd_gyousyumenu },
    { "meigara_mnuselect", kNameListIndex, config::cmd_syameimenu },
    { "meigara_mnuselect", kSearchIndex, config::cmd_meigarasearch },
    { "meigara_mnuselect", kPersonalIndex, config::cmd_personalmeigara },
    { "meigara_mnuselect", kRankingIndex, config::cmd_rankmeigara },
    { "mnu_serial_select", kNoIndex, config::cmd_serialgroup },
    { "mnu_compare_select", kNoIndex, config::cmd_compgroup },
    { "mnu_chartdata", 1, config::cmd_daydata },
    { "mnu_chartdata", 2, config::cmd_weekdata },
    { "mnu_chartdata", 3, config::cmd_monthdata },
    { "mnu_wchartsubchart", 1, config::cmd_weekvolume },
    { "mnu_wchartsubchart", 2, config::cmd_weeksinyou },
    { "mnu_wchartsubchart", 3, config::cmd_weekcomplex },
    { "mnu_mchartsubchart", 1, config::cmd_monthvolume },
    { "mnu_mchartsubchart", 2, config::cmd_monthsinyou },
    { "mnu_mchartsubchart", 3, config::cmd_monthcomplex },
    { "mnu_chart", chart::kind_volume, config::cmd_volumechart },
    { "mnu_chart", chart::kind_rci, config::cmd_rcichart },
    { "mnu_chart", chart::kind_kairi, config::cmd_kairichart },
    { "mnu_chart", chart::kind_rsi, config::cmd_rsichart },
    { "mnu_chart", chart::kind_stochastics, config::cmd_stochasticschart },
    { "mnu_chart", chart::kind_vr, config::cmd_vrchart },
    { "mnu_chart", chart::kind_kagi, config::cmd_kagichart },
    { "mnu_chart", chart::kind_ichimoku, config::cmd_ichimokuchart },
    { "mnu_chart", chart::kind_dowkairi, config::cmd_dowkairichart },
    { "mnu_chart", chart::kind_equivolume, config::cmd_equivolumechart },
    { "mnu_chart", chart::kind_reversewatch, config::cmd_reversewatchchart },
    { "mnu_chart", chart::kind_bollinger, config::cmd_bollingerchart },
    { "mnu_chart", chart::kind_parabolic, config::cmd_parabolicchart },
    { "mnu_chart", chart::kind_pointandfigure, config::cmd_pointandfigurechart },
    { "mnu_chart", chart::kind_correlation, config::cmd_correlationchart },
    { "mnu_chart", chart::kind_original1, config::cmd_original1chart },
    { "mnu_chart", chart::kind_original2, config::cmd_original2chart },
    { "mnu_chart", chart::kind_original3, config::cmd_original3chart },
    { "mnu_chart", chart::kind_complex, config::cmd_complexchart },
    { "mnu_chart", chart::kind_intraday, config::cmd_intradaychart },
    { "mnu_chart", chart::kind_seconddaily, config::cmd_seconddailychart },
    { "mnu_chart", chart::kind_spread, config::cmd_secondspreadchart },
    { "mnu_chart", chart::kind_ratio, config::cmd_secondratiochart },
    { "mnu_chart", chart::kind_spreaddata, config::cmd_secondspreaddata },
    { "mnu_secondchart", 1, config::cmd_daily2 },
    { "mnu_secondchart", 2, config::cmd_spread },
    { "mnu_secondchart", 3, config::cmd_ratio },
    { "mnu_secondchart", 4, config::cmd_spreaddata },
    { "view_full", 1, config::cmd_chart1full },
    { "view_full", 2, config::cmd_chart2full },
    { "view_ratio", 1, config::cmd_split50 },
    { "view_ratio", 2, config::cmd_split60 },
    { "view_ratio", 3, config::cmd_split70 },
    { "view_revision", 2, config::cmd_revision2 },
    { "view_revision", 5, config::cmd_revision5 },
    { "view_revision", 10, config::cmd_revision10 },
    { "view_revision", 20, config::cmd_revisionother },
    { "view_revision", 30, config::cmd_revisionauto },
    { "view_revision", 40, config::cmd_revisionmanual },
    { "view_day", 1, config::cmd_days60 },
    { "view_day", 2, config::cmd_days120 },
    { "view_day", 3, config::cmd_days180 },
    { "view_day", 4, config::cmd_days240 },
    { "view_day", 5, config::cmd_days300 },
    { "mnu_trendView", kNoIndex, config::cmd_trendview },
    { "mnu_trendHide", kNoIndex, config::cmd_trendhide },
    { "mnu_trendDelete", kNoIndex, config::cmd_trenddelete },
    { "pandfnehaba", 1, config::cmd_pandf1 },
    { "pandfnehaba", 2, config::cmd_pandf2 },
    { "pandfnehaba", 3, config::cmd_pandf3 },
    { "pandfnehaba", 4, config::cmd_pandf4 },
    { "pandfnehaba", 5, config::cmd_pandf5 },
    { "pandfnehaba", 6, config::cmd_pandf6 },
    { "pandfnehaba", 7, config::cmd_pandf7 },
    { "pandfnehaba", 8, config::cmd_pandf8 },
    { "pandfnehaba", 9, config::cmd_pandf9 },
    { "pandfnehaba", 10, config::cmd_pandf10 },
    { "simdateview", 1, config::cmd_simdateview },
    { "simdateview", 2, config::cmd_simdatehide },
    { "meigara_viewdate", 1, config::cmd_viewdatenewest },
    { "meigara_viewdate", 2, config::cmd_viewdateprevious },
    { "view_chart", 15, config::cmd_fixscale },
    { "mnu_meigaraserialfile0", kNoIndex, config::cmd_serialfileselect },
    { "mnu_meigaracompfile0", kNoIndex, config::cmd_compfileselect },
    { "mnu_meigarapersonalfile0", kNoIndex, config::cmd_personalfileselect },
    { "mnu_meigarafilemake", 1, config::cmd_seriallistadd },
    { "mnu_meigarafilemake", 2, config::cmd_complistadd },
    { "mnu_meigarafilemake", 3, config::cmd_personallistadd },
    { "mnu_meigarafilerevision", 1, config::cmd_serialfilerevision },
    { "mnu_meigarafilerevision", 2, config::cmd_compfilerevision },
    { "mnu_meigarafilerevision", 3, config::cmd_personalfilerevision },
    { "mnu_listView", kNoIndex, config::cmd_listview },
    { "mnu_listhide", kNoIndex, config::cmd_listhide },
    { "mnu_autodisplaystart", kNoIndex, config::cmd_autostart },
    { "mnu_autodisplaystop", kNoIndex, config::cmd_autostop },
    { "mnu_windowselect", 1, config::cmd_windowtopleft },
    { "mnu_windowselect", 2, config::cmd_windowtopright },
    { "mnu_windowselect", 3, config::cmd_windowbottomleft },
    { "mnu_windowselect", 4, config::cmd_windowbottomright },
    { "mnu_windowselect", 5, config::cmd_windowleft },
    { "mnu_windowselect", 6, config::cmd_windowright },
    { "mnu_windowselect", 7, config::cmd_windowtop },
    { "mnu_windowselect", 8, config::cmd_windowbottom },
    { "mnu_print_select", kNoIndex, config::cmd_print },
    { "mnu_key_select", kNoIndex, config::cmd_keyassign },
    { "mnu_daily_select", kNoIndex, config::cmd_dailyget },
    { "mnu_real_select", kNoIndex, config::cmd_realset },
    { "mnu_note_select", kNoIndex, config::cmd_note },
    { "mnu_account_select", kNoIndex, config::cmd_account },
    { "mnu_help_select", kNoIndex, config::cmd_help },
};
static_assert(std::size(kChartKeyed) == 107);

constexpr std::string_view kTitle = "ポルカナ";
constexpr std::string_view kChartForm = "chart_Form";
constexpr std::string_view kStockListForm = "mnu_Form";

// Opens a chosen code in the chart window with the whole database loaded.
void showchosen(const MainMenuRoutines& r, std::string code)
{
    callroutine(r.setbusy, kStockListForm, true);
    callroutine(r.showchart, code, true);
    callroutine(r.show, kChartForm);
    callroutine(r.setbusy, kStockListForm, false);
}

void showpersonalchosen(const MainMenuRoutines& r)
{
    callroutine(r.setbusy, kChartForm, true);
    callroutine(r.lockupdate, true);
    callroutine(r.steppersonalchosen);
    callroutine(r.lockupdate, false);
    callroutine(r.setbusy, kChartForm, false);
}

} // namespace

double lastdailydate(
    const store::Database& db, const store::StoreOptions& options, std::string_view code, double end_date)
{
    const int position = store::findstockrecord(db, code);
    if (position < 2 || position >= static_cast<int>(db.stock_table.size()))
        return 0;
    store::Database scratch = db;
    scratch.cur_slot.index = position;
    store::loaddailybars(
        scratch, options, scratch.stock_table[static_cast<std::size_t>(position)].data_record, end_date);
    if (scratch.daily_count < 1 || scratch.daily_count >= static_cast<int>(scratch.daily_bars.size()))
        return 0;
    return scratch.daily_bars[static_cast<std::size_t>(scratch.daily_count)].date;
}

std::vector<config::MemoryItem> memorymenu(const config::History& history, const store::Database& db)
{
    return config::memorymenuitems(history, [&db](const std::string& code) -> std::optional<std::string> {
        const int position = store::findstockrecord(db, code);
        if (position < 2 || position >= static_cast<int>(db.stock_table.size()))
            return std::nullopt;
        return db.stock_table[static_cast<std::size_t>(position)].name;
    });
}

std::string menuitemname(std::string_view control, int index)
{
    std::string name(control);
    if (index != kNoIndex) {
        name += '_';
        name += std::to_string(index);
    }
    return name;
}

std::vector<std::string_view> emptyslots(const MainMenuRoutines& r)
{
    std::vector<std::string_view> empty;
    auto note = [&](std::string_view name, const auto& slot) {
        if (!slot)
            empty.push_back(name);
    };
    note("show", r.show);
    note("setbusy", r.setbusy);
    note("lockupdate", r.lockupdate);
    note("yield", r.yield);
    note("help", r.help);
    note("fillstocklist", r.fillstocklist);
    note("meigarasearch", r.meigarasearch);
    note("personalselect", r.personalselect);
    note("rankselect", r.rankselect);
    note("groupselect", r.groupselect);
    note("showchart", r.showchart);
    note("steppersonalchosen", r.steppersonalchosen);
    note("startserial", r.startserial);
    note("startcompare", r.startcompare);
    note("chartpageback", r.chartpageback);
    note("chartpageforward", r.chartpageforward);
    note("chartstepback", r.chartstepback);
    note("chartstepforward", r.chartstepforward);
    note("lastbardate", r.lastbardate);
    note("showmarketgraph", r.showmarketgraph);
    note("chartmeigaraselect", r.chartmeigaraselect);
    note("chartserialselect", r.chartserialselect);
    note("chartcompareselect", r.chartcompareselect);
    return empty;
}

std::span<const MenuEntry> mainmenuentries() { return kMainMenu; }
std::span<const KeyedItem> mainkeyeditems() { return kMainKeyed; }
std::span<const KeyedItem> chartkeyeditems() { return kChartKeyed; }

void meigara_mnuselect_Click(const MainMenuRoutines& r, int index)
{
    switch (index) {
    case kCodeListIndex:
    case kIndustryListIndex:
    case kNameListIndex:
        callroutine(r.fillstocklist, index);
        callroutine(r.show, kStockListForm);
        return;
    case kSearchIndex:
    case kRankingIndex: {
        const auto& picker = index == kSearchIndex ? r.meigarasearch : r.rankselect;
        std::string code = picker ? picker() : std::string();
        if (!code.empty())
            showchosen(r, code);
        return;
    }
    case kPersonalIndex: {
        std::string code = r.personalselect ? r.personalselect() : std::string();
        if (!code.empty())
            showpersonalchosen(r);
        return;
    }
    default:
        return;
    }
}

void mnu_serial_select_Click(platform::WindowServices& windows, const MainMenuRoutines& r, std::string_view front)
{
    if (!r.groupselect || !r.groupselect(0)) {
        if (!front.empty())
            windows.bring_to_front(front);
        return;
    }
    callroutine(r.startserial);
    windows.bring_to_front(kChartForm);
}

void mnu_compare_select_Click(platform::WindowServices& windows, const MainMenuRoutines& r, std::string_view front)
{
    if (!r.groupselect || !r.groupselect(1)) {
        if (!front.empty())
            windows.bring_to_front(front);
        return;
    }
    callroutine(r.startcompare);
    callroutine(r.show, kChartForm);
}

void kabuka_checkselect_Click(platform::WindowServices& windows, int index)
{
    static constexpr std::array<std::string_view, 3> kForms { "check2_Form", "verify_Form", "simulation_Form" };
    if (index >= 1 && index <= 3)
        windows.show_modal(kForms[static_cast<std::size_t>(index - 1)]);
}

void vemo_logonshow_Click(const config::RegistryAccess& registry)
{
    const platform::Answer answer
        = registry.prompter.message("次回のポルカナ起動時、ユーザ／パスワードのチェックを行いますか？", kTitle,
            { platform::Buttons::YesNo, platform::Icon::Information, 1 });
    if (answer != platform::Answer::Yes)
        return;
    registry.values.vemoinidirnocheck = false;
    try {
        config::saveregistry(registry, config::kFolderGroup);
    } catch (const std::exception& e) {
        registry.prompter.message(std::string("設定を保存できませんでした。\r\n") + e.what(), kTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    }
}

void vemo_marketriseandfall_Click(const MenuContext& m, const MainMenuRoutines& r, int index)
{
    openmarketgraph(m, r, 10 + index);
}

void vemo_marketvolume_Click(const MenuContext& m, const MainMenuRoutines& r, int index)
{
    openmarketgraph(m, r, 20 + index);
}

void vemo_helpindex_Click(platform::WindowServices& windows, const MainMenuRoutines& r, int index)
{
    if (index == 1)
        callroutine(r.help);
    else
        windows.show_modal("version_Form");
}

void mnu_memory_select_Click(
    const config::History& history, platform::WindowServices& windows, const MainMenuRoutines& r, int index)
{
    std::optional<std::string> code = config::memorycode(history, index);
    if (!code)
        return;
    callroutine(r.setbusy, kChartForm, true);
    callroutine(r.lockupdate, true);
    windows.bring_to_front(kChartForm);
    callroutine(r.showchart, *code, false);
    callroutine(r.show, kChartForm);
    callroutine(r.setbusy, kChartForm, false);
    callroutine(r.lockupdate, false);
}

void mainmenuclick(const MenuContext& m, const MainMenuRoutines& r, std::string_view control, int index)
{
    if (control == "meigara_mnuselect")
        meigara_mnuselect_Click(r, index);
    else if (control == "mnu_serial_select")
        mnu_serial_select_Click(m.windows, r);
    else if (control == "mnu_compare_select")
        mnu_compare_select_Click(m.windows, r);
    else if (control == "mnu_memory_select")
        mnu_memory_select_Click(m.menus.history, m.windows, r, index);
    else if (control == "kabuka_get_yahoo")
        m.windows.show_modal("kabuget_yahoo_Form");
    else if (control == "kabuka_update")
        m.windows.show_modal("update_Form");
    else if (control == "kabuka_checkselect")
        kabuka_checkselect_Click(m.windows, index);
    else if (control == "vemo_ini")
        store::showiniform(m.windows);
    else if (control == "vemo_logonshow")
        vemo_logonshow_Click(m.registry);
    else if (control == "vemo_trans")
        m.windows.show_modal("torihiki_Form");
    else if (control == "vemo_marketriseandfall")
        vemo_marketriseandfall_Click(m, r, index);
    else if (control == "vemo_marketvolume")
        vemo_marketvolume_Click(m, r, index);
    else if (control == "user_maintenance")
        m.windows.show_modal("maintenance_Form");
    else if (control == "system_maintenance")
        m.windows.show_modal("maintenance2_Form");
    else if (control == "vemo_helpindex")
        vemo_helpindex_Click(m.windows, r, index);
}

void MDIForm_MouseDown(const MainMenuRoutines& r, int button)
{
    if (button == 1)
        callroutine(r.chartpageback);
    else if (button == 2)
        callroutine(r.chartpageforward);
}

void MDIForm_MouseUp(const MainMenuRoutines& r, int button)
{
    if (button == 1)
        callroutine(r.chartstepback);
    else if (button == 2)
        callroutine(r.chartstepforward);
}

} // namespace shell
