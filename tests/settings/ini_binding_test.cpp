// The settings dialog's binding table and its two walks, headless: the table's shape, the round trip over every
// row, and the read-back rules that do more than copy.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/chart_kinds.h"
#include "config/settings.h"
#include "config/settings_tables.h"
#include "settings/ini_binding.h"

namespace ini_binding_test {

using namespace settings;
using config::Settings;

namespace {

// Exercises the settings dialog's binding table and its two walks without a window: showinisetting
// fills an IniControls from Settings, and putinisetting reads the controls back into Settings. The
// helpers build the data the tests compare. allkeys flattens a Settings to text by section and
// key, distinctsettings gives each shown key a value of its own, bindingof finds a row by control,
// and showeditread runs show, edit and read back in that order. The intraday folder is captured
// between showing and editing, because read-back compares against it. kButtonFace is the colour
// the default swatches are expected to show, and distinctsettings builds odd-numbered colours near
// it.
constexpr int kButtonFace = -2147483633;

// Every key of "vemo.ini" as text, by section and key, for comparing two settings whole.
std::map<std::string, std::string> allkeys(const Settings& s)
{
    std::map<std::string, std::string> out;
    // Each table row holds a variant of pointers to members, so one generic lambda serves every
    // field type. table.part picks the part of Settings and the row's pointer picks the field
    // inside it.
    const auto add = [&](const auto& table) {
        for (const auto& row : table.rows) {
            std::visit(
                [&](auto member) {
                    // Applies two member pointers in turn: first the part of Settings the table
                    // covers, then the row's field within that part.
                    const auto& v = (s.*table.part).*member;
                    using T = std::decay_t<decltype(v)>;
                    std::string text;
                    // Strings go in as they are, Currency through its to_string, and every other
                    // field through std::to_string. Two settings therefore compare equal only when
                    // every field prints the same.
                    if constexpr (std::is_same_v<T, std::string>)
                        text = v;
                    else if constexpr (std::is_same_v<T, platform::Currency>)
                        text = v.to_string();
                    else
                        text = std::to_string(v);
                    // The key is the section and the key name joined by a dot, as in
                    // "ChartAction.veawday". A repeated section and key would overwrite the
                    // earlier entry in the map.
                    out[std::string(table.section) + "." + std::string(row.key)] = text;
                },
                row.member);
        }
    };
    // foreachinitable hands each ini table to add, and the download table is added on its own line
    // after them.
    config::foreachinitable(add);
    add(config::downloadtable());
    // The ranking window's own sort is not a row of any table, so it is added under a bare name.
    // This lets the round-trip tests see when read-back overwrites it.
    out["rank_sort_key"] = std::to_string(s.stockranking.rank_sort_key);
    out["rank_sort_array"] = std::to_string(s.stockranking.rank_sort_array);
    return out;
}

// Settings with every bound key set to a value of its own that the dialog can show: texts with blanks and
// full-width characters, numbers inside their ranges, colours of both kinds, a chosen button and item each.
Settings distinctsettings()
{
    Settings s;
    // k counts every binding, skipped rows included, so each value depends on the row's place in
    // the whole table and not only among the rows that get filled.
    int k = 0;
    for (const Binding& b : inibindings()) {
        ++k;
        // Rows without a key, derived rows and rows the dialog does not show get no value, because
        // nothing would carry them through the controls.
        if (b.key.empty() || b.bind == Bind::Derived || !shown(b))
            continue;
        // A text setting gets its own key between full-width and plain blanks. This makes every
        // text distinct and checks that blanks and multibyte characters survive the round trip.
        if (std::string* t = textsetting(s, b)) {
            *t = " 値 " + std::string(b.key) + " ";
            continue;
        }
        // A row that is not text is numeric, since the table test below expects exactly one of the
        // two accessors to answer.
        int& v = *numbersetting(s, b);
        const KeyInfo key = keyinfo(b);
        switch (b.bind) {
        case Bind::Number:
        case Bind::ByteNumber:
            // This keeps the value within the key's range. For example, with min 1, max 100 and k
            // 20, the result is 1 + 140 % 100 = 41.
            v = static_cast<int>(key.min + (k * 7) % (key.max - key.min + 1));
            break;
        case Bind::Check:
            // k % 3 gives 0, 1 or 2, so check boxes take all three values across the table.
            v = k % 3;
            break;
        case Bind::Colour:
            // Odd rows get kButtonFace plus 0 to 7, and even rows a plain colour. For example, k 4
            // gives 0x010203 * 4 = 0x04080C.
            v = k % 2 ? kButtonFace + k % 8 : 0x010203 * k;
            break;
        case Bind::List:
            // This stores a value that is one of the list's items: the offset plus a position
            // within the list. For example, with 10 items and k 3, the result is offset + 15 % 10
            // = offset + 5.
            v = b.offset + static_cast<int>((k * 5) % b.items.size());
            break;
        case Bind::Option:
            // This stores the index of the chosen button, which is the value the option group
            // writes back, not the button's position.
            v = b.buttons[static_cast<std::size_t>(k) % b.buttons.size()].index;
            break;
        // Other bind kinds keep their default value.
        default:
            break;
        }
    }
    return s;
}

// Returns the first row whose control has this name and index. Property::None accepts a row of any
// property. Calls without an index pass -1. A name with no row throws, which fails the test that
// asked for it.
const Binding& bindingof(std::string_view name, int index = -1, Property property = Property::None)
{
    for (const Binding& b : inibindings())
        if (b.control == ControlId { name, index } && (property == Property::None || propertyof(b.bind) == property))
            return b;
    throw std::logic_error("no binding " + std::string(name));
}

// Settings shown, edited by `edit`, read back with the intraday folder as it stood on opening.
Settings showeditread(Settings s, const std::function<void(IniControls&)>& edit)
{
    // Starts from empty controls, so only what showinisetting fills, plus the edit, is there to
    // read back.
    IniControls c;
    showinisetting(s, c);
    // The intraday folder is captured after showing and before the edit. putinisetting uses it to
    // tell whether the folder moved while the dialog was open.
    const std::string at_open = s.bus.daily_random_dir;
    edit(c);
    // Reads into the copy taken by value, so the caller's settings stay as they were for
    // comparison.
    putinisetting(c, s, at_open);
    return s;
}

// Checks every non-derived row. Its key must resolve, a row is text exactly when it binds Text or
// Caption, a non-text row has a number setting, and its tab lies in range but is not the empty
// page 15.
TEST(IniBindingTable, EveryRowNamesAKeyOfItsTypeAndEveryControlPropertyOncePerWalk)
{
    std::set<std::string> shown_keys, read_keys;
    std::set<std::pair<ControlId, Property>> shown_controls, read_controls;
    std::map<int, int> per_tab;
    Settings s;
    for (const Binding& b : inibindings()) {
        if (b.bind == Bind::Derived)
            continue;
        const std::string name = controlname(b.control);
        // keyinfo throwing would mean the row names a key that has no range information.
        EXPECT_NO_THROW(keyinfo(b)) << name;
        const bool text = textsetting(s, b) != nullptr;
        EXPECT_EQ(text, b.bind == Bind::Text || b.bind == Bind::Caption) << name;
        EXPECT_NE(text, numbersetting(s, b) != nullptr) << name;
        EXPECT_GE(b.tab, 0) << name;
        EXPECT_LT(b.tab, kIniTabs) << name;
        EXPECT_NE(b.tab, 15) << name << ": the page 予備 holds no control";
        // Section number and key name together, so the same key name in two sections counts as two
        // keys.
        const std::string key = std::to_string(static_cast<int>(b.section)) + std::string(b.key);
        // Control and property together, because one box can carry a text binding and a colour
        // binding at once.
        const std::pair<ControlId, Property> control { b.control, propertyof(b.bind) };
        if (shown(b)) {
            ++per_tab[b.tab];
            EXPECT_TRUE(shown_keys.insert(key).second) << b.key << " shown twice";
            EXPECT_TRUE(shown_controls.insert(control).second) << name << " shown twice";
        }
        if (readback(b)) {
            EXPECT_TRUE(read_keys.insert(key).second) << b.key << " read twice";
            EXPECT_TRUE(read_controls.insert(control).second) << name << " read twice";
        }
    }
    // The shown and read-back walks must cover the same keys and the same control properties, so
    // nothing shown is lost and nothing read back was never shown.
    EXPECT_EQ(shown_keys, read_keys);
    EXPECT_EQ(shown_controls, read_controls);
    // The settings each page binds, as its tables list them.
    EXPECT_EQ(per_tab,
        (std::map<int, int> { { 0, 12 }, { 1, 13 }, { 2, 18 }, { 3, 19 }, { 4, 36 }, { 5, 25 }, { 6, 25 }, { 7, 18 },
            { 8, 18 }, { 9, 8 }, { 10, 37 }, { 11, 23 }, { 12, 37 }, { 13, 37 }, { 14, 37 }, { 16, 20 } }));
}

// Read-back depends on the walk at three points: the price folder is read before it is overwritten (one row),
// veawday comes after veaw_number, and moveday after both.
TEST(IniBindingTable, DerivedValuesFollowWhatTheyAreComputedFrom)
{
    // Maps each read-back key, and each derived rule written as "=" plus its number, to its row
    // position. Position is the order in which read-back handles rows.
    std::map<std::string, std::size_t> at;
    std::size_t i = 0;
    for (const Binding& b : inibindings()) {
        if (b.bind == Bind::Derived)
            at["=" + std::to_string(static_cast<int>(b.rule))] = i;
        else if (readback(b))
            at[std::string(b.key)] = i;
        ++i;
    }
    // at throws when a rule or key has no row, which fails the test instead of comparing a made-up
    // position.
    const auto derived = [&](Rule r) { return at.at("=" + std::to_string(static_cast<int>(r))); };
    // The display days come from veaw_number, so that row must be read first. The move step needs
    // both the display days and move_number.
    EXPECT_LT(at.at("veaw_number"), derived(Rule::DisplayDays));
    EXPECT_LT(derived(Rule::DisplayDays), derived(Rule::MoveStep));
    EXPECT_LT(at.at("move_number"), derived(Rule::MoveStep));
    // The ranking window's sort key and direction are copied from the stored values, so those
    // values must be read first.
    EXPECT_LT(at.at("ranksortkey"), derived(Rule::SortKey));
    EXPECT_LT(at.at("ranksortarray"), derived(Rule::SortDirection));
}

// The ranking and spread rows end both walks in orders of their own: showing takes the sort direction before the
// spread columns, pair by pair; read-back takes the spread captions, then formulas, then the ranking window's sort.
TEST(IniBindingTable, TheLastRowsOfEachWalkKeepTheirOwnOrder)
{
    std::vector<std::string> show, read;
    // The tail starts at the first rankselect_Combo row and every row after it belongs to the
    // tail.
    bool tail = false;
    for (const Binding& b : inibindings()) {
        tail = tail || b.control.name == "rankselect_Combo";
        if (!tail)
            continue;
        const std::string name
            = b.bind == Bind::Derived ? "=" + std::to_string(static_cast<int>(b.rule)) : controlname(b.control);
        if (shown(b))
            show.push_back(name);
        if (readback(b))
            read.push_back(name);
    }
    const std::string sortkey = "=" + std::to_string(static_cast<int>(Rule::SortKey));
    const std::string direction = "=" + std::to_string(static_cast<int>(Rule::SortDirection));
    // Showing takes the direction group right after the key list, then the spread boxes column 1
    // and column 2 alternately for each index.
    EXPECT_EQ(show,
        (std::vector<std::string> { "rankselect_Combo", "ranksearch_Option", "kabusaya1_txt(0)", "kabusaya2_txt(0)",
            "kabusaya1_txt(1)", "kabusaya2_txt(1)", "kabusaya1_txt(2)", "kabusaya2_txt(2)", "kabusaya1_txt(3)",
            "kabusaya2_txt(3)" }));
    // Read-back takes all column-1 boxes, then all column-2 boxes, and places each derived rule
    // after the value it copies.
    EXPECT_EQ(read,
        (std::vector<std::string> { "rankselect_Combo", "kabusaya1_txt(0)", "kabusaya1_txt(1)", "kabusaya1_txt(2)",
            "kabusaya1_txt(3)", "kabusaya2_txt(0)", "kabusaya2_txt(1)", "kabusaya2_txt(2)", "kabusaya2_txt(3)", sortkey,
            "ranksearch_Option", direction }));
}

TEST(IniBindingTable, TabsAndNamedControlsAreTheDialogs)
{
    EXPECT_EQ(tabcaption(0), "パス");
    EXPECT_EQ(tabcaption(11), "ランキング");
    EXPECT_EQ(tabcaption(15), "予備");
    EXPECT_EQ(tabcaption(16), "ダウンロード");
    // A page number past the last page has an empty caption.
    EXPECT_EQ(tabcaption(17), "");
    // Each case names a control and property, and expects the key and label the table gives it.
    // key_text has two rows, one for the rate text and one for the colour, and only the property
    // tells them apart.
    const struct {
        ControlId control;
        Property property;
        std::string_view key;
        std::string_view label;
    } cases[] {
        { { "mnu_text", 6 }, Property::BackColor, "mnunew_york_color", "NasdaqNM銘柄色" },
        { { "mnu_text", 9 }, Property::BackColor, "mnunasdaq_nm_color", "他市場コード色" },
        { { "key_text" }, Property::Text, "key_teiritu", "かぎ足率（１～１００）" },
        { { "key_text" }, Property::BackColor, "key_color", "" },
        { { "vr_text", 1 }, Property::Text, "dekidakavr2_number", "計算日数（５～１００）" },
        { { "correlation_Check" }, Property::Value, "correlation_check", "回帰直線色" },
        { { "daymovetimer_text" }, Property::Text, "daymovetimer", "タイマ値：" },
        { { "complex3maxminid_txt", 5 }, Property::Text, "complex36_maxminid", "ＩＤ：" },
        { { "download_text", 7 }, Property::Text, "profile_site", "企業情報のサイト" },
        { { "intraday_timeout_text" }, Property::Text, "intraday_timeout", "応答待ち時間：" },
    };
    for (const auto& c : cases) {
        const Binding& b = bindingof(c.control.name, c.control.index, c.property);
        EXPECT_EQ(b.key, c.key) << controlname(c.control);
        EXPECT_EQ(b.label, c.label) << controlname(c.control);
    }
    // chart2_defalt is an option group with one button per chart kind. The last button stands for
    // kind_original1.
    const Binding& kinds = bindingof("chart2_defalt");
    ASSERT_EQ(kinds.buttons.size(), 16u);
    EXPECT_EQ(kinds.buttons.back().index, config::kind_original1);
    EXPECT_EQ(kinds.buttons.back().caption, "オリジナルチャート");
    EXPECT_EQ(kinds.buttons[11].caption, "ダウ平均乖離チャート");
}

TEST(IniBindingRoundTrip, ShowingThenReadingBackUneditedLeavesEverySettingButTheDerivedOnes)
{
    Settings s = distinctsettings();
    // The intraday folder is set so that read-back has a real folder to compare against.
    s.bus.daily_random_dir = "/intraday/";
    // With veaw_number 2 and move_number 1, read-back recomputes both values to 180, as in the
    // DisplayDays cases, whatever the fields held before.
    s.chartaction.veaw_number = 2;
    s.chartaction.move_number = 1;
    s.chartaction.veawday = 100; // odd values that read-back recomputes
    s.chartaction.moveday = 7;
    // The stored sort (4 and 0) differs from the ranking window's (2 and 1), so read-back must be
    // seen copying the stored sort over the window's.
    s.stockranking.ranksortkey = 4;
    s.stockranking.ranksortarray = 0;
    s.stockranking.rank_sort_key = 2; // as the ranking window left them
    s.stockranking.rank_sort_array = 1;
    const auto before = allkeys(s);

    const Settings after = showeditread(s, [](IniControls&) {});

    // Expected is the state before the round trip, with only the derived keys replaced. Any other
    // key that changed fails.
    auto expected = before;
    expected["ChartAction.veawday"] = "180";
    expected["ChartAction.moveday"] = "180";
    expected["rank_sort_key"] = "4";
    expected["rank_sort_array"] = "0";
    const auto got = allkeys(after);
    // got.at throws if a key disappeared, so a missing key also fails the test.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(got.at(key), value) << key;
}

// Default settings must come back unchanged, with the default swatch colours shown as kButtonFace.
TEST(IniBindingRoundTrip, DefaultsRoundTripWithTheirSystemColours)
{
    Settings s;
    // Both folders are set to one path, so the price folder rule has no change to follow.
    s.bus.random_dir = s.bus.daily_random_dir = "/data/";
    IniControls c;
    showinisetting(s, c);
    EXPECT_EQ(c.backcolor.at({ "mnu_text", 7 }), kButtonFace);
    EXPECT_EQ(c.backcolor.at({ "common_text", 5 }), kButtonFace);
    EXPECT_EQ(c.text.at({ "originaldata1_txt", 1 }), ""); // line 2: no caption, no formula, not drawn
    EXPECT_EQ(c.text.at({ "originaldata2_txt", 1 }), "");
    EXPECT_EQ(c.value.at({ "original_check", 1 }), 0);
    Settings back = s;
    putinisetting(c, back, s.bus.daily_random_dir);
    // The whole flattened settings must match, which shows that showing and reading defaults
    // changes nothing.
    EXPECT_EQ(allkeys(back), allkeys(s));
}

// The display days and the move step, whatever veawday and moveday held before.
TEST(IniBindingReadBack, DisplayDaysAndMoveStep)
{
    // veaw 0, 2 and 4 give 60, 180 and 300 display days. move 1 steps by the whole window and move
    // 0 by half of it, as in 2,0 giving 180 and 90.
    const struct {
        int veaw, move;
        int veawday, moveday;
    } cases[] { { 2, 0, 180, 90 }, { 2, 1, 180, 180 }, { 0, 0, 60, 30 }, { 4, 1, 300, 300 }, { 4, 0, 300, 150 } };
    for (const auto& c : cases) {
        Settings s;
        // Stale values that match no case, so each result must come from the options and not from
        // what was stored.
        s.chartaction.veawday = 7;
        s.chartaction.moveday = 3;
        const Settings r = showeditread(s, [&](IniControls& ctl) {
            ctl.option[{ "veaw_number" }] = c.veaw;
            ctl.option[{ "move_number" }] = c.move;
        });
        EXPECT_EQ(r.chartaction.veaw_number, c.veaw) << c.veaw << "," << c.move;
        EXPECT_EQ(r.chartaction.veawday, c.veawday) << c.veaw << "," << c.move;
        EXPECT_EQ(r.chartaction.move_number, c.move) << c.veaw << "," << c.move;
        EXPECT_EQ(r.chartaction.moveday, c.moveday) << c.veaw << "," << c.move;
    }
}

TEST(IniBindingReadBack, ListsAndOptionGroupsShowTheirPositionsAndReadBack)
{
    Settings s;
    // 32 is the value of the list's item 17, and gap 5 sits at position 5 of its list.
    s.chartaction.meigaralistshow_number = 32;
    s.chartaction.chartgappercent = 5;
    s.chartaction.chart2_defalt = config::kind_original1;
    IniControls c;
    showinisetting(s, c);
    EXPECT_EQ(c.listindex.at({ "meigaralistshow_numberCombo" }), 17);
    EXPECT_EQ(bindingof("meigaralistshow_numberCombo").items[17], "32");
    EXPECT_EQ(c.listindex.at({ "chartgappercentCombo" }), 5);
    EXPECT_EQ(c.option.at({ "chart2_defalt" }), config::kind_original1);
    // chartsub_select shows button 1 for the default setting.
    EXPECT_EQ(c.option.at({ "chartsub_select" }), 1);

    // An unedited read-back must store the item values again, not the positions.
    const Settings unchanged = showeditread(s, [](IniControls&) {});
    EXPECT_EQ(unchanged.chartaction.chartgappercent, 5);
    EXPECT_EQ(unchanged.chartaction.meigaralistshow_number, 32);

    const Settings r = showeditread(s, [](IniControls& ctl) {
        // Position 0 of this list holds "15", so read-back stores 15, the item's value and not its
        // position.
        ctl.listindex[{ "meigaralistshow_numberCombo" }] = 0; // "15"
        // For the gap list, position 30 reads back as 30.
        ctl.listindex[{ "chartgappercentCombo" }] = 30;
        ctl.option[{ "chart2_defalt" }] = config::kind_bollinger; // ボリンジャーバンド
        ctl.option[{ "chartsub_select" }] = 2;
        ctl.option[{ "movetype_defalt" }] = 0;
    });
    EXPECT_EQ(r.chartaction.meigaralistshow_number, 15);
    EXPECT_EQ(r.chartaction.chartgappercent, 30);
    // The button chosen for kind_bollinger stores 150, so kind_bollinger is expected to equal 150.
    EXPECT_EQ(r.chartaction.chart2_defalt, 150);
    EXPECT_EQ(r.chartaction.chartsub_select, 2);
    EXPECT_EQ(r.chartaction.movetype_defalt, 0);
}

// Number boxes round halves to even and trim blanks. "2.5" gives 2, "3.5" gives 4, " 25 " gives 25
// and "05" gives 5.
TEST(IniBindingReadBack, NumberBoxesRoundHalvesToEven)
{
    const struct {
        std::string_view text;
        int stored;
    } cases[] { { "2.5", 2 }, { "3.5", 4 }, { " 25 ", 25 }, { "-4", -4 }, { "05", 5 } };
    for (const auto& c : cases) {
        Settings s;
        // 11 matches no case, so every case must change the stored value.
        s.chartaction.daymargin = 11;
        const Settings r
            = showeditread(s, [&](IniControls& ctl) { ctl.text[{ "daymargin_text" }] = std::string(c.text); });
        EXPECT_EQ(r.chartaction.daymargin, c.stored) << '"' << c.text << '"';
    }
}

// Read-back never fails: a text that is no number, or a number outside the key's range, keeps the setting.
TEST(IniBindingReadBack, ANumberTheSettingCannotTakeKeepsTheSetting)
{
    // Each case fills exactly one of the two member pointers, naming the field that should keep
    // its value, in the chart action or the chart display part.
    const struct {
        ControlId box;
        std::string_view text;
        int Settings::ChartAction::*action;
        int Settings::ChartDisplay::*display;
    } cases[] {
        { { "daymovetimer_text" }, "abc", &Settings::ChartAction::daymovetimer, nullptr },
        { { "daymovetimer_text" }, "40000", &Settings::ChartAction::daymovetimer, nullptr },
        { { "adminimovetimer_text" }, "", &Settings::ChartAction::adminimovetimer, nullptr },
        { { "dayidou_text", 0 }, "3", nullptr, &Settings::ChartDisplay::dayidou1_number },
        { { "dayidou_text", 0 }, "501", nullptr, &Settings::ChartDisplay::dayidou1_number },
        { { "originalmaxminid" }, "7", nullptr, &Settings::ChartDisplay::originalmaxminid },
        { { "originalmaxminid3" }, "x", nullptr, &Settings::ChartDisplay::originalmaxminid3 },
        { { "originalmaxminid2" }, "-1", nullptr, &Settings::ChartDisplay::originalmaxminid2 },
        { { "complexmaxminid_txt", 0 }, "4", nullptr, &Settings::ChartDisplay::complex1_maxminid },
        { { "pointandfigure_Text" }, "11", nullptr, &Settings::ChartDisplay::pointandfigure_teiritu },
    };
    for (const auto& c : cases) {
        const Settings s;
        const Settings r = showeditread(s, [&](IniControls& ctl) { ctl.text[c.box] = std::string(c.text); });
        const auto stored
            = [&](const Settings& x) { return c.action ? x.chartaction.*(c.action) : x.chartdisplay.*(c.display); };
        EXPECT_EQ(stored(r), stored(s)) << controlname(c.box) << " \"" << c.text << '"';
    }
    // Inside the range the same boxes store their numbers.
    const Settings r = showeditread(Settings {}, [](IniControls& ctl) {
        ctl.text[{ "originalmaxminid" }] = "3";
        ctl.text[{ "originalmaxminid2" }] = " 1 ";
        ctl.text[{ "originalmaxminid3" }] = "2.5";
        ctl.text[{ "dayidou_text", 0 }] = "500";
    });
    EXPECT_EQ(r.chartdisplay.originalmaxminid, 3);
    EXPECT_EQ(r.chartdisplay.originalmaxminid2, 1);
    EXPECT_EQ(r.chartdisplay.originalmaxminid3, 2);
    EXPECT_EQ(r.chartdisplay.dayidou1_number, 500);
}

// A stored value that no button or item stands for selects nothing, and read-back leaves it as stored.
TEST(IniBindingReadBack, AValueWithNoButtonOrItemSelectsNothingAndStays)
{
    // The cases hold values that no button or item stands for: 160 and kind_intraday for the chart
    // kind, 0 for the sub-chart, and 10, 14 and 40 for the two lists.
    const struct {
        std::string_view name;
        int Settings::ChartAction::*member;
        int value;
        bool list;
    } cases[] {
        { "chart2_defalt", &Settings::ChartAction::chart2_defalt, 160, false },
        { "chart2_defalt", &Settings::ChartAction::chart2_defalt, config::kind_intraday, false },
        { "chartsub_select", &Settings::ChartAction::chartsub_select, 0, false },
        { "meigaralistshow_numberCombo", &Settings::ChartAction::meigaralistshow_number, 10, true },
        { "meigaralistshow_numberCombo", &Settings::ChartAction::meigaralistshow_number, 14, true },
        { "chartgappercentCombo", &Settings::ChartAction::chartgappercent, 40, true },
    };
    for (const auto& c : cases) {
        Settings s;
        s.chartaction.*(c.member) = c.value;
        IniControls ctl;
        showinisetting(s, ctl);
        // An unmatched list shows position -1, and an unmatched option group shows no button at
        // all.
        if (c.list)
            EXPECT_EQ(ctl.listindex.at({ c.name }), -1) << c.name << " " << c.value;
        else
            EXPECT_EQ(ctl.option.at({ c.name }), std::nullopt) << c.name << " " << c.value;
        // Reading back with nothing selected must leave the stored value untouched, not turn it
        // into -1 or a default.
        putinisetting(ctl, s, s.bus.daily_random_dir);
        EXPECT_EQ(s.chartaction.*(c.member), c.value) << c.name;
    }
}

TEST(IniBindingReadBack, TextsAreStoredAsTypedAndSwatchTextsAreIgnored)
{
    Settings s;
    s.chartcommoncolor.chartbase_color = 0x123456;
    const Settings r = showeditread(s, [](IniControls& c) {
        // Text typed into a colour swatch is not read. The swatch's colour comes only from its
        // background.
        c.text[{ "common_text", 0 }] = "65535"; // typed into a swatch
        c.backcolor[{ "common_text", 1 }] = 0x00FF00;
        // Paths are stored as typed, with no separator added.
        c.text[{ "csvday_dir" }] = "/home/u/brand"; // no trailing separator
        // Formula text keeps its blanks, full-width characters and trailing note exactly as typed.
        c.text[{ "originaldata2_txt", 0 }] = " 終値(0)  ＊ 2 '注釈";
    });
    EXPECT_EQ(r.chartcommoncolor.chartbase_color, 0x123456);
    EXPECT_EQ(r.chartcommoncolor.chartchar_color, 0x00FF00);
    EXPECT_EQ(r.bus.csvday_dir, "/home/u/brand");
    EXPECT_EQ(r.chartdisplay.original1_analysis, " 終値(0)  ＊ 2 '注釈");
}

// The intraday folder follows a changed price folder, unless it moved itself while the dialog was open.
TEST(IniBindingReadBack, PriceFolderRule)
{
    // daily_now simulates the intraday folder changing while the dialog was open. Comparison of
    // the price folder is case-sensitive, and a trailing blank counts as a change.
    const struct {
        std::string_view name;
        std::string_view daily_now; // daily_random_dir when read back
        std::string_view typed; // the random_dir box
        std::string_view random_after, daily_after;
    } cases[] {
        { "unchanged box", "/third/", "/prices/", "/prices/", "/third/" },
        { "changed box, from a third folder", "/third/", "/new/", "/new/", "/new/" },
        { "intraday folder moved in the dialog", "/ram/", "/new/", "/new/", "/ram/" },
        { "case only", "/third/", "/Prices/", "/Prices/", "/Prices/" },
        { "trailing blank", "/third/", "/prices/ ", "/prices/ ", "/prices/ " },
    };
    for (const auto& c : cases) {
        Settings s;
        // On opening, the price folder is /prices/ and the intraday folder is a third folder,
        // /third/.
        s.bus.random_dir = "/prices/";
        s.bus.daily_random_dir = "/third/";
        IniControls ctl;
        showinisetting(s, ctl);
        // The folder as it stood on opening is captured before the case moves it.
        const std::string at_open = s.bus.daily_random_dir;
        s.bus.daily_random_dir = std::string(c.daily_now);
        ctl.text[{ "random_dir" }] = std::string(c.typed);
        putinisetting(ctl, s, at_open);
        EXPECT_EQ(s.bus.random_dir, c.random_after) << c.name;
        EXPECT_EQ(s.bus.daily_random_dir, c.daily_after) << c.name;
    }
}

// A second change of the price folder in the same visit (after 更新 stored the first) moves the intraday folder
// again, since it only followed the price folder; one moved on its own stays.
TEST(IniBindingReadBack, ASecondPriceFolderChangeMovesTheIntradayFolderToo)
{
    // The intraday folder follows each new price folder even after it stopped matching its value
    // on opening, because it still equals the price folder it followed.
    Settings s;
    s.bus.random_dir = "/prices/";
    s.bus.daily_random_dir = "/third/";
    IniControls ctl;
    showinisetting(s, ctl);
    const std::string at_open = s.bus.daily_random_dir;
    // Each pass is one 更新 with the same opening value. After /new/, the intraday folder is /new/,
    // so the change to /newer/ moves it again.
    for (const char* typed : { "/new/", "/newer/", "/newest/" }) {
        ctl.text[{ "random_dir" }] = typed;
        putinisetting(ctl, s, at_open);
        EXPECT_EQ(s.bus.random_dir, typed);
        EXPECT_EQ(s.bus.daily_random_dir, typed) << "after " << typed;
    }
    // /ram/ equals neither the opening value nor the previous price folder, so the change to
    // /last/ leaves it.
    s.bus.daily_random_dir = "/ram/";
    ctl.text[{ "random_dir" }] = "/last/";
    putinisetting(ctl, s, at_open);
    EXPECT_EQ(s.bus.daily_random_dir, "/ram/");
}

TEST(IniBindingReadBack, ABoxOfTwoBindingsKeepsNumberAndColourApart)
{
    const Settings s;
    // dayidou_text(1) binds a number and a colour. Editing the colour alone must leave the number,
    // and the number edit below must leave the colour and element 0.
    const Settings colour = showeditread(s, [](IniControls& c) { c.backcolor[{ "dayidou_text", 1 }] = 0x0000FF; });
    EXPECT_EQ(colour.chartdisplay.dayidou2_color, 0x0000FF);
    EXPECT_EQ(colour.chartdisplay.dayidou2_number, s.chartdisplay.dayidou2_number);
    const Settings number = showeditread(s, [](IniControls& c) { c.text[{ "dayidou_text", 1 }] = "100"; });
    EXPECT_EQ(number.chartdisplay.dayidou2_number, 100);
    EXPECT_EQ(number.chartdisplay.dayidou2_color, s.chartdisplay.dayidou2_color);
    EXPECT_EQ(number.chartdisplay.dayidou1_number, s.chartdisplay.dayidou1_number);
}

TEST(IniBindingReadBack, BoxesOfOneBindingReadOnlyThat)
{
    const Settings s;
    IniControls shown;
    showinisetting(s, shown);
    // Boxes that bind only a colour show no text, and boxes that bind only a number show no
    // colour.
    EXPECT_EQ(shown.text.count({ "bollinger_Text", 2 }), 0u); // colour only
    EXPECT_EQ(shown.backcolor.count({ "pointandfigure_Text" }), 0u); // number only
    const Settings r = showeditread(s, [](IniControls& c) {
        // The 99 typed into a colour-only box must not reach bollinger_number, and the colour set
        // on the number-only box below must not be read.
        c.text[{ "bollinger_Text", 1 }] = "99";
        c.backcolor[{ "bollinger_Text", 1 }] = 0x000080;
        c.backcolor[{ "bollinger_Text", 3 }] = 0x008000;
        c.text[{ "pointandfigure_Text" }] = "4";
        c.backcolor[{ "pointandfigure_Text" }] = 0x0000FF;
        // The stock code keeps its surrounding blanks as typed.
        c.text[{ "correlation_meigaracode" }] = " ^DJI ";
    });
    EXPECT_EQ(r.chartdisplay.bollingerhensa1_color, 0x000080);
    EXPECT_EQ(r.chartdisplay.bollingerhensa2_color, s.chartdisplay.bollingerhensa2_color);
    EXPECT_EQ(r.chartdisplay.bollingerhensa3_color, 0x008000);
    EXPECT_EQ(r.chartdisplay.bollinger_number, s.chartdisplay.bollinger_number);
    EXPECT_EQ(r.chartdisplay.pointandfigure_teiritu, 4);
    EXPECT_EQ(r.chartdisplay.correlation_meigaracode, " ^DJI ");
    // Counts the keys that differ from the defaults. Only the four edited values may change.
    const auto before = allkeys(s);
    auto after = allkeys(r);
    int changed = 0;
    for (const auto& [key, value] : before)
        changed += after.at(key) != value;
    EXPECT_EQ(changed, 4); // two Bollinger colours, the box rate and the code: nothing else
}

TEST(IniBindingArrays, ElementsMapToTheirNumberedKeys)
{
    Settings s;
    s.chartdisplay.complex24_koumoku = "週４";
    s.chartdisplay.complex_title24 = "週４チャート";
    s.chartdisplay.complex24_color = 0x00AA00;
    s.chartdisplay.weekkoumoku2 = "週２";
    s.chartdisplay.monthanalysis3 = "月間終値(0)";
    s.chartdisplay.marginanalysis4 = "さや(0)";
    IniControls c;
    showinisetting(s, c);
    // Element 3 of the second complex group maps to the keys numbered 24. kabudata1_txt(4) maps to
    // weekkoumoku2, kabudata2_txt(8) maps to monthanalysis3, and kabusaya2_txt(3) maps to
    // marginanalysis4.
    EXPECT_EQ(c.text.at({ "complex2data1_txt", 3 }), "週４");
    EXPECT_EQ(c.text.at({ "complex2title_txt", 3 }), "週４チャート");
    EXPECT_EQ(c.backcolor.at({ "complex2data1_txt", 3 }), 0x00AA00);
    EXPECT_EQ(c.text.at({ "kabudata1_txt", 4 }), "週２");
    EXPECT_EQ(c.text.at({ "kabudata2_txt", 8 }), "月間終値(0)");
    EXPECT_EQ(c.text.at({ "kabusaya2_txt", 3 }), "さや(0)");

    const Settings r = showeditread(s, [](IniControls& ctl) {
        ctl.text[{ "complex2data2_txt", 3 }] = "週間ＡＤＸ(9,9,0)";
        ctl.text[{ "complex2maxminid_txt", 3 }] = "3";
        // Only element 3's check is cleared. complex4_check must keep its value, which shows that
        // the element maps to complex24 and not complex4.
        ctl.value[{ "complex2_check", 3 }] = 0;
        // An emptied box stores the empty text and does not keep the old one.
        ctl.text[{ "kabudata1_txt", 4 }] = "";
        ctl.text[{ "kabusaya1_txt", 0 }] = "さや１";
        // Label captions read back too. Element 6 maps to ranktitle7.
        ctl.caption[{ "ranktitle_Label", 6 }] = "新しい題";
    });
    EXPECT_EQ(r.chartdisplay.complex24_analysis, "週間ＡＤＸ(9,9,0)");
    EXPECT_EQ(r.chartdisplay.complex24_maxminid, 3);
    EXPECT_EQ(r.chartdisplay.complex24_check, 0);
    EXPECT_EQ(r.chartdisplay.complex4_check, s.chartdisplay.complex4_check);
    EXPECT_EQ(r.chartdisplay.weekkoumoku2, "");
    EXPECT_EQ(r.chartdisplay.marginkoumoku1, "さや１");
    EXPECT_EQ(r.stockranking.ranktitle7, "新しい題");
}

TEST(IniBindingRanking, SortKeyAndDirectionReachTheRankingWindow)
{
    // The ranking window's sort is cleared, so showing is seen to use the stored sort.
    Settings s; // ranksortkey 1, ranksortarray 1
    s.stockranking.rank_sort_key = 0;
    s.stockranking.rank_sort_array = 0;
    IniControls c;
    showinisetting(s, c);
    const Binding& keys = bindingof("rankselect_Combo");
    const Binding& directions = bindingof("ranksearch_Option");
    // The stored key 1 shows at position 0, whose item is "１".
    ASSERT_EQ(c.listindex.at({ "rankselect_Combo" }), 0);
    EXPECT_EQ(keys.items[0], "１");
    ASSERT_EQ(c.option.at({ "ranksearch_Option" }), 1);
    EXPECT_EQ(directions.buttons[1].caption, "降順");

    // Position 6 holds "７", so the stored key becomes 7. Read-back copies both key and direction
    // into the ranking window's sort.
    c.listindex[{ "rankselect_Combo" }] = 6; // "７"
    c.option[{ "ranksearch_Option" }] = 0; // 昇順
    putinisetting(c, s, s.bus.daily_random_dir);
    EXPECT_EQ(s.stockranking.ranksortkey, 7);
    EXPECT_EQ(s.stockranking.ranksortarray, 0);
    EXPECT_EQ(s.stockranking.rank_sort_key, 7);
    EXPECT_EQ(s.stockranking.rank_sort_array, 0);

    // Unedited, the stored sort replaces the one the ranking window had set.
    s.stockranking.rank_sort_key = 3;
    s.stockranking.rank_sort_array = 1;
    const Settings r = showeditread(s, [](IniControls&) {});
    EXPECT_EQ(r.stockranking.rank_sort_key, 7);
    EXPECT_EQ(r.stockranking.rank_sort_array, 0);
}

TEST(IniBindingRanking, AStockCodeSortShowsNoItemAndStays)
{
    Settings s;
    // Key 0 has no item, so the list shows position -1. Read-back keeps 0 and copies that 0 to the
    // ranking window's key.
    s.stockranking.ranksortkey = 0; // the stock code: no item of the list
    IniControls c;
    showinisetting(s, c);
    EXPECT_EQ(c.listindex.at({ "rankselect_Combo" }), -1);
    putinisetting(c, s, s.bus.daily_random_dir);
    EXPECT_EQ(s.stockranking.ranksortkey, 0);
    EXPECT_EQ(s.stockranking.rank_sort_key, 0);
}

} // namespace

} // namespace ini_binding_test
