// The key tables of "vemo.ini", "vemosim.ini" and the analysis group file.
#include "config/settings_tables.h"

#include <array>

#include "config/download_keys.h"
#include "config/index_codes.h"

namespace config {

namespace {

// Colour numbers as the files hold them (red in the low byte).
constexpr std::string_view kBlack = "0";
// Every byte at its top value: 16777215 is 0xFFFFFF, so red, green and blue are each 255. It is
// the base colour of the white presets and the text colour of the dark ones.
constexpr std::string_view kWhite = "16777215";
// 8421504 is 0x808080, which is 128 in each of the three bytes. It is the line colour of the dark
// menu set and the dark chart set.
constexpr std::string_view kGrey = "8421504";
// 12632256 is 0xC0C0C0, which is 192 in each byte. Only the white menu preset's line colour uses
// it; the white chart preset draws its lines in kMagenta instead.
constexpr std::string_view kLightGrey = "12632256";
// 255 is 0x0000FF. With red in the low byte, this is full red with green and blue at zero.
constexpr std::string_view kRed = "255";
// 65280 is 0x00FF00, which is 255 in the middle byte: full green.
constexpr std::string_view kGreen = "65280";
// 16711680 is 0xFF0000, which is 255 in the high byte. Because red sits in the low byte, the high
// byte is blue. Read the other way round, the same number would be red.
constexpr std::string_view kBlue = "16711680";
// 65535 is 0x00FFFF. Red and green are full and blue is zero, so under the low-red order this
// number is yellow and not cyan.
constexpr std::string_view kYellow = "65535";
// 16776960 is 0xFFFF00. Green and blue are full and red is zero.
constexpr std::string_view kCyan = "16776960";
// 16711935 is 0xFF00FF. Red and blue are full and green is zero.
constexpr std::string_view kMagenta = "16711935";
// 16777024 is 0xFFFF40. Blue and green are at 255 and red is at 64: a cyan with a small amount of
// red added. It is the dark-set colour for moving lines, trend lines and the volume chart.
constexpr std::string_view kPaleCyan = "16777024";
// 128 is 0x000080. Red is at 128, half the intensity of kRed, and the white presets use it where
// the dark set uses kRed or kYellow.
constexpr std::string_view kDarkRed = "128";
// 32768 is 0x008000. Green is at 128; only the white menu preset uses it, in place of kGreen.
constexpr std::string_view kDarkGreen = "32768";
// 8388608 is 0x800000. Blue is at 128; the white chart preset uses it for down bars, sub-chart
// text and lines, and many indicator colours.
constexpr std::string_view kDarkBlue = "8388608";
// 8388736 is 0x800080. Red and blue are at 128 each; in the white presets it takes the place that
// kGreen holds in the dark set.
constexpr std::string_view kDarkMagenta = "8388736";
// This is the only negative colour. As a signed 32-bit value it is the sign bit (-2147483648) plus
// 15. It therefore lies outside the range 0 to 16777215 that every red-green-blue number above
// falls in. Each table that uses it gives it as both the dark and the white colour, so the fixed
// areas do not change when the preset changes.
constexpr std::string_view kButtonFace = "-2147483633"; // system colour 15

namespace bus {
using S = Settings::Bus;
using R = Row<S>;
// The loader's defaults follow the folders. Modes 1 and 2 keep every folder and file as the file holds them: the
// running program reads and writes its data where it loaded them from.
constexpr std::array rows {
    R::path("update_file", &S::update_file, Base::Program, "yahoo/YahooHtm.txt").kept(),
    R::path("csvday_dir", &S::csvday_dir, Base::Program, "brand/").kept(),
    R::path("csvweek_dir", &S::csvweek_dir, Base::Program, "brand_w/").kept(),
    R::path("datasave_dir", &S::datasave_dir, Base::Program, "data/").kept(),
    R::path("systemsave_dir", &S::systemsave_dir, Base::Program, "old/").kept(),
    R::path("serial_file", &S::serial_file, Base::Program, "patrol/serial.txt").kept(),
    R::path("comp_file", &S::comp_file, Base::Program, "patrol/compare.txt").kept(),
    R::path("system_dir", &S::system_dir, Base::Program, "").kept(),
    R::path("ini_file ", &S::ini_file, Base::Settings, "vemo.ini").kept(),
    R::path("picture_file ", &S::picture_file, Base::Program, "bmp/vemo.bmp").kept(),
    R::path("meisai_file ", &S::meisai_file, Base::Settings, "vemo.trn").kept(),
    R::path("random_dir ", &S::random_dir, Base::Program, "").kept(),
    R::path("daily_random_dir ", &S::daily_random_dir, Base::Program, "").kept(),
    R::text("ramdisk_dir ", &S::ramdisk_dir, "").kept(),
};
} // namespace bus

namespace tax {
using S = Settings::Tax;
using R = Row<S>;
// Six rates are held as currency rows. Each defaults to "0" except syouhi_zeiritu, which defaults
// to "5". They are followed by one integer flag bounded by choice(0, 1) with default "1". No row
// here carries kept(), and none takes a second value of the kind the colour tables give their
// presets.
constexpr std::array rows {
    R::currency("torihiki_zeiritu", &S::torihiki_zeiritu, "0"),
    R::currency("jyouto_zeiritu", &S::jyouto_zeiritu, "0"),
    R::currency("optiontorihiki_zeiritu", &S::optiontorihiki_zeiritu, "0"),
    R::currency("syouhi_zeiritu", &S::syouhi_zeiritu, "5"),
    R::currency("syotoku_zeiritu", &S::syotoku_zeiritu, "0"),
    R::currency("jyumin_zeiritu", &S::jyumin_zeiritu, "0"),
    R::integer("capitalgain_tax", &S::capitalgain_tax, "1").choice(0, 1),
};
} // namespace tax

namespace menucolor {
using S = Settings::MenuColor;
using R = Row<S>;
// The dark set is the default and mode 1; the second colour is the white preset of mode 2.
constexpr std::array rows {
    R::colour("mnubase_color", &S::mnubase_color, kBlack, kWhite),
    R::colour("mnuchar_color", &S::mnuchar_color, kWhite, kBlack),
    R::colour("mnuline_color", &S::mnuline_color, kGrey, kLightGrey),
    R::colour("mnunyse_color", &S::mnunyse_color, kRed, kRed),
    R::colour("mnunasdaq_color", &S::mnunasdaq_color, kCyan, kBlue),
    R::colour("mnunasdaq_nm_color", &S::mnunasdaq_nm_color, kWhite, kBlack),
    R::colour("mnunyse_other_color", &S::mnunyse_other_color, kGreen, kDarkGreen),
    R::colour("mnunew_york_color", &S::mnunew_york_color, kYellow, kDarkMagenta),
    R::colour("mnu_nasdaq_sc_color", &S::mnu_nasdaq_sc_color, kRed, kDarkRed),
    R::colour("mnunew_york_other_color", &S::mnunew_york_other_color, kPaleCyan, kMagenta),
    R::colour("mnufixbase_color", &S::mnufixbase_color, kButtonFace, kButtonFace),
    R::colour("mnufixchar_color", &S::mnufixchar_color, kBlack, kBlack),
};
} // namespace menucolor

namespace menudisplay {
using S = Settings::MenuDisplay;
using R = Row<S>;
// Three byte-sized display types, each defaulting to "0". Unlike most integer and byte rows
// elsewhere in this file, none of them attaches a range or choice bound.
constexpr std::array rows {
    R::byte("menu_code_displaytype", &S::menu_code_displaytype, "0"),
    R::byte("menu_category_displaytype", &S::menu_category_displaytype, "0"),
    R::byte("menu_name_displaytype", &S::menu_name_displaytype, "0"),
};
} // namespace menudisplay

namespace chartcolor {
using S = Settings::ChartCommonColor;
using R = Row<S>;
// The colour pairs follow the same order as the menu colours: first the dark default, then the
// white preset. The two fixed-area rows hold the same value in both places, so switching presets
// leaves chartfixbase_color and chartfixchar_color unchanged. chartline_color, by contrast, moves
// from kGrey to kMagenta, not to the light grey that the menu's line colour uses.
constexpr std::array rows {
    R::colour("chartbase_color", &S::chartbase_color, kBlack, kWhite),
    R::colour("chartchar_color", &S::chartchar_color, kWhite, kBlack),
    R::colour("chartline_color", &S::chartline_color, kGrey, kMagenta),
    R::colour("chartup_color", &S::chartup_color, kRed, kDarkMagenta),
    R::colour("chartdown_color", &S::chartdown_color, kCyan, kDarkBlue),
    R::colour("chartfixbase_color", &S::chartfixbase_color, kButtonFace, kButtonFace),
    R::colour("chartfixchar_color", &S::chartfixchar_color, kBlack, kBlack),
    R::colour("chartmoveline_color", &S::chartmoveline_color, kPaleCyan, kDarkBlue),
    R::colour("chartsinyouurizan_color", &S::chartsinyouurizan_color, kCyan, kDarkBlue),
    R::colour("chartsinyoukaizan_color", &S::chartsinyoukaizan_color, kRed, kDarkMagenta),
    R::colour("chartsubchar_color", &S::chartsubchar_color, kCyan, kDarkBlue),
    R::colour("chartsubline_color", &S::chartsubline_color, kCyan, kDarkBlue),
    R::colour("charttrendline_color", &S::charttrendline_color, kPaleCyan, kDarkBlue),
};
} // namespace chartcolor

namespace chartaction {
using S = Settings::ChartAction;
using R = Row<S>;
// veawday and moveday default to values computed from the keys before them; the presets write the values
// those give for veaw_number 3 and move_number 0.
constexpr std::array rows {
    R::integer("chart2_defalt", &S::chart2_defalt, "40"),
    R::byte("veaw_number", &S::veaw_number, "3").choice(0, 4),
    R::derived("veawday", &S::veawday, "240").range(60, 300),
    R::byte("move_number", &S::move_number, "0").choice(0, 1),
    R::derived("moveday", &S::moveday, "120").range(1, 300),
    R::byte("movetype_defalt", &S::movetype_defalt, "3").choice(0, 3),
    R::byte("chartsub_select", &S::chartsub_select, "1").choice(1, 2),
    R::check("toolbar_check", &S::toolbar_check, "1"),
    R::check("statusbar_check", &S::statusbar_check, "1"),
    R::check("deleteshow_check", &S::deleteshow_check, "1"),
    R::check("current_check", &S::current_check, "0"),
    R::check("daily_hige_check", &S::daily_hige_check, "1"),
    R::check("bunkatsu_auto_check", &S::bunkatsu_auto_check, "1"),
    R::check("bunkatsu_line_chart", &S::bunkatsu_line_chart, "0"),
    R::check("dekidaka_zero_base_check", &S::dekidaka_zero_base_check, "0"),
    R::check("entryday_check", &S::entryday_check, "1"),
    R::check("shownow_check", &S::shownow_check, "0"),
    R::check("entrydayplus_check", &S::entrydayplus_check, "0"),
    R::integer("adminimovetimer", &S::adminimovetimer, "5"),
    R::integer("daymovetimer", &S::daymovetimer, "0"),
    R::integer("daymargin", &S::daymargin, "0"),
    R::check("key_second_check", &S::key_second_check, "0"),
    R::text("key_second_Text", &S::key_second_Text, kDowCode),
    R::check("key_adm_make_check", &S::key_adm_make_check, "0"),
    R::byte("chartgappercent", &S::chartgappercent, "0"),
    // A 16-bit member that the file holds as a byte.
    R::byte("kabukarevisionoption", &S::kabukarevisionoption, "1"),
    R::byte("meigaralistshow_number", &S::meigaralistshow_number, "32").range(1, 255),
    R::byte("meigaramemory_number", &S::meigaramemory_number, "10").range(1, 255),
    // The user's own addresses: the presets leave them as they are.
    R::text("results_site", &S::results_site, "").kept(),
    R::text("fundamentals_site", &S::fundamentals_site, "").kept(),
    // The machine's own: the presets leave it too.
    R::integer("worker_threads", &S::worker_threads, "0").range(0, 64).kept(),
};
} // namespace chartaction

namespace chartdisplay {
using S = Settings::ChartDisplay;
using R = Row<S>;
// The 111 indicator keys (written by the presets, the second colour being the white preset), then the 174
// formula keys that the presets never touch. Ranges are those the settings dialog offers. A plain array:
// deducing a std::array of this many rows exceeds clang's nesting limit.
constexpr R rows[] {
    // The indicator rows come in groups, one group per indicator. Each group has a check flag, one
    // or more period or rate numbers bounded by the dialog's range, and colour pairs in
    // dark-then-white order. The bounds differ by time frame: day moving averages take 5 to 500,
    // week ones 2 to 100 and month ones 2 to 50. In the indicator part, only the two dekidakavr
    // number rows add writes() values, 25 and 75, beside their defaults of 14 and 32. From
    // original1_check to the end, every row carries kept(), and each colour row gives a single
    // colour. Blanks inside formula defaults are part of the strings, such as the double blank
    // after each plus in original4_analysis and the trailing blank of original5_analysis.
    R::check("daykairi_check", &S::daykairi_check, "0"),
    R::integer("daykairi_ritu", &S::daykairi_ritu, "10").range(1, 100),
    R::colour("daykairi_color", &S::daykairi_color, kBlue, kDarkBlue),
    R::check("dayidou1_check", &S::dayidou1_check, "1"),
    R::check("dayidou2_check", &S::dayidou2_check, "1"),
    R::check("dayidou3_check", &S::dayidou3_check, "0"),
    R::integer("dayidou1_number", &S::dayidou1_number, "25").range(5, 500),
    R::integer("dayidou2_number", &S::dayidou2_number, "75").range(5, 500),
    R::integer("dayidou3_number", &S::dayidou3_number, "200").range(5, 500),
    R::colour("dayidou1_color", &S::dayidou1_color, kGreen, kDarkMagenta),
    R::colour("dayidou2_color", &S::dayidou2_color, kYellow, kDarkRed),
    R::colour("dayidou3_color", &S::dayidou3_color, kMagenta, kMagenta),
    R::check("dekidakaidou1_check", &S::dekidakaidou1_check, "1"),
    R::check("dekidakaidou2_check", &S::dekidakaidou2_check, "1"),
    R::integer("dekidakaidou1_number", &S::dekidakaidou1_number, "25").range(5, 500),
    R::integer("dekidakaidou2_number", &S::dekidakaidou2_number, "75").range(5, 500),
    R::colour("dekidakaidou1_color", &S::dekidakaidou1_color, kGreen, kDarkMagenta),
    R::colour("dekidakaidou2_color", &S::dekidakaidou2_color, kYellow, kDarkRed),
    R::colour("dekidakachart_color", &S::dekidakachart_color, kPaleCyan, kDarkBlue),
    R::check("weekkairi_check", &S::weekkairi_check, "0"),
    R::integer("weekkairi_ritu", &S::weekkairi_ritu, "10").range(1, 100),
    R::colour("weekkairi_color", &S::weekkairi_color, kBlue, kDarkBlue),
    R::check("weekidou1_check", &S::weekidou1_check, "1"),
    R::check("weekidou2_check", &S::weekidou2_check, "1"),
    R::check("weekidou3_check", &S::weekidou3_check, "0"),
    R::integer("weekidou1_number", &S::weekidou1_number, "6").range(2, 100),
    R::integer("weekidou2_number", &S::weekidou2_number, "26").range(2, 100),
    R::integer("weekidou3_number", &S::weekidou3_number, "52").range(2, 100),
    R::colour("weekidou1_color", &S::weekidou1_color, kGreen, kDarkMagenta),
    R::colour("weekidou2_color", &S::weekidou2_color, kYellow, kDarkRed),
    R::colour("weekidou3_color", &S::weekidou3_color, kMagenta, kMagenta),
    R::check("monthkairi_check", &S::monthkairi_check, "0"),
    R::integer("monthkairi_ritu", &S::monthkairi_ritu, "10").range(1, 100),
    R::colour("monthkairi_color", &S::monthkairi_color, kBlue, kDarkBlue),
    R::check("monthidou1_check", &S::monthidou1_check, "1"),
    R::check("monthidou2_check", &S::monthidou2_check, "1"),
    R::check("monthidou3_check", &S::monthidou3_check, "0"),
    R::integer("monthidou1_number", &S::monthidou1_number, "6").range(2, 50),
    R::integer("monthidou2_number", &S::monthidou2_number, "13").range(2, 50),
    R::integer("monthidou3_number", &S::monthidou3_number, "26").range(2, 50),
    R::colour("monthidou1_color", &S::monthidou1_color, kGreen, kDarkMagenta),
    R::colour("monthidou2_color", &S::monthidou2_color, kYellow, kDarkRed),
    R::colour("monthidou3_color", &S::monthidou3_color, kMagenta, kMagenta),
    R::check("rci1_check", &S::rci1_check, "1"),
    R::check("rci2_check", &S::rci2_check, "1"),
    R::integer("rci1_number", &S::rci1_number, "14").range(5, 100),
    R::integer("rci2_number", &S::rci2_number, "32").range(5, 100),
    R::colour("rci1_color", &S::rci1_color, kGreen, kDarkMagenta),
    R::colour("rci2_color", &S::rci2_color, kYellow, kDarkRed),
    R::check("kairi1_check", &S::kairi1_check, "1"),
    R::check("kairi2_check", &S::kairi2_check, "1"),
    R::integer("kairi1_number", &S::kairi1_number, "25").range(5, 500),
    R::integer("kairi2_number", &S::kairi2_number, "75").range(5, 500),
    R::colour("kairi1_color", &S::kairi1_color, kGreen, kDarkMagenta),
    R::colour("kairi2_color", &S::kairi2_color, kYellow, kDarkRed),
    R::check("rsi1_check", &S::rsi1_check, "1"),
    R::check("rsi2_check", &S::rsi2_check, "1"),
    R::integer("rsi1_number", &S::rsi1_number, "14").range(5, 100),
    R::integer("rsi2_number", &S::rsi2_number, "32").range(5, 100),
    R::colour("rsi1_color", &S::rsi1_color, kGreen, kDarkMagenta),
    R::colour("rsi2_color", &S::rsi2_color, kYellow, kDarkRed),
    R::check("stochastics_check", &S::stochastics_check, "1"),
    R::integer("stochasticsk_number", &S::stochasticsk_number, "5").range(3, 100),
    R::integer("stochasticsd_number", &S::stochasticsd_number, "3").range(3, 100),
    R::colour("stochasticsk_color", &S::stochasticsk_color, kGreen, kDarkMagenta),
    R::colour("stochasticsd_color", &S::stochasticsd_color, kYellow, kDarkRed),
    R::check("dekidakavr1_check", &S::dekidakavr1_check, "1"),
    R::check("dekidakavr2_check", &S::dekidakavr2_check, "1"),
    R::integer("dekidakavr1_number", &S::dekidakavr1_number, "14").range(5, 100).writes("25"),
    R::integer("dekidakavr2_number", &S::dekidakavr2_number, "32").range(5, 100).writes("75"),
    R::colour("dekidakavr1_color", &S::dekidakavr1_color, kGreen, kDarkMagenta),
    R::colour("dekidakavr2_color", &S::dekidakavr2_color, kYellow, kDarkRed),
    R::check("key_check", &S::key_check, "1"),
    R::integer("key_teiritu", &S::key_teiritu, "7").range(1, 100),
    R::colour("key_color", &S::key_color, kGreen, kDarkMagenta),
    R::check("ichimoku_check", &S::ichimoku_check, "1"),
    R::integer("ichimokukijyun_number", &S::ichimokukijyun_number, "26").range(5, 100),
    R::integer("ichimokutenkan_number", &S::ichimokutenkan_number, "9").range(5, 100),
    R::integer("ichimokusenkou1_number", &S::ichimokusenkou1_number, "26").range(5, 100),
    R::integer("ichimokusenkou2_number", &S::ichimokusenkou2_number, "52").range(5, 100),
    R::integer("ichimokuchikou_number", &S::ichimokuchikou_number, "26").range(5, 100),
    R::colour("ichimokukijyun_color", &S::ichimokukijyun_color, kGreen, kDarkMagenta),
    R::colour("ichimokutenkan_color", &S::ichimokutenkan_color, kYellow, kDarkRed),
    R::colour("ichimokusenkou1_color", &S::ichimokusenkou1_color, kRed, kMagenta),
    R::colour("ichimokusenkou2_color", &S::ichimokusenkou2_color, kPaleCyan, kDarkBlue),
    R::colour("ichimokuchikou_color", &S::ichimokuchikou_color, kMagenta, kBlue),
    R::check("reverse_check", &S::reverse_check, "1"),
    R::integer("reverse_number", &S::reverse_number, "25").range(5, 500),
    R::colour("reverse_color", &S::reverse_color, kGreen, kDarkMagenta),
    R::check("bollinger_check", &S::bollinger_check, "1"),
    R::check("bollinger_check1", &S::bollinger_check1, "1"),
    R::check("bollinger_check2", &S::bollinger_check2, "1"),
    R::check("bollinger_check3", &S::bollinger_check3, "1"),
    R::integer("bollinger_number", &S::bollinger_number, "25").range(5, 500),
    R::colour("bollinger_color", &S::bollinger_color, kGreen, kDarkMagenta),
    R::colour("bollingerhensa1_color", &S::bollingerhensa1_color, kYellow, kDarkRed),
    R::colour("bollingerhensa2_color", &S::bollingerhensa2_color, kRed, kMagenta),
    R::colour("bollingerhensa3_color", &S::bollingerhensa3_color, kPaleCyan, kDarkBlue),
    R::currency("sarafinitial", &S::sarafinitial, "0.02"),
    R::currency("sarafupcount", &S::sarafupcount, "0.01"),
    R::currency("sarafmax", &S::sarafmax, "0.2"),
    R::check("pointandfigure_check", &S::pointandfigure_check, "1"),
    R::integer("pointandfigure_teiritu", &S::pointandfigure_teiritu, "1").range(1, 10),
    R::integer("pointandfigure_reversecount", &S::pointandfigure_reversecount, "3").range(1, 32767),
    R::check("correlation_check", &S::correlation_check, "1"),
    R::colour("correlation_color", &S::correlation_color, kGreen, kDarkMagenta),
    R::colour("correlationplot_color", &S::correlationplot_color, kYellow, kDarkRed),
    R::integer("correlationplot_number", &S::correlationplot_number, "100").range(1, 32767),
    R::byte("correlationplot_datatype", &S::correlationplot_datatype, "2").choice(1, 3),
    R::integer("correlationplot_idouheikin", &S::correlationplot_idouheikin, "6").range(1, 32767),
    R::text("correlation_meigaracode", &S::correlation_meigaracode, kDowCode),
    R::check("original1_check", &S::original1_check, "1").kept(),
    R::check("original2_check", &S::original2_check, "0").kept(),
    R::check("original3_check", &S::original3_check, "1").kept(),
    R::check("original4_check", &S::original4_check, "1").kept(),
    R::check("original5_check", &S::original5_check, "1").kept(),
    R::check("original6_check", &S::original6_check, "1").kept(),
    R::check("original7_check", &S::original7_check, "1").kept(),
    R::text("original1_koumoku", &S::original1_koumoku, "サイコロ１２").kept(),
    R::text("original2_koumoku", &S::original2_koumoku, "").kept(),
    R::text("original3_koumoku", &S::original3_koumoku, "ＭＡＣＤ").kept(),
    R::text("original4_koumoku", &S::original4_koumoku, "シグナル").kept(),
    R::text("original5_koumoku", &S::original5_koumoku, "＋ＤＩ").kept(),
    R::text("original6_koumoku", &S::original6_koumoku, "－ＤＩ").kept(),
    R::text("original7_koumoku", &S::original7_koumoku, "ＡＤＸ").kept(),
    R::text("original1_analysis", &S::original1_analysis,
        "株価上昇日数(12,0) / { 株価上昇日数(12,0) + 株価下降日数(12,0) } * 100")
        .kept(),
    R::text("original2_analysis", &S::original2_analysis, "").kept(),
    R::text("original3_analysis", &S::original3_analysis, "ＭＡＣＤ(5,20,0)").kept(),
    R::text("original4_analysis", &S::original4_analysis,
        "{ ＭＡＣＤ(5,20,0) +  ＭＡＣＤ(5,20,-1) +  ＭＡＣＤ(5,20,-2) +  ＭＡＣＤ(5,20,-3) +  ＭＡＣＤ(5,20,-4) +  "
        "ＭＡＣＤ(5,20,-5) +  ＭＡＣＤ(5,20,-6) +  ＭＡＣＤ(5,20,-7) +  ＭＡＣＤ(5,20,-8) } / 9")
        .kept(),
    R::text("original5_analysis", &S::original5_analysis, "ＰＤＩ(14,0) ").kept(),
    R::text("original6_analysis", &S::original6_analysis, "ＭＤＩ(14,0)").kept(),
    R::text("original7_analysis", &S::original7_analysis, "ＡＤＸ(14,14,0)").kept(),
    R::colour("original1_color", &S::original1_color, kGreen).kept(),
    R::colour("original2_color", &S::original2_color, kYellow).kept(),
    R::colour("original3_color", &S::original3_color, kGreen).kept(),
    R::colour("original4_color", &S::original4_color, kYellow).kept(),
    R::colour("original5_color", &S::original5_color, kGreen).kept(),
    R::colour("original6_color", &S::original6_color, kYellow).kept(),
    R::colour("original7_color", &S::original7_color, kRed).kept(),
    R::text("original_title", &S::original_title, "サイコロジカルライン").kept(),
    R::text("original_title2", &S::original_title2, "ＭＡＣＤチャート").kept(),
    R::text("original_title3", &S::original_title3, "ＤＭＩチャート").kept(),
    R::byte("originalmaxminid", &S::originalmaxminid, "2").choice(0, 3).kept(),
    R::byte("originalmaxminid2", &S::originalmaxminid2, "0").choice(0, 3).kept(),
    R::byte("originalmaxminid3", &S::originalmaxminid3, "2").choice(0, 3).kept(),
    R::check("original_daychart_check", &S::original_daychart_check, "1").kept(),
    R::check("original_daychart_check2", &S::original_daychart_check2, "1").kept(),
    R::check("original_daychart_check3", &S::original_daychart_check3, "1").kept(),
    R::check("complex1_check", &S::complex1_check, "1").kept(),
    R::check("complex2_check", &S::complex2_check, "1").kept(),
    R::check("complex3_check", &S::complex3_check, "1").kept(),
    R::check("complex4_check", &S::complex4_check, "1").kept(),
    R::check("complex5_check", &S::complex5_check, "1").kept(),
    R::check("complex6_check", &S::complex6_check, "1").kept(),
    R::text("complex1_koumoku", &S::complex1_koumoku, "２５日移動平均").kept(),
    R::text("complex2_koumoku", &S::complex2_koumoku, "７５日移動平均").kept(),
    R::text("complex3_koumoku", &S::complex3_koumoku, "２００日移動平均").kept(),
    R::text("complex4_koumoku", &S::complex4_koumoku, "１４日ＲＣＩ").kept(),
    R::text("complex5_koumoku", &S::complex5_koumoku, "１４日ＲＳＩ").kept(),
    R::text("complex6_koumoku", &S::complex6_koumoku, "１２日サイコロジカル").kept(),
    R::text("complex1_analysis", &S::complex1_analysis, "移動平均(25,0)").kept(),
    R::text("complex2_analysis", &S::complex2_analysis, "移動平均(75,0)").kept(),
    R::text("complex3_analysis", &S::complex3_analysis, "移動平均(200,0)").kept(),
    R::text("complex4_analysis", &S::complex4_analysis, "ＲＣＩ(14,0)").kept(),
    R::text("complex5_analysis", &S::complex5_analysis, "ＲＳＩ(14,0)").kept(),
    R::text("complex6_analysis", &S::complex6_analysis,
        "株価上昇日数(12,0) / { 株価上昇日数(12,0) + 株価下降日数(12,0) } * 100")
        .kept(),
    R::colour("complex1_color", &S::complex1_color, kGreen).kept(),
    R::colour("complex2_color", &S::complex2_color, kYellow).kept(),
    R::colour("complex3_color", &S::complex3_color, kRed).kept(),
    R::colour("complex4_color", &S::complex4_color, kPaleCyan).kept(),
    R::colour("complex5_color", &S::complex5_color, kMagenta).kept(),
    R::colour("complex6_color", &S::complex6_color, kBlue).kept(),
    R::text("complex_title1", &S::complex_title1, "２５日移動平均チャート").kept(),
    R::text("complex_title2", &S::complex_title2, "７５日移動平均チャート").kept(),
    R::text("complex_title3", &S::complex_title3, "２００日移動平均チャート").kept(),
    R::text("complex_title4", &S::complex_title4, "１４日ＲＣＩチャート").kept(),
    R::text("complex_title5", &S::complex_title5, "１４日ＲＳＩチャート").kept(),
    R::text("complex_title6", &S::complex_title6, "サイコロジカルライン").kept(),
    R::check("complex_daychart_check", &S::complex_daychart_check, "1").kept(),
    R::byte("complex1_maxminid", &S::complex1_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex2_maxminid", &S::complex2_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex3_maxminid", &S::complex3_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex4_maxminid", &S::complex4_maxminid, "3").choice(0, 3).kept(),
    R::byte("complex5_maxminid", &S::complex5_maxminid, "2").choice(0, 3).kept(),
    R::byte("complex6_maxminid", &S::complex6_maxminid, "2").choice(0, 3).kept(),
    R::check("complex21_check", &S::complex21_check, "1").kept(),
    R::check("complex22_check", &S::complex22_check, "1").kept(),
    R::check("complex23_check", &S::complex23_check, "1").kept(),
    R::check("complex24_check", &S::complex24_check, "1").kept(),
    R::check("complex25_check", &S::complex25_check, "1").kept(),
    R::check("complex26_check", &S::complex26_check, "1").kept(),
    R::text("complex21_koumoku", &S::complex21_koumoku, "６週移動平均").kept(),
    R::text("complex22_koumoku", &S::complex22_koumoku, "２６週移動平均").kept(),
    R::text("complex23_koumoku", &S::complex23_koumoku, "５２週移動平均").kept(),
    R::text("complex24_koumoku", &S::complex24_koumoku, "１４週＋ＤＩ").kept(),
    R::text("complex25_koumoku", &S::complex25_koumoku, "１４週－ＤＩ").kept(),
    R::text("complex26_koumoku", &S::complex26_koumoku, "１４週ＡＤＸ").kept(),
    R::text("complex21_analysis", &S::complex21_analysis, "週間移動平均(6,0)").kept(),
    R::text("complex22_analysis", &S::complex22_analysis, "週間移動平均(26,0)").kept(),
    R::text("complex23_analysis", &S::complex23_analysis, "週間移動平均(52,0)").kept(),
    R::text("complex24_analysis", &S::complex24_analysis, "週間ＰＤＩ(14,0)").kept(),
    R::text("complex25_analysis", &S::complex25_analysis, "週間ＭＤＩ(14,0)").kept(),
    R::text("complex26_analysis", &S::complex26_analysis, "週間ＡＤＸ(14,14,0)").kept(),
    R::colour("complex21_color", &S::complex21_color, kGreen).kept(),
    R::colour("complex22_color", &S::complex22_color, kYellow).kept(),
    R::colour("complex23_color", &S::complex23_color, kRed).kept(),
    R::colour("complex24_color", &S::complex24_color, kPaleCyan).kept(),
    R::colour("complex25_color", &S::complex25_color, kMagenta).kept(),
    R::colour("complex26_color", &S::complex26_color, kBlue).kept(),
    R::text("complex_title21", &S::complex_title21, "６週移動平均チャート").kept(),
    R::text("complex_title22", &S::complex_title22, "２６週移動平均チャート").kept(),
    R::text("complex_title23", &S::complex_title23, "５２週移動平均チャート").kept(),
    R::text("complex_title24", &S::complex_title24, "１４週＋ＤＩチャート").kept(),
    R::text("complex_title25", &S::complex_title25, "１４週－ＤＩチャート").kept(),
    R::text("complex_title26", &S::complex_title26, "１４週ＡＤＸチャート").kept(),
    R::check("complex_weekchart_check", &S::complex_weekchart_check, "1").kept(),
    R::byte("complex21_maxminid", &S::complex21_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex22_maxminid", &S::complex22_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex23_maxminid", &S::complex23_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex24_maxminid", &S::complex24_maxminid, "2").choice(0, 3).kept(),
    R::byte("complex25_maxminid", &S::complex25_maxminid, "2").choice(0, 3).kept(),
    R::byte("complex26_maxminid", &S::complex26_maxminid, "2").choice(0, 3).kept(),
    R::check("complex31_check", &S::complex31_check, "1").kept(),
    R::check("complex32_check", &S::complex32_check, "1").kept(),
    R::check("complex33_check", &S::complex33_check, "1").kept(),
    R::check("complex34_check", &S::complex34_check, "1").kept(),
    R::check("complex35_check", &S::complex35_check, "1").kept(),
    R::check("complex36_check", &S::complex36_check, "1").kept(),
    R::text("complex31_koumoku", &S::complex31_koumoku, "６月移動平均").kept(),
    R::text("complex32_koumoku", &S::complex32_koumoku, "１３月移動平均").kept(),
    R::text("complex33_koumoku", &S::complex33_koumoku, "２６月移動平均").kept(),
    R::text("complex34_koumoku", &S::complex34_koumoku, "６月移動平均乖離率").kept(),
    R::text("complex35_koumoku", &S::complex35_koumoku, "５－２０月ＭＡＣＤ").kept(),
    R::text("complex36_koumoku", &S::complex36_koumoku, "９月間シグナル").kept(),
    R::text("complex31_analysis", &S::complex31_analysis, "月間移動平均(6,0)").kept(),
    R::text("complex32_analysis", &S::complex32_analysis, "月間移動平均(13,0)").kept(),
    R::text("complex33_analysis", &S::complex33_analysis, "月間移動平均(26,0)").kept(),
    R::text("complex34_analysis", &S::complex34_analysis, "月間移動平均乖離率(6,0)").kept(),
    R::text("complex35_analysis", &S::complex35_analysis, "月間ＭＡＣＤ(5,20,0)").kept(),
    R::text("complex36_analysis", &S::complex36_analysis,
        "{ 月間ＭＡＣＤ(5,20,0) +  月間ＭＡＣＤ(5,20,-1) +  月間ＭＡＣＤ(5,20,-2) +  月間ＭＡＣＤ(5,20,-3) +  "
        "月間ＭＡＣＤ(5,20,-4) +  月間ＭＡＣＤ(5,20,-5) +  月間ＭＡＣＤ(5,20,-6) +  月間ＭＡＣＤ(5,20,-7) +  "
        "月間ＭＡＣＤ(5,20,-8) } / 9")
        .kept(),
    R::colour("complex31_color", &S::complex31_color, kGreen).kept(),
    R::colour("complex32_color", &S::complex32_color, kYellow).kept(),
    R::colour("complex33_color", &S::complex33_color, kRed).kept(),
    R::colour("complex34_color", &S::complex34_color, kPaleCyan).kept(),
    R::colour("complex35_color", &S::complex35_color, kMagenta).kept(),
    R::colour("complex36_color", &S::complex36_color, kBlue).kept(),
    R::text("complex_title31", &S::complex_title31, "６月移動平均チャート").kept(),
    R::text("complex_title32", &S::complex_title32, "１３月移動平均チャート").kept(),
    R::text("complex_title33", &S::complex_title33, "２６月移動平均チャート").kept(),
    R::text("complex_title34", &S::complex_title34, "６月移動平均乖離率").kept(),
    R::text("complex_title35", &S::complex_title35, "５－２０月ＭＡＣＤ").kept(),
    R::text("complex_title36", &S::complex_title36, "９月シグナルチャート").kept(),
    R::check("complex_monthchart_check", &S::complex_monthchart_check, "1").kept(),
    R::byte("complex31_maxminid", &S::complex31_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex32_maxminid", &S::complex32_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex33_maxminid", &S::complex33_maxminid, "1").choice(0, 3).kept(),
    R::byte("complex34_maxminid", &S::complex34_maxminid, "0").choice(0, 3).kept(),
    R::byte("complex35_maxminid", &S::complex35_maxminid, "0").choice(0, 3).kept(),
    R::byte("complex36_maxminid", &S::complex36_maxminid, "0").choice(0, 3).kept(),
    R::text("daykoumoku1", &S::daykoumoku1, "１４日ＲＳＩ").kept(),
    R::text("dayanalysis1", &S::dayanalysis1, "ＲＳＩ(14,0)").kept(),
    R::text("daykoumoku2", &S::daykoumoku2, "２５日ＶＲ").kept(),
    R::text("dayanalysis2", &S::dayanalysis2, "ＶＲ(25,0)").kept(),
    R::text("daykoumoku3", &S::daykoumoku3, "２６日乖離").kept(),
    R::text("dayanalysis3", &S::dayanalysis3, "移動平均乖離率(26,0)").kept(),
    R::text("weekkoumoku1", &S::weekkoumoku1, "売り残").kept(),
    R::text("weekanalysis1", &S::weekanalysis1, "週間売り残(0)").kept(),
    R::text("weekkoumoku2", &S::weekkoumoku2, "買い残").kept(),
    R::text("weekanalysis2", &S::weekanalysis2, "週間買い残(0)").kept(),
    R::text("weekkoumoku3", &S::weekkoumoku3, "信用残比率").kept(),
    R::text("weekanalysis3", &S::weekanalysis3, "週間買い残(0) / 週間売り残(0)").kept(),
    R::text("monthkoumoku1", &S::monthkoumoku1, "月間差").kept(),
    R::text("monthanalysis1", &S::monthanalysis1, "月間高値(0) - 月間安値(0)").kept(),
    R::text("monthkoumoku2", &S::monthkoumoku2, "月間比").kept(),
    R::text("monthanalysis2", &S::monthanalysis2, "{ 月間高値(0) - 月間安値(0) } / 月間終値(0) * 100 ").kept(),
    R::text("monthkoumoku3", &S::monthkoumoku3, "月間最高値").kept(),
    R::text("monthanalysis3", &S::monthanalysis3, "月間最高値(10,0)").kept(),
    R::text("marginkoumoku1", &S::marginkoumoku1, "さや最小値").kept(),
    R::text("marginanalysis1", &S::marginanalysis1, "さや最小値(75,0)").kept(),
    R::text("marginkoumoku2", &S::marginkoumoku2, "さや最大値").kept(),
    R::text("marginanalysis2", &S::marginanalysis2, "さや最大値(75,0)").kept(),
    R::text("marginkoumoku3", &S::marginkoumoku3, "最大－最小").kept(),
    R::text("marginanalysis3", &S::marginanalysis3, "さや最大値(75,0) - さや最小値(75,0)").kept(),
    R::text("marginkoumoku4", &S::marginkoumoku4, "さや比率").kept(),
    R::text("marginanalysis4", &S::marginanalysis4, "さや最大値(75,0) / さや最小値(75,0)").kept(),
};
} // namespace chartdisplay

namespace ranking {
using S = Settings::StockRanking;
using R = Row<S>;
// The four numbers take the largest integer not above the file's value.
constexpr std::array rows {
    R::text("rankkoumoku1", &S::rankkoumoku1, "出来高").kept(),
    R::text("rankanalysis1", &S::rankanalysis1, "出来高(0)").kept(),
    R::text("ranktitle1", &S::ranktitle1, "出来高ランキング").kept(),
    R::text("rankkoumoku2", &S::rankkoumoku2, "前日比率").kept(),
    R::text("rankanalysis2", &S::rankanalysis2, "終値(0) * 100 / 終値(-1) - 100").kept(),
    R::text("ranktitle2", &S::ranktitle2, "前日比率ランキング").kept(),
    R::text("rankkoumoku3", &S::rankkoumoku3, "乖離率").kept(),
    R::text("rankanalysis3", &S::rankanalysis3, "移動平均乖離率(25,0)").kept(),
    R::text("ranktitle3", &S::ranktitle3, "移動平均乖離率ランキング").kept(),
    R::text("rankkoumoku4", &S::rankkoumoku4, "ＰＥＲ").kept(),
    R::text("rankanalysis4", &S::rankanalysis4, "株価収益率").kept(),
    R::text("ranktitle4", &S::ranktitle4, "株価収益率（ＰＥＲ）ランキング").kept(),
    R::text("rankkoumoku5", &S::rankkoumoku5, "α値").kept(),
    R::text("rankanalysis5", &S::rankanalysis5, "α値(25,100,0)").kept(),
    R::text("ranktitle5", &S::ranktitle5, "α値ランキング").kept(),
    R::text("rankkoumoku6", &S::rankkoumoku6, "β値").kept(),
    R::text("rankanalysis6", &S::rankanalysis6, "β値(25,100,0)").kept(),
    R::text("ranktitle6", &S::ranktitle6, "β値ランキング").kept(),
    R::text("rankkoumoku7", &S::rankkoumoku7, "γ値").kept(),
    R::text("rankanalysis7", &S::rankanalysis7, "γ値(25,100,0)").kept(),
    R::text("ranktitle7", &S::ranktitle7, "γ値ランキング").kept(),
    R::integer("ranksortkey", &S::ranksortkey, "1").choice(0, 7).floor().kept(),
    R::integer("ranksortarray", &S::ranksortarray, "1").choice(0, 1).floor().kept(),
    // Copies are numbered with three digits: "vemom000.rnk" to "vemom998.rnk".
    R::integer("rankmaxfilecount", &S::rankmaxfilecount, "10").range(1, 999).floor().kept(),
    R::integer("rankmaxcsvcount", &S::rankmaxcsvcount, "32767").range(0, 32767).floor().kept(),
};
} // namespace ranking

namespace download {
using S = Settings::Download;
using R = Row<S>;
// A site's default is the source the download falls back on when its key holds no address; most have none.
constexpr std::array rows {
    R::site(kQuoteSiteKey, &S::quote_site, kDefaultQuoteSite),
    R::site(kHistoryPageSiteKey, &S::history_page_site, kDefaultHistoryPageSite),
    R::site(kHistoryTableSiteKey, &S::history_table_site, kDefaultHistoryTableSite),
    R::site(kHongKongSiteKey, &S::hk_quote_site, kDefaultHongKongSite),
    R::site(kJapaneseQuoteSiteKey, &S::jp_quote_site, kDefaultJapaneseQuoteSite),
    R::site(kNewListingSiteKey, &S::new_listing_site, kDefaultNewListingSite),
    R::site(kListingSiteKey, &S::listing_site),
    R::site(kProfileSiteKey, &S::profile_site),
    R::site(kCompanyProfileSiteKey, &S::company_profile_site),
    R::site(kStatementFirstSiteKey, &S::statement_first_site),
    R::site(kStatementSecondSiteKey, &S::statement_second_site),
    R::site(kCompanyStatementSiteKey, &S::company_statement_site),
    R::site(kCompanyPageSiteKey, &S::company_page_site),
    R::site(kIndicatorSiteKey, &S::indicator_site),
    R::site(kCompanyDataSiteKey, &S::company_data_site),
    R::site(kProfilePlaceholderKey, &S::profile_placeholder_url),
    R::site(kMarginQuoteSiteKey, &S::margin_quote_site),
    R::site(kMarginHistorySiteKey, &S::margin_history_site),
    R::site(kForeignInfoSiteKey, &S::foreign_info_site),
    R::seconds(kIntradayTimeoutKey, &S::intraday_timeout),
};
} // namespace download

namespace simulation {
using S = Settings::VemoSimulation;
using R = Row<S>;
// The conditions keep their double blanks after "And" and the buy condition its trailing blank.
constexpr std::array rows {
    R::integer("sim_option", &S::sim_option, "0").choice(0, 1),
    R::text("sim_buy_title", &S::sim_buy_title, "ゴールデンクロス"),
    R::text("sim_sale_title", &S::sim_sale_title, "デッドクロス"),
    R::text("sim_buy_analysis", &S::sim_buy_analysis,
        "移動平均(66,-1) >= 移動平均(22,-1) And  移動平均(66,0) <= 移動平均(22,0) "),
    R::text("sim_buy_analysis2", &S::sim_buy_analysis2, ""),
    R::text("sim_buy_analysis3", &S::sim_buy_analysis3, ""),
    R::text("sim_sale_analysis", &S::sim_sale_analysis,
        "移動平均(66,-1) <= 移動平均(22,-1) And  移動平均(66,0) >= 移動平均(22,0) Or 買い値 * 0.9 > 終値(0)"),
    R::text("sim_sale_analysis2", &S::sim_sale_analysis2, ""),
    R::text("sim_sale_analysis3", &S::sim_sale_analysis3, ""),
    R::date("sim_start_date", &S::sim_start_date, "1900/01/01"),
    R::date("sim_end_date", &S::sim_end_date, "2100/01/01"),
    R::code8("sim_meigaracode2", &S::sim_meigaracode2, kDowCode),
    R::integer("sim_analysis_option", &S::sim_analysis_option, "1").choice(0, 1),
    R::integer("sim_jyoujyou", &S::sim_jyoujyou, "0").choice(0, 7),
    R::code("sim_meigaracode", &S::sim_meigaracode, kDowCode),
};
} // namespace simulation

namespace group {
using S = Settings::AnalysisGroup;
using R = Row<S>;
// The seven title keys of the analysis group file, each an empty text by default; checktitletable
// wraps them. The keys are numbered 1 to 7 here, and the same numbering runs through files and
// checks below. The three tables therefore line up by the number in each key, not by any link the
// rows themselves hold.
constexpr std::array titles {
    R::text("checktitle1", &S::checktitle1, ""),
    R::text("checktitle2", &S::checktitle2, ""),
    R::text("checktitle3", &S::checktitle3, ""),
    R::text("checktitle4", &S::checktitle4, ""),
    R::text("checktitle5", &S::checktitle5, ""),
    R::text("checktitle6", &S::checktitle6, ""),
    R::text("checktitle7", &S::checktitle7, ""),
};
// Seven file keys, each defaulting to an empty text. They carry no bound and no kept() marker, and
// checkfiletable reads them separately from the titles even though they fill the same
// AnalysisGroup member.
constexpr std::array files {
    R::text("checkfile1", &S::checkfile1, ""),
    R::text("checkfile2", &S::checkfile2, ""),
    R::text("checkfile3", &S::checkfile3, ""),
    R::text("checkfile4", &S::checkfile4, ""),
    R::text("checkfile5", &S::checkfile5, ""),
    R::text("checkfile6", &S::checkfile6, ""),
    R::text("checkfile7", &S::checkfile7, ""),
};
// Seven integer flags, each bounded by choice(0, 1) and defaulting to "0". A group file that holds
// none of these keys therefore starts with all seven flags at 0.
constexpr std::array checks {
    R::integer("check1", &S::check1, "0").choice(0, 1),
    R::integer("check2", &S::check2, "0").choice(0, 1),
    R::integer("check3", &S::check3, "0").choice(0, 1),
    R::integer("check4", &S::check4, "0").choice(0, 1),
    R::integer("check5", &S::check5, "0").choice(0, 1),
    R::integer("check6", &S::check6, "0").choice(0, 1),
    R::integer("check7", &S::check7, "0").choice(0, 1),
};
} // namespace group

} // namespace

// Returns the single Table for the Bus settings. The table pairs the name "Bus" with a pointer to
// the Settings member it fills and the fourteen rows defined above. Twelve of those rows are paths
// resolved against Base::Program. ini_file and meisai_file use Base::Settings instead, and
// ramdisk_dir is plain text with no base at all. Every row is marked kept(), so nothing in this
// section is replaced by a preset.
const Table<Settings::Bus>& bustable()
{
    // A function-local static. C++ initialises it exactly once, on the first call, and that
    // initialisation is thread-safe, so concurrent first callers all receive the same finished
    // object. Code in other files that calls this during its own static initialisation also gets a
    // constructed table, whatever order those files are initialised in.
    static const Table<Settings::Bus> t { "Bus", &Settings::bus, bus::rows };
    // The static lives until the program's static objects are destroyed, so callers may keep the
    // returned reference and need not copy the table.
    return t;
}

// Wraps the seven Tax rows under the name "Tax", built the same way as the Bus table. Repeated
// calls return the same object.
const Table<Settings::Tax>& taxtable()
{
    // &Settings::tax tells the table which member of a Settings object holds the six rates and the
    // capital-gain flag, so the rows' own member pointers are applied within that member.
    static const Table<Settings::Tax> t { "Tax", &Settings::tax, tax::rows };
    return t;
}

// Returns the table of twelve menu colour rows under the name "MenuColor". Each row carries both
// the dark default and the white preset colour, so one table serves the loader and both presets.
const Table<Settings::MenuColor>& menucolortable()
{
    // Built once on first use. The member pointer &Settings::menucolor selects the MenuColor part
    // of a Settings object that the rows' field pointers then index into.
    static const Table<Settings::MenuColor> t { "MenuColor", &Settings::menucolor, menucolor::rows };
    return t;
}

// Returns the three-row MenuDisplay table. It is the smallest table in this file, and none of its
// rows carries a bound or a preset colour.
const Table<Settings::MenuDisplay>& menudisplaytable()
{
    // Initialised once on the first call, like every other table accessor here, and handed out by
    // const reference, so callers cannot alter the shared rows.
    static const Table<Settings::MenuDisplay> t { "MenuDisplay", &Settings::menudisplay, menudisplay::rows };
    return t;
}

// Returns the thirteen chart colour rows under "ChartCommonColor". This name differs from the
// accessor's name, so a search for the file's section should use the string, not the function.
const Table<Settings::ChartCommonColor>& chartcolortable()
{
    // The constructor call is split across two lines only because of its length. The member
    // pointer is &Settings::chartcommoncolor, the same member the name refers to.
    static const Table<Settings::ChartCommonColor> t { "ChartCommonColor", &Settings::chartcommoncolor,
        chartcolor::rows };
    return t;
}

// Returns the ChartAction table of thirty-one rows. Row order carries meaning here: the derived
// rows veawday and moveday come right after veaw_number and move_number, whose values their
// defaults are computed from, so moving them ahead of those keys would break that relation. The
// last three rows are kept(), so presets leave the user's sites and thread count alone.
const Table<Settings::ChartAction>& chartactiontable()
{
    // The name "ChartAction" and &Settings::chartaction tie the rows to their part of Settings.
    // Initialisation happens once, on the first call.
    static const Table<Settings::ChartAction> t { "ChartAction", &Settings::chartaction, chartaction::rows };
    return t;
}

// Returns the largest table in this file. Its rows are a plain C array, not a std::array, and the
// Table constructor accepts it in the same way. Changing the array form therefore needs no change
// here.
const Table<Settings::ChartDisplay>& chartdisplaytable()
{
    // Built once. All 285 rows, the 111 indicator keys and the 174 formula keys, go into the one
    // "ChartDisplay" table over &Settings::chartdisplay, so a single table covers both the
    // preset-written part and the kept part.
    static const Table<Settings::ChartDisplay> t { "ChartDisplay", &Settings::chartdisplay, chartdisplay::rows };
    return t;
}

// Returns the StockRanking table: seven triples of label, formula and title, then four numbers.
// Because those four numbers are floored, a file holding 3.9 for ranksortkey gives 3, which lies
// within choice(0, 7). A file holding 7.5 gives 7, the top of the choice.
const Table<Settings::StockRanking>& rankingtable()
{
    // The name "StockRanking" differs from the accessor's name rankingtable. Every one of the
    // twenty-five rows is kept(), so presets never change this table.
    static const Table<Settings::StockRanking> t { "StockRanking", &Settings::stockranking, ranking::rows };
    return t;
}

// Returns the Download table of nineteen site rows and one seconds row. Six of the sites carry a
// default source and the other thirteen have none. Unlike the other tables, its name comes from
// kDownloadSection in download_keys.h, the same header that supplies each row's key. The name and
// keys are therefore defined together, outside this file.
const Table<Settings::Download>& downloadtable()
{
    // The name is a named constant, not a literal, so renaming the download section means changing
    // download_keys.h, not this line.
    static const Table<Settings::Download> t { kDownloadSection, &Settings::download, download::rows };
    return t;
}

// Returns the VemoSimulation table of fifteen rows. It mixes text conditions, two date rows, two
// flags bounded by choice(0, 1), one integer bounded by choice(0, 7), and two stock code rows. The
// code rows take different kinds, code8 and code, though both default to kDowCode.
const Table<Settings::VemoSimulation>& simulationtable()
{
    // Built once on first call over &Settings::vemosimulation, the member that the simulation
    // rows' field pointers index into.
    static const Table<Settings::VemoSimulation> t { "VemoSimulation", &Settings::vemosimulation, simulation::rows };
    return t;
}

// The first of three tables over the same member &Settings::analysisgroup. This one, named
// "Title", covers only the seven checktitle fields. The group's twenty-one fields are split across
// this table, checkfiletable and checkchecktable, so handling the whole group takes all three.
const Table<Settings::AnalysisGroup>& checktitletable()
{
    // Each table keeps its own rows array, so the three never list the same field twice even
    // though they share one member pointer.
    static const Table<Settings::AnalysisGroup> t { "Title", &Settings::analysisgroup, group::titles };
    return t;
}

// The second group table, named "File", covering the seven checkfile fields. Its rows are all
// empty-text defaults with no bounds.
const Table<Settings::AnalysisGroup>& checkfiletable()
{
    // Shares &Settings::analysisgroup with the other two group tables. Filling it changes only the
    // checkfile fields, and the titles and flags are left as they were.
    static const Table<Settings::AnalysisGroup> t { "File", &Settings::analysisgroup, group::files };
    return t;
}

// The third group table, named "Check", covering the seven integer flags. Each flag is bounded by
// choice(0, 1).
const Table<Settings::AnalysisGroup>& checkchecktable()
{
    // Like every accessor in this file, it builds its table once and returns that same object on
    // every call.
    static const Table<Settings::AnalysisGroup> t { "Check", &Settings::analysisgroup, group::checks };
    return t;
}

} // namespace config
