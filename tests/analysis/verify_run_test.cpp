// The verification of result files on a hand-made market: the names, the exit prices and rate boxes, a report's
// blocks, the failures that write nothing, a stop, and a date-list batch with its summary byte for byte.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>

#include "../store/golden.h"
#include "analysis/verify_run.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/fee_file.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "support/currency_values.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace verify_run_test {

using namespace analysis;
using platform::makedate;
namespace fs = std::filesystem;

namespace {

using testing_support::cy;

// Ten weekdays from Monday 2020/01/06: day 5 is Friday 2020/01/10, day 10 (the last stored day) Friday 2020/01/17.
constexpr int kDays = 10;
// The analysis date that every result file's name gives, 2020/01/10, is stored day 5, and each
// closes(kAnalysisDay, {...}) lists closes from that day on. For AAA, {25, 26, 27.5, 27.6, 24, 23}
// fall on days 5 to 10, so 27.6 is day 8, Wednesday 2020/01/15.
constexpr int kAnalysisDay = 5;

// Every stock costs 25 on the analysis day; what follows decides its exit at the rates 10 and 10.
void market(testing_support::DbBuilder& b)
{
    // Every stock below is laid on these ten days. Day 6 is 2020/01/13, day 7 is 01/14, day 8 is
    // 01/15 and day 9 is 01/16, which are the dates the expected report rows in the tests use.
    b.days(kDays);
    // Day 8 closes at 27.6, the first close above 27.5: a target exit.
    b.stock("AAA", "ALPHA INC").closes(kAnalysisDay, { 25, 26, 27.5, 27.6, 24, 23 });
    // Day 9 closes at 22.4, the first close below 22.5: a loss-cut exit.
    b.stock("BBB", "BRAVO").closes(kAnalysisDay, { 25, 24, 22.5, 23, 22.4, 26 });
    // Never outside 22.5..27.5: no exit.
    b.stock("CCC", "CHARLIE").closes(kAnalysisDay, { 25, 25, 26, 24, 25.5, 25 });
    // No data on the analysis day.
    b.stock("DDD", "DELTA").nodata(kAnalysisDay, kAnalysisDay);
    // No data on the first day after the analysis day nor on the last stored day: the exit at 28 on day 8 still
    // counts, and the latest close is day 9's.
    b.stock("EEE", "ECHO")
        .closes(kAnalysisDay, { 25 })
        .nodata(kAnalysisDay + 1, kAnalysisDay + 1)
        .closes(kAnalysisDay + 2, { 26, 28, 27 })
        .nodata(kDays, kDays);
    // The index gets no scripted closes, and none of the result files these tests write list it.
    b.stock("^DJI", "DOW").market(3).kind(4);
}

// A flat commission of 20 with a 5 % consumption tax (1), no other tax: a purchase costs price × 1000 + 21, a sale
// brings in price × 1000 − 21.
store::FeeRec flatplan()
{
    // Rows 1 to 6 all carry the same amount and a fee of 20, so whichever row a trade selects, the
    // fee is 20. The 5 % tax set in SetUp adds 1, which gives the 25021 for a purchase at 25.
    store::FeeRec plan;
    plan.name = "テスト証券";
    // The loop starts at 1, so row 0 keeps its default values.
    for (std::size_t row = 1; row <= 6; ++row) {
        plan.daikin[row] = Currency(1000000000);
        plan.addryoukin[row] = Currency(20);
    }
    return plan;
}

// Fixture that writes the hand-made market into a temporary data folder and loads it. It then
// replaces the fee setup with the single flat plan and gives each test a job whose progress
// callback records the codes shown and can ask for a stop.
class VerifyRun : public ::testing::Test {
protected:
    // The order matters: the market must be written before it is loaded. The fee header and table
    // are assigned after the load, so the plan the runs use is flatplan whatever the load put
    // there.
    void SetUp() override
    {
        testing_support::DbBuilder b;
        market(b);
        b.write(dir.path() / "data");
        // Both folders point at the written data. The batch tests also look in system_dir for the
        // journal a batch keeps there.
        options.system_dir = options.random_dir = dir.path() / "data";
        ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
        // plan_count 1 and default plan 1 select index 1 of fee_table, so an empty FeeRec fills
        // index 0 and flatplan sits at 1.
        db.fee_header.plan_count = 1;
        db.fee_header.fee_default_plan = 1;
        db.fee_table = { store::FeeRec {}, flatplan() };
        // 5 % of the commission of 20 is the 1 that each report row shows in its tax column.
        tax.syouhi_zeiritu = Currency(5);
        fs::create_directories(results());
    }

    fs::path results() const { return dir.path() / "res"; }

    // Writes a title line, a "D:" line and the given stock lines. The run takes the analysis date
    // from the file name, not from the "D:" line: the k20200101 case below buys on 2020/01/06 even
    // though this line always says 2020/01/10.
    fs::path resultfile(const std::string& name, const std::vector<std::string>& stocks)
    {
        std::vector<std::string> lines = { "T:出来高急増", "D:2020/01/10" };
        lines.insert(lines.end(), stocks.begin(), stocks.end());
        const fs::path path = results() / name;
        platform::write_text_lines(path, lines);
        return path;
    }

    // Each call builds a fresh job with both rates at 10 and the fixture's thread count, so a test
    // can change threads or stop_at between runs.
    VerifyJob job()
    {
        VerifyJob j(db, options, ledger::Terms { db.fee_header, db.fee_table, tax, 0 });
        j.target_rate = Currency(10);
        j.losscut_rate = Currency(10);
        j.threads = threads;
        // Each progress call adds the code to shown and returns true (a stop) when the count
        // reaches stop_at. With stop_at 2, the second call stops the run, so only the first stock
        // is verified.
        j.progress = [this](const std::string& code) {
            shown.push_back(code);
            return stop_at && shown.size() == *stop_at;
        };
        return j;
    }

    // A missing report reads as no lines rather than failing, so tests can check sizes and
    // emptiness directly.
    std::vector<std::string> reportlines(const fs::path& report) const
    {
        return platform::read_text_lines(report).value_or(std::vector<std::string> {});
    }

    // The lines of a stock's block, from its code line to its line of "+".
    std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& code) const
    {
        // A block starts at three spaces, the code and a space, as in "   AAA          ALPHA". The
        // trailing space keeps a code from matching a longer one that begins with it.
        const auto from = std::find_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with("   " + code + " "); });
        // The search for the 77-'+' separator begins at the code line, so it finds that stock's
        // own separator and not an earlier one.
        const auto to = std::find(from, lines.end(), std::string(77, '+'));
        // The separator is included in the block. If the code is missing, from is end and the
        // block is empty; if no separator follows, the block runs to the last line.
        return { from, to == lines.end() ? to : to + 1 };
    }

    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
    config::Settings::Tax tax;
    // Every code the progress callback was given, in call order. The threaded test compares this
    // order across thread counts.
    std::vector<std::string> shown;
    // Empty means the callback never asks for a stop.
    std::optional<std::size_t> stop_at;
    int threads = 1;
};

// Section heading: 22 '*', two spaces, the field, two spaces, 23 '*'.
std::string titled(std::string_view field)
{
    return std::string(22, '*') + "  " + std::string(field) + "  " + std::string(23, '*');
}

// Seven lines, but only five stocks are verified: the blank line and the "123" line yield no block
// and no progress call, and unlike an unknown code they do not fail the file.
const std::vector<std::string> kAllStocks = { "AAA,ALPHA,25,2020/01/10", "", "BBB,BRAVO,25,2020/01/10",
    "123,NUMBER,1,2020/01/10", "CCC,CHARLIE,25,2020/01/10", "DDD,DELTA,25,2020/01/10", "EEE,ECHO,25,2020/01/10" };

} // namespace

TEST(VerifyNames, TheDateAndTheReportComeFromTheFileName)
{
    struct Case {
        const char* file;
        std::optional<double> date;
        const char* report;
    };
    const Case cases[] = {
        { "/r/k20030115.txt", makedate(2003, 1, 15), "/r/k20030115.ver" },
        { "/r/k030115.txt", makedate(2003, 1, 15), "/r/k030115.ver" }, // 8 characters or fewer: yymmdd
        { "/r/k20030115.old.txt", makedate(2003, 1, 15), "/r/k20030115.ver" }, // the name up to the first "."
        { "/r/kabcdefgh.txt", std::nullopt, "/r/kabcdefgh.ver" },
        { "/r/k20031315.txt", std::nullopt, "/r/k20031315.ver" },
        { "/r/k2003.txt", std::nullopt, "/r/k2003.ver" },
    };
    // The report path keeps the name up to its first "." and adds ".ver", even when no date can be
    // read from the name.
    for (const Case& c : cases) {
        EXPECT_EQ(verifydate(c.file), c.date) << c.file;
        EXPECT_EQ(verifyreportpath(c.file), fs::path(c.report)) << c.file;
    }
    // Only the exact lower-case stem "verifyday" marks a date list, with or without ".txt".
    EXPECT_TRUE(isverifydaylist("/r/verifyday.txt"));
    EXPECT_TRUE(isverifydaylist("/r/verifyday"));
    EXPECT_FALSE(isverifydaylist("/r/Verifyday.txt"));
    EXPECT_FALSE(isverifydaylist("/r/verifyday2.txt"));
}

TEST(VerifyNames, TheExitPricesUseTheRatesAtFullPrecision)
{
    struct Case {
        double buy, target_rate, losscut_rate;
        double target, losscut;
    };
    // The target is buy × (1 + |rate| / 100) and the loss-cut is buy × (1 − |rate| / 100). For
    // example, 33.33 × 1.125 = 37.49625 is held as 37.4962 and 33.33 × 0.93 = 30.9969. A loss-cut
    // rate above 100 gives a negative price: 10 × (1 − 1.5) = −5.
    const Case cases[] = {
        { 25, 10, 10, 27.5, 22.5 }, // not 28 and 23 taken to whole numbers
        { 25, -10, -10, 27.5, 22.5 }, // only the absolute values count
        { 25, 12.5, 0, 28.125, 25 },
        { 33.33, 12.5, 7, 37.4962, 30.9969 }, // 37.49625 taken down: a close of 37.4963 is above it
        { 0.0001, 50, 50, 0.0001, 0.0001 }, // 0.00015 and 0.00005: no close of 0.0001 leaves the band
        { 10, 10, 150, 11, -5 },
    };
    for (const Case& c : cases) {
        const ExitPrices p = exitprices(cy(c.buy), cy(c.target_rate), cy(c.losscut_rate));
        EXPECT_EQ(p.target, cy(c.target)) << c.buy << " " << c.target_rate;
        EXPECT_EQ(p.losscut, cy(c.losscut)) << c.buy << " " << c.losscut_rate;
    }
}

TEST(VerifyNames, RateBoxesTakeNumbersAndTheCheckTakesSixteenBitWholes)
{
    // verifyrate drops the sign and surrounding spaces, and returns nullopt for text that is not a
    // number, including empty text.
    EXPECT_EQ(verifyrate("10"), Currency(10));
    EXPECT_EQ(verifyrate("-10"), Currency(10));
    EXPECT_EQ(verifyrate(" 12.5 "), cy(12.5));
    EXPECT_EQ(verifyrate("abc"), std::nullopt);
    EXPECT_EQ(verifyrate(""), std::nullopt);
    struct Case {
        const char* text;
        bool accepted;
    };
    // The check accepts values from −32768 up to 32767 and also takes a fraction such as 12.5, but
    // refuses 32767.5 together with 40000, letters and empty text.
    const Case cases[] = { { "10", true }, { "-10", true }, { "12.5", true }, { "-32768", true }, { "32767", true },
        { "32767.5", false }, { "40000", false }, { "abc", false }, { "", false } };
    for (const Case& c : cases)
        EXPECT_EQ(verifyratecheck(c.text), c.accepted) << c.text;
}

TEST_F(VerifyRun, EachStockIsBoughtAtTheAnalysisCloseAndSoldAtItsFirstExit)
{
    const fs::path file = resultfile("k20200110.txt", kAllStocks);
    // job() makes a temporary job, so each verifyfile call starts with the fixture's current
    // rates, thread count and stop setting.
    const VerifyFileResult r = verifyfile(job(), file);
    ASSERT_EQ(r.outcome, VerifyFileResult::Outcome::Done) << r.reason;
    EXPECT_EQ(r.report, results() / "k20200110.ver");
    // The five listed stocks include DDD: a stock without data on the analysis day is counted and
    // gets its own message block.
    EXPECT_EQ(r.stocks, 5);
    EXPECT_EQ(shown, (std::vector<std::string> { "AAA", "BBB", "CCC", "DDD", "EEE" }));
    const std::vector<std::string> lines = reportlines(r.report);
    // The lines returned in the result equal the file written, so later checks on r.lines stand
    // for the report.
    ASSERT_EQ(lines, r.lines);
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[2], std::string(22, '*') + "       株式検証結果リスト       " + std::string(23, '*'));

    const std::vector<std::string> a = block(lines, "AAA");
    // AAA's 18 lines are the code line, five sections of heading, columns and row, one further
    // line and the '+' separator.
    ASSERT_EQ(a.size(), 18U);
    EXPECT_EQ(a[0], "   AAA          ALPHA");
    EXPECT_EQ(a[1], titled("　　　買い（分析値）　　　　"));
    EXPECT_EQ(a[2], "   日付        株価  手数料     税金     精算額");
    // Purchase at the day-5 close: 25 × 1000 + 20 + 1 = 25021.
    EXPECT_EQ(a[3], "2020/01/10         25        20           1        25021");
    EXPECT_EQ(a[4], titled("　　　売り（目標値）　　　　"));
    EXPECT_EQ(a[5], "   日付        株価  手数料     税金     評価額    損益  損益率");
    // 27.6 × 1000 − 21 = 27579, a profit of 2558, 10.2 %.
    EXPECT_EQ(a[6], "2020/01/15       27.6        20           1        27579       2558      10.2");
    EXPECT_EQ(a[7], titled("　　　売り（最高値）　　　　"));
    // The highest close after the analysis day is the same 27.6 on day 8 as the target exit.
    EXPECT_EQ(a[9], "2020/01/15       27.6        20           1        27579       2558      10.2");
    EXPECT_EQ(a[10], titled("　　　売り（最安値）　　　　"));
    // The lowest close, 23 on day 10, is also the latest, so the last two sections match: 22979 −
    // 25021 = −2042.
    EXPECT_EQ(a[12], "2020/01/17         23        20           1        22979      -2042      -8.1");
    EXPECT_EQ(a[13], titled("　　　売り（現在値）　　　　"));
    EXPECT_EQ(a[15], "2020/01/17         23        20           1        22979      -2042      -8.1");

    const std::vector<std::string> b = block(lines, "BBB");
    ASSERT_GE(b.size(), 7U);
    EXPECT_EQ(b[4], titled("　　　ロスカット値　　　　　"));
    // Day 7's close of exactly 22.5 does not cut; the first close below it, 22.4 on day 9
    // (2020/01/16), does.
    EXPECT_EQ(b[6], "2020/01/16       22.4        20           1        22379      -2642     -10.5");

    const std::vector<std::string> c = block(lines, "CCC");
    ASSERT_GE(c.size(), 16U);
    EXPECT_EQ(c[4], titled("　　　目標値未達成　　　　　"));
    // With no target exit, the row keeps its columns but holds only dashes.
    EXPECT_EQ(c[6], "----------          -         -           -            -          -         -");
    // CCC's highest close after the analysis day is 26 on day 7, 2020/01/14: 25979 − 25021 = 958,
    // or 3.8 %.
    EXPECT_EQ(c[9], "2020/01/14         26        20           1        25979        958       3.8");

    const std::vector<std::string> d = block(lines, "DDD");
    // Without data on the analysis day, the block is only the code line, the message, one more
    // line and the separator.
    ASSERT_EQ(d.size(), 4U);
    EXPECT_EQ(d[1], "分析日（2020/01/10）の株価データがないため、検証できません。");

    const std::vector<std::string> e = block(lines, "EEE");
    ASSERT_GE(e.size(), 16U);
    EXPECT_EQ(e[4], titled("　　　売り（目標値）　　　　"));
    // Day 6 has no data, but the exit at 28 on day 8 still counts: 27979 − 25021 = 2958, or 11.8
    // %.
    EXPECT_EQ(e[6], "2020/01/15         28        20           1        27979       2958      11.8");
    // Day 10 has no data, so the current-price section uses day 9's close of 27.
    EXPECT_EQ(e[15], "2020/01/16         27        20           1        26979       1958       7.8");

    // The exits of AAA, BBB and EEE: 3 × 25021 invested, 27579 + 22379 + 27979 back.
    const auto total = std::find(lines.begin(), lines.end(), titled("　　　　ＴＯＴＡＬ　　　　　"));
    ASSERT_NE(total, lines.end());
    // The TOTAL heading, its column line and its row are the report's last three lines.
    ASSERT_EQ(lines.end() - total, 3);
    // Only stocks with an exit add up: 75063 invested against 77937 back gives 2874, and 2874 /
    // 75063 = 3.83 % cuts to 3.8. CCC and DDD add nothing.
    EXPECT_EQ(*(total + 2), "                                                   75063       2874       3.8");
    EXPECT_EQ(r.invest, Currency(75063));
    EXPECT_EQ(r.proceeds, Currency(77937));
}

TEST_F(VerifyRun, TheAnalysisDateGoesBackToATradingDayAndTheLastDaysAreRefused)
{
    const fs::path old_report = results() / "k20200120.ver";
    // An existing report at the refused date's path must survive the refusal byte for byte.
    testing_support::write_bytes(old_report, "earlier report");
    struct Case {
        const char* name;
        const char* reason; // empty: verified
        const char* buy_date;
    };
    // 2020/01/20 lies after the last stored day, and 2020/01/17 is that day itself. Each is
    // refused with its own message.
    const Case cases[] = {
        { "k20200111.txt", "", "2020/01/10" }, // a Saturday: the Friday before
        { "k20200101.txt", "", "2020/01/06" }, // before the first stored day: that day
        { "k20200120.txt", "株価検証用の日付が正しくありません。", "" },
        { "k20200117.txt", "検証日付が当日のため株価検証ができません。", "" },
    };
    for (const Case& c : cases) {
        const fs::path file = resultfile(c.name, { "AAA,ALPHA,25,2020/01/10" });
        const VerifyFileResult r = verifyfile(job(), file);
        // An empty reason marks a case expected to verify.
        if (*c.reason) {
            EXPECT_EQ(r.outcome, VerifyFileResult::Outcome::Failed) << c.name;
            EXPECT_EQ(r.reason, c.reason) << c.name;
            continue;
        }
        ASSERT_EQ(r.outcome, VerifyFileResult::Outcome::Done) << c.name << r.reason;
        const std::vector<std::string> a = block(r.lines, "AAA");
        ASSERT_GE(a.size(), 4U) << c.name;
        // a[3] is the purchase row, so its date is the trading day the file date went back or
        // forward to.
        EXPECT_TRUE(a[3].starts_with(c.buy_date)) << c.name << ": " << a[3];
    }
    EXPECT_EQ(testing_support::read_bytes(old_report), "earlier report");
    // A refusal on the last stored day writes no report at all.
    EXPECT_FALSE(fs::exists(results() / "k20200117.ver"));
}

TEST_F(VerifyRun, EachFailureIsReportedAsItselfAndAnEarlierReportStays)
{
    struct Case {
        std::string name;
        std::vector<std::string> stocks;
        bool written;
        std::string reason;
    };
    // The unknown codes are named together, in file order and joined by "、". In the first case AAA
    // is valid, yet nothing runs.
    const std::vector<Case> cases = {
        { "k20200110.txt", { "AAA,ALPHA,25,2020/01/10", "ZZZ,ZULU,1,2020/01/10", "YYY,Y,1,2020/01/10" }, true,
            "銘柄コード：ZZZ、YYYが見つかりません。" },
        { "kabcdefgh.txt", { "AAA,ALPHA,25,2020/01/10" }, true,
            "株価検証用ファイル名：kabcdefgh.txtから分析日付が読めません。" },
        { "k20200109.txt", {}, false, "株価検証用ファイルが見つかりません。" },
    };
    for (const Case& c : cases) {
        const fs::path file = results() / c.name;
        if (c.written)
            resultfile(c.name, c.stocks);
        // The report path is derived even for the file that does not exist, so every case can
        // plant an earlier report there.
        const fs::path report = verifyreportpath(file);
        testing_support::write_bytes(report, "earlier report");
        const VerifyFileResult r = verifyfile(job(), file);
        EXPECT_EQ(r.outcome, VerifyFileResult::Outcome::Failed) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
        EXPECT_EQ(testing_support::read_bytes(report), "earlier report") << c.name;
        // No progress call in any case: each failure is found before the first stock is verified.
        EXPECT_TRUE(shown.empty()) << c.name;
    }
}

TEST_F(VerifyRun, TheRunWorksOnAStoreOfItsOwn)
{
    std::string code = "BBB";
    // Makes BBB the chart's current stock and loads its bars, to show that a run leaves this state
    // untouched.
    const int p = store::findstockrecord(db, code);
    db.cur_slot.index = p;
    db.cur_slot.code = code;
    store::loaddailybars(db, options, db.stock_table[static_cast<std::size_t>(p)].data_record, 1e9);
    std::vector<double> closes;
    // Bars are indexed from 1 to daily_count.
    for (int d = 1; d <= db.chart.daily_count; ++d)
        closes.push_back(db.chart.daily_bars[static_cast<std::size_t>(d)].close.to_double());
    const int count = db.chart.daily_count;

    const VerifyFileResult r = verifyfile(job(), resultfile("k20200110.txt", kAllStocks));
    ASSERT_EQ(r.outcome, VerifyFileResult::Outcome::Done) << r.reason;
    EXPECT_EQ(db.cur_slot.code, "BBB");
    EXPECT_EQ(db.chart.daily_count, count);
    for (int d = 1; d <= count; ++d)
        EXPECT_EQ(db.chart.daily_bars[static_cast<std::size_t>(d)].close.to_double(),
            closes[static_cast<std::size_t>(d - 1)]);
}

TEST_F(VerifyRun, AStoppedRunSaysSoAtTheEndOfItsReport)
{
    // The second progress call returns true, so AAA is verified and BBB is not.
    stop_at = 2; // asked before the second stock
    const VerifyFileResult r = verifyfile(job(), resultfile("k20200110.txt", kAllStocks));
    ASSERT_EQ(r.outcome, VerifyFileResult::Outcome::Stopped);
    EXPECT_EQ(r.stocks, 1);
    const std::vector<std::string> lines = reportlines(r.report);
    EXPECT_EQ(block(lines, "BBB").size(), 0U);
    EXPECT_EQ(block(lines, "AAA").size(), 18U);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines.back(), "株価検証を中止しました（1銘柄まで）。");
    // Only AAA's purchase is invested; the stopped stocks add nothing.
    EXPECT_EQ(r.invest, Currency(25021));
}

TEST_F(VerifyRun, ASecondStartWhileOneRunsIsRefused)
{
    VerifyState state;
    // A state already marked running makes verifyrun refuse before reading the file or showing any
    // stock.
    state.running = true;
    const VerifyRunResult r = verifyrun(job(), state, resultfile("k20200110.txt", kAllStocks));
    EXPECT_EQ(r.outcome, VerifyRunResult::Outcome::Refused);
    EXPECT_FALSE(fs::exists(results() / "k20200110.ver"));
    EXPECT_TRUE(shown.empty());

    state.running = false;
    // A failed start still leaves running false, so a later start is not refused.
    EXPECT_EQ(verifyrun(job(), state, results() / "none.txt").reason, "株価検証用ファイルが見つかりません。");
    EXPECT_FALSE(state.running);
}

TEST_F(VerifyRun, ABatchVerifiesEveryListedDateAndWritesTheSummary)
{
    resultfile("k20200109.txt", { "AAA,ALPHA,24,2020/01/09", "CCC,CHARLIE,25,2020/01/09" });
    resultfile("k20200110.txt", { "AAA,ALPHA,25,2020/01/10", "BBB,BRAVO,25,2020/01/10" });
    const fs::path list = results() / "verifyday.txt";
    platform::write_text_lines(list, { "2020/01/09", "2020/01/10" });
    VerifyState state;
    const VerifyRunResult r = verifyrun(job(), state, list);
    ASSERT_EQ(r.outcome, VerifyRunResult::Outcome::Done) << r.reason;
    EXPECT_TRUE(r.batch);
    EXPECT_TRUE(r.failed_dates.empty());
    // 2 stocks on each of the two dates.
    EXPECT_EQ(r.stocks, 4);
    EXPECT_TRUE(fs::exists(results() / "k20200109.ver"));
    EXPECT_TRUE(fs::exists(results() / "k20200110.ver"));
    EXPECT_EQ(r.summary, results() / "allverify.ver");
    // The summary and both reports must equal the stored fixtures byte for byte, including their
    // encoding and line ends.
    EXPECT_TRUE(golden::samebytes(testing_support::read_bytes(r.summary),
        testing_support::read_bytes(fs::path(PORUKANA_FIXTURES_DIR) / "analysis" / "verify" / "allverify.ver"),
        "allverify.ver"));
    for (const char* name : { "k20200109.ver", "k20200110.ver" })
        EXPECT_TRUE(golden::samebytes(testing_support::read_bytes(results() / name),
            testing_support::read_bytes(fs::path(PORUKANA_FIXTURES_DIR) / "analysis" / "verify" / name), name));
}

// A batch's reports and summary stand or fall together: a summary that cannot be written (a folder in its place)
// leaves every report as it was, an earlier one and a missing one alike, and no journal or temporary file behind.
TEST_F(VerifyRun, ABatchWhoseSummaryCannotBeWrittenLeavesEveryReportAsItWas)
{
    resultfile("k20200109.txt", { "AAA,ALPHA,24,2020/01/09", "CCC,CHARLIE,25,2020/01/09" });
    resultfile("k20200110.txt", { "AAA,ALPHA,25,2020/01/10", "BBB,BRAVO,25,2020/01/10" });
    const fs::path list = results() / "verifyday.txt";
    platform::write_text_lines(list, { "2020/01/09", "2020/01/10" });
    testing_support::write_bytes(results() / "k20200109.ver", "earlier report");
    // A folder at the summary's path makes the summary write fail after both reports have been
    // produced.
    fs::create_directories(results() / "allverify.ver" / "inside");
    const auto names = [](const fs::path& folder) {
        std::set<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    };
    // Directory listings before the run, so any temporary or journal file left in either folder
    // shows up as a difference.
    const std::set<std::string> results_before = names(results());
    const std::set<std::string> system_before = names(options.system_dir);

    VerifyState state;
    const VerifyRunResult r = verifyrun(job(), state, list);
    EXPECT_EQ(r.outcome, VerifyRunResult::Outcome::Failed);
    // The message names the full path of the file that could not be written.
    EXPECT_EQ(r.reason, "ファイル「" + (results() / "allverify.ver").string() + "」を書き込めませんでした。");
    EXPECT_EQ(testing_support::read_bytes(results() / "k20200109.ver"), "earlier report");
    // k20200110.ver did not exist before and must still be missing, and k20200109.ver keeps its
    // earlier bytes: no report is kept without the summary.
    EXPECT_FALSE(fs::exists(results() / "k20200110.ver"));
    EXPECT_TRUE(fs::is_directory(results() / "allverify.ver" / "inside"));
    EXPECT_EQ(names(results()), results_before);
    EXPECT_EQ(names(options.system_dir), system_before);

    // With the folder gone the same batch writes all three.
    fs::remove_all(results() / "allverify.ver");
    // The rerun uses the same state, which the failed run must have left not running.
    const VerifyRunResult again = verifyrun(job(), state, list);
    ASSERT_EQ(again.outcome, VerifyRunResult::Outcome::Done) << again.reason;
    // The earlier report is now replaced by the fixture's bytes.
    EXPECT_TRUE(golden::samebytes(testing_support::read_bytes(results() / "k20200109.ver"),
        testing_support::read_bytes(fs::path(PORUKANA_FIXTURES_DIR) / "analysis" / "verify" / "k20200109.ver"),
        "k20200109.ver"));
    EXPECT_TRUE(fs::exists(results() / "k20200110.ver"));
    EXPECT_TRUE(fs::exists(results() / "allverify.ver"));
    EXPECT_EQ(names(options.system_dir), system_before);
}

// A batch killed while its reports are staged leaves them as they were, and no temporary file behind, once the next
// start replays the journal the run keeps in the system folder.
TEST_F(VerifyRun, ABatchKilledBeforeItsEndLeavesEveryFileAsItWasOnceItsJournalIsReplayed)
{
    resultfile("k20200109.txt", { "AAA,ALPHA,24,2020/01/09", "CCC,CHARLIE,25,2020/01/09" });
    resultfile("k20200110.txt", { "AAA,ALPHA,25,2020/01/10", "BBB,BRAVO,25,2020/01/10" });
    const fs::path list = results() / "verifyday.txt";
    platform::write_text_lines(list, { "2020/01/09", "2020/01/10" });
    testing_support::write_bytes(results() / "k20200109.ver", "earlier report");
    const auto names = [](const fs::path& folder) {
        std::set<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    };
    const std::set<std::string> before = names(results());

    // Killed at the second date's second stock: the first date's report is staged, the second's being written.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        VerifyJob j = job();
        j.progress = [](const std::string& code) {
            if (code == "BBB")
                ::_exit(0);
            return false;
        };
        VerifyState state;
        // Reaching the _exit(1) below means BBB was never shown; the parent then fails on the exit
        // status.
        verifyrun(j, state, list);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the run reached the second date's second stock";
    // Before replay, the staged files are still in the results folder.
    EXPECT_NE(names(results()), before) << "the staged reports are left by the kill";

    // Replaying the journal from the system folder restores the folder listing and the earlier
    // k20200109.ver.
    const platform::JournalReplay replay = platform::replayjournal(options.system_dir);
    EXPECT_TRUE(replay.found);
    EXPECT_TRUE(replay.failed.empty());
    EXPECT_EQ(names(results()), before);
    EXPECT_EQ(testing_support::read_bytes(results() / "k20200109.ver"), "earlier report");
}

TEST_F(VerifyRun, ABatchListsTheDatesThatFailedAndStillWritesTheFrame)
{
    resultfile("k20200110.txt", { "CCC,CHARLIE,25,2020/01/10" });
    const fs::path list = results() / "verifyday.txt";
    // Five lines: a date without a file, a date not in yyyy/mm/dd form, a blank line, the last
    // stored day without a file, and one good date. Only the blank line yields no failure entry.
    platform::write_text_lines(list, { "2020/01/08", "2020/1/9", "", "2020/01/17", "2020/01/10" });
    VerifyState state;
    const VerifyRunResult r = verifyrun(job(), state, list);
    ASSERT_EQ(r.outcome, VerifyRunResult::Outcome::Done) << r.reason;
    ASSERT_EQ(r.failed_dates.size(), 3U);
    EXPECT_EQ(r.failed_dates[0].date, "2020/01/08");
    EXPECT_EQ(r.failed_dates[0].reason, "株価検証用ファイルが見つかりません。");
    EXPECT_EQ(r.failed_dates[1].date, "2020/1/9");
    // 2020/01/17 fails as a missing file, because no k20200117.txt exists.
    EXPECT_EQ(r.failed_dates[2].date, "2020/01/17");
    EXPECT_EQ(verifyfailedmessage(r.failed_dates),
        "次の日付は株価検証ができませんでした。\n2020/01/08：株価検証用ファイルが見つかりません。\n2020/1/9："
        "日付が yyyy/mm/dd の形ではありません。\n2020/01/17：株価検証用ファイルが見つかりません。");

    const std::vector<std::string> lines = reportlines(r.summary);
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[0], std::string(77, '*'));
    EXPECT_EQ(lines[2], std::string(22, '*') + "       株式検証結果リスト       " + std::string(23, '*'));
    EXPECT_EQ(block(lines, "CCC").size(), 18U);
    // Only CCC, which reached no exit: the grand total row holds three "-".
    EXPECT_EQ(lines.back(), "                                                       -          -         -");
    EXPECT_EQ(lines[lines.size() - 3], titled("　　ＡＬＬ　ＴＯＴＡＬ　　　"));
}

TEST_F(VerifyRun, AStoppedBatchKeepsTheDatesVerifiedAndSaysSoOnceAtTheEnd)
{
    resultfile("k20200109.txt", { "AAA,ALPHA,24,2020/01/09" });
    resultfile("k20200110.txt", { "AAA,ALPHA,25,2020/01/10", "BBB,BRAVO,25,2020/01/10" });
    const fs::path list = results() / "verifyday.txt";
    platform::write_text_lines(list, { "2020/01/09", "2020/01/10" });
    // Calls go AAA of the first date, AAA of the second, then BBB of the second. The third call
    // returns true, so BBB is never verified.
    stop_at = 3; // asked before BBB of the second date
    VerifyState state;
    const VerifyRunResult r = verifyrun(job(), state, list);
    ASSERT_EQ(r.outcome, VerifyRunResult::Outcome::Stopped) << r.reason;
    EXPECT_EQ(r.stocks, 2);
    // The date's own report counts only its own verified stocks (1), while the summary below
    // counts the batch (2).
    EXPECT_EQ(reportlines(results() / "k20200110.ver").back(), "株価検証を中止しました（1銘柄まで）。");
    const std::vector<std::string> lines = reportlines(r.summary);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "株価検証を中止しました（2銘柄まで）。");
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("株価検証を中止"); }),
        1);
    // AAA appears once for each date it was verified on.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   AAA          ALPHA"), 2);
    EXPECT_TRUE(block(lines, "BBB").empty());
}

TEST_F(VerifyRun, ABatchReadingEachStockOnceWritesTheReportsOfEachDateVerifiedAlone)
{
    // Each stock is listed on several dates, a stock only on the last one, and a date whose analysis day is the
    // same trading day as another's (a Saturday goes back to Friday).
    const std::vector<std::pair<std::string, std::vector<std::string>>> dates = {
        { "2020/01/08", { "AAA,ALPHA,1,2020/01/08", "DDD,DELTA,1,2020/01/08", "EEE,ECHO,1,2020/01/08" } },
        { "2020/01/10", { "EEE,ECHO,1,2020/01/10", "AAA,ALPHA,1,2020/01/10", "DDD,DELTA,1,2020/01/10" } },
        { "2020/01/11", { "AAA,ALPHA,1,2020/01/11", "BBB,BRAVO,1,2020/01/11" } },
        { "2020/01/14", { "BBB,BRAVO,1,2020/01/14", "CCC,CHARLIE,1,2020/01/14", "EEE,ECHO,1,2020/01/14" } },
    };
    std::vector<std::string> list;
    std::vector<std::string> alone;
    for (const auto& [date, stocks] : dates) {
        // "2020/01/08" becomes "k20200108".
        const std::string name = "k" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
        const fs::path file = resultfile(name + ".txt", stocks);
        // Each date is first verified alone, and the report bytes are kept to compare with the
        // batch's.
        const VerifyFileResult r = verifyfile(job(), file);
        ASSERT_EQ(r.outcome, VerifyFileResult::Outcome::Done) << date << ": " << r.reason;
        alone.push_back(testing_support::read_bytes(results() / (name + ".ver")));
        list.push_back(date);
    }
    platform::write_text_lines(results() / "verifyday.txt", list);
    VerifyState state;
    const VerifyRunResult r = verifyrun(job(), state, results() / "verifyday.txt");
    ASSERT_EQ(r.outcome, VerifyRunResult::Outcome::Done) << r.reason;
    EXPECT_TRUE(r.failed_dates.empty());
    // 3 + 3 + 2 + 3 stocks across the four dates.
    EXPECT_EQ(r.stocks, 11);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const std::string& date = dates[i].first;
        const std::string name = "k" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + ".ver";
        // The batch must rewrite each date's report exactly as the lone run wrote it.
        EXPECT_EQ(testing_support::read_bytes(results() / name), alone[i]) << date;
    }
    // The days really differ: AAA's purchase is on the 8th in the first report and on the 10th in the second.
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_NE(alone[0].find("2020/01/08"), std::string::npos);
}

// Stocks spread over threads write the same reports and summary byte for byte, show the same codes and stop at the
// same stock as one thread: a batch whose files list every stock many times over (more than a worker takes at a
// time, a stock on several threads at once), with days without data on and after the analysis days.
TEST_F(VerifyRun, AThreadedRunWritesAndStopsAsOneThreadDoes)
{
    const std::vector<std::string> codes = { "AAA,ALPHA", "BBB,BRAVO", "CCC,CHARLIE", "DDD,DELTA", "EEE,ECHO" };
    const std::vector<std::string> dates = { "2020/01/08", "2020/01/10", "2020/01/13" };
    std::vector<std::string> names;
    for (const std::string& date : dates) {
        std::vector<std::string> stocks;
        // Each date lists 15 rounds of all five codes, 75 lines, each round starting at (k +
        // date[9]) % 5. For 2020/01/08, date[9] is '8', character value 56, so round 0 starts at
        // index 1, BBB.
        for (int k = 0; k < 15; ++k)
            for (std::size_t c = (static_cast<std::size_t>(k) + date[9]) % codes.size(), n = 0; n < codes.size();
                 ++n, c = (c + 1) % codes.size())
                stocks.push_back(codes[c] + ",1," + date);
        names.push_back("k" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2));
        resultfile(names.back() + ".txt", stocks);
    }
    const fs::path list = results() / "verifyday.txt";
    platform::write_text_lines(list, dates);

    // Every report and the summary after a run, and the codes shown.
    auto verified = [&](int t, std::optional<std::size_t> stop) {
        threads = t;
        stop_at = stop;
        shown.clear();
        VerifyState state;
        const VerifyRunResult r = verifyrun(job(), state, list);
        EXPECT_EQ(r.outcome, stop ? VerifyRunResult::Outcome::Stopped : VerifyRunResult::Outcome::Done) << r.reason;
        EXPECT_TRUE(r.failed_dates.empty());
        std::vector<std::string> out { std::to_string(r.stocks) };
        for (const std::string& name : names) {
            const fs::path report = results() / (name + ".ver");
            out.push_back(fs::exists(report) ? testing_support::read_bytes(report) : std::string());
        }
        out.push_back(testing_support::read_bytes(r.summary));
        out.insert(out.end(), shown.begin(), shown.end());
        for (const std::string& name : names)
            fs::remove(results() / (name + ".ver"));
        return out;
    };
    const std::vector<std::string> one = verified(1, std::nullopt);
    // 3 dates × 75 stocks.
    ASSERT_EQ(one.front(), "225");
    // The second date's report holds each kind of block.
    EXPECT_NE(one[2].find(platform::utf8_to_cp932("目標値未達成")), std::string::npos);
    EXPECT_NE(one[2].find(platform::utf8_to_cp932("ロスカット値")), std::string::npos);
    EXPECT_NE(one[2].find(platform::utf8_to_cp932("の株価データがないため、検証できません。")), std::string::npos);
    // Four and eight threads must match one thread in every byte and in the order of the codes
    // shown.
    EXPECT_EQ(verified(4, std::nullopt), one);
    EXPECT_EQ(verified(8, std::nullopt), one);

    // A stop asked before the 40th stock of the second date: its report and the summary say so.
    const std::vector<std::string> stopped = verified(1, 75 + 40);
    ASSERT_EQ(stopped.front(), "114");
    EXPECT_NE(stopped[2].find(platform::utf8_to_cp932("株価検証を中止しました（39銘柄まで）。")), std::string::npos);
    // The stop comes before the third date, and the earlier cleanup removed its report, so it is
    // absent.
    EXPECT_TRUE(stopped[3].empty()) << "the third date is not verified";
    EXPECT_EQ(verified(4, 75 + 40), stopped);
}

} // namespace verify_run_test
