// The maintenance fields: the code field's keywords and look-ups into the window's own store, the date field over
// that store's bars, the correction boxes and the stock-information field.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maintenance/fields.h"
#include "maintenance/maintenance_folder.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"

namespace fields_test {

using maintenance::FieldState;
using maintenance::FieldTexts;
using maintenance_testing::LoadedFolder;

namespace {

const std::array<std::string, 5> kEmptyRow {};

// IBM and KO with prices on ten weekdays from Monday 2020/01/06, MSFT with a stored day of its own, and NOIX,
// which the name index does not hold.
void stocks(testing_support::DbBuilder& b)
{
    b.stock("IBM", "IBM CORP").reading("IBM READING").bar(2, 12.5, 13, 12, 12.75, 3000);
    b.stock("KO", "COCA COLA").reading("COCA READING").industry(40).kind(2);
    b.stock("MSFT", "MICROSOFT").reading("MICRO READING").bar(3, 200, 210, 190, 205.1234, 123456);
    b.stock("NOIX", "NOT INDEXED");
}

struct Fields {
    Fields()
    {
        // Remove NOIX from the name index in memory, as a master edited without its index leaves it.
        auto& index = f.db.index_table;
        for (std::size_t i = 1; i < index.size(); ++i)
            if (store::removeblanks(index[i].code) == "NOIX") {
                index.erase(index.begin() + static_cast<std::ptrdiff_t>(i));
                --f.db.index_count;
                break;
            }
    }
    maintenance::FieldContext context() { return { f.db, f.options, prompter, clock }; }
    void code(const std::string& text)
    {
        t.Text1 = text;
        maintenance::Text1_LostFocus(context(), t, state);
    }
    void date(const std::string& text)
    {
        t.Text2 = text;
        maintenance::Text2_LostFocus(context(), t, state);
    }
    // Fills the date, both rows and the labels with texts that a handler must empty.
    void dirty()
    {
        t.Text2 = "2020/01/07";
        t.Label3_1 = "old reading";
        t.kabudata1 = { "1", "2", "3", "4", "5" };
        t.kabudata2 = { "6", "7", "8", "9", "10" };
    }
    int record(const std::string& c) { return f.builder.record_of(c); }

    LoadedFolder f { stocks };
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    FieldTexts t;
    FieldState state;
};

} // namespace

// Each keyword, typed exactly, shows its caption, keeps its text, empties the date and both rows, and leaves the
// stock looked up before it; the same word in another letter case is a code that is not found.
TEST(MaintenanceFields, KeywordsShowTheirCaptionAndKeepTheEarlierStock)
{
    for (const maintenance::Keyword& k : maintenance::kKeywords) {
        Fields w;
        w.code("ibm");
        ASSERT_EQ(w.state.correction_record, w.record("IBM"));
        w.dirty();
        w.code(std::string(k.text));
        EXPECT_EQ(w.t.Text1, k.text);
        EXPECT_EQ(w.t.Label3_0, k.caption);
        EXPECT_EQ(w.t.Label3_1, "");
        EXPECT_EQ(w.t.Text2, "");
        EXPECT_EQ(w.t.kabudata1, kEmptyRow);
        EXPECT_EQ(w.t.kabudata2, kEmptyRow);
        EXPECT_EQ(w.state.correction_record, w.record("IBM")) << k.text;
        EXPECT_EQ(w.state.stock.code.substr(0, 3), "IBM");
        EXPECT_EQ(w.state.bars.cur_slot.record, w.record("IBM"));
    }
    EXPECT_EQ(maintenance::kKeywords[0].caption, "全銘柄対象（ポルカナ公開用のデータ作成）");

    struct Case {
        const char* typed;
    } other_case[] = { { "BRANDFILE" }, { "*FnAllCode" }, { " brandfile" }, { "brandfile " } };
    for (const Case& c : other_case) {
        Fields w;
        w.code("IBM");
        w.dirty();
        w.code(c.typed);
        EXPECT_EQ(w.t.Text1, "") << c.typed;
        EXPECT_EQ(w.t.Label3_0, "") << c.typed;
        EXPECT_EQ(w.t.Text2, "") << c.typed;
        EXPECT_EQ(w.t.kabudata1, kEmptyRow) << c.typed;
        EXPECT_EQ(w.state.correction_record, store::kNoValue) << c.typed;
        EXPECT_TRUE(w.prompter.shown().empty()) << "a code not found says nothing";
    }
}

// A code is upper-cased (its blanks kept in the field), found without them, named from the index, and its bars
// loaded into the window's own store; a stock the index lacks is 未登録 twice and its bars still load.
TEST(MaintenanceFields, ACodeIsUpperCasedFoundNamedAndItsBarsLoaded)
{
    struct Case {
        const char* typed;
        const char* field;
        const char* code;
        const char* name;
        const char* reading;
    } cases[] = {
        { " msft ", " MSFT ", "MSFT", "MICROSOFT", "MICRO READING" },
        { "Ko", "KO", "KO", "COCA COLA", "COCA READING" },
        { "NOIX", "NOIX", "NOIX", "未登録", "未登録" },
    };
    for (const Case& c : cases) {
        Fields w;
        w.dirty();
        w.code(c.typed);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(w.t.Text1, c.field);
        EXPECT_EQ(store::trimtrailblanks(w.t.Label3_0), c.name);
        EXPECT_EQ(store::trimtrailblanks(w.t.Label3_1), c.reading);
        EXPECT_EQ(w.t.Text2, "");
        EXPECT_EQ(w.t.kabudata1, kEmptyRow);
        EXPECT_EQ(w.t.kabudata2, kEmptyRow);
        EXPECT_EQ(w.state.correction_record, w.record(c.code));
        EXPECT_EQ(store::removeblanks(w.state.stock.code), c.code);
        EXPECT_EQ(w.state.bars.chart.daily_count, 10);
        EXPECT_EQ(w.state.bars.cur_slot.record, w.record(c.code));
        EXPECT_EQ(w.state.bars.chart.daily_bars[10].date, w.f.builder.date(10));
    }
}

// The window's look-ups never touch the program's bars or stock slots: the chart window keeps drawing its own stock.
TEST(MaintenanceFields, ALookupLeavesTheChartBarsAlone)
{
    Fields w;
    ASSERT_NO_THROW(store::loaddailybars(w.f.db, w.f.options, w.record("KO"), w.f.builder.date(10)));
    w.f.db.cur_slot.index = 3;
    w.f.db.cur_slot.code = "KO";
    w.f.db.second_slot.code = "MSFT";
    w.f.db.work_slot.code = "KO";
    const store::Database before = w.f.db;
    ASSERT_EQ(before.chart.daily_count, 10);

    w.code("IBM");
    w.date("2020/01/07");
    EXPECT_EQ(w.t.kabudata1[0], "12.5") << "the date was found among the window's IBM bars";
    maintenance::Text3_LostFocus(w.context(), w.t);

    const store::Database& after = w.f.db;
    EXPECT_EQ(after.chart.daily_count, before.chart.daily_count);
    ASSERT_EQ(after.chart.daily_bars.size(), before.chart.daily_bars.size());
    for (std::size_t i = 1; i < before.chart.daily_bars.size(); ++i) {
        EXPECT_EQ(after.chart.daily_bars[i].close, before.chart.daily_bars[i].close) << i;
        EXPECT_EQ(after.chart.daily_bars[i].date, before.chart.daily_bars[i].date) << i;
    }
    for (auto slot : { &store::Database::cur_slot, &store::Database::second_slot, &store::Database::work_slot }) {
        EXPECT_EQ((after.*slot).index, (before.*slot).index);
        EXPECT_EQ((after.*slot).record, (before.*slot).record);
        EXPECT_EQ((after.*slot).code, (before.*slot).code);
    }
    EXPECT_EQ(after.daily_pos, before.daily_pos);
}

// The date field over the window's bars: a stored day shows its values and is rewritten yyyy/mm/dd; a weekend says
// it is not found and empties; a text that is no date empties silently; before any code nothing is found.
TEST(MaintenanceFields, TheDateFieldShowsTheStoredDayOrEmpties)
{
    struct Case {
        const char* code; // "" for none looked up
        const char* typed;
        const char* field;
        std::array<std::string, 5> stored;
        std::vector<std::string> said;
        int day;
    } cases[] = {
        { "IBM", "2020/1/7", "2020/01/07", { "12.5", "13", "12", "12.75", "3000" }, {}, 2 },
        { "MSFT", "2020/01/08", "2020/01/08", { "200", "210", "190", "205.1234", "123456" }, {}, 3 },
        { "IBM", "2020/01/11", "", kEmptyRow, { "日付：2020/01/11が見つかりません。" }, store::kNoValue },
        { "IBM", "abc", "", kEmptyRow, {}, 0 },
        { "IBM", "", "", kEmptyRow, {}, 0 },
        { "", "2020/01/07", "", kEmptyRow, { "日付：2020/01/07が見つかりません。" }, store::kNoValue },
    };
    for (const Case& c : cases) {
        Fields w;
        SCOPED_TRACE(std::string(c.code) + " " + c.typed);
        if (*c.code)
            w.code(c.code);
        w.t.kabudata1 = { "1", "2", "3", "4", "5" };
        w.t.kabudata2 = { "6", "7", "8", "9", "10" };
        w.date(c.typed);
        EXPECT_EQ(w.t.Text2, c.field);
        EXPECT_EQ(w.t.kabudata1, c.stored);
        EXPECT_EQ(w.t.kabudata2, kEmptyRow);
        EXPECT_EQ(w.prompter.texts(), c.said);
        for (const auto& m : w.prompter.shown()) {
            EXPECT_EQ(m.title, "ポルカナ");
            EXPECT_EQ(m.style.icon, platform::Icon::Exclamation);
        }
        EXPECT_EQ(w.state.correction_day, c.day);
    }
}

// A price file that cannot be read (a link to /proc/self/mem, which refuses every read, even root's) is a failure the
// code field empties itself for; a fault of the program inside a look-up (here a message box that throws a logic
// error) is not swallowed into empty fields but goes on to the window's trap.
TEST(MaintenanceFields, AnUnreadablePriceFileEmptiesTheFieldsAndAFaultGoesOn)
{
    {
        Fields w;
        const store::SysHeader& h = w.f.db.sys_header;
        ASSERT_LE(h.first_price_file, h.last_price_file);
        for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
            const std::filesystem::path file = w.f.options.random_dir / store::pricefilename(n);
            ASSERT_TRUE(std::filesystem::remove(file));
            std::filesystem::create_symlink("/proc/self/mem", file);
        }
        w.dirty();
        w.code("ibm");
        EXPECT_EQ(w.t.Text1, "");
        EXPECT_EQ(w.t.Label3_0, "");
        EXPECT_EQ(w.t.Label3_1, "");
        EXPECT_EQ(w.t.Text2, "");
        EXPECT_EQ(w.t.kabudata1, kEmptyRow);
        EXPECT_EQ(w.t.kabudata2, kEmptyRow);
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> {});
    }
    {
        struct FaultyPrompter final : platform::Prompter {
            platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
            {
                throw std::logic_error("a fault in the message box");
            }
            std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override
            {
                return std::nullopt;
            }
        } faulty;
        Fields w;
        w.code("IBM");
        w.t.Text2 = "2020/01/11";
        const maintenance::FieldContext context { w.f.db, w.f.options, faulty, w.clock };
        EXPECT_THROW(maintenance::Text2_LostFocus(context, w.t, w.state), std::logic_error);
    }
}

TEST(MaintenanceFields, TheCalendarsAnswerFillsTheDateOnlyWhenADayWasPicked)
{
    FieldTexts t;
    t.Text2 = "2020/01/07";
    t.kabudata1 = { "1", "2", "3", "4", "5" };
    t.kabudata2 = { "6", "7", "8", "9", "10" };
    maintenance::Text2_Emptied(t);
    EXPECT_EQ(t.Text2, "");
    EXPECT_EQ(t.kabudata1, kEmptyRow);
    EXPECT_EQ(t.kabudata2, kEmptyRow);
    EXPECT_FALSE(maintenance::Text2_Picked(t, ""));
    EXPECT_EQ(t.Text2, "");
    EXPECT_TRUE(maintenance::Text2_Picked(t, "2020/01/09"));
    EXPECT_EQ(t.Text2, "2020/01/09");
}

// The system-maintenance window's restored last correction: while the flag is set, a found date keeps the typed
// corrections and the date field's double-click keeps the date and the corrections; cleared, both are emptied. A
// date that is not found empties both rows either way, and the stored values always go.
TEST(MaintenanceFields, ARestoredLastEntryKeepsItsCorrections)
{
    const std::array<std::string, 5> typed { "6", "7", "8", "9", "10" };
    const std::array<std::string, 5> ibm_day2 { "12.5", "13", "12", "12.75", "3000" };
    struct Case {
        bool restored;
        const char* date;
        const char* field; // the date field after its look-up
        std::array<std::string, 5> stored;
        std::array<std::string, 5> corrections; // after the look-up
        const char* clicked; // the date field after a double-click
        std::array<std::string, 5> clicked_corrections;
    } cases[] = {
        { true, "2020/1/7", "2020/01/07", ibm_day2, typed, "2020/01/07", typed },
        { false, "2020/1/7", "2020/01/07", ibm_day2, kEmptyRow, "", kEmptyRow },
        { true, "2020/01/11", "", kEmptyRow, kEmptyRow, "", kEmptyRow },
        { false, "abc", "", kEmptyRow, kEmptyRow, "", kEmptyRow },
    };
    for (const Case& c : cases) {
        Fields w;
        SCOPED_TRACE(std::string(c.restored ? "restored " : "") + c.date);
        w.state.lastentryrestored = c.restored;
        w.code("IBM");
        w.t.kabudata1 = { "1", "2", "3", "4", "5" };
        w.t.kabudata2 = typed;
        w.date(c.date);
        EXPECT_EQ(w.t.Text2, c.field);
        EXPECT_EQ(w.t.kabudata1, c.stored);
        EXPECT_EQ(w.t.kabudata2, c.corrections);

        maintenance::Text2_Emptied(w.t, c.restored);
        EXPECT_EQ(w.t.Text2, c.clicked);
        EXPECT_EQ(w.t.kabudata1, kEmptyRow) << "the stored values go first";
        EXPECT_EQ(w.t.kabudata2, c.clicked_corrections);
    }
}

// The system-maintenance window's code field has no keywords: each is looked up as a code and, not found, empties
// the field, the date and both rows, and the failed look-up is kept.
TEST(MaintenanceFields, WithoutKeywordsEveryTextIsACode)
{
    for (const maintenance::Keyword& k : maintenance::kKeywords) {
        Fields w;
        w.code("IBM");
        w.dirty();
        w.t.Text1 = k.text;
        maintenance::Text1_LostFocus(w.context(), w.t, w.state, false);
        EXPECT_EQ(w.t.Text1, "") << k.text;
        EXPECT_EQ(w.t.Label3_0, "") << k.text;
        EXPECT_EQ(w.t.Text2, "") << k.text;
        EXPECT_EQ(w.t.kabudata1, kEmptyRow) << k.text;
        EXPECT_EQ(w.t.kabudata2, kEmptyRow) << k.text;
        EXPECT_EQ(w.state.correction_record, store::kNoValue) << k.text;
    }
    Fields w;
    w.t.Text1 = "ko";
    maintenance::Text1_LostFocus(w.context(), w.t, w.state, false);
    EXPECT_EQ(w.t.Text1, "KO");
    EXPECT_EQ(w.state.correction_record, w.record("KO"));
}

TEST(MaintenanceFields, ACorrectionBoxKeepsANumberAndEmptiesAnythingElse)
{
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        { "12.5", "12.5" },
        { "-3", "-3" },
        { "1000000", "1000000" },
        { "abc", "" },
        { "12a", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        FieldTexts t;
        for (int i = 0; i < maintenance::kPriceBoxes; ++i) {
            t.kabudata2[static_cast<std::size_t>(i)] = c.typed;
            maintenance::kabudata2_LostFocus(t, i);
            EXPECT_EQ(t.kabudata2[static_cast<std::size_t>(i)], c.kept) << c.typed << " box " << i;
        }
    }
}

// The stock-information field: the industry and kind lists by the master's codes, 500 and 110 both 未登録, 0 no
// selection, and a position outside a list empties everything. It never changes the code field's stock.
TEST(MaintenanceFields, TheStockInformationFieldSelectsIndustryAndKind)
{
    struct Case {
        int industry;
        int kind;
        int market;
        int industry_position;
        int kind_position;
        bool shown;
    } cases[] = {
        { 500, 1, 1, 10, 0, true },
        { 110, 2, 1, 10, 1, true },
        { 0, 4, 1, -1, 3, true },
        { 10, 1, 1, 0, 0, true },
        { 100, 3, 1, 9, 2, true },
        { 40, 0, 2, 3, 1, true },
        { 120, 1, 1, -1, -1, false },
        { 10, 5, 1, -1, -1, false },
    };
    for (const Case& c : cases) {
        Fields w;
        SCOPED_TRACE(std::to_string(c.industry) + "/" + std::to_string(c.kind));
        w.code("IBM");
        const int ko = store::findstockrecord(w.f.db, "KO");
        ASSERT_GE(ko, 2);
        store::StockRec& rec = w.f.db.stock_table[static_cast<std::size_t>(ko)];
        rec.industry = c.industry;
        rec.kind = c.kind;
        rec.market = c.market;
        w.t.Text3 = "ko";
        w.t.gyousyucombo = 5;
        w.t.jyoujyoucombo = 2;
        maintenance::Text3_LostFocus(w.context(), w.t);
        EXPECT_EQ(w.t.gyousyucombo, c.industry_position);
        EXPECT_EQ(w.t.jyoujyoucombo, c.kind_position);
        EXPECT_EQ(w.t.Text3, c.shown ? "KO" : "");
        EXPECT_EQ(w.t.Label11, c.shown ? "COCA" : "");
        EXPECT_EQ(store::trimtrailblanks(w.t.Text5), c.shown ? "COCA COLA" : "");
        EXPECT_EQ(store::trimtrailblanks(w.t.Text4), c.shown ? "COCA READING" : "");
        EXPECT_EQ(w.state.correction_record, w.record("IBM"));
        EXPECT_EQ(store::removeblanks(w.state.stock.code), "IBM");
    }
}

TEST(MaintenanceFields, AStockInformationCodeNotFoundEmptiesTheDisplay)
{
    Fields w;
    w.t.Text3 = "zzz";
    w.t.Label11 = "X";
    w.t.Text4 = "Y";
    w.t.Text5 = "Z";
    w.t.gyousyucombo = 3;
    w.t.jyoujyoucombo = 1;
    maintenance::Text3_LostFocus(w.context(), w.t);
    EXPECT_EQ(w.t.Text3, "");
    EXPECT_EQ(w.t.Label11, "");
    EXPECT_EQ(w.t.Text4, "");
    EXPECT_EQ(w.t.Text5, "");
    EXPECT_EQ(w.t.gyousyucombo, maintenance::kNoSelection);
    EXPECT_EQ(w.t.jyoujyoucombo, maintenance::kNoSelection);
    EXPECT_TRUE(w.prompter.shown().empty());
}

// The pickers' answers: a found code is taken and the focus moves on; nothing picked or a code not found empties
// the field and its labels.
TEST(MaintenanceFields, APickedCodeIsTakenOnlyWhenFound)
{
    struct Case {
        const char* picked;
        bool found;
        const char* field;
        const char* record; // the stock whose record the look-up keeps; "" none looked up, "-" not found
    } cases[] = { { "KO", true, "KO", "KO" }, { "", false, "", "" }, { "ZZZ", false, "", "-" } };
    for (const Case& c : cases) {
        Fields w;
        w.t.Text1 = "IBM";
        w.t.Label3_0 = "name";
        w.t.Label3_1 = "reading";
        EXPECT_EQ(maintenance::Text1_Picked(w.context(), w.t, w.state, c.picked), c.found) << c.picked;
        EXPECT_EQ(w.t.Text1, c.field) << c.picked;
        EXPECT_EQ(w.t.Label3_0, "") << c.picked;
        EXPECT_EQ(w.t.Label3_1, "") << c.picked;
        const std::string kept = c.record;
        EXPECT_EQ(w.state.correction_record,
            kept.empty()      ? 0
                : kept == "-" ? store::kNoValue
                              : w.record(kept))
            << c.picked;

        w.t.Text3 = "";
        w.t.Label11 = "old";
        EXPECT_EQ(maintenance::Text3_Picked(w.context(), w.t, c.picked), c.found) << c.picked;
        EXPECT_EQ(w.t.Text3, c.field) << c.picked;
        EXPECT_EQ(w.t.Label11, c.found ? "old" : "") << c.picked;
    }
}

} // namespace fields_test
