// The settings store: defaults, round trips through the key tables, bad values, presets and the small files.
#include <gtest/gtest.h>

#include <set>

#include "config/settings.h"
#include "config/settings_tables.h"
#include "platform/date.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace settings_test {

using namespace config;
using platform::Currency;
using testing_support::read_bytes;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

// A member's value as text, whatever its type, for comparisons and messages.
template <class S> std::string valueof(const Row<S>& row, const S& part)
{
    // std::visit calls the lambda with whichever member pointer row.member holds, so each field
    // type gets its own instantiation and the if constexpr chain picks one conversion. Strings
    // pass through unchanged, Currency uses to_string, doubles are taken as dates and go through
    // platform::formatdate, and the remaining integer types use std::to_string. Comparisons in the
    // tests are therefore between these texts, not raw values.
    return std::visit(
        [&](auto member) -> std::string {
            const auto& v = part.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, Currency>)
                return v.to_string();
            else if constexpr (std::is_same_v<T, double>)
                return platform::formatdate(v);
            else
                return std::to_string(v);
        },
        row.member);
}

// Finds the row whose key matches exactly and renders that field from the section of s that
// table.part points at. Some keys end in a blank, such as "ini_file ", so callers must pass the
// key with its blank. With no match it records a non-fatal gtest failure and returns an empty
// string, so the test runs on and its comparison also fails.
template <class S> std::string valueof(const Settings& s, const Table<S>& table, std::string_view key)
{
    for (const auto& row : table.rows)
        if (row.key == key)
            return valueof(row, s.*table.part);
    ADD_FAILURE() << "no key " << key;
    return {};
}

// Every table, with a name for messages.
template <class F> void foreachtable(F&& f)
{
    // Hands f every table that foreachinitable visits, then six more tables held outside the main
    // settings file. f is called with a different Table<S> type each time, so it has to be a
    // generic lambda. Tests that need only the main file call foreachinitable directly.
    foreachinitable(f);
    f(downloadtable());
    f(taxtable());
    f(simulationtable());
    f(checktitletable());
    f(checkfiletable());
    f(checkchecktable());
}

// A value for each row that differs from its default and lies inside its range; n makes texts and numbers
// differ from row to row.
template <class S> void setother(const Row<S>& row, S& part, int n)
{
    // Picks a value meant to differ from the field's default and stay inside the row's limits,
    // working from the field type. For strings the row's kind decides: Code8 gets a blank-padded
    // eight-character code and Code a three-letter code. Any other text gets full-width characters
    // with n inside, so no two rows share a text.
    std::visit(
        [&](auto member) {
            auto& v = part.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (row.kind == Kind::Code8)
                    v = "AB      ";
                else if (row.kind == Kind::Code)
                    v = "XYZ";
                else
                    v = "値" + std::to_string(n) + "　ｘ～－（株）";
            } else if constexpr (std::is_same_v<T, Currency>) {
                // The raw amount is 100 * (n + 1) + 7, so n = 0 gives raw 107 and n = 3 gives raw
                // 407, distinct for every row.
                v = Currency::from_raw(100 * (n + 1) + 7);
            } else if constexpr (std::is_same_v<T, double>) {
                // The day is 1 + n % 28, so n = 30 gives day 3. The day never passes 28, so the
                // date stays valid.
                v = platform::makedate(2001, 2, 1 + n % 28);
            } else {
                // Integers take the midpoint of the row's range, so a range of 0 to 255 gives 127.
                // Colour rows take 1000 + n instead, so each colour differs. If that choice equals
                // the field's current value, it moves to min, or to max when the value already is
                // min, so the field ends up changed.
                int mid = static_cast<int>(row.min + (row.max - row.min) / 2);
                int other = row.kind == Kind::Colour ? 1000 + n : mid;
                if (other == v)
                    other = static_cast<int>(v == row.min ? row.max : row.min);
                v = other;
            }
        },
        row.member);
}

// Each test gets a fresh temporary directory. The constructor creates the program and settings
// folders but not the third folder, so files can be written in the first two straight away.
struct SettingsTest : ::testing::Test {
    TempDir dir;
    Folders folders { dir / "prog", dir / "user", dir / "res" };
    // Records every message box shown instead of displaying it, and tests read them back through
    // shown(). Because the prompter is per test, counts start at zero.
    ScriptedPrompter prompter;

    SettingsTest()
    {
        std::filesystem::create_directories(folders.program_dir);
        std::filesystem::create_directories(folders.Vemoinidir);
    }
    // writeini takes UTF-8 text and stores it converted to CP932, so tests can write Japanese
    // values in source form and still get the bytes the program reads. inibytes returns the raw
    // file for byte-exact checks.
    void writeini(const std::string& utf8) { write_bytes(inifilepath(folders), platform::utf8_to_cp932(utf8)); }
    std::string inibytes() { return read_bytes(inifilepath(folders)); }
};

// Returns the table's keys in row order with trailing blanks cut off, which is the form a saved
// file writes them in. Tests compare it with ProfileFile::keys to check both the set of keys and
// their order.
std::vector<std::string> tablekeys(const auto& table)
{
    std::vector<std::string> keys;
    for (const auto& row : table.rows) {
        std::string k(row.key);
        while (!k.empty() && k.back() == ' ')
            k.pop_back();
        keys.push_back(k);
    }
    return keys;
}

} // namespace

// Checks the tables alone, without files: keys are unique within each section, and every plain
// numeric default or preset lies inside its row's [min, max].
TEST(SettingsTables, EveryDefaultAndPresetIsAValidValueInRange)
{
    foreachtable([](const auto& table) {
        std::set<std::string> seen;
        for (const auto& row : table.rows) {
            // set::insert sets .second to false for a key already seen. The set is rebuilt per
            // table, so keys need only be unique within one section.
            EXPECT_TRUE(seen.insert(std::string(row.key)).second) << table.section << " " << row.key;
            // Each row carries three literals: the default (def) and the two presets, standard and
            // white.
            for (const Literal* text : { &row.def, &row.standard, &row.white }) {
                // std::stoll below reads only integer text, so literals with a base other than
                // Base::None, and text, code, date and seconds rows, are passed over before it.
                if (text->base != Base::None || row.kind == Kind::Text || row.kind == Kind::Code
                    || row.kind == Kind::Code8 || row.kind == Kind::Date || row.kind == Kind::Seconds)
                    continue;
                if (row.kind == Kind::Site) {
                    EXPECT_TRUE(text->text.empty() || text->text.starts_with("https://")) << row.key;
                    continue;
                }
                // Currency literals only need to parse, and Currency::parse reports that through
                // its return value.
                if (row.kind == Kind::Currency) {
                    Currency c;
                    EXPECT_TRUE(Currency::parse(text->text, c)) << row.key;
                    continue;
                }
                // std::stoll throws on text with no leading number, which would end the test with
                // an exception rather than a failed expectation.
                long long v = std::stoll(std::string(text->text));
                EXPECT_TRUE(v >= row.min && v <= row.max) << table.section << " " << row.key << " " << text->text;
            }
        }
    });
    // Sizes of the sections as the files hold them.
    EXPECT_EQ(bustable().rows.size(), 14u);
    EXPECT_EQ(taxtable().rows.size(), 7u);
    EXPECT_EQ(menucolortable().rows.size(), 12u);
    EXPECT_EQ(menudisplaytable().rows.size(), 3u);
    EXPECT_EQ(chartcolortable().rows.size(), 13u);
    EXPECT_EQ(chartactiontable().rows.size(), 31u);
    EXPECT_EQ(chartdisplaytable().rows.size(), 285u);
    EXPECT_EQ(rankingtable().rows.size(), 25u);
    EXPECT_EQ(downloadtable().rows.size(), 20u);
    EXPECT_EQ(simulationtable().rows.size(), 15u);
    // Each preset flag adds 0 or 1, so 111 of the 285 ChartDisplay rows are marked as preset rows.
    std::size_t presets = 0;
    for (const auto& row : chartdisplaytable().rows)
        presets += row.preset;
    EXPECT_EQ(presets, 111u);
}

TEST_F(SettingsTest, EmptyFolderGivesEveryDefaultAndStartupCreatesTheFile)
{
    Settings s;
    // Setting veawday to 0 first proves that loading wrote 240 into the field rather than leaving
    // what was there.
    s.chartaction.veawday = 0; // a stale value that loading must replace
    // With no file there is nothing bad to report, so the list of replaced keys is empty and no
    // message box appears.
    auto replaced = loadallini(s, folders, prompter);
    EXPECT_TRUE(replaced.empty());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(std::filesystem::exists(inifilepath(folders))) << "loading never writes";

    // Appending an empty path adds a trailing separator, so expected paths can be built by
    // concatenation, for example prog + "brand_w/".
    std::string prog = (folders.program_dir / "").string();
    std::string user = (folders.Vemoinidir / "").string();
    struct Case {
        std::string section, key, expected;
    } cases[] = {
        { "Bus", "update_file", prog + "yahoo/YahooHtm.txt" },
        { "Bus", "csvweek_dir", prog + "brand_w/" },
        { "Bus", "system_dir", prog },
        { "Bus", "ini_file ", user + "vemo.ini" },
        { "Bus", "meisai_file ", user + "vemo.trn" },
        { "Bus", "random_dir ", prog },
        { "Bus", "ramdisk_dir ", "" },
        { "MenuColor", "mnufixbase_color", "-2147483633" },
        { "MenuColor", "mnunew_york_other_color", "16777024" },
        { "ChartCommonColor", "chartline_color", "8421504" },
        { "ChartAction", "veaw_number", "3" },
        { "ChartAction", "veawday", "240" },
        { "ChartAction", "move_number", "0" },
        { "ChartAction", "moveday", "120" },
        { "ChartAction", "movetype_defalt", "3" },
        { "ChartAction", "chart2_defalt", "40" },
        { "ChartAction", "key_second_Text", "^DJI" },
        { "ChartAction", "meigaralistshow_number", "32" },
        { "ChartAction", "results_site", "" },
        { "ChartAction", "fundamentals_site", "" },
        { "ChartAction", "worker_threads", "0" },
        { "ChartDisplay", "dayidou1_number", "25" },
        { "ChartDisplay", "dayidou3_number", "200" },
        { "ChartDisplay", "dayidou3_check", "0" },
        { "ChartDisplay", "daykairi_check", "0" },
        { "ChartDisplay", "daykairi_ritu", "10" },
        { "ChartDisplay", "rsi2_number", "32" },
        { "ChartDisplay", "stochasticsd_number", "3" },
        { "ChartDisplay", "dekidakavr1_number", "14" },
        { "ChartDisplay", "key_teiritu", "7" },
        { "ChartDisplay", "ichimokutenkan_number", "9" },
        { "ChartDisplay", "ichimokusenkou2_number", "52" },
        { "ChartDisplay", "bollinger_check3", "1" },
        { "ChartDisplay", "sarafinitial", "0.02" },
        { "ChartDisplay", "sarafupcount", "0.01" },
        { "ChartDisplay", "sarafmax", "0.2" },
        { "ChartDisplay", "pointandfigure_reversecount", "3" },
        { "ChartDisplay", "correlationplot_number", "100" },
        { "ChartDisplay", "correlation_meigaracode", "^DJI" },
        { "ChartDisplay", "original2_check", "0" },
        { "ChartDisplay", "original5_analysis", "ＰＤＩ(14,0)" }, // the default's trailing blank is dropped
        { "ChartDisplay", "complex36_maxminid", "0" },
        { "ChartDisplay", "monthanalysis3", "月間最高値(10,0)" },
        { "StockRanking", "ranktitle4", "株価収益率（ＰＥＲ）ランキング" },
        { "StockRanking", "rankmaxcsvcount", "32767" },
    };
    // Reads the key only from the main-file table whose section name matches the case, leaving got
    // empty when no section matches so that the comparison below fails instead of passing
    // silently.
    for (const auto& c : cases) {
        std::string got;
        foreachinitable([&](const auto& table) {
            if (table.section == c.section)
                got = valueof(s, table, c.key);
        });
        EXPECT_EQ(got, c.expected) << c.section << " " << c.key;
    }
    // These two fields are checked on s directly rather than through a table row.
    EXPECT_EQ(s.stockranking.rank_sort_key, 1);
    EXPECT_EQ(s.stockranking.rank_sort_array, 1);

    // Everything outside [Bus] equals what a default-made Settings holds.
    Settings fresh;
    // [Bus] is left out because loading builds its paths from folders, as the cases above show.
    foreachinitable([&](const auto& table) {
        for (const auto& row : table.rows)
            if (table.section != "Bus") {
                EXPECT_EQ(valueof(row, s.*table.part), valueof(row, fresh.*table.part)) << row.key;
            }
    });

    // Mode 0 writes the current values. Later tests show that 1 and 2 apply a preset first and 3
    // writes nothing.
    ASSERT_TRUE(saveallini(s, folders, 0, prompter));
    platform::ProfileFile file(inifilepath(folders));
    // For every main-file section, the saved keys equal the table keys with blanks cut, in the
    // same order, so each key is written once.
    foreachinitable([&](const auto& table) { EXPECT_EQ(file.keys(table.section), tablekeys(table)); });
    // saveallini leaves [Tax] out. savetaxini writes that section into the same file, as a later
    // test shows.
    EXPECT_FALSE(file.has_section("Tax"));
    std::string bytes = inibytes();
    // The file opens directly with [Bus] and its first key, uses CRLF line ends and has no leading
    // comment.
    EXPECT_EQ(bytes.find("[Bus]\r\nupdate_file="), 0u);
    EXPECT_LT(bytes.find("[MenuColor]"), bytes.find("[MenuDisplay]"));
    EXPECT_LT(bytes.find("[ChartDisplay]"), bytes.find("[StockRanking]"));
    // Integers are written bare and decimals in short form, such as 0.02, each key on its own CRLF
    // line.
    EXPECT_NE(bytes.find("\r\nveawday=240\r\nmove_number=0\r\nmoveday=120\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nsarafinitial=0.02\r\nsarafupcount=0.01\r\nsarafmax=0.2\r\n"), std::string::npos);
    // "サイコロ１２" in the Japanese code page.
    EXPECT_NE(
        bytes.find("\r\noriginal1_koumoku=\x83\x54\x83\x43\x83\x52\x83\x8d\x82\x50\x82\x51\r\n"), std::string::npos);
    // The last line also ends in CRLF.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(SettingsTest, SaveAndReloadKeepEveryKeyOfEveryFile)
{
    Settings s;
    // n counts across all tables, so setother gives every row its own text and number.
    int n = 0;
    foreachtable([&](const auto& table) {
        for (const auto& row : table.rows)
            setother(row, s.*table.part, n++);
    });
    // savecheckini and loadcheckini take an explicit path, unlike the other files whose paths come
    // from folders, so the subfolder must exist before saving.
    auto groupfile = dir / "groups" / "mine.chk";
    std::filesystem::create_directories(groupfile.parent_path());
    ASSERT_TRUE(saveallini(s, folders, 0, prompter));
    ASSERT_TRUE(savetaxini(s, folders, prompter));
    ASSERT_TRUE(savesimini(s, folders, prompter));
    ASSERT_TRUE(savecheckini(s, groupfile, prompter));

    Settings back;
    // No file reports a replaced key and no box is shown, which means every value setotherSee
    // picked is accepted on load.
    EXPECT_TRUE(loadallini(back, folders, prompter).empty());
    EXPECT_TRUE(loadtaxini(back, folders, prompter).empty());
    EXPECT_TRUE(loadsimini(back, folders, prompter).empty());
    EXPECT_TRUE(loadcheckini(back, groupfile, prompter).empty());
    EXPECT_TRUE(prompter.shown().empty());
    Settings defaults;
    foreachtable([&](const auto& table) {
        for (const auto& row : table.rows) {
            std::string written = valueof(row, s.*table.part);
            // Every field must come back with the text it was saved with. Outside [Bus], the value
            // must also differ from the default; otherwise a row that failed to load would still
            // pass.
            EXPECT_EQ(valueof(row, back.*table.part), written) << table.section << " " << row.key;
            if (table.section != "Bus") {
                EXPECT_NE(written, valueof(row, defaults.*table.part)) << "the test changes " << row.key;
            }
        }
    });
    // The loaded rank_sort_key must equal the ranksortkey field that was saved.
    EXPECT_EQ(back.stockranking.rank_sort_key, s.stockranking.ranksortkey);
}

// A hand-edited file: each bad value is replaced, the keys after it still load, and one message names them.
TEST_F(SettingsTest, OneBadValueNoLongerStopsTheLoad)
{
    // A file starting with a ';' comment line, with some bad values spread across four sections.
    // Keys absent from the file, such as moveday and rsi2_number, take their defaults and are not
    // listed as replaced.
    writeini("; edited by hand\r\n"
             "[MenuColor]\r\nmnubase_color=xyz\r\nmnuchar_color=255\r\n"
             "[ChartAction]\r\nveawday=75\r\nmeigaramemory_number=0\r\nchartsub_select=3\r\n"
             "[ChartDisplay]\r\n"
             "daykairi_ritu=\r\n"
             "dayidou1_check=300\r\n"
             "dayidou1_number=25.5\r\n"
             "dayidou2_number=24.5\r\n"
             "dayidou3_number=abc\r\n"
             "rci1_number=1000\r\n"
             "weekidou1_number=1\r\n"
             "original1_check=2\r\n"
             "originalmaxminid=7\r\n"
             "original3_analysis=\r\n"
             "sarafinitial=0\r\n"
             "sarafmax=0.01\r\n"
             "rsi1_number=20\r\n"
             "[StockRanking]\r\nranksortkey=2.9\r\nranksortarray=-0.5\r\nrankmaxfilecount=0\r\n");
    // These bytes are kept to show at the end that loading did not rewrite the file.
    std::string before = inibytes();
    Settings s;
    auto replaced = loadallini(s, folders, prompter);

    // expected is the field's text after loading, and replaced says whether the load must name the
    // key. For example, 25.5 gives 26 and 24.5 gives 24, halves going to even without a report,
    // while ranksortkey 2.9 gives 2 because its fraction is dropped.
    struct Case {
        std::string section, key, expected;
        bool replaced;
    } cases[] = {
        { "MenuColor", "mnubase_color", "0", true },
        { "MenuColor", "mnuchar_color", "255", false },
        { "ChartAction", "veawday", "75", false },
        { "ChartAction", "moveday", "38", false }, // its default 37.5 rounds to even
        { "ChartAction", "meigaramemory_number", "1", true },
        { "ChartAction", "chartsub_select", "1", true },
        { "ChartDisplay", "daykairi_ritu", "10", true },
        { "ChartDisplay", "dayidou1_check", "1", true },
        { "ChartDisplay", "dayidou1_number", "26", false },
        { "ChartDisplay", "dayidou2_number", "24", false },
        { "ChartDisplay", "dayidou3_number", "200", true },
        { "ChartDisplay", "rci1_number", "100", true },
        { "ChartDisplay", "weekidou1_number", "2", true },
        { "ChartDisplay", "original1_check", "1", true },
        { "ChartDisplay", "originalmaxminid", "2", true },
        { "ChartDisplay", "original3_analysis", "", false },
        { "ChartDisplay", "sarafmax", "0.01", false },
        { "ChartDisplay", "sarafinitial", "0.01", true }, // the default 0.02, then no more than the maximum
        { "ChartDisplay", "rsi1_number", "20", false },
        { "ChartDisplay", "rsi2_number", "32", false },
        { "StockRanking", "ranksortkey", "2", false },
        { "StockRanking", "ranksortarray", "1", true },
        { "StockRanking", "rankmaxfilecount", "1", true },
    };
    // The replaced keys are turned into "section key" strings so each case can look itself up.
    std::vector<std::string> named;
    for (const auto& r : replaced)
        named.push_back(r.section + " " + r.key);
    for (const auto& c : cases) {
        std::string got;
        foreachinitable([&](const auto& table) {
            if (table.section == c.section)
                got = valueof(s, table, c.key);
        });
        EXPECT_EQ(got, c.expected) << c.section << " " << c.key;
        bool listed = std::find(named.begin(), named.end(), c.section + " " + c.key) != named.end();
        EXPECT_EQ(listed, c.replaced) << c.section << " " << c.key;
    }
    // 13 equals the number of cases marked true, so no key outside the cases is reported.
    EXPECT_EQ(replaced.size(), 13u);
    // rank_sort_key follows ranksortkey as loaded, 2.9 read as 2.
    EXPECT_EQ(s.stockranking.rank_sort_key, 2);

    // All the bad keys go into a single box rather than one box per key.
    ASSERT_EQ(prompter.shown().size(), 1u);
    const auto& box = prompter.shown()[0];
    EXPECT_EQ(box.title, "ポルカナ");
    EXPECT_EQ(box.style.icon, platform::Icon::Exclamation);
    EXPECT_EQ(
        box.text.find("設定ファイルの次の項目は値が正しくないため、標準の値または範囲内の値に置き換えました。\r\n"),
        0u);
    // Each replaced key is listed on its own line as "[Section] key".
    EXPECT_NE(box.text.find("\r\n[ChartDisplay] daykairi_ritu"), std::string::npos);
    EXPECT_NE(box.text.find("\r\n[StockRanking] rankmaxfilecount"), std::string::npos);
    EXPECT_EQ(inibytes(), before) << "an incomplete or bad file is not rewritten by loading";
}

// Each case loads one key on its own. Blanks around the number and a plus sign are accepted.
// Halves go to even, so 37.5 gives 38, 36.5 gives 36 and -3.5 gives -4. Anything above a half
// rounds up, and an exponent is read. Text with trailing letters, hex, an overflowing exponent or
// a lone dot fails whole and yields the default 40. 32767.5 rounds to 32768, which no longer fits,
// so it too yields 40.
TEST_F(SettingsTest, NumbersConvertWithHalvesToEvenOrDownwardAndFailWhole)
{
    struct Case {
        std::string section, key, text, expected;
    } cases[] = {
        { "ChartAction", "chart2_defalt", " 37 ", "37" }, { "ChartAction", "chart2_defalt", "37.5", "38" },
        { "ChartAction", "chart2_defalt", "36.5", "36" }, { "ChartAction", "chart2_defalt", "-3.5", "-4" },
        { "ChartAction", "chart2_defalt", "0.50001", "1" }, { "ChartAction", "chart2_defalt", "1.5e1", "15" },
        { "ChartAction", "chart2_defalt", "+910", "910" }, { "ChartAction", "chart2_defalt", "32767.4", "32767" },
        { "ChartAction", "chart2_defalt", "32767.5", "40" }, // 32768 is outside 16 bits
        { "ChartAction", "chart2_defalt", "-32768", "-32768" }, { "ChartAction", "chart2_defalt", "12abc", "40" },
        { "ChartAction", "chart2_defalt", "0x10", "40" }, { "ChartAction", "chart2_defalt", "1e99999", "40" },
        { "ChartAction", "chart2_defalt", ".", "40" }, { "ChartAction", "chartgappercent", "255", "255" },
        { "ChartAction", "chartgappercent", "256", "0" }, { "ChartAction", "kabukarevisionoption", "300", "1" },
        { "ChartCommonColor", "chartbase_color", "-2147483633", "-2147483633" },
        { "ChartCommonColor", "chartbase_color", "2147483648", "0" },
        { "ChartDisplay", "sarafupcount", "0.015", "0.015" }, { "ChartDisplay", "sarafupcount", "0.00005", "0" },
        { "ChartDisplay", "sarafupcount", "-0.01", "0.01" }, { "StockRanking", "rankmaxfilecount", "2.9", "2" },
        { "StockRanking", "rankmaxcsvcount", "100.99", "100" },
        { "StockRanking", "rankmaxcsvcount", "-0.5", "0" }, // -1, then into the range
    };
    // The file holds only the case's key, so every other field is default and this key alone
    // decides the result.
    for (const auto& c : cases) {
        writeini("[" + c.section + "]\r\n" + c.key + "=" + c.text + "\r\n");
        Settings s;
        // Only the field's value is checked here; the list of replaced keys is ignored.
        loadallini(s, folders, prompter);
        std::string got;
        foreachinitable([&](const auto& table) {
            if (table.section == c.section)
                got = valueof(s, table, c.key);
        });
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.text;
    }
}

// With nothing stored, veawday and moveday are 240 and 120. veaw_number=1 gives 120 and 60. Stored
// values win. veawday=75 gives moveday 38, because half of 75 is 37.5 and it rounds to even. A
// moveday above veawday becomes veawday, and a moveday of 0 becomes 1.
TEST_F(SettingsTest, PagingFollowsTheBarsPerScreen)
{
    struct Case {
        std::string name, lines;
        int veawday, moveday;
        bool replaced;
    } cases[] = {
        { "empty section", "", 240, 120, false },
        { "whole screen of 300", "veaw_number=4\r\nmove_number=1\r\n", 300, 300, false },
        { "choice of 120 only", "veaw_number=1\r\n", 120, 60, false },
        { "stored values win", "veaw_number=1\r\nveawday=180\r\nmoveday=90\r\n", 180, 90, false },
        { "odd half rounds to even", "veawday=75\r\n", 75, 38, false },
        { "step above a screen", "veawday=120\r\nmoveday=200\r\n", 120, 120, true },
        { "step of zero", "moveday=0\r\n", 240, 1, true },
        // Computed in 16 bits these overflowed and stopped the load whether or not moveday was there.
        { "huge screen", "veawday=30000\r\nmove_number=1\r\n", 300, 300, true },
        { "huge screen with a step", "veawday=32767\r\nmove_number=1\r\nmoveday=10\r\n", 300, 10, true },
    };
    // Each case writes a file that holds only [ChartAction] with the case's lines.
    for (const auto& c : cases) {
        writeini("[ChartAction]\r\n" + c.lines);
        Settings s;
        auto replaced = loadallini(s, folders, prompter);
        EXPECT_EQ(s.chartaction.veawday, c.veawday) << c.name;
        EXPECT_EQ(s.chartaction.moveday, c.moveday) << c.name;
        // Only whether any key was replaced is checked, not which one.
        EXPECT_EQ(!replaced.empty(), c.replaced) << c.name;
    }
}

// "random_dir =" has a blank before '=' and "picture_file = " has a blank after it. Both values
// load without the blanks. getinistring called with the table's blank-ended key finds the same
// line.
TEST_F(SettingsTest, KeysWrittenWithATrailingBlankAreFoundAndReplacedInPlace)
{
    writeini("[Bus]\r\nrandom_dir =/data/prices/\r\npicture_file = /pictures/logo.bmp\r\nsystem_dir=/data/sys/\r\n");
    Settings s;
    loadallini(s, folders, prompter);
    EXPECT_EQ(s.bus.random_dir, "/data/prices/");
    EXPECT_EQ(s.bus.picture_file, "/pictures/logo.bmp");
    EXPECT_EQ(s.bus.system_dir, "/data/sys/");
    EXPECT_EQ(getinistring("Bus", "random_dir ", "none", inifilepath(folders)), "/data/prices/");

    s.bus.random_dir = "/data/new/";
    // Saving rewrites these lines in place without the blanks, keeping them as the first keys of
    // [Bus].
    ASSERT_TRUE(saveallini(s, folders, 0, prompter));
    platform::ProfileFile file(inifilepath(folders));
    // A count equal to the rows shows that the old "random_dir " line was not left beside the new
    // one.
    EXPECT_EQ(file.keys("Bus").size(), bustable().rows.size()) << "one line per key";
    EXPECT_EQ(inibytes().find("[Bus]\r\nrandom_dir=/data/new/\r\npicture_file=/pictures/logo.bmp\r\n"), 0u);
}

// User values are set on fields that the presets below either keep or reset. They are saved with
// the tax section, and then a foreign [Mine] section is appended.
TEST_F(SettingsTest, PresetsChangeOnlyWhatTheyMust)
{
    Settings s;
    loadallini(s, folders, prompter);
    s.chartdisplay.original3_analysis = "ＭＡＣＤ(12,26,0)";
    s.chartdisplay.complex_title24 = "私の週足";
    s.chartdisplay.dayidou1_number = 13;
    s.chartdisplay.dayidou1_color = 12345;
    s.chartcommoncolor.chartbase_color = 4242;
    s.stockranking.rankanalysis2 = "終値(0)";
    s.stockranking.rankmaxfilecount = 5;
    s.chartaction.veaw_number = 1;
    s.chartaction.veawday = 120;
    s.chartaction.moveday = 60;
    s.tax.syouhi_zeiritu = Currency(8);
    s.chartaction.results_site = "https://results.example.com/";
    s.chartaction.fundamentals_site = "http://fundamentals.example.com/q";
    s.chartaction.worker_threads = 3;
    s.bus.system_dir = "/data/mine/";
    s.bus.daily_random_dir = "/ram/day/";
    s.bus.ramdisk_dir = "/ram/";
    ASSERT_TRUE(saveallini(s, folders, 0, prompter));
    ASSERT_TRUE(savetaxini(s, folders, prompter));
    std::string saved = inibytes();
    // The file is rewritten via UTF-8 with [Mine] added, to check that preset saves keep sections
    // that no table holds.
    writeini(platform::cp932_to_utf8(saved) + "[Mine]\r\nnote=kept\r\n");

    std::string before = inibytes();
    // Mode 3 returns true and leaves every byte unchanged.
    EXPECT_TRUE(saveallini(s, folders, 3, prompter));
    EXPECT_EQ(inibytes(), before) << "mode 3 writes nothing";

    // Mode 1 writes the standard preset. It changes veawday in s at once but leaves moveday as it
    // was until the file is reloaded.
    ASSERT_TRUE(saveallini(s, folders, 1, prompter));
    EXPECT_EQ(s.chartaction.veawday, 240) << "set before the reload";
    EXPECT_EQ(s.chartaction.moveday, 60) << "kept until the reload";
    Settings standard;
    loadallini(standard, folders, prompter);
    loadtaxini(standard, folders, prompter);
    // The standard preset keeps analysis texts, titles, ranking values and tax. It resets periods
    // and colours, so dayidou1_number 13 becomes 25 and dayidou1_color 12345 becomes 65280.
    EXPECT_EQ(standard.chartdisplay.original3_analysis, "ＭＡＣＤ(12,26,0)");
    EXPECT_EQ(standard.chartdisplay.complex_title24, "私の週足");
    EXPECT_EQ(standard.stockranking.rankanalysis2, "終値(0)");
    EXPECT_EQ(standard.stockranking.rankmaxfilecount, 5);
    EXPECT_EQ(standard.tax.syouhi_zeiritu, Currency(8));
    EXPECT_EQ(standard.chartdisplay.dayidou1_number, 25);
    EXPECT_EQ(standard.chartdisplay.dayidou1_color, 65280);
    EXPECT_EQ(standard.chartdisplay.dekidakavr1_number, 25) << "the presets' own period, not the default 14";
    EXPECT_EQ(standard.chartdisplay.dekidakavr2_number, 75);
    EXPECT_EQ(standard.chartcommoncolor.chartbase_color, 0);
    EXPECT_EQ(standard.chartaction.veawday, 240);
    EXPECT_EQ(standard.chartaction.moveday, 120);
    // Site addresses, worker_threads and the [Bus] paths keep the user's values through the
    // preset.
    EXPECT_EQ(standard.chartaction.results_site, "https://results.example.com/") << "the user's own address";
    EXPECT_EQ(standard.chartaction.fundamentals_site, "http://fundamentals.example.com/q");
    EXPECT_EQ(standard.chartaction.worker_threads, 3) << "the machine's own thread count";
    // The folders and files stay where the running program loaded its data from.
    EXPECT_EQ(standard.bus.update_file, s.bus.update_file);
    EXPECT_EQ(standard.bus.system_dir, "/data/mine/");
    EXPECT_EQ(standard.bus.daily_random_dir, "/ram/day/");
    EXPECT_EQ(standard.bus.ramdisk_dir, "/ram/");
    // The appended [Mine] section survives the preset save.
    EXPECT_EQ(platform::ProfileFile(inifilepath(folders)).get("Mine", "note"), "kept");

    // Mode 2 writes the white preset. Colours take its values, while every non-colour field must
    // match what the standard preset gave.
    ASSERT_TRUE(saveallini(s, folders, 2, prompter));
    Settings white;
    loadallini(white, folders, prompter);
    EXPECT_EQ(white.chartcommoncolor.chartbase_color, 16777215);
    EXPECT_EQ(white.menucolor.mnuline_color, 12632256);
    EXPECT_EQ(white.chartdisplay.ichimokuchikou_color, 16711680);
    EXPECT_EQ(white.chartdisplay.dayidou3_color, 16711935);
    EXPECT_EQ(white.chartdisplay.original3_analysis, "ＭＡＣＤ(12,26,0)");
    // Colour rows are skipped because they are the only rows where the two presets may differ.
    auto samebesidescolours = [&](const auto& table) {
        for (const auto& row : table.rows) {
            if (row.kind == Kind::Colour)
                continue;
            EXPECT_EQ(valueof(row, white.*table.part), valueof(row, standard.*table.part)) << row.key;
        }
    };
    foreachinitable(samebesidescolours);
}

// Saving to a new settings folder writes a complete file there, with 285 and 25 keys matching the
// table sizes checked earlier, and creates nothing at the old path.
TEST_F(SettingsTest, AChangedSettingsFolderGetsACompleteFile)
{
    Settings s;
    loadallini(s, folders, prompter);
    Folders moved = folders;
    moved.Vemoinidir = dir / "other";
    std::filesystem::create_directories(moved.Vemoinidir);
    ASSERT_TRUE(saveallini(s, moved, 0, prompter));
    platform::ProfileFile file(inifilepath(moved));
    EXPECT_EQ(file.keys("ChartDisplay").size(), 285u);
    EXPECT_EQ(file.keys("StockRanking").size(), 25u);
    EXPECT_FALSE(std::filesystem::exists(inifilepath(folders)));
}

// With the settings folder missing, both saves return false and each shows one box. putinistring
// returns 0, and the folder is not created.
TEST_F(SettingsTest, AFailedWriteIsReportedAndLeavesTheFileAlone)
{
    Settings s;
    Folders missing = folders;
    missing.Vemoinidir = dir / "no-such-folder";
    EXPECT_FALSE(saveallini(s, missing, 0, prompter));
    EXPECT_FALSE(savetaxini(s, missing, prompter));
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    // The box text is a fixed line, CRLF, and then the file's path.
    EXPECT_EQ(prompter.shown()[0].text, "設定ファイルに書き込めませんでした。\r\n" + inifilepath(missing).string());
    EXPECT_EQ(putinistring("Bus", "system_dir", "/x/", inifilepath(missing)), 0);
    EXPECT_FALSE(std::filesystem::exists(missing.Vemoinidir));
}

// A missing file makes getinistring return the default with its trailing blank removed.
// putinistring returns 1 when it writes. A new key is appended to its section, a new section goes
// at the end, an existing key is replaced in place, and an empty value is written as "key=".
TEST_F(SettingsTest, PrimitivesReadAndWriteOneKey)
{
    auto path = inifilepath(folders);
    EXPECT_EQ(getinistring("Bus", "system_dir", "def ", path), "def") << "no file";
    EXPECT_EQ(putinistring("Bus", "system_dir", "/a/", path), 1);
    EXPECT_EQ(putinistring("Bus", "csvday_dir", "", path), 1);
    EXPECT_EQ(putinistring("Tax", "syouhi_zeiritu", "5", path), 1);
    EXPECT_EQ(putinistring("Bus", "system_dir", "/b/", path), 1);
    EXPECT_EQ(read_bytes(path), "[Bus]\r\nsystem_dir=/b/\r\ncsvday_dir=\r\n[Tax]\r\nsyouhi_zeiritu=5\r\n");

    struct Case {
        std::string name, section, key, def, expected;
    } cases[] = {
        { "present", "Bus", "system_dir", "x", "/b/" },
        { "empty value", "Bus", "csvday_dir", "x", "" },
        { "missing key", "Bus", "nothing", "x", "x" },
        { "missing key, empty default", "Bus", "nothing", "", "" },
        { "missing section", "Nothing", "system_dir", "y", "y" },
        { "case of names", "bus", "SYSTEM_DIR", "x", "/b/" },
    };
    // Lookups ignore case in both section and key names, and a missing key or section gives the
    // default, even an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(getinistring(c.section, c.key, c.def, path), c.expected) << c.name;

    // Values are cut at 9,999 bytes of the file's code page, never inside a two-byte character.
    std::string ascii(12000, 'a');
    // 5000 characters of two bytes each make 10000 CP932 bytes. The cut at 9999 would split the
    // last kept character, so 9998 bytes remain, which is 4999 characters.
    std::string kana;
    for (int i = 0; i < 5000; ++i)
        kana += "ア";
    ASSERT_EQ(putinistring("Long", "ascii", ascii, path), 1);
    ASSERT_EQ(putinistring("Long", "kana", kana, path), 1);
    EXPECT_EQ(getinistring("Long", "ascii", "", path), std::string(9999, 'a'));
    EXPECT_EQ(platform::char_count(getinistring("Long", "kana", "", path)), 4999u);
}

// After saveallini alone, loadtaxini finds no [Tax] and gives the defaults, 5 and 1.
TEST_F(SettingsTest, TaxIsReadAndWrittenOnItsOwn)
{
    Settings s;
    loadallini(s, folders, prompter);
    ASSERT_TRUE(saveallini(s, folders, 0, prompter));
    loadtaxini(s, folders, prompter);
    EXPECT_EQ(s.tax.syouhi_zeiritu, Currency(5));
    EXPECT_EQ(s.tax.capitalgain_tax, 1);

    // With the file removed, savetaxini creates a file holding only [Tax] with its seven keys in
    // table order.
    std::filesystem::remove(inifilepath(folders));
    ASSERT_TRUE(savetaxini(s, folders, prompter));
    EXPECT_EQ(inibytes(),
        "[Tax]\r\ntorihiki_zeiritu=0\r\njyouto_zeiritu=0\r\noptiontorihiki_zeiritu=0\r\nsyouhi_zeiritu=5\r\n"
        "syotoku_zeiritu=0\r\njyumin_zeiritu=0\r\ncapitalgain_tax=1\r\n");

    // Currency keeps four decimals as raw units, so 5.25 becomes raw 52500 and 1.23456 rounds to
    // raw 12346. The empty syouhi_zeiritu and the bad capitalgain_tax fall back to their defaults,
    // and both are named in one box.
    writeini("[Tax]\r\ntorihiki_zeiritu=5.25\r\njyouto_zeiritu=1.23456\r\nsyouhi_zeiritu=\r\ncapitalgain_tax=2\r\n");
    auto replaced = loadtaxini(s, folders, prompter);
    EXPECT_EQ(s.tax.torihiki_zeiritu, Currency::from_raw(52500));
    EXPECT_EQ(s.tax.jyouto_zeiritu, Currency::from_raw(12346));
    EXPECT_EQ(s.tax.syouhi_zeiritu, Currency(5));
    EXPECT_EQ(s.tax.capitalgain_tax, 1);
    EXPECT_EQ(replaced, (std::vector<ReplacedKey> { { "Tax", "syouhi_zeiritu" }, { "Tax", "capitalgain_tax" } }));
    EXPECT_EQ(prompter.shown().size(), 1u);
}

// Saving default settings must match the fixture byte for byte. Codes lose leading and trailing
// blanks, including a full-width blank, and dates are written with a zero-padded month and day.
TEST_F(SettingsTest, SimulationFileHoldsCodesWithoutBlanks)
{
    Settings s;
    ASSERT_TRUE(savesimini(s, folders, prompter));
    auto golden = std::filesystem::path(PORUKANA_FIXTURES_DIR) / "shell" / "vemosim_defaults.ini";
    EXPECT_EQ(read_bytes(simfilepath(folders)), read_bytes(golden));

    s.vemosimulation.sim_meigaracode = " ^DJI　";
    s.vemosimulation.sim_meigaracode2 = "IBM     ";
    s.vemosimulation.sim_start_date = platform::makedate(2003, 4, 5);
    ASSERT_TRUE(savesimini(s, folders, prompter));
    platform::ProfileFile file(simfilepath(folders));
    EXPECT_EQ(file.get("VemoSimulation", "sim_meigaracode"), "^DJI");
    EXPECT_EQ(file.get("VemoSimulation", "sim_meigaracode2"), "IBM");
    EXPECT_EQ(file.get("VemoSimulation", "sim_start_date"), "2003/04/05");

    // On load, a ten-character code is cut to eight without being reported. The bad end date and
    // the market value 8 are replaced, and only those two keys are named.
    write_bytes(simfilepath(folders),
        "[VemoSimulation]\r\nsim_meigaracode2=ABCDEFGHIJ\r\nsim_end_date=2100/13/01\r\nsim_jyoujyou=8\r\n"
        "sim_start_date=1999/12/31\r\n");
    Settings back;
    auto replaced = loadsimini(back, folders, prompter);
    EXPECT_EQ(back.vemosimulation.sim_meigaracode2, "ABCDEFGH");
    EXPECT_EQ(platform::formatdate(back.vemosimulation.sim_end_date), "2100/01/01");
    EXPECT_EQ(platform::formatdate(back.vemosimulation.sim_start_date), "1999/12/31");
    EXPECT_EQ(back.vemosimulation.sim_jyoujyou, 0);
    EXPECT_EQ(replaced,
        (std::vector<ReplacedKey> { { "VemoSimulation", "sim_end_date" }, { "VemoSimulation", "sim_jyoujyou" } }));
}

// Each of the eight market values survives a save and a load.
TEST_F(SettingsTest, EveryMarketOfTheSimulationsListIsSavedAndLoadedBack)
{
    // 0 全銘柄 … 7 他取引所銘柄: the eight entries of the simulation window's market list.
    for (int market = 0; market <= 7; ++market) {
        Settings s;
        s.vemosimulation.sim_jyoujyou = market;
        ASSERT_TRUE(savesimini(s, folders, prompter));
        platform::ProfileFile file(simfilepath(folders));
        EXPECT_EQ(file.get("VemoSimulation", "sim_jyoujyou"), std::to_string(market));
        Settings back;
        // Setting the field to -1 first proves the value comes from the file rather than from a
        // default.
        back.vemosimulation.sim_jyoujyou = -1;
        EXPECT_TRUE(loadsimini(back, folders, prompter).empty()) << market;
        EXPECT_EQ(back.vemosimulation.sim_jyoujyou, market);
    }
    EXPECT_TRUE(prompter.shown().empty());
}

// A group file holding only [Title] loads empty values for every missing key. It clears the old
// check1 and checkfile2 values and reports nothing as replaced.
TEST_F(SettingsTest, GroupFileWithMissingSectionsLoadsEmptyEntries)
{
    auto path = dir / "vemo.chk";
    write_bytes(path, platform::utf8_to_cp932("[Title]\r\nchecktitle1=押し目買い\r\nchecktitle7=売り\r\n"));
    Settings s;
    s.analysisgroup.check1 = 1;
    s.analysisgroup.checkfile2 = "/old/path.txt";
    EXPECT_TRUE(loadcheckini(s, path, prompter).empty());
    EXPECT_EQ(s.analysisgroup.checktitle1, "押し目買い");
    EXPECT_EQ(s.analysisgroup.checktitle7, "売り");
    EXPECT_EQ(s.analysisgroup.check1, 0);
    EXPECT_EQ(s.analysisgroup.checkfile2, "");

    s.analysisgroup.checkfile1 = "/analysis/押し目.txt";
    s.analysisgroup.check1 = 1;
    auto written = dir / "new.chk";
    // Saving writes all three sections with seven keys each, missing ones as empty or 0, in CP932.
    ASSERT_TRUE(savecheckini(s, written, prompter));
    std::string expected = "[Title]\r\nchecktitle1=押し目買い\r\nchecktitle2=\r\nchecktitle3=\r\nchecktitle4=\r\n"
                           "checktitle5=\r\nchecktitle6=\r\nchecktitle7=売り\r\n"
                           "[File]\r\ncheckfile1=/analysis/押し目.txt\r\ncheckfile2=\r\ncheckfile3=\r\n"
                           "checkfile4=\r\ncheckfile5=\r\ncheckfile6=\r\ncheckfile7=\r\n"
                           "[Check]\r\ncheck1=1\r\ncheck2=0\r\ncheck3=0\r\ncheck4=0\r\ncheck5=0\r\ncheck6=0\r\n"
                           "check7=0\r\n";
    EXPECT_EQ(read_bytes(written), platform::utf8_to_cp932(expected));
}

} // namespace settings_test
