// The simulation report: the column writer, the one-decimal rounding as written, the profit file's name, the
// three files against golden files, the statistics edge cases, unclosed positions and outputs that cannot be
// written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "../store/golden.h"
#include "analysis/report_columns.h"
#include "analysis/simulation_report.h"
#include "ledger/rounding.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/database.h"
#include "store/fee_file.h"
#include "support/currency_values.h"
#include "support/temp_dir.h"

namespace simulation_report_test {

using namespace analysis;
using platform::Currency;
using platform::makedate;

namespace {

using testing_support::cy;

// Reads a golden file as raw bytes from the analysis/simulation subfolder of
// PORUKANA_FIXTURES_DIR, which the build supplies.
std::string fixture(const std::string& name)
{
    return testing_support::read_bytes(std::filesystem::path(PORUKANA_FIXTURES_DIR) / "analysis" / "simulation" / name);
}

// Each case places items with at(), a 1-based byte column and a text. When the open line already
// reaches an item's column, the item starts a new line, padded with blanks up to that column.
// Worked: "abc" fills columns 1 to 3, so "d" for column 4 follows directly, while "abcd" fills 1
// to 4, so "e" goes to a fresh line as three blanks and "e". Full-width characters count two
// columns each, so "銘柄" covers columns 1 to 4.
TEST(ReportColumns, ItemsStandAtTheirByteColumnsAndOverflowToANewLine)
{
    // Names the case in a failure message.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> items;
        std::vector<std::string> lines;
    };
    // Last case: the value at column 47 stands after 46 blanks and ends at column 59, past 58, so
    // "5" moves to its own line of 57 blanks and "5".
    const Case cases[] = {
        { "blanks up to the column", { { 4, "ab" }, { 10, "c" } }, { "   ab    c" } },
        { "a line ending just before the column goes on", { { 1, "abc" }, { 4, "d" } }, { "abcd" } },
        { "a line reaching the column starts a new line there", { { 1, "abcd" }, { 4, "e" } }, { "abcd", "   e" } },
        { "a full-width character takes two columns", { { 1, "銘柄" }, { 5, "x" } }, { "銘柄x" } },
        { "and pushes past a column it covers", { { 1, "銘柄" }, { 4, "x" } }, { "銘柄", "   x" } },
        { "a long value text pushes the next item", { { 47, "-123456789012" }, { 58, "5" } },
            { std::string(46, ' ') + "-123456789012", std::string(57, ' ') + "5" } },
    };
    // Each case uses a fresh ColumnLines, so no line carries over from an earlier case.
    for (const auto& c : cases) {
        ColumnLines out;
        for (const auto& [column, text] : c.items)
            out.at(column, text);
        // end() closes the line the items were placed on before lines() is read.
        out.end();
        EXPECT_EQ(out.lines(), c.lines) << c.what;
    }

    // line() adds a whole line after the open one, and end() on a line with nothing placed still
    // yields a line, which is the trailing "".
    ColumnLines whole;
    whole.at(3, "a").line("全角").end();
    EXPECT_EQ(whole.lines(), (std::vector<std::string> { "  a", "全角", "" }));
    // bytes() ends every line with CRLF, the last one included, and converts the text to CP932, so
    // the expected value converts the full-width part the same way.
    EXPECT_EQ(whole.bytes(), "  a\r\n" + platform::utf8_to_cp932("全角") + "\r\n\r\n");
}

// r10 right-aligns a text in ten columns and leaves a longer text as it is. plaintext prints
// without trailing zeros or a bare point, so Currency(100) stays "100" and the floating error in
// 12.300000000000001 does not show.
TEST(ReportColumns, TenColumnFieldsAndPlainNumbers)
{
    EXPECT_EQ(r10("-"), "         -");
    EXPECT_EQ(r10("12345678901"), "12345678901");
    EXPECT_EQ(plaintext(cy(12.5)), "12.5");
    EXPECT_EQ(plaintext(cy(-0.0001)), "-0.0001");
    EXPECT_EQ(plaintext(Currency(100)), "100");
    EXPECT_EQ(plaintext(12.300000000000001), "12.3");
}

TEST(SimulationReport, OneDecimalRoundingMovesNegativesTowardZero)
{
    const std::pair<double, const char*> cases[] = {
        { -12.34, "-12.2" },
        { -5, "-4.9" },
        { 12.35, "12.4" },
        { 12.345, "12.3" },
        { -100, "-99.9" },
        { 0, "0" },
        { 0.05, "0.1" },
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(plaintext(ledger::roundrate(x)), text) << x;
}

// profitfilename builds "short name(code)の損益データ.csv". The code loses its trailing blanks. Slashes,
// backslashes and control characters become "_", and ".." becomes "_.", so both parts stay one
// name inside the folder. An empty name leaves only the code in parentheses.
TEST(SimulationReport, ProfitFileNamesAreCleanedToOneSafeName)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "Alpha", "ABC     ", "Alpha(ABC)の損益データ.csv" },
        { "", "^DJI", "(^DJI)の損益データ.csv" },
        { "A/B\\C", "XY", "A_B_C(XY)の損益データ.csv" },
        { "..", "XY", "_.(XY)の損益データ.csv" },
        { "Tab\tBell\x07", "XY", "Tab_Bell_(XY)の損益データ.csv" },
        { "日本", "A/B", "日本(A_B)の損益データ.csv" },
    };
    for (const auto& [name, code, file] : cases)
        EXPECT_EQ(profitfilename(name, code), file) << name;
}

// A report on a temporary folder: settings folder, program folder and system folder, the template commission plan
// (0.38 %, at least 52.5) and a 5 % consumption tax.
struct ReportFixture {
    // Plan 1 is the default and only plan, so index 0 of the fee table holds an empty record and
    // index 1 the template plan. Capital gains tax is in declared mode. Only the settings and
    // system folders are made here; the program folder is made by the report or by a test.
    ReportFixture()
    {
        db.fee_header.plan_count = 1;
        db.fee_header.fee_default_plan = 1;
        db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
        tax.syouhi_zeiritu = Currency(5);
        tax.capitalgain_tax = ledger::kDeclaredMode;
        std::filesystem::create_directories(dir / "settings");
        std::filesystem::create_directories(dir / "system");
    }

    // The result list goes to the path simresultpath gives in settings, the signal file under
    // program, and profit files to system. makedate(2006, 4, 3) is the report date that appears as
    // the signal file's "D:2006/04/03" line. Changes to tax made before this call reach the
    // report, which the tax test relies on.
    ReportSetup setup()
    {
        return { ledger::Terms { db.fee_header, db.fee_table, tax, 1 }, simresultpath(dir / "settings"),
            simsignalpath(dir / "program"), dir / "system", makedate(2006, 4, 3) };
    }

    // Path of a profit file, by its file name, in the system folder.
    std::filesystem::path profit(const std::string& name) { return dir / "system" / name; }

    testing_support::TempDir dir;
    store::Database db;
    config::Settings::Tax tax;
};

// Pads the code to 8 bytes and the name to 16, the fixed widths the report's fields use; the short
// name is left as given. The code must be at most 8 bytes and the name at most 16.
SimulatedStock stock(const std::string& code, const std::string& name, const std::string& short_name, int shares)
{
    SimulatedStock s;
    s.code = code + std::string(8 - code.size(), ' ');
    s.name = name + std::string(16 - name.size(), ' ');
    s.short_name = short_name;
    s.shares = shares;
    return s;
}

// A closed trade of stock s on the given side. The dates are makedate's double day numbers, and
// the prices go through cy into Currency.
SimulatedTradeRecord tradeof(
    const SimulatedStock& s, SimulationSide side, double entry, double entry_date, double exit, double exit_date)
{
    SimulatedTradeRecord t;
    t.side = side;
    t.entry_code = s.code;
    t.entry_name = s.name;
    t.entry_price = cy(entry);
    t.entry_date = entry_date;
    t.exit_price = cy(exit);
    t.exit_date = exit_date;
    return t;
}

// The totals show a charge of 54 on each side at these sizes: buying 1000 at 10 costs 10054,
// buying at 12 costs 12054, and selling at 10 brings 9946. Worked: the second trade loses 12054 −
// 9946 = 2108, the largest fall, so that is the drawdown.
TEST(SimulationReport, ThreeTradesWriteTheGoldenFilesAndStatistics)
{
    ReportFixture f;
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    const auto xyz = stock("XYZ", "Xylo", "Xylo", 500);
    report.runstart(SimulationSide::BuyFirst);
    // A win, a loss and a draw (10.108 brings in exactly what 10 cost: 10054).
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
    // Bought for 12054 and sold for 9946: the loss.
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 12, makedate(2005, 3, 1), 10, makedate(2005, 3, 15)));
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 4, 1), 10.108, makedate(2005, 4, 4)));
    // Ending ABC with no unclosed positions closes its block and writes its total.
    report.stockend(abc, {});
    // A stock that never closed its position: a line of its own, no total, no signal line, no profit file.
    UnclosedPosition open;
    open.reason = UnclosedReason::OpenAtEnd;
    open.entry_price = cy(20.5);
    open.entry_date = makedate(2005, 5, 2);
    open.end_date = makedate(2005, 6, 30);
    report.stockend(xyz, { open });
    // false means the run reached its end rather than being stopped.
    report.runend(false);

    // written() holds only after runend has written every file.
    ASSERT_TRUE(report.written());
    const auto& s = report.stats();
    EXPECT_EQ(s.sim_wins, 1);
    EXPECT_EQ(s.sim_losses, 1);
    EXPECT_EQ(s.sim_draws, 1);
    // The unclosed XYZ position adds nothing to the buy total.
    EXPECT_EQ(s.sim_total_buy, Currency(10054 + 12054 + 10054));
    EXPECT_EQ(s.sim_max_drawdown, Currency(12054 - 9946));

    EXPECT_TRUE(golden::samebytes(testing_support::read_bytes(f.dir / "settings" / "vemosim.ver"),
        fixture("three_trades.ver"), "three_trades.ver"));
    EXPECT_TRUE(golden::samebytes(testing_support::read_bytes(simsignalpath(f.dir / "program")),
        fixture("three_trades_signal.txt"), "three_trades_signal"));
    EXPECT_TRUE(golden::samebytes(testing_support::read_bytes(f.profit("Alpha(ABC)の損益データ.csv")),
        fixture("three_trades_profit.csv"), "three_trades_profit"));
    // XYZ has no closed trade, so it gets no profit file.
    EXPECT_FALSE(std::filesystem::exists(f.profit("Xylo(XYZ)の損益データ.csv")));
}

TEST(SimulationReport, UnclosedPositionsFollowTheStocksTradesOutsideTheStatistics)
{
    ReportFixture f;
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    // In a sell-first run the entry is the sale at 12, bringing 11946, and the exit is the buyback
    // at 10.
    report.runstart(SimulationSide::SellFirst);
    report.trade(abc, tradeof(abc, SimulationSide::SellFirst, 12, makedate(2005, 1, 4), 10, makedate(2005, 2, 1)));
    UnclosedPosition dropped;
    dropped.reason = UnclosedReason::Dropped;
    dropped.side = SimulationSide::SellFirst;
    dropped.entry_price = cy(11.25);
    dropped.entry_date = makedate(2005, 3, 1);
    dropped.end_date = makedate(2005, 3, 8);
    report.stockend(abc, { dropped });
    report.runend(false);

    const auto& lines = report.resultlist().lines();
    const auto at = std::find(lines.begin(), lines.end(),
        "破棄した建玉：ABC 2005/03/01 売り 11.25（2005/03/08に除外条件が成立して破棄、集計外）");
    ASSERT_NE(at, lines.end());
    // The dropped position's line comes right after the stock's last trade line, which starts with
    // that trade's exit date 2005/02/01.
    EXPECT_TRUE((at - 1)->starts_with("2005/02/01")) << "right after the stock's last trade: " << *(at - 1);
    // The stock's total banner follows one line after the dropped position's line.
    EXPECT_EQ(*(at + 2), "**********************　　　ＴＯＴＡＬ（個別銘柄）　  ***********************");
    EXPECT_EQ(report.stats().sim_wins + report.stats().sim_losses + report.stats().sim_draws, 1);
    // The sell total holds only the closed trade's 11946, not the dropped sale at 11.25.
    EXPECT_EQ(report.stats().sim_total_sell, Currency(11946)) << "the dropped sale is in no total";
    // The signal line's side field is 2 for sell first. The dropped position adds no signal line,
    // so the closed trade's line is the last.
    EXPECT_EQ(report.signallines().back(), "ABC,Alpha,2,2005/01/04,2005/02/01");
}

// ExitUnpriced and EntryUnpriced positions each get a line of their own and are counted on the
// last line after kUnpricedHead. An OpenAtEnd position gets a line but is not counted.
TEST(SimulationReport, SignalsWithoutADayToTradeAtAreListedAndCountedOutsideTheStatistics)
{
    ReportFixture f;
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    const auto xyz = stock("XYZ", "Xylo", "Xylo", 1000);
    report.runstart(SimulationSide::BuyFirst);
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
    UnclosedPosition exit;
    exit.reason = UnclosedReason::ExitUnpriced;
    exit.entry_price = cy(11.25);
    exit.entry_date = makedate(2005, 3, 1);
    exit.end_date = makedate(2005, 3, 8);
    report.stockend(abc, { exit });
    UnclosedPosition entry;
    entry.reason = UnclosedReason::EntryUnpriced;
    entry.side = SimulationSide::SellFirst;
    entry.entry_date = entry.end_date = makedate(2005, 4, 5);
    // A copy of the exit position: the same entry price and dates, with only the reason changed.
    UnclosedPosition open = exit;
    open.reason = UnclosedReason::OpenAtEnd;
    report.stockend(xyz, { entry, open });
    report.runend(false);

    const auto& lines = report.resultlist().lines();
    for (const char* line :
        { "未決済の建玉：ABC 2005/03/01 買い 11.25（2005/03/08の決済シグナル以後に株価のある日がなく未決済、集計外）",
            "見送ったシグナル：XYZ 2005/04/05 売り（以後に株価のある日がなく約定できず、集計外）",
            "未決済の建玉：XYZ 2005/03/01 買い 11.25（2005/03/08の時点で未決済、集計外）" })
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // The open position at the end is no signal without a day: two, not three.
    EXPECT_EQ(lines.back(), std::string(kUnpricedHead) + "2");
    // Only ABC's closed trade counts as a win, loss or draw.
    EXPECT_EQ(report.stats().sim_wins + report.stats().sim_losses + report.stats().sim_draws, 1);
    EXPECT_EQ(report.stats().sim_total_buy, Currency(10054)) << "the unpriced positions are in no total";
}

// With no losses the payoff ratio prints "-", and it is the last statistics line in both runs. A
// stopped run then adds a blank line and the stop line, naming how many stocks the run reached:
// two here.
TEST(SimulationReport, AStoppedRunsResultListEndsWithTheStopLineAfterItsTotals)
{
    for (bool stopped : { false, true }) {
        ReportFixture f;
        SimulationReport report(f.setup());
        const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
        report.runstart(SimulationSide::BuyFirst);
        report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
        report.stockend(abc, {});
        report.stockend(stock("XYZ", "Xylo", "Xylo", 1000), {});
        report.runend(stopped);
        const std::string file = testing_support::read_bytes(f.dir / "settings" / "vemosim.ver");
        // The file is CP932 with CRLF line ends, so the expected tails are converted the same way.
        const std::string tail = platform::utf8_to_cp932("ペイオフレシオ：-\r\n");
        if (!stopped) {
            EXPECT_TRUE(file.ends_with(tail)) << "a complete run ends with its statistics";
            continue;
        }
        EXPECT_TRUE(file.ends_with(
            tail + "\r\n" + platform::utf8_to_cp932("シミュレーションを中止しました（2銘柄まで）。\r\n")));
    }
}

// The signal line cuts the short name at its first comma, so ",X" gives an empty field and "A,B,C"
// gives "A". The profit file name is built from the whole short name.
TEST(SimulationReport, TheSignalLineCutsTheShortNameAtItsFirstComma)
{
    const std::pair<const char*, const char*> cases[] = {
        { "ACME,INC", "ACME" },
        { "ACME", "ACME" },
        { ",X", "" },
        { "A,B,C", "A" },
    };
    for (const auto& [short_name, field] : cases) {
        ReportFixture f;
        SimulationReport report(f.setup());
        // The full name holds a comma as well; only the short name feeds the signal line.
        const auto acm = stock("ACM", "ACME,INC HOLD", short_name, 1000);
        report.runstart(SimulationSide::SellFirst);
        report.trade(acm, tradeof(acm, SimulationSide::SellFirst, 12, makedate(2005, 1, 4), 10, makedate(2005, 2, 1)));
        report.stockend(acm, {});
        report.runend(false);
        // Signal line fields: trimmed code, cut short name, side (2 for sell first), entry date
        // and exit date.
        EXPECT_EQ(report.signallines().back(), "ACM," + std::string(field) + ",2,2005/01/04,2005/02/01") << short_name;
        // The profit file keeps the whole short name.
        EXPECT_TRUE(std::filesystem::exists(f.profit(profitfilename(short_name, "ACM")))) << short_name;
    }
}

// With no trade at all, the result list holds only its banners and the dash line, the signal file
// only its title and date lines, and the system folder stays empty.
TEST(SimulationReport, ARunWithoutTradesWritesTheBannersAndTheDashLine)
{
    ReportFixture f;
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    report.runstart(SimulationSide::BuyFirst);
    report.stockend(abc, {});
    report.stockend(stock("XYZ", "Xylo", "Xylo", 1000), {});
    report.runend(false);

    EXPECT_TRUE(golden::samebytes(
        testing_support::read_bytes(f.dir / "settings" / "vemosim.ver"), fixture("no_trades.ver"), "no_trades.ver"));
    EXPECT_EQ(testing_support::read_bytes(simsignalpath(f.dir / "program")),
        platform::utf8_to_cp932("T:シミュレーション結果\r\nD:2006/04/03\r\n"));
    EXPECT_TRUE(std::filesystem::is_empty(f.dir / "system"));
}

// Checks that each wanted line appears somewhere in lines, in any order. On the first absent one
// it stores that line in missing, for the failure message, and returns false.
bool haslines(const std::vector<std::string>& lines, const std::vector<std::string>& wanted, std::string& missing)
{
    for (const auto& w : wanted)
        if (std::find(lines.begin(), lines.end(), w) == lines.end()) {
            missing = w;
            return false;
        }
    return true;
}

// Each trade buys 1000 at 10 for 10054. An exit at 12 wins 1892, an exit at 10 loses 108, and an
// exit at 10.108 brings back exactly 10054, a draw.
TEST(SimulationReport, StatisticsOfOneSidedRunsAndRunsAcrossDraws)
{
    // Prices bought at 10 (total 10054): 12 wins (+1892), 10 loses (9946: −108), 10.108 draws.
    struct Case {
        const char* what;
        std::vector<double> exits;
        std::vector<std::string> lines;
    };
    // Two losses of 108 sum to -216, and their average of -108 prints as -107.9 through the
    // negative rounding. Two wins against one loss give 3784 / 108 ≈ 35.04, which prints as 35. A
    // draw between two wins, or between two losses, leaves the run unbroken.
    const Case cases[] = {
        { "only wins", { 12, 12 },
            { "最大損失：0", "最大ドローダウン：0", "総損失：0", "プロフィットファクター：-",
                "負けトレードの平均損失：-", "ペイオフレシオ：-", "勝率：100" } },
        { "only losses", { 10, 10 },
            { "最大利益：0", "最大ドローダウン：-216", "総損失：-216", "勝ちトレードの平均利益：-", "ペイオフレシオ：-",
                "負けトレードの平均損失：-107.9" } },
        { "win, draw, win is a run of two", { 12, 10.108, 12, 10 },
            { "連続勝ちトレード数：2", "連続負けトレード数：1", "分けトレード数：1", "プロフィットファクター：35" } },
        { "loss, draw, loss is a run of two", { 10, 10.108, 10, 12 },
            { "連続負けトレード数：2", "連続勝ちトレード数：1", "最大ドローダウン：-216" } },
    };
    for (const auto& c : cases) {
        ReportFixture f;
        SimulationReport report(f.setup());
        const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
        report.runstart(SimulationSide::BuyFirst);
        // Trades are a week apart and each closes two days after it opens, so they never overlap.
        double day = makedate(2005, 1, 3);
        for (double exit : c.exits) {
            report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, day, exit, day + 2));
            day += 7;
        }
        report.stockend(abc, {});
        report.runend(false);
        std::string missing;
        EXPECT_TRUE(haslines(report.resultlist().lines(), c.lines, missing)) << c.what << ": " << missing;
    }
}

// A run of draws only has no win or loss to sum. Its list ends with the dash line and has no stock
// total line of 77 plus signs. The dash line is 33 blanks and four ten-column dashes, with three
// blanks after the first and one blank after the second.
TEST(SimulationReport, OnlyDrawsEndWithTheDashLineAndNoStatistics)
{
    ReportFixture f;
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    report.runstart(SimulationSide::BuyFirst);
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 10.108, makedate(2005, 1, 5)));
    report.stockend(abc, {});
    report.runend(false);
    const auto& lines = report.resultlist().lines();
    const std::string dashes = std::string(33, ' ') + r10("-") + "   " + r10("-") + " " + r10("-") + r10("-");
    EXPECT_EQ(lines.back(), dashes);
    // No line of 77 plus signs means no stock total was written for the draws.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(77, '+')), 0) << "no stock total for draws";
    // The draw's blocks, its profit file and its signal line are written all the same.
    EXPECT_TRUE(std::filesystem::exists(f.profit("Alpha(ABC)の損益データ.csv")));
    // The side field is 1 for a buy-first trade.
    EXPECT_EQ(report.signallines().back(), "ABC,Alpha,1,2005/01/04,2005/01/05");
}

TEST(SimulationReport, TheRunTotalIsAfterTheEndOfRunTaxWhileTheProfitLineIsBefore)
{
    ReportFixture f;
    // With income and resident rates of 15 % and 5 %, the end-of-run tax is 20 %.
    f.tax.syotoku_zeiritu = Currency(15);
    f.tax.jyumin_zeiritu = Currency(5);
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    report.runstart(SimulationSide::BuyFirst);
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
    report.stockend(abc, {});
    report.runend(false);
    const auto& lines = report.resultlist().lines();
    // 1892 less the tax 1892 × 20 % = 378.4 → 378; the ratio 1514 / 10054 = 0.1506 → 15.06 → 15.1.
    const std::string values
        = std::string(33, ' ') + r10("100") + "   " + r10("10054") + " " + r10("1514") + r10("15.1");
    // The run's total line holds the after-tax 1514 and the ratio 15.1, in the same columns as the
    // dash line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), values), lines.end());
    // The profit line keeps the pre-tax 1892.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "損益：1892"), lines.end());
}

// In a sell-first run the entry block is headed by the sale banner and the exit block by the
// buyback banner. Worked: the sale brings 11946 into the sell total, the buyback costs 10054, and
// the gross profit is 11946 − 10054 = 1892.
TEST(SimulationReport, SellFirstTradesOpenWithTheSaleAndCloseWithTheBuyBack)
{
    ReportFixture f;
    SimulationReport report(f.setup());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    report.runstart(SimulationSide::SellFirst);
    // Sold at 12 (11946), bought back at 10 (10054): a win of 1892.
    report.trade(abc, tradeof(abc, SimulationSide::SellFirst, 12, makedate(2005, 1, 4), 10, makedate(2005, 2, 1)));
    report.stockend(abc, {});
    report.runend(false);
    const auto& lines = report.resultlist().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                  "**********************               売り              ***********************"),
        lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                  "**********************   　　　買い（反対売買）　　    ***********************"),
        lines.end());
    EXPECT_EQ(report.stats().sim_total_sell, Currency(11946));
    EXPECT_EQ(report.stats().sim_total_buy, Currency(10054));
    EXPECT_EQ(report.stats().sim_gross_profit, Currency(1892));
    EXPECT_EQ(report.signallines().back(), "ABC,Alpha,2,2005/01/04,2005/02/01");
}

// Each case breaks one output: the system folder is removed, a folder stands where the result list
// goes, or a file named patrol stands where the signal file's folder must be. The report must then
// throw SimulationReportFailed naming that path, stay unwritten, make no profit or signal file,
// and refuse a second runend.
TEST(SimulationReport, AnOutputThatCannotBeWrittenIsNamedAndLeavesEveryFileAsItWas)
{
    enum class Broken { SystemFolder, ResultList, SignalFolder };
    for (Broken broken : { Broken::SystemFolder, Broken::ResultList, Broken::SignalFolder }) {
        ReportFixture f;
        // An old list, so the test can see that a failed run leaves it in place.
        testing_support::write_bytes(f.dir / "settings" / "vemosim.ver", "old list");
        std::filesystem::path named;
        switch (broken) {
        case Broken::SystemFolder:
            std::filesystem::remove(f.dir / "system");
            named = f.profit("Alpha(ABC)の損益データ.csv");
            break;
        case Broken::ResultList:
            // A folder where the result list's temporary file would go cannot take it.
            std::filesystem::remove(f.dir / "settings" / "vemosim.ver");
            std::filesystem::create_directories(f.dir / "settings" / "vemosim.ver" / "inside");
            named = f.dir / "settings" / "vemosim.ver";
            break;
        case Broken::SignalFolder:
            // simsignalpath places the signal file inside program/patrol, so a plain file by that
            // name blocks it.
            testing_support::write_bytes(f.dir / "program" / "patrol", "a file, not a folder");
            named = simsignalpath(f.dir / "program");
            break;
        }
        SimulationReport report(f.setup());
        const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
        std::string message;
        try {
            report.runstart(SimulationSide::BuyFirst);
            report.trade(
                abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
            report.stockend(abc, {});
            report.runend(false);
        } catch (const SimulationReportFailed& e) {
            message = e.what();
        }
        // The case's number labels each failure message.
        const auto what = static_cast<int>(broken);
        EXPECT_EQ(message, "ファイル「" + named.string() + "」を書き込めませんでした。") << what;
        EXPECT_FALSE(report.written()) << what;
        EXPECT_FALSE(std::filesystem::exists(f.profit("Alpha(ABC)の損益データ.csv"))) << what;
        if (broken != Broken::ResultList) {
            EXPECT_EQ(testing_support::read_bytes(f.dir / "settings" / "vemosim.ver"), "old list") << what;
        }
        EXPECT_FALSE(std::filesystem::is_regular_file(simsignalpath(f.dir / "program"))) << what;
        // After a failure the report cannot be ended again: runend throws std::logic_error.
        EXPECT_THROW(report.runend(false), std::logic_error) << what;
    }
}

// Every file a folder holds, by its path under `root`, with its bytes.
std::map<std::string, std::string> folderbytes(const std::filesystem::path& root)
{
    // Keys are paths relative to root, such as "settings/vemosim.ver", so the maps of two
    // fixtures' folders compare directly.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), root).string()] = testing_support::read_bytes(e.path());
    return out;
}

// A market run's profit files are written together at its end: each as its stock's trades left it, a file two
// stocks share by name as the later left it, the file of a stock without trades in this run as the earlier run left
// it, byte for byte as a run of that stock alone writes it.
TEST(SimulationReport, TheProfitFilesOfARunAreWrittenAtItsEndAsEachStockLeftThem)
{
    ReportFixture f;
    // Old contents for Alpha, which this run rewrites, and for Gamma, which this run does not
    // trade.
    testing_support::write_bytes(f.profit("Alpha(ABC)の損益データ.csv"), "old profit");
    testing_support::write_bytes(f.profit("Gamma(GAM)の損益データ.csv"), "an earlier run's profit");
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    const auto beta = stock("BET", "Beta", "Beta", 500);
    const auto gamma = stock("GAM", "Gamma", "Gamma", 100);
    // Two codes of one file name: "A/B" and "A_B" both write "Twin(A_B)".
    const auto twin1 = stock("A/B", "Twin", "Twin", 100);
    const auto twin2 = stock("A_B", "Twin", "Twin", 200);
    // Two trades per stock: a 20 % rise, then a 10 % fall.
    const auto trades = [](const SimulatedStock& s, double price) {
        return std::vector<SimulatedTradeRecord> {
            tradeof(s, SimulationSide::BuyFirst, price, makedate(2005, 1, 4), price * 1.2, makedate(2005, 2, 1)),
            tradeof(s, SimulationSide::BuyFirst, price, makedate(2005, 3, 1), price * 0.9, makedate(2005, 3, 15)),
        };
    };
    // twin2 comes after twin1, so its trades decide the shared file; gamma has no trade.
    const std::vector<std::pair<SimulatedStock, std::vector<SimulatedTradeRecord>>> run { { abc, trades(abc, 10) },
        { twin1, trades(twin1, 30) }, { gamma, {} }, { beta, trades(beta, 20) }, { twin2, trades(twin2, 40) } };
    SimulationReport report(f.setup());
    report.runstart(SimulationSide::BuyFirst);
    for (const auto& [s, ts] : run) {
        for (const auto& t : ts)
            report.trade(s, t);
        report.stockend(s, {});
        // Nothing reaches the disk before the run's end.
        EXPECT_EQ(testing_support::read_bytes(f.profit("Alpha(ABC)の損益データ.csv")), "old profit");
    }
    // Beta's file does not exist until runend.
    EXPECT_FALSE(std::filesystem::exists(f.profit("Beta(BET)の損益データ.csv")));
    report.runend(false);
    ASSERT_TRUE(report.written());

    // Each traded stock's file as a run of that stock alone writes it.
    const auto alone = [](const SimulatedStock& s, const std::vector<SimulatedTradeRecord>& ts) {
        ReportFixture own;
        SimulationReport one(own.setup());
        one.runstart(SimulationSide::BuyFirst);
        for (const auto& t : ts)
            one.trade(s, t);
        one.stockend(s, {});
        one.runend(false);
        return testing_support::read_bytes(own.profit(profitfilename(s.short_name, s.code)));
    };
    EXPECT_EQ(testing_support::read_bytes(f.profit("Alpha(ABC)の損益データ.csv")), alone(abc, trades(abc, 10)));
    EXPECT_EQ(testing_support::read_bytes(f.profit("Beta(BET)の損益データ.csv")), alone(beta, trades(beta, 20)));
    EXPECT_EQ(testing_support::read_bytes(f.profit("Twin(A_B)の損益データ.csv")), alone(twin2, trades(twin2, 40)));
    // The twins' files differ, so the Twin check shows which of them was written.
    EXPECT_NE(alone(twin1, trades(twin1, 30)), alone(twin2, trades(twin2, 40)));
    EXPECT_EQ(testing_support::read_bytes(f.profit("Gamma(GAM)の損益データ.csv")), "an earlier run's profit");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(f.dir / "system")) {
        ++files;
        EXPECT_TRUE(e.path().extension() == ".csv") << e.path();
    }
    // The four files are Alpha, Beta, Twin and Gamma.
    EXPECT_EQ(files, 4u) << "four profit files, no temporary, side or journal file";
}

TEST(SimulationReport, ARunKilledBeforeItsEndIsUndoneByTheNextStartAndLeavesNoFileAside)
{
    ReportFixture f;
    testing_support::write_bytes(f.dir / "settings" / "vemosim.ver", "old list");
    testing_support::write_bytes(f.profit("Alpha(ABC)の損益データ.csv"), "old profit");
    std::filesystem::create_directories(f.dir / "program" / "patrol");
    // The signal file lies inside program/patrol, so that folder is made first.
    testing_support::write_bytes(simsignalpath(f.dir / "program"), "old signals");
    const auto before = folderbytes(f.dir.path());
    const auto abc = stock("ABC", "Alpha Corp", "Alpha", 1000);
    // The run in a process of its own, ended as a kill ends it: after its stock, before the run's end. (A kill inside
    // the run's end, at each of its changes, is the kill test's.)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SimulationReport report(f.setup());
        report.runstart(SimulationSide::BuyFirst);
        report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
        report.stockend(abc, {});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Nothing on disk changed, since the files are written only at runend.
    EXPECT_EQ(folderbytes(f.dir.path()), before) << "the profit files wait for the run's end";

    // recoverfolders on the system folder, as the start-up runs it, finds nothing to undo and
    // fails for no folder.
    const platform::FolderRecovery r = platform::recoverfolders({ f.dir / "system" });
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(folderbytes(f.dir.path()), before);

    // A run that ends writes its files and leaves nothing else behind.
    SimulationReport report(f.setup());
    report.runstart(SimulationSide::BuyFirst);
    report.trade(abc, tradeof(abc, SimulationSide::BuyFirst, 10, makedate(2005, 1, 4), 12, makedate(2005, 2, 1)));
    report.stockend(abc, {});
    report.runend(false);
    ASSERT_TRUE(report.written());
    const auto after = folderbytes(f.dir.path());
    // The finished run writes the same set of file names, with no extra file.
    EXPECT_EQ(after.size(), before.size());
    // Every earlier name is still there; only the contents differ.
    for (const auto& [name, bytes] : before)
        EXPECT_NE(after.count(name), 0u) << name;
}

// A market of `stocks` stocks of `trades` trades each, some winning, some losing, some drawing; stock 3 carries the
// blank-free code of stock 2 ("Q 2" beside "Q2"), so its trades continue the block of the stock before it, and every
// fifth stock has no trade.
std::vector<std::pair<SimulatedStock, std::vector<SimulatedTradeRecord>>> market(
    int stocks, int trades, SimulationSide side)
{
    std::vector<std::pair<SimulatedStock, std::vector<SimulatedTradeRecord>>> out;
    for (int i = 0; i < stocks; ++i) {
        // Stock 3's code "Q 2" differs from stock 2's "Q2" only by a blank.
        const std::string code = i == 3 ? "Q 2" : "Q" + std::to_string(i);
        // Share counts run from 100 to 400 by i % 4.
        const auto s = stock(code, "Name" + std::to_string(i) + " Corp", "Name" + std::to_string(i), 100 * (i % 4 + 1));
        std::vector<SimulatedTradeRecord> ts;
        double day = makedate(2005, 1, 4) + i;
        // Stocks where i % 5 == 4 (4, 9, 14 and so on) get no trade.
        for (int t = 0; i % 5 != 4 && t < trades; ++t) {
            // Entry prices fall between 10 and 49.
            const double entry = 10 + (i * 7 + t * 3) % 40;
            // The exit factor is chosen by (i + t) % 4, so each stock cycles through the four
            // starting at a different one.
            const double moves[] = { 1.2, 0.85, 1, 1.013 };
            ts.push_back(tradeof(s, side, entry, day, entry * moves[(i + t) % 4], day + 9));
            // The exit is 9 days after the entry and the next entry 20 days on, so a stock's
            // trades never overlap; each stock starts one day later than the one before it.
            day += 20;
        }
        out.emplace_back(s, std::move(ts));
    }
    return out;
}

// A report's files after the market went through it, one trade at a time or as the engine's workers hand it over
// (each stock's trades prepared, then taken together).
void feed(SimulationReport& report, const std::vector<std::pair<SimulatedStock, std::vector<SimulatedTradeRecord>>>& m,
    SimulationSide side, bool prepared)
{
    // Starts the run but does not end it; the caller ends or abandons it.
    report.runstart(side);
    for (const auto& [s, ts] : m) {
        // Prepared: prepare lays out the stock's trades ahead, and trades() takes them together
        // with that layout. A stock without trades takes the plain path, where the loop does
        // nothing.
        if (prepared && !ts.empty()) {
            report.trades(s, ts, report.prepare(s, ts));
        } else {
            for (const auto& t : ts)
                report.trade(s, t);
        }
        report.stockend(s, {});
    }
}

// The result list written in pieces as the run goes, from trades laid out ahead, holds byte for byte what the list
// written whole at the end holds, and so do the signal and profit files; the pieces leave no file aside.
TEST(SimulationReport, AListWrittenInPiecesFromPreparedTradesEqualsTheListWrittenWhole)
{
    for (SimulationSide side : { SimulationSide::BuyFirst, SimulationSide::SellFirst }) {
        // 40 stocks of 9 trades each, fed one trade at a time into a report kept whole, give the
        // expected folder for each side.
        const auto m = market(40, 9, side);
        ReportFixture whole;
        SimulationReport one(whole.setup());
        feed(one, m, side, false);
        one.runend(false);
        ASSERT_TRUE(one.written());
        const auto expected = folderbytes(whole.dir.path());
        // Over 100000 bytes, so even 40000-byte pieces make at least three.
        ASSERT_GT(expected.at("settings/vemosim.ver").size(), 100000u);
        // Stock 3's trades go on under stock 2's heading.
        const std::string& list = expected.at("settings/vemosim.ver");
        // Stock 3's trades continue stock 2's block, so Q2's heading appears and no Name3 heading
        // does.
        EXPECT_NE(list.find("\r\n   Q2           Name2 Corp"), std::string::npos);
        EXPECT_EQ(list.find("Name3 Corp"), std::string::npos);

        // Pieces of 1,000 to 40,000 bytes: boundaries inside a trade's block, between stocks, and few of them.
        for (std::size_t piece : { 1000u, 7777u, 40000u }) {
            for (bool prepared : { false, true }) {
                ReportFixture f;
                ReportSetup setup = f.setup();
                // piece_bytes is how much of the list the report holds before writing it out as a
                // piece.
                setup.piece_bytes = piece;
                SimulationReport report(setup);
                feed(report, m, side, prepared);
                // Once pieces have gone out, resultlist() holds no lines.
                EXPECT_TRUE(report.resultlist().lines().empty()) << "the list is on the disk, not in memory";
                report.runend(false);
                ASSERT_TRUE(report.written());
                // Every file in the folder must match the whole-list run byte for byte.
                EXPECT_EQ(folderbytes(f.dir.path()), expected) << piece << (prepared ? " prepared" : "");
                // The statistics are the same however the list was written.
                EXPECT_EQ(report.stats().sim_max_drawdown, one.stats().sim_max_drawdown);
                EXPECT_EQ(report.stats().sim_profit_total, one.stats().sim_profit_total);
            }
        }
        // A list shorter than a piece is kept whole, as before.
        ReportFixture f;
        // With the default piece size the list stays in memory, and its bytes equal the file's.
        SimulationReport report(f.setup());
        feed(report, m, side, true);
        report.runend(false);
        EXPECT_EQ(report.resultlist().bytes(), expected.at("settings/vemosim.ver"));
        EXPECT_EQ(one.resultlist().bytes(), expected.at("settings/vemosim.ver"));
    }
}

// A run whose list went out in pieces and that fails, is given up or is killed before its end leaves every file as
// it was and no piece anywhere (the start-up's tidy removes a named temporary file where the file system has no
// file without a name).
TEST(SimulationReport, ARunWithPiecesOutThatFailsOrEndsEarlyLeavesEveryFileAsItWas)
{
    const auto m = market(30, 9, SimulationSide::BuyFirst);
    // Old versions of all three files, plus the patrol folder for the signal file.
    const auto prepare = [](ReportFixture& f) {
        testing_support::write_bytes(f.dir / "settings" / "vemosim.ver", "old list");
        testing_support::write_bytes(f.profit("Name0(Q0)の損益データ.csv"), "old profit");
        std::filesystem::create_directories(f.dir / "program" / "patrol");
        testing_support::write_bytes(simsignalpath(f.dir / "program"), "old signals");
    };
    const auto small = [](ReportFixture& f) {
        ReportSetup setup = f.setup();
        // Small pieces, so the 30-stock list goes out in many of them.
        setup.piece_bytes = 2000;
        return setup;
    };

    {
        // The list's folder gone before the first piece: that piece cannot be written, and the run fails there.
        ReportFixture f;
        prepare(f);
        SimulationReport report(small(f));
        std::string message;
        bool from_runend = false;
        try {
            report.runstart(SimulationSide::BuyFirst);
            for (const auto& [s, ts] : m) {
                // The first stock's padded code starts with "Q0 ". Moving settings away there
                // makes the first piece fail to write.
                if (s.code.starts_with("Q0 "))
                    std::filesystem::rename(f.dir / "settings", f.dir / "moved");
                if (!ts.empty())
                    report.trades(s, ts, report.prepare(s, ts));
                report.stockend(s, {});
            }
            // Set only if the loop finished without throwing.
            from_runend = true;
            report.runend(false);
        } catch (const SimulationReportFailed& e) {
            message = e.what();
        }
        // The failure comes from a piece written during the loop, not from runend.
        EXPECT_FALSE(from_runend);
        EXPECT_EQ(message, "ファイル「" + (f.dir / "settings" / "vemosim.ver").string() + "」を書き込めませんでした。");
        EXPECT_FALSE(report.written());
        EXPECT_THROW(report.runend(false), std::logic_error);
        // The folder is moved back, and a second fixture prepared the same way gives the expected
        // contents.
        std::filesystem::rename(f.dir / "moved", f.dir / "settings");
        ReportFixture before;
        prepare(before);
        EXPECT_EQ(folderbytes(f.dir.path()), folderbytes(before.dir.path()));
    }
    {
        // A folder where the list goes: the pieces are written, the list cannot take them at the end.
        ReportFixture f;
        prepare(f);
        std::filesystem::remove(f.dir / "settings" / "vemosim.ver");
        // A folder stands at the list's path.
        std::filesystem::create_directories(f.dir / "settings" / "vemosim.ver" / "inside");
        const auto before = folderbytes(f.dir.path());
        SimulationReport report(small(f));
        feed(report, m, SimulationSide::BuyFirst, true);
        // Pieces were written during feed, and runend cannot put them in place of the list.
        EXPECT_THROW(report.runend(false), SimulationReportFailed);
        EXPECT_EQ(folderbytes(f.dir.path()), before);
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.dir / "settings"))
            ++entries;
        // settings holds only the vemosim.ver folder.
        EXPECT_EQ(entries, 1u) << "no temporary file beside the list";
    }
    {
        // Given up before its end (the engine's run ended by an exception): nothing written, nothing aside.
        ReportFixture f;
        prepare(f);
        const auto before = folderbytes(f.dir.path());
        {
            // Destroyed without runend, as when an exception ends the engine's run.
            SimulationReport report(small(f));
            feed(report, m, SimulationSide::BuyFirst, true);
        }
        EXPECT_EQ(folderbytes(f.dir.path()), before);
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(f.dir.path()))
            ++entries;
        // Three files, plus the settings, system, program and patrol folders.
        EXPECT_EQ(entries, before.size() + 4) << "the files and the four folders, nothing else";
    }
    {
        // Killed with its pieces out.
        ReportFixture f;
        prepare(f);
        const auto before = folderbytes(f.dir.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SimulationReport report(small(f));
            feed(report, m, SimulationSide::BuyFirst, true);
            // _exit leaves any pieces out, as a kill would.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto after = folderbytes(f.dir.path());
        // Pieces the killed child left carry temporary names. Dropping them, the files match the
        // old ones.
        std::erase_if(after, [](const auto& file) {
            return platform::is_temporary_name(std::filesystem::path(file.first).filename().string());
        });
        EXPECT_EQ(after, before);
        // The start-up tidy of settings and system removes those temporary files.
        platform::recoverfolders({ f.dir / "settings", f.dir / "system" });
        EXPECT_EQ(folderbytes(f.dir.path()), before);
    }
}

} // namespace

} // namespace simulation_report_test
