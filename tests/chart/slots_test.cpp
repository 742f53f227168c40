// The stock slots filled by code, the failed lookups that leave them alone, and the start-up's code check.
#include <gtest/gtest.h>

#include "chart/slots.h"
#include "chart/test_app.h"

namespace slots_test {

using platform::Currency;

namespace {

const std::string kNotFoundIbm = "銘柄コード：ibmが見つかりません。";

// Builds the master and the company table that every test starts from. Going by the tests, records
// are numbered in master order from AA at 1, so IBM is 2, MSFT 3 and T 4, and a filled slot's
// index is that record plus one.
struct Fixture : testing_support::TestApp {
    Fixture()
    {
        master({ { "AA", "ALCOA" }, { "IBM", "ABC CORP" }, { "MSFT", "MICROSOFTCORPXYZ" },
            { "T", "ＡＴ＆Ｔ　ＩＮＣ X" }, { "^DJI", "DOW" } });
        store::FinRec fin;
        // The code is padded to eight characters, the same width a raw lookup needs ("IBM     ").
        fin.code = "MSFT    ";
        fin.shares_outstanding = Currency(7);
        fin.fiscal_month = Currency(6);
        fin.unit_shares = Currency(100);
        // The table starts with an empty record and then holds MSFT's, and the header counts only
        // the filled one. IBM has no company record, so it reads the defaults.
        app.db.fin_table = { store::FinRec {}, fin };
        app.db.fin_header.count = 1;
    }
};

} // namespace

TEST(Slots, ChartStockByCode)
{
    // Each case names a lookup, says whether it is raw, and gives the record it should return. It
    // also gives the caller's code string afterwards and the one message that should be shown, if
    // any.
    struct Case {
        const char* name;
        std::string code;
        bool raw;
        int record; // -999 when not found
        std::string code_after; // the caller's variable afterwards
        std::string message; // "" when none
    };
    const Case cases[] = {
        { "blanks between the letters", "I B M", false, 2, "IBM", "" },
        { "lower case is another code", " ibm", false, -999, "ibm", kNotFoundIbm },
        { "empty code", "", false, -999, "", "銘柄コード：が見つかりません。" },
        { "after every code", "ZZZZ", false, -999, "ZZZZ", "銘柄コード：ZZZZが見つかりません。" },
        { "before every code", "A", false, -999, "A", "銘柄コード：Aが見つかりません。" },
        { "raw without the field's blanks", "IBM", true, -999, "IBM", "銘柄コード：IBMが見つかりません。" },
        { "raw with the field's blanks", "IBM     ", true, 2, "IBM     ", "" },
    };
    // Each case gets a fresh fixture so the prompter and the slot start empty. The name "before"
    // shows whether a failed lookup wrote to the slot.
    for (const Case& k : cases) {
        Fixture f;
        f.app.db.cur_slot.name = "before";
        std::string code = k.code;
        const chart::Context c = f.app.chartcontext();
        // The plain lookup removes every blank and writes the result back into `code`, so "I B M"
        // becomes "IBM" and finds record 2. The raw lookup compares the text as given, so only the
        // padded "IBM     " matches. Case is kept either way, so "ibm" fails.
        int r = k.raw ? chart::selectchartmeigararaw(c, code) : chart::selectchartmeigara(c, code);
        EXPECT_EQ(r, k.record) << k.name;
        EXPECT_EQ(code, k.code_after) << k.name;
        std::vector<std::string> shown = f.prompter.texts();
        EXPECT_EQ(shown, k.message.empty() ? std::vector<std::string> {} : std::vector<std::string> { k.message })
            << k.name;
        if (!k.message.empty()) {
            EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ") << k.name;
            EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Information) << k.name;
        }
        // A failure leaves the slot's name as "before" and its index at 0. A success takes the
        // master name up to its first blank ("ABC CORP" gives "ABC"), stores the trimmed code, and
        // sets the index to the record plus one (2 gives 3).
        if (r == -999) {
            EXPECT_EQ(f.app.db.cur_slot.name, "before") << k.name;
            EXPECT_EQ(f.app.db.cur_slot.index, 0) << k.name;
        } else {
            EXPECT_EQ(f.app.db.cur_slot.name, "ABC") << k.name;
            EXPECT_EQ(f.app.db.cur_slot.code, "IBM") << k.name;
            EXPECT_EQ(f.app.db.cur_slot.index, 3) << k.name;
        }
    }
}

TEST(Slots, SlotFieldsFromTheMasterAndCompanyTables)
{
    Fixture f;
    std::string msft = "MSFT", ibm = "IBM", att = "T";
    ASSERT_EQ(chart::findworkmeigara(f.app.db, msft), 3);
    const store::StockSlot& w = f.app.db.work_slot;
    EXPECT_EQ(w.name, "MICROSOFTCORPXYZ"); // sixteen characters without a blank stay whole
    EXPECT_EQ(w.market, 1);
    EXPECT_EQ(w.unit, 1000);
    // MSFT has a company record but its slot still reads unit 1000 and acc −999; the unit shares
    // of 100 appear only in the `fin` array.
    EXPECT_EQ(w.acc, -999);
    // Of the nine company values, the record supplies shares at position 0, fiscal month at 7 and
    // unit shares at 8; the rest read 0.
    const std::array<Currency, 9> company { Currency(7), Currency(0), Currency(0), Currency(0), Currency(0),
        Currency(0), Currency(0), Currency(6), Currency(100) };
    EXPECT_EQ(w.fin, company);

    ASSERT_EQ(chart::findworkmeigara(f.app.db, ibm), 2);
    // A stock with no company record gets fiscal month 3 and unit 1000 in the same positions.
    const std::array<Currency, 9> defaults { Currency(0), Currency(0), Currency(0), Currency(0), Currency(0),
        Currency(0), Currency(0), Currency(3), Currency(1000) };
    EXPECT_EQ(w.fin, defaults);

    ASSERT_EQ(chart::findworkmeigara(f.app.db, att), 4);
    EXPECT_EQ(w.name, "ＡＴ＆Ｔ　ＩＮＣ"); // a full-width blank does not end the name
}

// A failed lookup changes nothing of its slot, the master position included, so no caller reads the master at
// an index of another stock.
TEST(Slots, FailedLookupLeavesTheSlotWhole)
{
    Fixture f;
    std::string ibm = "IBM", missing = "NOPE";
    ASSERT_EQ(chart::findworkmeigara(f.app.db, ibm), 2);
    store::StockSlot before = f.app.db.work_slot;
    EXPECT_EQ(chart::findworkmeigara(f.app.db, missing), -999);
    // The raw lookup fails on "IBM" without the field's padding, and this failure too must leave
    // the work slot untouched.
    EXPECT_EQ(chart::findworkmeigararaw(f.app.db, "IBM"), -999);
    EXPECT_EQ(f.app.db.work_slot.index, before.index);
    EXPECT_EQ(f.app.db.work_slot.name, before.name);
    EXPECT_EQ(f.app.db.work_slot.fin, before.fin);

    // A successful second-stock lookup saves the trimmed code to the registry. A failed one keeps
    // both the slot index and the saved code, and no message is expected here.
    ASSERT_EQ(chart::selectsecondmeigara(f.app.chartcontext(), ibm), 2);
    EXPECT_EQ(chart::selectsecondmeigara(f.app.chartcontext(), missing), -999);
    EXPECT_EQ(f.app.db.second_slot.index, 3);
    EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, "IBM");
    EXPECT_TRUE(f.prompter.shown().empty());
}

TEST(Slots, BlindModeHidesNamesButKeepsTheRealStock)
{
    Fixture f;
    f.app.chart_window.blind_mode = true;
    std::string msft = " MSFT", ibm = "IBM";
    EXPECT_EQ(chart::selectchartmeigara(f.app.chartcontext(), msft), 3);
    EXPECT_EQ(f.app.db.cur_slot.name, "ブラインド１");
    EXPECT_EQ(f.app.db.cur_slot.code, "10000");
    // The code and name are hidden, but the index still points at MSFT's record 3 plus one.
    EXPECT_EQ(f.app.db.cur_slot.index, 4);
    EXPECT_EQ(chart::selectsecondmeigara(f.app.chartcontext(), ibm), 2);
    EXPECT_EQ(f.app.db.second_slot.name, "ブラインド２");
    EXPECT_EQ(f.app.db.second_slot.code, "20000");
    std::string work = "IBM";
    // The work slot is not blinded, so it still shows the real name.
    chart::findworkmeigara(f.app.db, work);
    EXPECT_EQ(f.app.db.work_slot.name, "ABC");
}

// The second stock's code is the one saved at exit: blind mode must not turn it into "20000".
TEST(Slots, BlindModeDoesNotSaveTheBlindCodeAsTheSecondStock)
{
    Fixture f;
    f.app.chart_window.blind_mode = true;
    // The blank inside "I BM" is removed before the code is saved, so the saved value is the real
    // "IBM".
    std::string ibm = "I BM";
    ASSERT_EQ(chart::selectsecondmeigara(f.app.chartcontext(), ibm), 2);
    EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, "IBM");
}

TEST(Slots, IndexCodesCheckedAtStartUp)
{
    struct Case {
        const char* name;
        std::string key_second, correlation, commandline;
        std::string key_second_after, correlation_after, commandline_after;
    };
    // An unknown or empty index code falls back to "^DJI". An unknown command-line code is cleared
    // to "". No message is shown in any case.
    const Case cases[] = {
        { "known codes come back blank-free", " IB M", "MSFT ", " AA", "IBM", "MSFT", "AA" },
        { "unknown codes", "NOPE", "", "NOPE", "^DJI", "^DJI", "" },
        { "no command-line code", "^DJI", "^DJI", "", "^DJI", "^DJI", "" },
    };
    for (const Case& k : cases) {
        Fixture f;
        f.app.settings.chartaction.key_second_Text = k.key_second;
        f.app.settings.chartdisplay.correlation_meigaracode = k.correlation;
        std::string commandline = k.commandline;
        chart::checkindexcodes(f.app.db, f.app.settings, commandline);
        EXPECT_EQ(f.app.settings.chartaction.key_second_Text, k.key_second_after) << k.name;
        EXPECT_EQ(f.app.settings.chartdisplay.correlation_meigaracode, k.correlation_after) << k.name;
        EXPECT_EQ(commandline, k.commandline_after) << k.name;
        EXPECT_TRUE(f.prompter.shown().empty()) << k.name;
    }
}

} // namespace slots_test
