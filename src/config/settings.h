// config::Settings: every key of the settings files, as members named after their keys, grouped by section.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/folders.h"
#include "platform/currency.h"
#include "store/store_options.h"

namespace platform {
class Prompter;
class ProfileFile;
}

namespace config {

// The live settings. loadallini and the other loaders below fill them from "vemo.ini", "vemosim.ini" and the analysis
// group file and writes them back; everything else reads and changes the members directly. The key tables
// (settings_tables.h) give each member's key, type, default and range.
//
// Integers of every width (the files' byte, 16-bit and 32-bit keys) are `int` here; loading keeps each within
// its key's range. Colours are 32-bit colour numbers: red in the low byte, green, then blue; a value with the
// top bit set names a system colour by its low byte (-2147483633 is the button face). Paths are native paths
// as text, folders with a trailing separator.
struct Settings {
    // A default-made Settings holds every key's default except the [Bus] paths, which need the folders and
    // stay empty until loadallini.
    Settings();

    // [Bus]: folders and files of the system.
    struct Bus {
        std::string update_file, csvday_dir, csvweek_dir, datasave_dir, systemsave_dir;
        std::string serial_file, comp_file, system_dir;
        std::string ini_file, picture_file, meisai_file, random_dir, daily_random_dir;
        std::string ramdisk_dir; // empty: no RAM disk
    } bus;

    // [Tax]: rates in percent, and 1 separate self-assessed / 0 separate withholding taxation of gains.
    struct Tax {
        platform::Currency torihiki_zeiritu, jyouto_zeiritu, optiontorihiki_zeiritu, syouhi_zeiritu;
        platform::Currency syotoku_zeiritu, jyumin_zeiritu;
        int capitalgain_tax {};
    } tax;

    // [MenuColor]: colours of the stock list window and the pickers.
    struct MenuColor {
        int mnubase_color {}, mnuchar_color {}, mnuline_color {};
        int mnunyse_color {}, mnunasdaq_color {}, mnunasdaq_nm_color {};
        int mnunyse_other_color {}, mnunew_york_color {}, mnu_nasdaq_sc_color {}, mnunew_york_other_color {};
        int mnufixbase_color {}, mnufixchar_color {};
    } menucolor;

    // [MenuDisplay]: 0 shows the registered name, anything else the name reading.
    struct MenuDisplay {
        int menu_code_displaytype {}, menu_category_displaytype {}, menu_name_displaytype {};
    } menudisplay;

    // [ChartCommonColor]: colours shared by every chart pane.
    struct ChartCommonColor {
        int chartbase_color {}, chartchar_color {}, chartline_color {}, chartup_color {}, chartdown_color {};
        int chartfixbase_color {}, chartfixchar_color {}, chartmoveline_color {};
        int chartsinyouurizan_color {}, chartsinyoukaizan_color {};
        int chartsubchar_color {}, chartsubline_color {}, charttrendline_color {};
    } chartcommoncolor;

    // [ChartAction]: how the chart window behaves.
    struct ChartAction {
        int chart2_defalt {}; // chart kind code of the second pane when a chart is first shown
        int veaw_number {}; // 0..4: 60, 120, 180, 240 or 300 bars per screen
        int veawday {}; // bars per screen, 60..300
        int move_number {}; // 0 half a screen, 1 a whole screen per page
        int moveday {}; // bars per page, 1..veawday
        int movetype_defalt {}; // 0..3: order of moving to the previous or next stock
        int chartsub_select {}; // 1 volume, 2 margin balances under the weekly and monthly charts
        int toolbar_check {}, statusbar_check {}, deleteshow_check {}, current_check {}, daily_hige_check {};
        int bunkatsu_auto_check {}, bunkatsu_line_chart {}, dekidaka_zero_base_check {};
        int entryday_check {}, shownow_check {}, entrydayplus_check {};
        int adminimovetimer {}; // seconds per stock of the automatic display
        int daymovetimer {}; // seconds; 0 off
        int daymargin {}; // percent of the price added above and below the daily chart
        int key_second_check {};
        std::string key_second_Text;
        int key_adm_make_check {};
        int chartgappercent {}; // 0..30 used; other values mean no gap
        int kabukarevisionoption {}; // 1 to the prices after a split, 2 before it, 0 ask
        int meigaralistshow_number {}; // rows of the chart window's list pane, at least 1
        int meigaramemory_number {}; // size of the history of shown stocks, 1..255
        // Web sites the chart window opens for the shown stock: the results search and the fundamentals page.
        // Empty until the user names one; only http and https addresses are opened.
        std::string results_site;
        std::string fundamentals_site;
        // Threads that the long runs (simulation, screening, verification) spread their stocks over: 0 the
        // processors the process may use, at most 8; 1 works on one thread.
        int worker_threads {};
    } chartaction;

    // [ChartDisplay]: the indicator keys (periods in bars, rates in percent; a _check key is 1 shown, 0 hidden)
    // and the user's formula charts and table columns.
    struct ChartDisplay {
        int daykairi_check {}, daykairi_ritu {}, daykairi_color {};
        int dayidou1_check {}, dayidou2_check {}, dayidou3_check {};
        int dayidou1_number {}, dayidou2_number {}, dayidou3_number {};
        int dayidou1_color {}, dayidou2_color {}, dayidou3_color {};
        int dekidakaidou1_check {}, dekidakaidou2_check {}, dekidakaidou1_number {}, dekidakaidou2_number {};
        int dekidakaidou1_color {}, dekidakaidou2_color {}, dekidakachart_color {};
        int weekkairi_check {}, weekkairi_ritu {}, weekkairi_color {};
        int weekidou1_check {}, weekidou2_check {}, weekidou3_check {};
        int weekidou1_number {}, weekidou2_number {}, weekidou3_number {};
        int weekidou1_color {}, weekidou2_color {}, weekidou3_color {};
        int monthkairi_check {}, monthkairi_ritu {}, monthkairi_color {};
        int monthidou1_check {}, monthidou2_check {}, monthidou3_check {};
        int monthidou1_number {}, monthidou2_number {}, monthidou3_number {};
        int monthidou1_color {}, monthidou2_color {}, monthidou3_color {};
        int rci1_check {}, rci2_check {}, rci1_number {}, rci2_number {}, rci1_color {}, rci2_color {};
        int kairi1_check {}, kairi2_check {}, kairi1_number {}, kairi2_number {}, kairi1_color {}, kairi2_color {};
        int rsi1_check {}, rsi2_check {}, rsi1_number {}, rsi2_number {}, rsi1_color {}, rsi2_color {};
        int stochastics_check {}, stochasticsk_number {}, stochasticsd_number {};
        int stochasticsk_color {}, stochasticsd_color {};
        int dekidakavr1_check {}, dekidakavr2_check {}, dekidakavr1_number {}, dekidakavr2_number {};
        int dekidakavr1_color {}, dekidakavr2_color {};
        int key_check {}, key_teiritu {}, key_color {};
        int ichimoku_check {};
        int ichimokukijyun_number {}, ichimokutenkan_number {}, ichimokusenkou1_number {};
        int ichimokusenkou2_number {}, ichimokuchikou_number {};
        int ichimokukijyun_color {}, ichimokutenkan_color {}, ichimokusenkou1_color {};
        int ichimokusenkou2_color {}, ichimokuchikou_color {};
        int reverse_check {}, reverse_number {}, reverse_color {};
        int bollinger_check {}, bollinger_check1 {}, bollinger_check2 {}, bollinger_check3 {};
        int bollinger_number {}, bollinger_color {};
        int bollingerhensa1_color {}, bollingerhensa2_color {}, bollingerhensa3_color {};
        // Parabolic SAR: 0 < sarafinitial <= sarafmax and sarafupcount >= 0 after loading.
        platform::Currency sarafinitial, sarafupcount, sarafmax;
        int pointandfigure_check {}, pointandfigure_teiritu {}, pointandfigure_reversecount {};
        int correlation_check {}, correlation_color {}, correlationplot_color {};
        int correlationplot_number {}, correlationplot_datatype {}, correlationplot_idouheikin {};
        std::string correlation_meigaracode;

        // The three user-formula charts: lines 1-2 chart 1, 3-4 chart 2, 5-7 chart 3. The scale keys
        // (_maxminid) are 0 own range, 1 widened to the chart's high and low, 2 0..100, 3 -100..100.
        int original1_check {}, original2_check {}, original3_check {}, original4_check {};
        int original5_check {}, original6_check {}, original7_check {};
        std::string original1_koumoku, original2_koumoku, original3_koumoku, original4_koumoku;
        std::string original5_koumoku, original6_koumoku, original7_koumoku;
        std::string original1_analysis, original2_analysis, original3_analysis, original4_analysis;
        std::string original5_analysis, original6_analysis, original7_analysis;
        int original1_color {}, original2_color {}, original3_color {}, original4_color {};
        int original5_color {}, original6_color {}, original7_color {};
        std::string original_title, original_title2, original_title3;
        int originalmaxminid {}, originalmaxminid2 {}, originalmaxminid3 {};
        int original_daychart_check {}, original_daychart_check2 {}, original_daychart_check3 {};

        // Composite charts 1-6 (daily), 21-26 (weekly), 31-36 (monthly).
        int complex1_check {}, complex2_check {}, complex3_check {};
        int complex4_check {}, complex5_check {}, complex6_check {};
        std::string complex1_koumoku, complex2_koumoku, complex3_koumoku;
        std::string complex4_koumoku, complex5_koumoku, complex6_koumoku;
        std::string complex1_analysis, complex2_analysis, complex3_analysis;
        std::string complex4_analysis, complex5_analysis, complex6_analysis;
        int complex1_color {}, complex2_color {}, complex3_color {};
        int complex4_color {}, complex5_color {}, complex6_color {};
        std::string complex_title1, complex_title2, complex_title3, complex_title4, complex_title5, complex_title6;
        int complex_daychart_check {};
        int complex1_maxminid {}, complex2_maxminid {}, complex3_maxminid {};
        int complex4_maxminid {}, complex5_maxminid {}, complex6_maxminid {};
        int complex21_check {}, complex22_check {}, complex23_check {};
        int complex24_check {}, complex25_check {}, complex26_check {};
        std::string complex21_koumoku, complex22_koumoku, complex23_koumoku;
        std::string complex24_koumoku, complex25_koumoku, complex26_koumoku;
        std::string complex21_analysis, complex22_analysis, complex23_analysis;
        std::string complex24_analysis, complex25_analysis, complex26_analysis;
        int complex21_color {}, complex22_color {}, complex23_color {};
        int complex24_color {}, complex25_color {}, complex26_color {};
        std::string complex_title21, complex_title22, complex_title23;
        std::string complex_title24, complex_title25, complex_title26;
        int complex_weekchart_check {};
        int complex21_maxminid {}, complex22_maxminid {}, complex23_maxminid {};
        int complex24_maxminid {}, complex25_maxminid {}, complex26_maxminid {};
        int complex31_check {}, complex32_check {}, complex33_check {};
        int complex34_check {}, complex35_check {}, complex36_check {};
        std::string complex31_koumoku, complex32_koumoku, complex33_koumoku;
        std::string complex34_koumoku, complex35_koumoku, complex36_koumoku;
        std::string complex31_analysis, complex32_analysis, complex33_analysis;
        std::string complex34_analysis, complex35_analysis, complex36_analysis;
        int complex31_color {}, complex32_color {}, complex33_color {};
        int complex34_color {}, complex35_color {}, complex36_color {};
        std::string complex_title31, complex_title32, complex_title33;
        std::string complex_title34, complex_title35, complex_title36;
        int complex_monthchart_check {};
        int complex31_maxminid {}, complex32_maxminid {}, complex33_maxminid {};
        int complex34_maxminid {}, complex35_maxminid {}, complex36_maxminid {};

        // Formula columns of the daily, weekly and monthly price tables and of the two-stock spread table.
        std::string daykoumoku1, dayanalysis1, daykoumoku2, dayanalysis2, daykoumoku3, dayanalysis3;
        std::string weekkoumoku1, weekanalysis1, weekkoumoku2, weekanalysis2, weekkoumoku3, weekanalysis3;
        std::string monthkoumoku1, monthanalysis1, monthkoumoku2, monthanalysis2, monthkoumoku3, monthanalysis3;
        std::string marginkoumoku1, marginanalysis1, marginkoumoku2, marginanalysis2;
        std::string marginkoumoku3, marginanalysis3, marginkoumoku4, marginanalysis4;
    } chartdisplay;

    // [StockRanking]: the seven ranking items, the ranking table's sort and two limits.
    struct StockRanking {
        std::string rankkoumoku1, rankanalysis1, ranktitle1, rankkoumoku2, rankanalysis2, ranktitle2;
        std::string rankkoumoku3, rankanalysis3, ranktitle3, rankkoumoku4, rankanalysis4, ranktitle4;
        std::string rankkoumoku5, rankanalysis5, ranktitle5, rankkoumoku6, rankanalysis6, ranktitle6;
        std::string rankkoumoku7, rankanalysis7, ranktitle7;
        int ranksortkey {}; // 0 stock code, 1..7 a ranking item
        int ranksortarray {}; // 0 ascending, 1 descending
        int rankmaxfilecount {}; // ranking history files kept, 1..999
        int rankmaxcsvcount {}; // most rows of the ranking CSV export
        // Not keys: the ranking viewer's current sort, set from the two keys above whenever they are loaded.
        int rank_sort_key {};
        int rank_sort_array {};
    } stockranking;

    // [Download]: the web sources of the downloads, as the file holds them (a key the file lacks holds its source's
    // default, or ""). The downloads read the file itself when they start (config::downloadsite); these members
    // are what the settings dialog shows and stores.
    struct Download {
        std::string quote_site, history_page_site, history_table_site;
        std::string hk_quote_site, jp_quote_site, new_listing_site, listing_site, profile_site;
        std::string company_profile_site, statement_first_site, statement_second_site;
        std::string company_statement_site, company_page_site, indicator_site;
        std::string company_data_site, profile_placeholder_url, margin_quote_site, margin_history_site;
        std::string foreign_info_site;
        std::string intraday_timeout; // whole seconds above 0; "" the built-in time-out
    } download;

    // [VemoSimulation] of "vemosim.ini": the trade simulator's last conditions.
    struct VemoSimulation {
        int sim_option {}; // 0 buy conditions, 1 sell conditions shown
        std::string sim_buy_title, sim_sale_title;
        std::string sim_buy_analysis, sim_buy_analysis2, sim_buy_analysis3;
        std::string sim_sale_analysis, sim_sale_analysis2, sim_sale_analysis3;
        double sim_start_date {}, sim_end_date {}; // date values
        std::string sim_meigaracode2; // exactly 8 characters, blank-padded
        int sim_analysis_option {}; // 0 every stock of the market sim_jyoujyou, 1 the stock sim_meigaracode
        int sim_jyoujyou {}; // 0..7, the market list's position (7 他取引所銘柄)
        std::string sim_meigaracode;
    } vemosimulation;

    // The analysis group file: up to seven analysis definition files that screening runs together.
    struct AnalysisGroup {
        std::string checktitle1, checktitle2, checktitle3, checktitle4, checktitle5, checktitle6, checktitle7;
        std::string checkfile1, checkfile2, checkfile3, checkfile4, checkfile5, checkfile6, checkfile7;
        int check1 {}, check2 {}, check3 {}, check4 {}, check5 {}, check6 {}, check7 {}; // 1 selected to run
    } analysisgroup;
};

// A key whose value in the file could not be used as it stood: it was not a number or not a date (the key took
// its default) or lay outside its range (it was brought into the range, or took its default for a choice).
struct ReplacedKey {
    std::string section;
    std::string key;
    friend bool operator==(const ReplacedKey&, const ReplacedKey&) = default;
};

// The settings file: the settings folder's "vemo.ini". Formed anew at every call, so a changed folder counts.
std::filesystem::path inifilepath(const Folders& folders);
// The simulation settings: the settings folder's "vemosim.ini".
std::filesystem::path simfilepath(const Folders& folders);

// The value text of a key: the default (trailing blanks dropped, as the platform's reader does) when the key or
// the file is missing; "" for an empty value. Blanks around keys and values are not part of them, so a key
// passed with its trailing blank ("random_dir ") finds the line "random_dir=..." and "random_dir =...".
// Values are cut to their first 9,999 bytes in the file's code page, never inside a character.
std::string getinistring(
    std::string_view section, std::string_view key, std::string_view def, const std::filesystem::path& file);
std::string getinistring(
    const platform::ProfileFile& file, std::string_view section, std::string_view key, std::string_view def);
// Writes one key, creating the file and the section when missing; 1 on success, 0 when the file could not be
// written (the file is then as it was).
int putinistring(
    std::string_view section, std::string_view key, std::string_view value, const std::filesystem::path& file);

// Reads [Bus], [MenuColor], [MenuDisplay], [ChartCommonColor], [ChartAction], [ChartDisplay], [StockRanking] and
// [Download] of "vemo.ini" (one read of the file). Missing keys, or the whole file, take their defaults. A value that
// cannot be used takes its default, or its range where it lies outside it; every other key still loads, and
// one message box names the replaced keys. Returns the replaced keys.
std::vector<ReplacedKey> loadallini(Settings& settings, const Folders& folders, platform::Prompter& prompter);
// Writes the same seven sections: mode 0 the current values, mode 1 the standard set, mode 2 the white colour
// preset; any other mode writes nothing. Mode 0 also writes the [Download] keys whose members differ from what
// loading the file would give them, and takes out a key whose member is empty; modes 1 and 2 leave [Download] as
// the file holds it. Modes 1 and 2 write the keys of the presets only, leaving the formula
// keys and [StockRanking] as the file holds them, and change no member but veaw_number (3), veawday (240) and
// move_number (0); the caller reloads with loadallini. The file is replaced whole (a failure leaves the old
// one); false, after telling the user, when it could not be written.
bool saveallini(Settings& settings, const Folders& folders, int mode, platform::Prompter& prompter);

// [Tax] of "vemo.ini", loaded and saved on its own (by the start-up and the tax dialog).
std::vector<ReplacedKey> loadtaxini(Settings& settings, const Folders& folders, platform::Prompter& prompter);
bool savetaxini(const Settings& settings, const Folders& folders, platform::Prompter& prompter);

// "vemosim.ini" in the settings folder.
std::vector<ReplacedKey> loadsimini(Settings& settings, const Folders& folders, platform::Prompter& prompter);
bool savesimini(const Settings& settings, const Folders& folders, platform::Prompter& prompter);

// The analysis group file at the path the screening window keeps (by default the settings folder's "vemo.chk").
std::vector<ReplacedKey> loadcheckini(
    Settings& settings, const std::filesystem::path& groupfile, platform::Prompter& prompter);
bool savecheckini(const Settings& settings, const std::filesystem::path& groupfile, platform::Prompter& prompter);

// A site of [Download] (a key of downloadtable() of the kind Site) in the settings file: its http or https address
// without a trailing "/"; its row's default ("" for none) when the key is missing or holds no such address.
// Throws std::logic_error for a key that is no Site row (a table fault).
std::string downloadsite(const platform::ProfileFile& file, std::string_view key);
// The same, read from the settings file at `inifile`.
std::string downloadsite(const std::filesystem::path& inifile, std::string_view key);

// The folders and switches of the settings that the data store's routines read.
store::StoreOptions storeoptions(const Settings& settings, const Folders& folders);

} // namespace config
