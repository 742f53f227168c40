// Registry settings groups: defaults, sections by settings folder, text forms and the main window's placement.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "platform/text.h"
#include "shell_fixture.h"

namespace registry_groups_test {

using shell_testing::ShellFixture;

namespace {

// The registry groups on a copy's own values, folders and store.
void loadregistry(App& app, int group) { config::loadregistry(app.registryaccess(), group); }
// Both helpers pass the copy's registryaccess() and the group number, so a test never names the
// store or the folders itself.
void saveregistry(App& app, int group) { config::saveregistry(app.registryaccess(), group); }

// "(absent)" is the fallback, so a missing key can be told apart from one stored as an empty
// string.
std::string stored(const platform::RegistryStore& store, const char* section, const char* name)
{
    return store.get("VEMO", section, name, "(absent)");
}

} // namespace

TEST(RegistryGroups, AnEmptyStoreGivesEveryDefaultAndGroup14IsWrittenBack)
{
    ShellFixture f;
    // Loads every listed group once from an empty store; the order is not numeric, and none of the
    // loads may depend on another.
    for (int group : { 0, 4, 8, 14, 19, 20, 1, 3, 2, 10, 17, 15, 13, 11, 12, 18 })
        loadregistry(f.app, group);
    // Only group 14 is saved, so DaytimeFilecount reaches the store and the group 10 value
    // Chart2Default does not.
    saveregistry(f.app, 14);
    const config::RegistryValues& v = f.app.registry_values;
    EXPECT_EQ(v.main_window.state, 2);
    EXPECT_EQ(v.LogoPicture, (f.app.folders.resource_dir / "bmp" / "vemo.bmp").string());
    EXPECT_EQ(v.Chart1Hiritu.to_string(), "0.5");
    EXPECT_TRUE(v.ChartList);
    EXPECT_EQ(v.AnalysisSystemFirstFile, 1);
    // With nothing stored, the settings folder falls back to the program folder.
    EXPECT_EQ(f.app.folders.Vemoinidir, f.program());
    EXPECT_TRUE(v.vemoinidirnocheck);
    EXPECT_EQ(v.TranslateFirstLine, -1);
    EXPECT_EQ(v.TranslateNikkeiCode, "^DJI");
    EXPECT_EQ(v.Chart2Default, 40);
    EXPECT_EQ(v.SearchMeigaraCode2Default, "^DJI");
    EXPECT_EQ(v.AnalysisGroupFile, (f.program() / "vemo.chk").string());
    EXPECT_EQ(v.DailyGetMeigaraFile, (f.program() / "patrol" / "serial.txt").string());
    EXPECT_EQ(v.FixKabukaTakane.to_string(), "1000");
    EXPECT_EQ(v.FixKabukaYasune.to_string(), "500");
    EXPECT_EQ(v.FixKabukaWChart, 1);
    EXPECT_EQ(v.DaytimeFilecount, 3);
    EXPECT_EQ(v.KabugetReserveTime, "11:00:00");
    EXPECT_EQ(v.RondomUpdate, 1);
    EXPECT_EQ(v.input_format, 2);
    EXPECT_EQ(stored(f.saved(), "Common", "DaytimeFilecount"), "3");
    EXPECT_EQ(stored(f.saved(), "Common", "Chart2Default"), "(absent)") << "reading never creates a value";
}

TEST(RegistryGroups, TheSettingsFolderChoosesTheSection)
{
    struct Case {
        const char* name;
        std::string folder; // below the program folder; "" is the program folder itself
        bool peruser;
    };
    // Per-user means a folder named userid in all lower case or all capitals directly above the
    // user's folder; the section is that last folder's name, user1, however deep the path goes.
    const Case cases[] = {
        { "program folder", "", false },
        { "per-user folder", "userid/user1/", true },
        { "per-user folder in capitals", "USERID/user1/", true },
        { "userid in mixed case is not per-user", "UserId/user1/", false },
        { "a folder without the userid level", "other/user1/", false },
        { "a deep per-user folder", "a/b/c/d/e/f/g/h/i/j/k/userid/user1/", true },
    };
    for (const Case& c : cases) {
        ShellFixture f;
        // Common and user1 get different values for each key, so whatever is read shows which
        // section was used.
        f.app.registry.set("VEMO", "Common", "Chart2Default", "50");
        f.app.registry.set("VEMO", "user1", "Chart2Default", "60");
        f.app.registry.set("VEMO", "Common", "ShowTrendline", "True");
        f.app.registry.set("VEMO", "user1", "ShowTrendline", "False");
        f.app.registry.set("VEMO", "Common", "ChartList", "True");
        f.app.registry.set("VEMO", "user1", "ChartList", "False");
        // The per-user paths end in "/", so the user's folder is the path's last named part.
        f.app.folders.Vemoinidir = f.program() / c.folder;
        loadregistry(f.app, 10);
        loadregistry(f.app, 17);
        EXPECT_EQ(f.app.registry_values.Chart2Default, c.peruser ? 60 : 50) << c.name;
        EXPECT_TRUE(f.app.registry_values.ShowTrendline) << c.name << ": group 17 always reads Common";
        loadregistry(f.app, 0);
        EXPECT_TRUE(f.app.registry_values.ChartList) << c.name << ": group 0 reads Common";
        loadregistry(f.app, 1);
        EXPECT_EQ(f.app.registry_values.ChartList, !c.peruser) << c.name << ": group 1 reads the user's section";

        // Group 10 then writes Chart2Default only to the section it reads from: per-user cases
        // leave Common at 50, the others leave user1 at 60.
        f.app.registry_values.Chart2Default = 150;
        f.app.registry_values.AnalysisSystemFirstFile = 4;
        // The raw value counts ten-thousandths: 6000 / 10000 is stored as "0.6".
        f.app.registry_values.Chart1Hiritu = platform::Currency::from_raw(6000);
        saveregistry(f.app, 10);
        // Group 0 writes Chart1Hiritu to Common in every case and also to user1 in per-user cases,
        // while AnalysisSystemFirstFile goes to Common only.
        saveregistry(f.app, 0);
        auto store = f.saved();
        EXPECT_EQ(stored(store, "Common", "Chart2Default"), c.peruser ? "50" : "150") << c.name;
        EXPECT_EQ(stored(store, "user1", "Chart2Default"), c.peruser ? "150" : "60") << c.name;
        EXPECT_EQ(stored(store, "Common", "Chart1Hiritu"), "0.6") << c.name << ": group 0 always writes Common";
        EXPECT_EQ(stored(store, "user1", "Chart1Hiritu"), c.peruser ? "0.6" : "(absent)") << c.name;
        EXPECT_EQ(stored(store, "Common", "AnalysisSystemFirstFile"), "4") << c.name;
        EXPECT_EQ(stored(store, "user1", "AnalysisSystemFirstFile"), "(absent)") << c.name;
    }
}

TEST(RegistryGroups, ThePlacementComesBackOnlyToAWindowInTheNormalState)
{
    ShellFixture f;
    config::Placement& w = f.app.registry_values.main_window;
    // The fields run state, left, top, width, height; the height 6000.5 is stored as "6000.5", so
    // the fraction survives.
    w = { 0, 1200, 300, 9000, 6000.5f };
    saveregistry(f.app, 0);
    auto store = f.saved();
    EXPECT_EQ(stored(store, "Common", "WindowState"), "0");
    // The two edges are stored under each other's key names: left 1200 under MdiFormTop and top
    // 300 under MdiFormLeft, and the load below swaps them back.
    EXPECT_EQ(stored(store, "Common", "MdiFormTop"), "1200") << "the left edge is stored under MdiFormTop";
    EXPECT_EQ(stored(store, "Common", "MdiFormLeft"), "300");
    EXPECT_EQ(stored(store, "Common", "MdiFormHeight"), "6000.5");

    // A window in state 0 before the load gets every stored field back.
    w = { 0, 0, 0, 100, 100 };
    loadregistry(f.app, 0);
    EXPECT_EQ(w.state, 0);
    EXPECT_EQ(w.left, 1200);
    EXPECT_EQ(w.top, 300);
    EXPECT_EQ(w.width, 9000);

    // A window already in state 2 keeps its own state and edges: left stays 0, not 1200.
    w = { 2, 0, 0, 100, 100 };
    loadregistry(f.app, 0);
    EXPECT_EQ(w.state, 2) << "a maximised window stays maximised";
    EXPECT_EQ(w.left, 0);

    // A stored state of 1 turns into 2, and the edges are not restored, so left stays 5.
    f.app.registry.set("VEMO", "Common", "WindowState", "1");
    w = { 0, 5, 5, 100, 100 };
    loadregistry(f.app, 0);
    EXPECT_EQ(w.state, 2) << "a stored minimised state opens maximised";
    EXPECT_EQ(w.left, 5);
}

TEST(RegistryGroups, TextFormsAndConversions)
{
    ShellFixture f;
    auto& r = f.app.registry;
    // Booleans are written as the texts True and False.
    r.set("VEMO", "Common", "Vemoinidirnocheck", "False");
    // A stored "-1" reads as true, and saving writes it back as "True".
    r.set("VEMO", "Common", "FixKabukaScale", "-1");
    r.set("VEMO", "Common", "FixKabukaTakane", "1234.5");
    r.set("VEMO", "Common", "FixKabukaChart", "0");
    // 0 and 7 are replaced by 1, while 5 is kept as it was stored.
    r.set("VEMO", "Common", "ComplexchartDefault", "0");
    r.set("VEMO", "Common", "Complex2chartDefault", "5");
    r.set("VEMO", "Common", "StockWebSite", "7");
    // A large negative number is read unchanged.
    r.set("VEMO", "Common", "RankErrDefault", "-100000");
    loadregistry(f.app, 4);
    loadregistry(f.app, 13);
    loadregistry(f.app, 15);
    loadregistry(f.app, 19);
    loadregistry(f.app, 20);
    const config::RegistryValues& v = f.app.registry_values;
    EXPECT_FALSE(v.vemoinidirnocheck) << "the value written as Vemoinidirnocheck is read by its lower-case name";
    EXPECT_TRUE(v.FixKabukaScale);
    EXPECT_EQ(v.FixKabukaTakane.to_string(), "1234.5");
    EXPECT_EQ(v.FixKabukaChart, 0);
    EXPECT_EQ(v.ComplexchartDefault, 1);
    EXPECT_EQ(v.Complex2chartDefault, 5);
    EXPECT_EQ(v.StockWebSite, 1);
    EXPECT_EQ(v.RankErrDefault, -100000);

    // Saving replaces a 0 in Complex3chartDefault with "1", as reading does.
    f.app.registry_values.Complex3chartDefault = 0;
    saveregistry(f.app, 4);
    saveregistry(f.app, 13);
    saveregistry(f.app, 15);
    auto store = f.saved();
    EXPECT_EQ(stored(store, "Common", "vemoinidirnocheck"), "False");
    // Saving group 4 also writes the settings folder, here the program folder it defaulted to.
    EXPECT_EQ(stored(store, "Common", "Vemoinidir"), f.program().string());
    EXPECT_EQ(stored(store, "Common", "FixKabukaScale"), "True");
    EXPECT_EQ(stored(store, "Common", "Complex3chartDefault"), "1");
}

// The table period and the sub-chart the chart menus know are 1 to 3; 0 means "not chosen yet" and is kept.
TEST(RegistryGroups, TablePeriodAndSubChartOutsideTheirRangeReadAsOne)
{
    const struct {
        const char* stored;
        int read;
    } cases[] = { { "0", 0 }, { "1", 1 }, { "3", 3 }, { "4", 1 }, { "-1", 1 }, { "300", 1 } };
    // Each case gets a fresh fixture, so no value carries over from the case before it.
    for (const auto& k : cases) {
        ShellFixture f;
        f.app.registry.set("VEMO", "Common", "Chart2DataDefault", k.stored);
        f.app.registry.set("VEMO", "Common", "Chart2SubchartDefault", k.stored);
        loadregistry(f.app, config::kChart2Group);
        EXPECT_EQ(f.app.registry_values.Chart2DataDefault, k.read) << k.stored;
        EXPECT_EQ(f.app.registry_values.Chart2SubchartDefault, k.read) << k.stored;
    }
}

TEST(RegistryGroups, IntradayDayCountIsHeldToTwoTo409)
{
    const struct {
        const char* stored;
        int read;
    } cases[] = { { "0", 2 }, { "-5", 2 }, { "1", 2 }, { "2", 2 }, { "3", 3 }, { "409", 409 }, { "410", 409 },
        { "30000", 409 } };
    for (const auto& k : cases) {
        ShellFixture f;
        f.app.registry.set("VEMO", "Common", "DaytimeFilecount", k.stored);
        loadregistry(f.app, config::kIntradayFilesGroup);
        EXPECT_EQ(f.app.registry_values.DaytimeFilecount, k.read) << k.stored;
    }
}

TEST(RegistryGroups, AValueThatDoesNotConvertTakesItsDefaultAndIsNamedOnce)
{
    struct Bad {
        const char* name;
        const char* text;
        int group;
        std::function<std::string(const config::RegistryValues&)> value; // the value read, as text
        std::string fallback;
    };
    // Each row is a text the setting cannot take, from out-of-range numbers such as 256, 40000 and
    // 1e20 to words and an empty string, with the default expected in its place.
    const Bad bad[] = {
        { "FixKabukaChart", "256", 13, [](const auto& v) { return std::to_string(v.FixKabukaChart); }, "1" },
        { "FixKabukaTakane", "abc", 13, [](const auto& v) { return v.FixKabukaTakane.to_string(); }, "1000" },
        { "ShowTrendline", "maybe", 17, [](const auto& v) { return std::to_string(v.ShowTrendline); }, "0" },
        { "DaytimeFilecount", "", 14, [](const auto& v) { return std::to_string(v.DaytimeFilecount); }, "3" },
        { "Chart2Default", "40000", 10, [](const auto& v) { return std::to_string(v.Chart2Default); }, "40" },
        { "RankErrDefault", "1e20", 19, [](const auto& v) { return std::to_string(v.RankErrDefault); }, "0" },
        { "WindowState", "x", 0, [](const auto& v) { return std::to_string(v.main_window.state); }, "2" },
        { "Chart1Hiritu", "half", 0, [](const auto& v) { return v.Chart1Hiritu.to_string(); }, "0.5" },
        { "vemoinidirnocheck", "perhaps", 4, [](const auto& v) { return std::to_string(v.vemoinidirnocheck); }, "1" },
    };
    for (const Bad& b : bad) {
        ShellFixture g;
        g.app.registry.set("VEMO", "Common", b.name, b.text);
        // Valid values in the same section show that the rest of group 0 or group 13 is still read
        // after a bad one.
        g.app.registry.set("VEMO", "Common", "ChartList", "False");
        g.app.registry.set("VEMO", "Common", "FixKabukaYasune", "250");
        // A bad value must not end the load with an exception.
        ASSERT_NO_THROW(loadregistry(g.app, b.group)) << b.name;
        EXPECT_EQ(b.value(g.app.registry_values), b.fallback) << b.name;
        // Exactly one message box per bad value.
        ASSERT_EQ(g.prompter.shown().size(), 1u) << b.name;
        const auto& box = g.prompter.shown()[0];
        // The message names the section, key and stored text in the form "[Common] name=text".
        EXPECT_NE(box.text.find("[Common] " + std::string(b.name) + "=" + b.text), std::string::npos)
            << b.name << ": " << box.text;
        EXPECT_EQ(box.title, "ポルカナ") << b.name;
        EXPECT_EQ(box.style.icon, platform::Icon::Exclamation) << b.name;
        if (b.group == 0) {
            EXPECT_FALSE(g.app.registry_values.ChartList) << b.name << ": the other values are read";
        }
        if (b.group == 13) {
            EXPECT_EQ(g.app.registry_values.FixKabukaYasune.to_string(), "250") << b.name;
        }
    }
}

TEST(RegistryGroups, ADamagedValueOfAnyLengthIsNamedByItsStartAndReadQuickly)
{
    struct Long {
        const char* name;
        int group;
        std::size_t bytes; // the stored value's length
        bool named; // longer than any setting holds
        std::function<std::string(const config::RegistryValues&)> value;
        std::string fallback;
    };
    // Values of 1 MiB and 50 MiB are rejected, while a 4096-byte TranslateDataFile is kept whole
    // with no message, so its limit lies above 4096 bytes.
    const Long cases[] = {
        { "Chart2Default", 10, 1 << 20, true, [](const auto& v) { return std::to_string(v.Chart2Default); }, "40" },
        { "TranslateDataFile", 8, 50u << 20, true, [](const auto& v) { return v.TranslateDataFile; }, "" },
        { "TranslateDataFile", 8, 4096, false, [](const auto& v) { return v.TranslateDataFile; },
            std::string(4096, '7') },
        { "LogoPicture", 0, 5000, true, [](const auto& v) { return std::to_string(v.LogoPicture.size() < 5000); },
            "1" },
    };
    for (const Long& c : cases) {
        ShellFixture g;
        {
            // Written as a damaged file would hold it, not through the store.
            std::ofstream file(g.app.registry.path(), std::ios::binary);
            // The section header and CRLF line ends are written directly, so the value's length is
            // not limited by anything the store's setter does.
            file << "[VEMO\\Common]\r\n" << c.name << '=' << std::string(c.bytes, '7') << "\r\n";
        }
        const auto start = std::chrono::steady_clock::now();
        ASSERT_NO_THROW(loadregistry(g.app, c.group)) << c.name << " " << c.bytes;
        // Even the 50 MiB value must load in under ten seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name << " " << c.bytes;
        EXPECT_EQ(c.value(g.app.registry_values), c.fallback) << c.name << " " << c.bytes;
        if (!c.named) {
            EXPECT_TRUE(g.prompter.shown().empty()) << c.name << " " << c.bytes;
            continue;
        }
        ASSERT_EQ(g.prompter.shown().size(), 1u) << c.name << " " << c.bytes;
        const std::string& text = g.prompter.shown()[0].text;
        // Only the first 40 characters of the value are quoted, followed by an ellipsis, which
        // keeps the whole message under 1000 bytes.
        EXPECT_NE(text.find("[Common] " + std::string(c.name) + "=" + std::string(40, '7') + "…"), std::string::npos)
            << c.name << " " << c.bytes;
        EXPECT_LT(text.size(), 1000u) << c.name << " " << c.bytes;
    }
}

TEST(RegistryGroups, BrokerCredentialsAreNeverStored)
{
    ShellFixture f;
    // A stored password is not read: DaiwaPassword stays empty after the load.
    f.app.registry.set("VEMO", "Common", "DaiwaPassword", "secret");
    loadregistry(f.app, 3);
    EXPECT_EQ(f.app.registry_values.DaiwaPassword, "");
    f.app.registry_values.DaiwaUserid = "me";
    f.app.registry_values.DaiwaPassword = "typed";
    // Neither group 3 nor group 0 writes the userid or the password, so the stored "secret" is
    // left unchanged.
    saveregistry(f.app, 3);
    saveregistry(f.app, 0);
    EXPECT_EQ(stored(f.saved(), "Common", "DaiwaUserid"), "(absent)");
    EXPECT_EQ(stored(f.saved(), "Common", "DaiwaPassword"), "secret") << "nothing written over it either";
}

TEST(RegistryGroups, UsersWhoseNamesDifferOnlyInATrailByteKeepTheirOwnSections)
{
    // In CP932 the second bytes of 山田 and 屍鼎 differ only as ASCII letters differ in case.
    ASSERT_TRUE(platform::iequals_ascii(platform::utf8_to_cp932("山田"), platform::utf8_to_cp932("屍鼎")));
    ShellFixture f;
    // The trailing "" adds a separator, so the user's name is the path's last folder.
    f.app.folders.Vemoinidir = f.program() / "userid" / "山田" / "";
    f.app.registry_values.Chart2Default = 150;
    saveregistry(f.app, 10);

    // A second copy over the same store reads the section that f saved.
    auto other = f.another();
    other->app.folders.Vemoinidir = f.program() / "userid" / "屍鼎" / "";
    loadregistry(other->app, 10);
    // 40 is the Chart2Default default, so the section written for the other name was not found by
    // this one.
    EXPECT_EQ(other->app.registry_values.Chart2Default, 40) << "屍鼎 does not read 山田's section";

    auto same = f.another();
    same->app.folders.Vemoinidir = f.program() / "userid" / "山田" / "";
    loadregistry(same->app, 10);
    EXPECT_EQ(same->app.registry_values.Chart2Default, 150);
}

} // namespace registry_groups_test
