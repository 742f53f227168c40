// The settings dialog's checks of typed values: the range, absolute-value, scale-mode and stock-code checks, and
// the table that maps each checked field and index to its setting.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "platform/text.h"
#include "settings/field_checks.h"
#include "settings/ini_binding.h"
#include "store/database.h"
#include "store/store_options.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

namespace field_checks_test {

using settings::checkedtext;
using settings::ControlId;

namespace {

struct Case {
    const char* field;
    int index;
    const char* typed;
    const char* expected;
};

// Runs checkedtext for each case with the shared settings and database. A failure names the field,
// its index and what was typed.
void expectcases(std::initializer_list<Case> cases, const config::Settings& s, const store::Database& db)
{
    for (const Case& c : cases)
        EXPECT_EQ(checkedtext({ c.field, c.index }, c.typed, s, db), c.expected)
            << c.field << "(" << c.index << ") typed \"" << c.typed << "\"";
}

// dayidou_text 0 reads dayidou1_number. "5" and "500" are kept and "4" and "501" give back 25, so
// both ends are inclusive. A number in range is returned exactly as typed, blanks and leading
// zeros included (" 7", "007"). Fractions are judged by value: "4.9" falls back, "5.5" is kept.
// Empty text, letters and "1e2" give the setting.
TEST(FieldChecks, RangeChecksKeepANumberInRangeAsTypedAndElseGiveTheSetting)
{
    config::Settings s;
    s.chartdisplay.dayidou1_number = 25;
    s.chartdisplay.stochasticsk_number = 9;
    s.chartdisplay.stochasticsd_number = 4;
    s.chartdisplay.dekidakavr1_number = 12;
    s.chartdisplay.dekidakavr2_number = 40;
    s.chartdisplay.pointandfigure_teiritu = 3;
    s.chartdisplay.monthidou3_number = 24;
    const store::Database db;
    expectcases(
        {
            { "dayidou_text", 0, "4", "25" },
            { "dayidou_text", 0, "5", "5" },
            { "dayidou_text", 0, "500", "500" },
            { "dayidou_text", 0, "501", "25" },
            { "dayidou_text", 0, "4.9", "25" },
            { "dayidou_text", 0, "5.5", "5.5" },
            { "dayidou_text", 0, " 7", " 7" },
            { "dayidou_text", 0, "007", "007" },
            { "dayidou_text", 0, "", "25" },
            { "dayidou_text", 0, "ab", "25" },
            { "dayidou_text", 0, "1e2", "25" },
            { "stochastics_text", 0, "3", "3" },
            { "stochastics_text", 1, "3", "3" },
            { "stochastics_text", 0, "2", "9" },
            { "stochastics_text", 1, "2", "4" },
            { "pointandfigure_Text", -1, "0", "3" },
            { "pointandfigure_Text", -1, "1", "1" },
            { "pointandfigure_Text", -1, "10", "10" },
            { "pointandfigure_Text", -1, "11", "3" },
            { "vr_text", 0, "ab", "12" },
            { "vr_text", 1, "ab", "40" },
            { "vr_text", 1, "100", "100" },
            { "monthidou_text", 2, "51", "24" },
        },
        s, db);
}

TEST(FieldChecks, ASettingOutsideItsRangeIsPutBackUnchanged)
{
    config::Settings s;
    // Settings outside their own ranges. The fallback returns them as stored (1000, 250 and -3)
    // and does not pull them into range.
    s.chartdisplay.dayidou1_number = 1000;
    s.chartaction.daymargin = 250;
    s.chartdisplay.weekidou2_number = -3;
    const store::Database db;
    expectcases(
        {
            { "dayidou_text", 0, "4", "1000" },
            { "dayidou_text", 0, "x", "1000" },
            { "weekidou_text", 1, "", "-3" },
            { "daymargin_text", -1, "150", "250" },
        },
        s, db);
}

// Any sign is dropped and the number is rewritten plainly: "-30" gives "30", "007" gives "7",
// "2.50" gives "2.5" and " +0.125 " gives "0.125". 100 is kept but 150 and -150 give the setting
// 6, so the limit is on the size and is inclusive.
TEST(FieldChecks, AbsoluteFieldsArePositiveInPlainFormAndFallBackAbove100)
{
    config::Settings s;
    s.chartaction.daymovetimer = 6;
    s.chartaction.daymargin = 8;
    s.chartaction.adminimovetimer = 5;
    const store::Database db;
    expectcases(
        {
            { "daymovetimer_text", -1, "-30", "30" },
            { "daymovetimer_text", -1, "150", "6" },
            { "daymovetimer_text", -1, "-150", "6" },
            { "daymovetimer_text", -1, "0", "0" },
            { "daymovetimer_text", -1, "-0", "0" },
            { "daymovetimer_text", -1, "100", "100" },
            { "daymovetimer_text", -1, "ab", "6" },
            { "daymargin_text", -1, "-7", "7" },
            { "daymargin_text", -1, "007", "7" },
            { "daymargin_text", -1, "2.50", "2.5" },
            { "daymargin_text", -1, " +0.125 ", "0.125" },
            { "daymargin_text", -1, "", "8" },
            { "adminimovetimer_text", -1, "99.999", "99.999" },
            { "adminimovetimer_text", -1, ".5", "0.5" },
        },
        s, db);
}

// At most fifteen significant digits: 1/3 is cut to fifteen 3s. A small value such as 0.00001 is
// still written plainly, without an exponent.
TEST(FieldChecks, GeneralNumberWritesAtMostFifteenSignificantDigits)
{
    EXPECT_EQ(settings::generalnumber(2.5), "2.5");
    EXPECT_EQ(settings::generalnumber(100), "100");
    EXPECT_EQ(settings::generalnumber(0.1), "0.1");
    EXPECT_EQ(settings::generalnumber(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(settings::generalnumber(0.00001), "0.00001");
}

// Scale modes 0 to 3 are kept as typed, " 3" and "2.5" included. Anything else, including "3.01",
// empty text and letters, gives "0" rather than a setting.
TEST(FieldChecks, CompositeScaleModesKeepZeroToThreeAsTypedAndElseGiveZero)
{
    const config::Settings s;
    const store::Database db;
    expectcases(
        {
            { "complex2maxminid_txt", 4, "-1", "0" },
            { "complex2maxminid_txt", 4, "4", "0" },
            { "complex2maxminid_txt", 4, "x", "0" },
            { "complex2maxminid_txt", 4, "", "0" },
            { "complex2maxminid_txt", 4, "3", "3" },
            { "complex2maxminid_txt", 4, " 3", " 3" },
            { "complexmaxminid_txt", 0, "2.5", "2.5" },
            { "complex3maxminid_txt", 5, "0", "0" },
            { "complex3maxminid_txt", 5, "3.01", "0" },
        },
        s, db);
}

// The user-formula charts' scale modes, the colour-only Bollinger boxes and the path fields take no check.
TEST(FieldChecks, FieldsOutsideTheTableKeepWhatWasTyped)
{
    // No entry in the check table: even letters in a number-looking box come back unchanged.
    const config::Settings s;
    const store::Database db;
    expectcases(
        {
            { "originalmaxminid", -1, "9", "9" },
            { "bollinger_Text", 1, "abc", "abc" },
            { "update_file", -1, "x", "x" },
        },
        s, db);
}

// The table's index rule: arrays of two and three give their last setting to every later index; the Bollinger and
// Ichimoku arrays check only the indexes they list. Every checked number field matches its binding's key.
TEST(FieldChecks, EveryCheckedElementReadsTheSettingItsFieldShows)
{
    const auto* day = settings::fieldcheck("dayidou_text");
    const auto* vr = settings::fieldcheck("vr_text");
    const auto* bollinger = settings::fieldcheck("bollinger_Text");
    const auto* ichimoku = settings::fieldcheck("ichimoku_text");
    const auto* single = settings::fieldcheck("key_text");
    ASSERT_TRUE(day && vr && bollinger && ichimoku && single);
    // Index 5 of the three-setting day array reads its last setting, and index 3 of the
    // two-setting volume array reads its second. Bollinger index 1 and Ichimoku index 5 give "",
    // meaning no check, while a single field is looked up with index -1.
    EXPECT_EQ(settings::checkedkey(*day, 5), "dayidou3_number");
    EXPECT_EQ(settings::checkedkey(*vr, 3), "dekidakavr2_number");
    EXPECT_EQ(settings::checkedkey(*bollinger, 0), "bollinger_number");
    EXPECT_EQ(settings::checkedkey(*bollinger, 1), "");
    EXPECT_EQ(settings::checkedkey(*ichimoku, 4), "ichimokuchikou_number");
    EXPECT_EQ(settings::checkedkey(*ichimoku, 5), "");
    EXPECT_EQ(settings::checkedkey(*single, -1), "key_teiritu");

    // Counts every shown, non-colour binding whose field has a check. Range, absolute and
    // stock-code checks must read that binding's own key. The other kinds need only check that
    // index.
    int numbers = 0;
    for (const settings::Binding& b : settings::inibindings()) {
        const auto* check = settings::fieldcheck(b.control.name);
        if (!check || b.bind == settings::Bind::Colour || !settings::shown(b))
            continue;
        ++numbers;
        if (check->kind == settings::CheckKind::Range || check->kind == settings::CheckKind::Absolute
            || check->kind == settings::CheckKind::StockCode)
            EXPECT_EQ(settings::checkedkey(*check, b.control.index), b.key) << settings::controlname(b.control);
        else
            EXPECT_TRUE(settings::checked(*check, b.control.index)) << settings::controlname(b.control);
    }
    // 33 range elements, 3 absolute fields, 18 scale-mode boxes, 2 stock codes, 19 web sources and a time-out.
    EXPECT_EQ(numbers, 33 + 3 + 18 + 2 + 19 + 1);
    // The rule each table entry keeps for its length limit: 2 for the point-and-figure field, 8
    // for stock codes, 3 for other range fields, and 0 for every other kind.
    for (const settings::FieldCheck& c : settings::fieldchecks())
        EXPECT_EQ(c.maxlength,
            c.field == "pointandfigure_Text"               ? 2
                : c.kind == settings::CheckKind::StockCode ? 8
                : c.kind == settings::CheckKind::Range     ? 3
                                                           : 0)
            << c.field;
}

TEST(FieldChecks, StockCodesAreUpperCasedWhenTheMasterHoldsThemElseGiveTheSetting)
{
    testing_support::TempDir dir;
    testing_support::DbBuilder data;
    // Builds and loads a small data folder whose stock master holds ^DJI and AAPL, so a typed code
    // can be looked up.
    data.days(5);
    data.stock("^DJI", "DOW");
    data.stock("AAPL", "APPLE");
    data.write(dir.path());
    store::StoreOptions options;
    options.system_dir = options.random_dir = dir.path();
    store::Database db;
    ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
    // The work slot is set first, so the end of the test can prove the lookups left it where it
    // was.
    db.work_slot.code = "^DJI";
    db.work_slot.index = 2;
    config::Settings s;
    s.chartdisplay.correlation_meigaracode = "^GSPC";
    expectcases(
        {
            { "key_second_Text", -1, "aapl", "AAPL" },
            { "key_second_Text", -1, " aapl ", " AAPL " },
            { "key_second_Text", -1, "msft", "^DJI" },
            { "key_second_Text", -1, "", "^DJI" },
            { "correlation_meigaracode", -1, "^dji", "^DJI" },
            { "correlation_meigaracode", -1, "zz", "^GSPC" },
        },
        s, db);
    EXPECT_EQ(db.work_slot.code, "^DJI") << "the lookup moves no stock slot";
    EXPECT_EQ(db.work_slot.index, 2);
}

// The web sources keep an empty text or an http or https address, the time-out an empty text or a whole number
// above 0; anything else gives the setting, and says why. A character the settings file cannot hold is refused in
// every field that stores a text, and only there.
TEST(FieldChecks, SitesAndTimeOutsKeepWhatTheDownloadsCanUseAndTextsWhatTheFileCanHold)
{
    // download_text 12 falls back to company_page_site, and the time-out falls back to "20".
    config::Settings s;
    s.download.company_page_site = "https://c.example.com";
    s.download.intraday_timeout = "20";
    const store::Database db;
    expectcases(
        {
            { "download_text", 12, "http://127.0.0.1:8080/", "http://127.0.0.1:8080/" },
            { "download_text", 12, "HTTPS://C.EXAMPLE.COM", "HTTPS://C.EXAMPLE.COM" },
            { "download_text", 12, "", "" },
            { "download_text", 12, "www.example.com", "https://c.example.com" },
            { "download_text", 12, " http://x", "https://c.example.com" },
            { "download_text", 12, "ftp://files.example.com", "https://c.example.com" },
            { "intraday_timeout_text", -1, "30", "30" },
            { "intraday_timeout_text", -1, "", "" },
            { "intraday_timeout_text", -1, "0", "20" },
            { "intraday_timeout_text", -1, "-5", "20" },
            { "intraday_timeout_text", -1, "2.5", "20" },
            { "intraday_timeout_text", -1, "1234567890", "20" },
        },
        s, db);
    // refusal gives no message for text the field accepts and gives the dialog's message for text
    // it turns away.
    EXPECT_EQ(settings::refusal({ "download_text", 12 }, "https://d.example.com", s), std::nullopt);
    EXPECT_EQ(settings::refusal({ "download_text", 12 }, "https://c.example.com", s), std::nullopt);
    EXPECT_EQ(settings::refusal({ "download_text", 12 }, "www.example.com", s),
        "「www.example.com」はサイトのアドレスではありません。\r\nhttp://またはhttps://"
        "で始まるアドレスを指定して下さい（空欄は設定なし）。");
    EXPECT_EQ(settings::refusal({ "intraday_timeout_text" }, "x", s),
        "応答待ち時間には1以上の整数（秒）を指定して下さい（空欄は標準の待ち時間）。");
    // A stored address that the downloads cannot use is shown and left alone: leaving its box says nothing.
    s.download.indicator_site = "ftp://old.example.com";
    // Typed text equal to the stored address draws no message, even though a new entry of that
    // address would be refused.
    EXPECT_EQ(settings::refusal({ "download_text", 13 }, "ftp://old.example.com", s), std::nullopt);

    // The expected message for a character the settings file cannot hold. Titles, composite data,
    // a file path, a ranking caption and a download site all refuse it.
    const std::string emoji = platform::not_cp932_text("😀");
    for (const ControlId& id : { ControlId { "originaltitle_txt", 0 }, ControlId { "complexdata2_txt", 3 },
             ControlId { "update_file" }, ControlId { "ranktitle_Label", 6 }, ControlId { "download_text", 0 } })
        EXPECT_EQ(settings::refusal(id, "題😀", s), emoji) << settings::controlname(id);
    // storedtext reads the setting that the first title box shows.
    EXPECT_EQ(settings::storedtext({ "originaltitle_txt", 0 }, s), s.chartdisplay.original_title);
    // A number box stores no text: its own check handles whatever is typed.
    EXPECT_EQ(settings::refusal({ "dayidou_text", 0 }, "😀", s), std::nullopt);
    // The number box at common_text 0 stores no text, so no character refusal applies to it.
    EXPECT_FALSE(settings::storestext({ "common_text", 0 }));
}

} // namespace

} // namespace field_checks_test
