// The trade simulator on hand-made markets: the stages of a side, the "not" reset and drop, the same-day and
// close options, the newest day, the stocks chosen, the second stock, no look-ahead, the store left as it was,
// a stop, a refused start, a failing report, and the run over whole series equal to the run day by day.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/simulation_report.h"
#include "analysis/simulation_run.h"
#include "chart/slots.h"
#include "config/folders.h"
#include "platform/date.h"
#include "store/fee_file.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "store/signals.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace simulation_run_test {

using namespace analysis;
namespace fs = std::filesystem;

namespace {

constexpr int kDays = 20; // weekdays from Monday 2020/01/06: day 20 is Friday 2020/01/31
constexpr const char* kNever = "1=2";

std::string date(double d) { return platform::formatdate(d); }

// The code of stock i (0..675) of a generated market: "QAA", "QAB", …
std::string lettercode(int i)
{
    return std::string("Q") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
}

// Every call in a compact form for the expectations, and with every field for comparing two runs.
class Recorder final : public SimulationSink {
public:
    std::vector<std::string> calls;
    std::vector<std::string> full;
    std::vector<SimulatedStock> stocks; // as each stock ended
    // Called after each call is recorded; may throw.
    std::function<void(const std::string&)> after;

    void runstart(SimulationSide side) override { add("0 " + std::to_string(static_cast<int>(side)), ""); }
    void trade(const SimulatedStock& stock, const SimulatedTradeRecord& t) override
    {
        EXPECT_EQ(t.entry_code, stock.code);
        EXPECT_EQ(t.entry_name, stock.name);
        add(std::to_string(static_cast<int>(trademode(t.side))) + " " + store::removeblanks(stock.code) + " "
                + date(t.entry_date) + " " + t.entry_price.to_string() + " " + date(t.exit_date) + " "
                + t.exit_price.to_string(),
            whole(stock) + t.entry_code + "|" + t.entry_name);
    }
    void stockend(const SimulatedStock& stock, const std::vector<UnclosedPosition>& unclosed) override
    {
        stocks.push_back(stock);
        std::string text = "99 " + store::removeblanks(stock.code);
        for (const UnclosedPosition& u : unclosed)
            text += reasontext(u.reason) + std::to_string(static_cast<int>(u.side)) + " " + date(u.entry_date) + " "
                + u.entry_price.to_string() + " " + date(u.end_date);
        add(text, whole(stock));
    }
    void runend(bool stopped) override { add(stopped ? "999 stopped" : "999", ""); }

private:
    static std::string reasontext(UnclosedReason reason)
    {
        switch (reason) {
        case UnclosedReason::Dropped:
            return " dropped ";
        case UnclosedReason::EntryUnpriced:
            return " no entry ";
        case UnclosedReason::ExitUnpriced:
            return " no exit ";
        default:
            return " open ";
        }
    }
    static std::string whole(const SimulatedStock& s)
    {
        return " " + std::to_string(s.master_index) + "|" + std::to_string(s.data_record) + "|" + s.code + "|" + s.name
            + "|" + s.short_name + "|" + std::to_string(s.shares) + "|";
    }
    void add(const std::string& text, const std::string& more)
    {
        calls.push_back(text);
        full.push_back(text + more);
        if (after)
            after(text);
    }
};

// Day d at `close`, opening half a unit below it, so that a price taken at an open and one taken at a close
// differ.
testing_support::StockBuilder& closes(testing_support::StockBuilder& s, const std::vector<double>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double c = values[i];
        s.bar(static_cast<int>(i) + 1, c - 0.5, c + 1, c - 1, c, 1000);
    }
    return s;
}

// kDays closes: 100 except where given (day → close).
std::vector<double> flat(std::initializer_list<std::pair<int, double>> days)
{
    std::vector<double> v(kDays, 100);
    for (const auto& [d, c] : days)
        v[static_cast<std::size_t>(d - 1)] = c;
    return v;
}

class SimulationRun : public ::testing::Test {
protected:
    SimulationRun()
    {
        settings.sim_start_date = platform::makedate(1900, 1, 1);
        settings.sim_end_date = platform::makedate(2100, 1, 1);
        settings.sim_analysis_option = 1;
        settings.sim_meigaracode = "AAA";
        settings.sim_meigaracode2 = "^DJI    ";
        settings.sim_buy_analysis = kNever;
        settings.sim_sale_analysis = kNever;
    }

    // A fresh store in its own folder.
    void build(const std::function<void(testing_support::DbBuilder&)>& stocks)
    {
        testing_support::DbBuilder b;
        b.days(kDays);
        stocks(b);
        const fs::path folder = dir.path() / ("data" + std::to_string(++stores));
        b.write(folder);
        options.system_dir = options.random_dir = folder;
        db = store::Database();
        options.deleteshow_check = 1;
        ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
    }

    // One stock AAA with these closes, and the index.
    void buildone(const std::vector<double>& values)
    {
        build([&](testing_support::DbBuilder& b) {
            closes(b.stock("AAA", "ALPHA INC"), values);
            b.stock("^DJI", "DOW");
        });
    }

    void buy(std::string a1, std::string a2 = "", std::string a3 = "")
    {
        settings.sim_buy_analysis = std::move(a1);
        settings.sim_buy_analysis2 = std::move(a2);
        settings.sim_buy_analysis3 = std::move(a3);
    }
    void sell(std::string a1, std::string a2 = "", std::string a3 = "")
    {
        settings.sim_sale_analysis = std::move(a1);
        settings.sim_sale_analysis2 = std::move(a2);
        settings.sim_sale_analysis3 = std::move(a3);
    }

    SimulationResult run(Recorder& recorder, SimulationPath path = SimulationPath::WholeSeries)
    {
        SimulationJob job(db, options, settings, recorder);
        job.sim_sameday_open = sameday_open;
        job.sim_close_exit = close_exit;
        job.status = [this](const std::string& text) { statuses.push_back(text); };
        job.stop_requested = stop;
        job.path = path;
        job.threads = threads;
        return simulationrun(job, state);
    }

    // The calls of a run, checked to be the same through both paths.
    std::vector<std::string> calls()
    {
        Recorder whole;
        Recorder perbar;
        const SimulationResult a = run(whole);
        const SimulationResult b = run(perbar, SimulationPath::PerBar);
        EXPECT_EQ(a.outcome, SimulationResult::Outcome::Done) << a.reason;
        EXPECT_EQ(whole.full, perbar.full);
        EXPECT_EQ(a.trades, b.trades);
        return whole.calls;
    }

    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
    config::Settings::VemoSimulation settings;
    SimulationState state;
    bool sameday_open = false;
    bool close_exit = false;
    std::function<bool()> stop;
    std::vector<std::string> statuses;
    int stores = 0;
    int threads = 1;
};

TEST_F(SimulationRun, TheAnalysesOfASideFireOnLaterDaysOneAfterTheOther)
{
    // Closes 101, 102, 103 on days 2, 3, 4 (Tuesday to Thursday), 105 on day 6.
    buildone(flat({ { 2, 101 }, { 3, 102 }, { 4, 103 }, { 6, 105 } }));
    const struct {
        const char* name;
        std::string a2;
        std::string a3;
        std::vector<std::string> want;
    } cases[] = {
        // Stage 0 → 1 → 2: the buy fires on day 4 and is taken at day 5's open; the sell on day 6, taken at day 7's.
        { "three stages", "終値(0)=102", "終値(0)=103",
            { "0 1", "1 AAA 2020/01/10 99.5 2020/01/14 99.5", "99 AAA", "999" } },
        // Analysis 3 counts only when analysis 2 is set: the buy fires on day 2 alone.
        { "analysis 3 without analysis 2", "", "終値(0)=103",
            { "0 1", "1 AAA 2020/01/08 101.5 2020/01/14 99.5", "99 AAA", "999" } },
        // Analysis 2 must hold on a later day than analysis 1 (day 2 has 101, never 102 as well).
        { "one analysis per day", "終値(0)=101", "", { "0 1", "99 AAA", "999" } },
    };
    // The sell also checks that buy analysis 1's bar was recorded as day 2.
    sell("終値(0)=105 and 終値(simulationbuy1)=101");
    for (const auto& c : cases) {
        buy("終値(0)=101", c.a2, c.a3);
        EXPECT_EQ(calls(), c.want) << c.name;
    }
}

TEST_F(SimulationRun, ANotPartStartsAPendingSequenceAgainAndDropsAnOpenPosition)
{
    // Day 2 fires buy 1; day 3's 102 makes buy 2's not-part true, so day 4's 104 finds buy 1 in force again;
    // days 5 and 6 fire buys 1 and 2, taken at day 7's open. Day 9's 95 drops that position; days 11 and 12 buy
    // again (taken at day 13) and day 14's 110 sells at day 15's open.
    buildone(flat({ { 2, 101 }, { 3, 102 }, { 4, 104 }, { 5, 101 }, { 6, 104 }, { 9, 95 }, { 11, 101 }, { 12, 104 },
        { 14, 110 }, { 15, 104 } }));
    buy("終値(0)=101", "終値(0)=104 not 終値(0)=102");
    sell("終値(0)=110 not 終値(0)=95");
    EXPECT_EQ(calls(),
        (std::vector<std::string> {
            "0 1", "1 AAA 2020/01/22 99.5 2020/01/24 103.5", "99 AAA dropped 1 2020/01/14 99.5 2020/01/16", "999" }));
}

TEST_F(SimulationRun, SameDayOpenAndCloseExitPriceTheTradeOnTheDaysTheyName)
{
    // The buy fires on day 2 (101), the sell on any close of 100 or more.
    buildone(flat({ { 2, 101 } }));
    buy("終値(0)=101");
    sell("終値(0)>=100");
    const struct {
        bool sameday_open;
        bool close_exit;
        const char* trade;
    } cases[] = {
        { true, true, "1 AAA 2020/01/07 100.5 2020/01/07 101" },
        { true, false, "1 AAA 2020/01/07 100.5 2020/01/08 99.5" },
        { false, true, "1 AAA 2020/01/08 99.5 2020/01/08 100" },
        { false, false, "1 AAA 2020/01/08 99.5 2020/01/09 99.5" },
    };
    for (const auto& c : cases) {
        sameday_open = c.sameday_open;
        close_exit = c.close_exit;
        const std::vector<std::string> got = calls();
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[1], c.trade) << "same-day open " << c.sameday_open << ", close exit " << c.close_exit;
    }
}

TEST_F(SimulationRun, ALossCutExitIsSettledAtTheSidesFullCurrencyValue)
{
    build([](testing_support::DbBuilder& b) {
        closes(b.stock("AAA", "ALPHA INC"), std::vector<double>(kDays, 12000))
            .bar(2, 12000, 12001, 12000, 12001, 1000)
            .bar(3, 12345.6789, 12400, 12300, 12300, 1000)
            .bar(4, 11000, 11000, 10000, 10000, 1000)
            .bar(5, 10500, 10500, 10000, 10000, 1000);
        b.stock("^DJI", "DOW");
    });
    buy("終値(0)=12001");
    sell("買い値 * 0.9 > 終値(0)");
    close_exit = true;
    const std::vector<std::string> got = calls();
    ASSERT_GE(got.size(), 2u);
    // 12345.6789 × 0.9 = 11111.11101: four decimals, not the seven digits of a single-precision value.
    EXPECT_EQ(got[1], "1 AAA 2020/01/08 12345.6789 2020/01/09 11111.111");
    close_exit = false;
    EXPECT_EQ(calls()[1], "1 AAA 2020/01/08 12345.6789 2020/01/10 10500");
}

TEST_F(SimulationRun, TheNewestStoredDayTradesLikeAnyOtherOrLeavesThePositionOpen)
{
    const struct {
        const char* name;
        std::vector<double> closes;
        bool sameday_open;
        bool close_exit;
        std::vector<std::string> want;
    } cases[] = {
        { "exit found on the newest day, close exit", flat({ { 18, 101 }, { kDays, 105 } }), false, true,
            { "0 1", "1 AAA 2020/01/30 99.5 2020/01/31 105", "99 AAA", "999" } },
        { "exit found on the newest day, no close exit", flat({ { 18, 101 }, { kDays, 105 } }), false, false,
            { "0 1", "99 AAA open 1 2020/01/30 99.5 2020/01/31", "999" } },
        { "entry found on the newest day, same-day open", flat({ { kDays, 101 } }), true, false,
            { "0 1", "99 AAA open 1 2020/01/31 100.5 2020/01/31", "999" } },
        { "entry and exit on the newest day", flat({ { kDays, 105 } }), true, true,
            { "0 1", "1 AAA 2020/01/31 104.5 2020/01/31 105", "99 AAA", "999" } },
        // No day follows to open at: nothing was bought.
        { "entry found on the newest day, next-day open", flat({ { kDays, 101 } }), false, false,
            { "0 1", "99 AAA", "999" } },
    };
    for (const auto& c : cases) {
        buildone(c.closes);
        buy("終値(0)>=101");
        sell("終値(0)=105");
        sameday_open = c.sameday_open;
        close_exit = c.close_exit;
        EXPECT_EQ(calls(), c.want) << c.name;
    }
}

TEST_F(SimulationRun, ADayWithoutDataIsNeverTradedAtNorFiresACondition)
{
    const struct {
        const char* name;
        std::vector<double> closes;
        std::vector<std::pair<int, int>> nodata; // first and last day without data
        const char* buy;
        const char* sell;
        bool sameday_open;
        bool close_exit;
        std::vector<std::string> want;
    } cases[] = {
        // The buy fires on day 2; day 3 has no open, so day 4's is taken.
        { "entry day without data", flat({ { 2, 101 }, { 6, 105 } }), { { 3, 3 } }, "終値(0)=101", "終値(0)=105", false,
            false, { "0 1", "1 AAA 2020/01/09 99.5 2020/01/14 99.5", "99 AAA", "999" } },
        // The sell fires on day 6; days 7 and 8 have no open, so day 9's is taken.
        { "exit day without data", flat({ { 2, 101 }, { 6, 105 } }), { { 7, 8 } }, "終値(0)=101", "終値(0)=105", false,
            false, { "0 1", "1 AAA 2020/01/08 99.5 2020/01/16 99.5", "99 AAA", "999" } },
        // The zero closes of days 5 to 7 set off no loss cut; the sell waits for day 10's 105.
        { "suspension inside the position", flat({ { 2, 101 }, { 10, 105 } }), { { 5, 7 } }, "終値(0)=101",
            "買い値 * 0.9 > 終値(0) or 終値(0)=105", false, false,
            { "0 1", "1 AAA 2020/01/08 99.5 2020/01/20 99.5", "99 AAA", "999" } },
        { "suspension inside the position, close exit", flat({ { 2, 101 }, { 10, 105 } }), { { 5, 7 } }, "終値(0)=101",
            "買い値 * 0.9 > 終値(0) or 終値(0)=105", false, true,
            { "0 1", "1 AAA 2020/01/08 99.5 2020/01/17 105", "99 AAA", "999" } },
        // No day with data follows the signal up to the newest stored day: nothing is priced, the signal is
        // handed to the report.
        { "no day with data after the entry signal", flat({ { 17, 101 } }), { { 18, kDays } }, "終値(0)=101",
            "終値(0)=105", false, false, { "0 1", "99 AAA no entry 1 2020/01/28 0 2020/01/28", "999" } },
        { "no day with data after the exit signal", flat({ { 2, 101 }, { 17, 105 } }), { { 18, kDays } }, "終値(0)=101",
            "終値(0)=105", false, false, { "0 1", "99 AAA no exit 1 2020/01/08 99.5 2020/01/28", "999" } },
        // A buy below 50 would hold on every zero close: no entry at all, not even at that day's own open.
        { "no entry on a day without data", flat({}), { { 5, 6 } }, "終値(0)<50", "終値(0)=105", true, false,
            { "0 1", "99 AAA", "999" } },
    };
    for (const auto& c : cases) {
        build([&](testing_support::DbBuilder& b) {
            testing_support::StockBuilder& s = closes(b.stock("AAA", "ALPHA INC"), c.closes);
            for (const auto& [from, to] : c.nodata)
                s.nodata(from, to);
            b.stock("^DJI", "DOW");
        });
        buy(c.buy);
        sell(c.sell);
        sameday_open = c.sameday_open;
        close_exit = c.close_exit;
        EXPECT_EQ(calls(), c.want) << c.name;
    }
}

// The engine writing through the report, and the chart's marker reader reading what it wrote: a name with a
// comma keeps its markers, the trades around days without data are priced on days with data, and a signal with
// no such day after it is counted.
TEST_F(SimulationRun, TheSignalFileOfARunGivesTheChartItsMarkersAndNoTradeIsPricedAtZero)
{
    build([](testing_support::DbBuilder& b) {
        // Buys on days 2 and 12, sells on days 6 and 16; day 3 and day 17 have no data.
        closes(b.stock("ACM", "ACME,INC HOLD"), flat({ { 2, 101 }, { 6, 105 }, { 12, 101 }, { 16, 105 } }))
            .nodata(3, 3)
            .nodata(17, 17);
        // A buy on day 19, and no day with data after it.
        closes(b.stock("BBB", "BRAVO"), flat({ { 19, 101 } })).nodata(kDays, kDays);
    });
    settings.sim_meigaracode = "";
    buy("終値(0)=101");
    sell("終値(0)=105");

    store::FeeHeader fee_header;
    fee_header.plan_count = 1;
    fee_header.fee_default_plan = 1;
    const std::vector<store::FeeRec> fee_table { store::FeeRec {}, store::defaultfeeplan() };
    const config::Settings::Tax tax;
    const fs::path program = dir.path() / "program";
    fs::create_directories(dir.path() / "settings");
    fs::create_directories(dir.path() / "system");
    SimulationReport report({ ledger::Terms { fee_header, fee_table, tax, 1 }, simresultpath(dir.path() / "settings"),
        simsignalpath(program), dir.path() / "system", platform::makedate(2020, 2, 3) });
    SimulationJob job(db, options, settings, report);
    ASSERT_EQ(simulationrun(job, state).outcome, SimulationResult::Outcome::Done);
    ASSERT_TRUE(report.written());

    EXPECT_EQ(report.signallines().at(2), "ACM,ACME,1,2020/01/09,2020/01/14,2020/01/22,2020/01/29");
    std::string code = "ACM";
    store::Database chart;
    store::loadsignals(chart, program, code, 0);
    const std::vector<std::pair<double, int>> markers { { platform::makedate(2020, 1, 9), 1 },
        { platform::makedate(2020, 1, 14), 2 }, { platform::makedate(2020, 1, 22), 1 },
        { platform::makedate(2020, 1, 29), 2 } };
    ASSERT_EQ(chart.signal_count, static_cast<int>(markers.size()));
    for (std::size_t i = 0; i < markers.size(); ++i) {
        double marker = 0;
        int kind = 0;
        store::findsignal(chart, markers[i].first, marker, kind);
        EXPECT_EQ(marker, markers[i].first) << i;
        EXPECT_EQ(kind, markers[i].second) << i;
    }

    // Both trades bought and sold at 99.5: each loses its commissions alone, the same amount.
    const SimulationStats& stats = report.stats();
    EXPECT_EQ(stats.sim_wins, 0);
    EXPECT_EQ(stats.sim_losses, 2);
    EXPECT_LT(stats.sim_max_loss, Currency(0));
    EXPECT_EQ(stats.sim_max_loss + stats.sim_max_loss, stats.sim_gross_loss);
    const std::vector<std::string>& lines = report.resultlist().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                  "見送ったシグナル：BBB 2020/01/30 買い（以後に株価のある日がなく約定できず、集計外）"),
        lines.end());
    EXPECT_EQ(lines.back(), std::string(kUnpricedHead) + "1");
}

// Every file under a folder, by its path under it, with its bytes.
std::map<std::string, std::string> folderbytes(const fs::path& root)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).string()] = testing_support::read_bytes(e.path());
    return out;
}

// A market run on worker threads, its trades laid out on the workers and its result list written in pieces as it
// goes, leaves byte for byte the files of the run on one thread that writes its list whole at the end: finished, and
// stopped after its 50th stock.
TEST_F(SimulationRun, AThreadedRunWithItsListInPiecesWritesTheFilesOfTheOneThreadRun)
{
    build([](testing_support::DbBuilder& b) {
        b.days(120);
        for (int i = 0; i < 75; ++i) {
            testing_support::StockBuilder& s = b.stock(lettercode(i), "STOCK" + std::to_string(i) + " INC");
            if (i % 3 == 0)
                s.nodata(10 + i, 14 + i);
        }
        b.stock("^DJI", "DOW");
    });
    settings.sim_meigaracode = "";
    store::FeeHeader fee_header;
    fee_header.plan_count = 1;
    fee_header.fee_default_plan = 1;
    const std::vector<store::FeeRec> fee_table { store::FeeRec {}, store::defaultfeeplan() };
    config::Settings::Tax tax;
    tax.capitalgain_tax = 1;
    int folders = 0;
    // The files of one run into a folder of its own.
    const auto files = [&](int workers, std::size_t piece, bool stopping, int& trades) {
        const fs::path root = dir.path() / ("out" + std::to_string(++folders));
        fs::create_directories(root / "settings");
        fs::create_directories(root / "system");
        ReportSetup setup { ledger::Terms { fee_header, fee_table, tax, 1 }, simresultpath(root / "settings"),
            simsignalpath(root / "program"), root / "system", platform::makedate(2020, 6, 1) };
        setup.piece_bytes = piece;
        SimulationReport report(setup);
        SimulationJob job(db, options, settings, report);
        job.threads = workers;
        int asked = 0;
        if (stopping)
            job.stop_requested = [&] { return ++asked == 50; };
        const SimulationResult r = simulationrun(job, state);
        EXPECT_EQ(r.outcome, stopping ? SimulationResult::Outcome::Stopped : SimulationResult::Outcome::Done)
            << r.reason;
        EXPECT_TRUE(report.written());
        trades = r.trades;
        return folderbytes(root);
    };
    const std::string cross = "移動平均(3,-1)>=移動平均(5,-1)and移動平均(3,0)<移動平均(5,0)";
    // Conditions whose stocks are independent, so that the threads take them: the loss cut reads the opening side's
    // value only in a buy-first run.
    const std::pair<int, std::string> cases[] = { { 0, cross + "or買い値*0.9>終値(0)" }, { 1, cross } };
    for (const auto& [option, sale] : cases) {
        SCOPED_TRACE("option " + std::to_string(option));
        buy("移動平均(3,-1)<=移動平均(5,-1)and移動平均(3,0)>移動平均(5,0)");
        sell(sale);
        settings.sim_option = option;
        for (bool stopping : { false, true }) {
            int one_trades = 0;
            const auto one = files(1, kResultPiece, stopping, one_trades);
            EXPECT_GT(one_trades, 75 * 4);
            const std::size_t list = one.at("settings/vemosim.ver").size();
            EXPECT_GT(list, 100000u);
            EXPECT_GT(one.size(), 2u + 40) << "the list, the signal file and a profit file per traded stock";
            // Pieces of a few trades, of a few stocks and of half the list.
            for (std::size_t piece : { std::size_t { 1500 }, std::size_t { 20000 }, list / 2 }) {
                int trades = 0;
                EXPECT_EQ(files(4, piece, stopping, trades), one) << piece << (stopping ? " stopped" : "");
                EXPECT_EQ(trades, one_trades);
            }
        }
    }
}

// The market 他取引所銘柄 (7) saved to vemosim.ini and loaded back still takes only the stocks of that kind.
TEST_F(SimulationRun, TheOtherExchangesMarketSurvivesTheSettingsFile)
{
    build([](testing_support::DbBuilder& b) {
        b.stock("AAA", "A").market(1).kind(1);
        b.stock("BBB", "B").market(3).kind(4);
        b.stock("CCC", "C").market(3).kind(3);
    });
    config::Settings saved;
    saved.vemosimulation = settings;
    saved.vemosimulation.sim_analysis_option = 0;
    saved.vemosimulation.sim_jyoujyou = 7;
    const config::Folders folders { dir.path(), dir.path(), dir.path() };
    testing_support::ScriptedPrompter prompter;
    ASSERT_TRUE(config::savesimini(saved, folders, prompter));
    config::Settings loaded;
    EXPECT_TRUE(config::loadsimini(loaded, folders, prompter).empty());
    EXPECT_TRUE(prompter.shown().empty());
    settings = loaded.vemosimulation;
    Recorder r;
    run(r);
    EXPECT_EQ(r.calls, (std::vector<std::string> { "0 1", "99 BBB", "999" }));
}

TEST_F(SimulationRun, ASellFirstRunOpensWithTheSellAnalysesAndReadsTheSellPrice)
{
    buildone(flat({ { 2, 105 }, { 5, 90 } }));
    settings.sim_option = 1;
    sell("終値(0)=105");
    // 売り値 is the entry's price, day 3's open 99.5: the buy back fires on day 5's 90 and is taken at day 6.
    buy("終値(0)<売り値-5");
    EXPECT_EQ(calls(), (std::vector<std::string> { "0 2", "2 AAA 2020/01/08 99.5 2020/01/13 99.5", "99 AAA", "999" }));
}

TEST_F(SimulationRun, AWholeCodeTakesThatStockAloneAndAnyOtherTextTheCodesBeginningWithIt)
{
    build([](testing_support::DbBuilder& b) {
        b.stock("IBM", "INTL BUSINESS");
        b.stock("IBMX", "IBM EXTRA");
        b.stock("IBN", "ICICI BANK");
        b.stock("XYZ", "XYZ CORP");
        b.stock("^DJI", "DOW");
    });
    const struct {
        const char* text;
        std::vector<std::string> stocks;
        const char* notice;
    } cases[] = {
        { "IBM", { "IBM" }, "" },
        { " IBM ", { "IBM" }, "" },
        { "IB", { "IBM", "IBMX", "IBN" }, "" },
        { "", { "IBM", "IBMX", "IBN", "XYZ", "^DJI" }, "" },
        { "ib", {}, "銘柄コード：ibが見つかりません。" }, // codes compare case-sensitively
        { "ZZZ", {}, "銘柄コード：ZZZが見つかりません。" },
    };
    for (const auto& c : cases) {
        settings.sim_meigaracode = c.text;
        Recorder r;
        const SimulationResult result = run(r);
        std::vector<std::string> want { "0 1" };
        for (const std::string& s : c.stocks)
            want.push_back("99 " + s);
        want.push_back("999");
        EXPECT_EQ(r.calls, want) << "'" << c.text << "'";
        EXPECT_EQ(result.notice, c.notice) << "'" << c.text << "'";
        EXPECT_EQ(result.stocks, static_cast<int>(c.stocks.size())) << "'" << c.text << "'";
    }
}

// A run whose analysis in force never has a comparison with both its values (a term that does not read, a series
// too short everywhere) says so instead of ending like one that found no trade; one with a value somewhere does
// not, whether it traded or not. Both paths agree.
TEST_F(SimulationRun, AnAnalysisWithoutAValueAtAnyStockIsSaid)
{
    buildone(flat({ { 5, 90 }, { 9, 110 } }));
    const std::string none(kSimulationNoValueMessage);
    const struct {
        const char* buy;
        const char* sale;
        const char* notice;
        int trades;
    } cases[] = {
        { "終値(0) < 95", "終値(0) > 105", "", 1 }, { "終値(0) > 1000", "終値(0) > 105", "", 0 },
        { "移動平平均(5,0) > 1", "終値(0) > 105", none.c_str(), 0 },
        { "移動平均(500,0) > 1", "終値(0) > 105", none.c_str(), 0 },
        { "移動平平均(5,0) > 1 Or 終値(0) > 1000", "終値(0) > 105", "", 0 },
        { "終値(0) < 95", "移動平平均(5,0) > 1", "", 0 }, // the buy side had its values: the run read something
    };
    for (const auto& c : cases) {
        buy(c.buy);
        sell(c.sale);
        for (SimulationPath path : { SimulationPath::WholeSeries, SimulationPath::PerBar }) {
            Recorder r;
            const SimulationResult result = run(r, path);
            ASSERT_EQ(result.outcome, SimulationResult::Outcome::Done) << c.buy << ": " << result.reason;
            EXPECT_EQ(result.trades, c.trades) << c.buy << " / " << c.sale;
            EXPECT_EQ(result.notice, c.notice) << c.buy << " / " << c.sale;
        }
    }
}

TEST_F(SimulationRun, AMarketGroupTakesItsListingOrKindAndHidesDeletedStocksUnlessShown)
{
    build([](testing_support::DbBuilder& b) {
        b.stock("AAA", "A").market(1).kind(1);
        b.stock("BBB", "B").market(2).kind(2);
        b.stock("CCC", "C").market(3).kind(3);
        b.stock("DDD", "D").market(1).kind(4).deleted();
        b.stock("^DJI", "DOW").market(3).kind(4);
    });
    settings.sim_analysis_option = 0;
    const struct {
        int group;
        int deleteshow;
        std::vector<std::string> stocks;
    } cases[] = {
        { 0, 1, { "AAA", "BBB", "CCC", "DDD", "^DJI" } },
        { 0, 0, { "AAA", "BBB", "CCC", "^DJI" } },
        { 1, 1, { "AAA", "DDD" } },
        { 1, 0, { "AAA" } },
        { 3, 1, { "CCC", "^DJI" } },
        { 5, 1, { "BBB" } },
        { 7, 1, { "DDD", "^DJI" } },
        { 7, 0, { "^DJI" } },
        { 8, 1, {} },
    };
    for (const auto& c : cases) {
        settings.sim_jyoujyou = c.group;
        options.deleteshow_check = c.deleteshow;
        Recorder r;
        run(r);
        std::vector<std::string> want { "0 1" };
        for (const std::string& s : c.stocks)
            want.push_back("99 " + s);
        want.push_back("999");
        EXPECT_EQ(r.calls, want) << "group " << c.group << ", deleted shown " << c.deleteshow;
    }
}

TEST_F(SimulationRun, AMissingSecondCodeStopsARunWhoseConditionNamesTheSecondStock)
{
    buildone(flat({ { 2, 101 }, { 4, 105 } }));
    settings.sim_meigaracode2 = "NOPE";
    sell("終値(0)=105");
    for (const char* named : { "第二銘柄終値(0)>0 and 終値(0)=101", "さや(0)>0 and 終値(0)=101" }) {
        buy(named);
        Recorder r;
        const SimulationResult result = run(r);
        EXPECT_EQ(result.outcome, SimulationResult::Outcome::Failed) << named;
        EXPECT_EQ(result.reason, "第二銘柄コード：NOPEが見つかりません。") << named;
        EXPECT_TRUE(r.calls.empty()) << named;
        EXPECT_TRUE(statuses.empty()) << named;
    }
    // Without a second-stock term the code does not matter.
    buy("終値(0)=101");
    EXPECT_EQ(calls(), (std::vector<std::string> { "0 1", "1 AAA 2020/01/08 99.5 2020/01/10 99.5", "99 AAA", "999" }));
    // With it found, the second stock's series is read.
    settings.sim_meigaracode2 = "^DJI";
    buy("第二銘柄終値(0)>0 and 終値(0)=101");
    EXPECT_EQ(calls()[1], "1 AAA 2020/01/08 99.5 2020/01/10 99.5");
}

TEST_F(SimulationRun, AWeeklyOrMonthlyTermSeesItsPeriodOnlyUpToTheDay)
{
    // Wednesday 2020/01/15 (day 8) has a high of 150; the week and the month that hold it are otherwise below.
    build([](testing_support::DbBuilder& b) {
        closes(b.stock("AAA", "ALPHA INC"), flat({})).bar(8, 100, 150, 99, 100, 1000);
        b.stock("^DJI", "DOW");
    });
    // Bought the day after the condition first holds: Thursday, never Tuesday after Monday of the same week
    // (or the first days of the month) already saw Wednesday's high.
    for (const char* condition : { "週間高値(0)>=150", "月間高値(0)>=150" }) {
        buy(condition);
        EXPECT_EQ(calls(), (std::vector<std::string> { "0 1", "99 AAA open 1 2020/01/16 99.5 2020/01/31", "999" }))
            << condition;
    }
}

TEST_F(SimulationRun, ThePeriodStartsAndEndsOnTheLastTradingDayOnOrBeforeItsDates)
{
    buildone(flat({ { 2, 101 }, { 6, 101 }, { 12, 101 } }));
    buy("終値(0)=101");
    sell("終値(0)=100");
    const struct {
        double start;
        double end;
        std::vector<std::string> entries;
    } cases[] = {
        // Saturday 2020/01/11 starts on Friday day 5; the trade bought at day 7 closes at once.
        { platform::makedate(2020, 1, 11), platform::makedate(2020, 1, 16), { "2020/01/14" } },
        // Before the first stored day: day 1; ending Sunday 2020/01/12 ends on day 5, Friday.
        { platform::makedate(2019, 1, 1), platform::makedate(2020, 1, 12), { "2020/01/08" } },
        { platform::makedate(2020, 1, 17), platform::makedate(2030, 1, 1), { "2020/01/22" } },
    };
    for (const auto& c : cases) {
        settings.sim_start_date = c.start;
        settings.sim_end_date = c.end;
        std::vector<std::string> entries;
        for (const std::string& call : calls())
            if (call.starts_with("1 "))
                entries.push_back(call.substr(6, 10));
        EXPECT_EQ(entries, c.entries) << date(c.start) << " to " << date(c.end);
    }
}

TEST_F(SimulationRun, TheProgramsStoreIsAsItWasAfterARun)
{
    buildone(flat({ { 2, 101 }, { 4, 105 } }));
    std::string code = "^DJI";
    ASSERT_NE(chart::findworkmeigara(db, code), store::kNoValue);
    db.cur_slot = db.work_slot;
    db.second_slot = db.work_slot;
    store::loadpriceseries(db, options, db.cur_slot.record, platform::makedate(2020, 1, 15));
    const store::Database before = db;
    buy("週間終値(0)>0 and 第二銘柄終値(0)>0 and 終値(0)=101");
    sell("終値(0)=105");
    ASSERT_EQ(calls().size(), 4u);
    EXPECT_EQ(db.cur_slot.code, before.cur_slot.code);
    EXPECT_EQ(db.second_slot.code, before.second_slot.code);
    EXPECT_EQ(db.work_slot.code, before.work_slot.code);
    EXPECT_EQ(db.chart.daily_count, before.chart.daily_count);
    EXPECT_EQ(db.chart.weekly_count, before.chart.weekly_count);
    EXPECT_EQ(db.chart.monthly_count, before.chart.monthly_count);
    EXPECT_EQ(db.daily_pos, before.daily_pos);
    ASSERT_EQ(db.chart.daily_bars.size(), before.chart.daily_bars.size());
    for (std::size_t d = 1; d < db.chart.daily_bars.size(); ++d)
        EXPECT_EQ(db.chart.daily_bars[d].close, before.chart.daily_bars[d].close) << "day " << d;
    EXPECT_EQ(db.second.daily_bars.size(), before.second.daily_bars.size());
}

TEST_F(SimulationRun, EachStockIsShownAndAStopAfterAStockEndsTheRunMarkedAsStopped)
{
    build([](testing_support::DbBuilder& b) {
        b.stock("AAA", "ALPHA INC");
        b.stock("BBB", "BRAVOCOMPANYLTD1");
        b.stock("CCC", "CHARLIE");
    });
    settings.sim_meigaracode = "";
    Recorder all;
    ASSERT_EQ(run(all).outcome, SimulationResult::Outcome::Done);
    EXPECT_EQ(statuses,
        (std::vector<std::string> { "売買シミュレーション中の銘柄：ALPHA（AAA）",
            "売買シミュレーション中の銘柄：BRAVOCOM（BBB）", "売買シミュレーション中の銘柄：CHARLIE（CCC）" }));
    ASSERT_EQ(all.stocks.size(), 3u);
    const SimulatedStock& bravo = all.stocks[1];
    EXPECT_EQ(bravo.master_index, store::findstockrecord(db, "BBB"));
    EXPECT_EQ(bravo.data_record, db.stock_table[static_cast<std::size_t>(bravo.master_index)].data_record);
    EXPECT_EQ(bravo.code, "BBB     ");
    EXPECT_EQ(bravo.name, "BRAVOCOMPANYLTD1");
    EXPECT_EQ(bravo.short_name, "BRAVOCOM");
    EXPECT_EQ(bravo.shares, 1000); // no company entry: the default trading unit

    int asked = 0;
    stop = [&] { return ++asked == 2; };
    Recorder stopped;
    const SimulationResult result = run(stopped);
    EXPECT_EQ(result.outcome, SimulationResult::Outcome::Stopped);
    EXPECT_EQ(result.stocks, 2);
    EXPECT_EQ(stopped.calls, (std::vector<std::string> { "0 1", "99 AAA", "99 BBB", "999 stopped" }));
    EXPECT_FALSE(state.running);
}

TEST_F(SimulationRun, ASecondStartWhileOneRunsIsRefused)
{
    buildone(flat({}));
    state.running = true;
    Recorder r;
    const SimulationResult result = run(r);
    EXPECT_EQ(result.outcome, SimulationResult::Outcome::Refused);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(r.calls.empty());
    EXPECT_TRUE(state.running);
}

TEST_F(SimulationRun, AReportThatCannotWriteEndsTheRunWithoutAnotherCall)
{
    buildone(flat({ { 2, 101 }, { 4, 105 }, { 6, 101 }, { 8, 105 } }));
    buy("終値(0)=101");
    sell("終値(0)=105");
    Recorder r;
    r.after = [](const std::string& call) {
        if (call.starts_with("1 "))
            throw SimulationReportFailed("ファイル：vemosim.verに書き込めません。");
    };
    const SimulationResult result = run(r);
    EXPECT_EQ(result.outcome, SimulationResult::Outcome::Failed);
    EXPECT_EQ(result.reason, "ファイル：vemosim.verに書き込めません。");
    EXPECT_EQ(r.calls, (std::vector<std::string> { "0 1", "1 AAA 2020/01/08 99.5 2020/01/10 99.5" }));
    EXPECT_FALSE(state.running);
}

// The run over whole series makes the same calls, with the same fields, as the run that evaluates each day
// afresh on the series cut there, over a market of stocks in the builder's pattern, both sides and every
// option: stages, "not" parts, keywords, weekly terms, the second stock and the trade prices.
TEST_F(SimulationRun, TheWholeSeriesRunEqualsTheDayByDayRunCallForCall)
{
    build([](testing_support::DbBuilder& b) {
        b.days(120);
        for (const char* code : { "AAA", "BBB", "CCC", "DDD", "EEE" })
            b.stock(code, std::string(code) + " CORP");
        b.stock("FFF", "FOX").nodata(30, 36);
        b.stock("^DJI", "DOW");
    });
    settings.sim_meigaracode = "";
    settings.sim_meigaracode2 = "^DJI";
    buy("移動平均(3,-1)<=移動平均(5,-1) and 移動平均(3,0)>移動平均(5,0) and 第二銘柄終値(0)>0",
        "週間終値(0)>週間終値(-1) not 終値(0)<104", "終値(0)>終値(simulationbuy1) or 週間安値(wsimulationbuy1)<110");
    sell("移動平均(3,-1)>=移動平均(5,-1) and 移動平均(3,0)<移動平均(5,0) or 買い値*0.95>終値(0) or "
         "終値(0)>売り値*1.05 not 出来高(0)>1100",
        "終値(0)>=週間高値(-1) not 終値(0)<=101");
    int trades = 0;
    int open = 0;
    int dropped = 0;
    for (int option : { 0, 1 })
        for (bool sameday : { false, true })
            for (bool closing : { false, true }) {
                settings.sim_option = option;
                sameday_open = sameday;
                close_exit = closing;
                SCOPED_TRACE("option " + std::to_string(option) + ", same-day " + std::to_string(sameday)
                    + ", close exit " + std::to_string(closing));
                for (const std::string& call : calls()) {
                    trades += call.starts_with("1 ") || call.starts_with("2 ") ? 1 : 0;
                    open += call.find(" open ") != std::string::npos ? 1 : 0;
                    dropped += call.find(" dropped ") != std::string::npos ? 1 : 0;
                }
            }
    // Enough of each for the comparison to mean something.
    EXPECT_GT(trades, 100);
    EXPECT_GT(open, 5);
    EXPECT_GT(dropped, 5);
}

// The same with the trade values in the conditions of either side: loss cuts, gains and holding times against
// the entry, re-entries against the last exit, positions opened and closed many times a stock, over stocks with
// stretches without data and every option.
TEST_F(SimulationRun, TradeValueConditionsRunOverWholeSeriesAsDayByDay)
{
    build([](testing_support::DbBuilder& b) {
        b.days(160);
        for (const char* code : { "AAA", "BBB", "CCC" })
            b.stock(code, std::string(code) + " CORP");
        b.stock("DDD", "DOG").nodata(20, 24).nodata(70, 70);
        b.stock("EEE", "EMU").nodata(1, 5).nodata(100, 130);
        b.stock("^DJI", "DOW");
    });
    settings.sim_meigaracode = "";
    const struct {
        const char* name;
        const char* buy;
        const char* sell;
        const char* sell2;
    } pairs[] = {
        { "the default loss cut", "移動平均(5,-1)>=移動平均(3,-1)and移動平均(5,0)<=移動平均(3,0)",
            "移動平均(5,-1)<=移動平均(3,-1)and移動平均(5,0)>=移動平均(3,0)or買い値*0.9>終値(0)", "" },
        { "a gain or a loss against the entry, the exit's price kept", "終値(0)>終値(-1)",
            "終値(0)>買い値*1.02or買い値*0.98>終値(0)", "" },
        { "holding days and a re-entry below the last exit", "日付(-9)>売り日付or終値(0)<売り値*0.99or終値(0)>114",
            "日付(0)-買い日付>=6or終値(0)<買い値", "" },
        { "a later stage against the entry, reset by a not part", "終値(0)<終値(-1)",
            "終値(0)>買い値 not 終値(0)<買い値*0.97", "売り値<買い値or買い日付<日付(-3)" },
    };
    for (const auto& p : pairs) {
        int trades = 0;
        for (int option : { 0, 1 })
            for (bool sameday : { false, true })
                for (bool closing : { false, true }) {
                    buy(p.buy);
                    sell(p.sell, p.sell2);
                    settings.sim_option = option;
                    sameday_open = sameday;
                    close_exit = closing;
                    SCOPED_TRACE(std::string(p.name) + ": option " + std::to_string(option) + ", same-day "
                        + std::to_string(sameday) + ", close exit " + std::to_string(closing));
                    for (const std::string& call : calls())
                        trades += call.starts_with("1 ") || call.starts_with("2 ") ? 1 : 0;
                }
        // Positions opened and closed many times on each stock.
        EXPECT_GT(trades, 8 * 5 * 3) << p.name;
    }
}

// Trade values over falling prices, through splits (either way) and stretches without data, and on a stock whose
// record lies past the first price file's end: a condition whose sides read a trade value is worked out over
// stretches of bars while the trade stays, and gives the calls of the run day by day, the loss cut's own price
// included.
TEST_F(SimulationRun, TradeValueStretchesGiveTheDayByDayCallsOverSplitsAndDaysWithoutData)
{
    constexpr int kMarketDays = 260; // three price files
    build([](testing_support::DbBuilder& b) {
        b.days(kMarketDays);
        std::mt19937 rng(20261215);
        for (int s = 0; s < 5; ++s) {
            const std::string code = std::string(1, static_cast<char>('A' + s)) + "SP";
            testing_support::StockBuilder& st = b.stock(code, code + " CORP");
            double price = 40 + 9.0 * s;
            for (int d = 1; d <= kMarketDays; ++d) {
                price = std::max(2.0, price * (1 + std::uniform_real_distribution<double>(-0.06, 0.055)(rng)));
                const double open = std::round(price * 100) / 100;
                const double close = std::round(price * (1 + (static_cast<int>(rng() % 9) - 4) / 100.0) * 100) / 100;
                st.bar(d, open, std::max(open, close) + 0.25, std::min(open, close) - 0.25, close,
                    1000 + static_cast<double>(rng() % 5000));
            }
            st.nodata(30 + 35 * s, 34 + 35 * s);
            if (s != 1)
                st.split(s == 3 ? 0.5 : 2, b.date(80 + 30 * s));
        }
        b.stock("^DJI", "DOW");
        b.stock("LAT", "LATE CORP").since_file(2).nodata(150, 152);
    });
    settings.sim_meigaracode = "";
    const struct {
        const char* name;
        const char* sell;
    } cases[] = {
        { "the default loss cut", "移動平均(5,-1)<=移動平均(3,-1)and移動平均(5,0)>=移動平均(3,0)or買い値*0.9>終値(0)" },
        { "one trade formula on two sides", "買い値*0.9>終値(0)or終値(0)>=買い値*0.9*1.3" },
        { "a trade value beside a keyword term", "終値(0)<終値(simulationbuy1)*0.9or買い値*0.93>終値(0)" },
        { "a cut held over a chain", "買い値*0.8<終値(0)<買い値*0.92or日付(0)-買い日付>=40" },
    };
    for (const auto& c : cases) {
        int trades = 0;
        int losses = 0;
        for (int option : { 0, 1 })
            for (bool sameday : { false, true })
                for (bool closing : { false, true }) {
                    buy("移動平均(5,-1)>=移動平均(3,-1)and移動平均(5,0)<=移動平均(3,0)");
                    sell(c.sell);
                    settings.sim_option = option;
                    sameday_open = sameday;
                    close_exit = closing;
                    SCOPED_TRACE(std::string(c.name) + ": option " + std::to_string(option) + ", same-day "
                        + std::to_string(sameday) + ", close exit " + std::to_string(closing));
                    for (const std::string& call : calls()) {
                        if (!call.starts_with("1 ") && !call.starts_with("2 "))
                            continue;
                        ++trades;
                        const std::vector<std::string> f = store::splitfields(call, " ");
                        platform::Currency entry, exit;
                        ASSERT_TRUE(platform::Currency::parse(f[3], entry) && platform::Currency::parse(f[5], exit))
                            << call;
                        losses += exit < entry ? 1 : 0;
                    }
                }
        // Many positions a stock, and cuts among their exits.
        EXPECT_GT(trades, 8 * 6 * 3) << c.name;
        EXPECT_GT(losses, 8 * 6) << c.name;
    }
}

// The MACD crossing its signal line (a mean of shifted MACD terms: sums and a quotient folded over every bar), and
// or-parts that read the buy price beside parts that do not, in any order: the run over whole series gives the
// calls of the run day by day, and spread over threads those of one thread, over falling and rising prices with
// days without data.
TEST_F(SimulationRun, MacdSignalsAndLossCutsBesideOtherPartsRunAsDayByDayOnAnyThreads)
{
    constexpr int kMarketDays = 150;
    build([](testing_support::DbBuilder& b) {
        b.days(kMarketDays);
        std::mt19937 rng(20261216);
        for (int s = 0; s < 6; ++s) {
            const std::string code = std::string(1, static_cast<char>('A' + s)) + "MC";
            testing_support::StockBuilder& st = b.stock(code, code + " CORP");
            double price = 30 + 11.0 * s;
            for (int d = 1; d <= kMarketDays; ++d) {
                price = std::max(2.0, price * (1 + std::uniform_real_distribution<double>(-0.05, 0.05)(rng)));
                const double close = std::round(price * 100) / 100;
                st.bar(d, close - 0.1, close + 0.3, close - 0.3, close, 1000 + static_cast<double>(rng() % 900));
            }
            st.nodata(20 + 17 * s, 23 + 17 * s);
        }
        b.stock("^DJI", "DOW");
    });
    settings.sim_meigaracode = "";
    // The signal line at offset k: the mean of the MACD over four bars.
    const auto signal = [](int k) {
        std::string text = "{";
        for (int j = 0; j < 4; ++j)
            text += (j ? "+ＭＡＣＤ(3,7," : "ＭＡＣＤ(3,7,") + std::to_string(k - j) + ")";
        return text + "}/4";
    };
    const std::string up = "ＭＡＣＤ(3,7,-1)<=" + signal(-1) + "andＭＡＣＤ(3,7,0)>" + signal(0);
    const std::string down = "ＭＡＣＤ(3,7,-1)>=" + signal(-1) + "andＭＡＣＤ(3,7,0)<" + signal(0);
    const struct {
        const char* name;
        std::string sell;
    } cases[] = {
        { "the crossing", down },
        { "the crossing, then the loss cut", down + "or買い値*0.95>終値(0)" },
        { "a cut, the crossing, a gain", "買い値*0.95>終値(0)or" + down + "or終値(0)>=買い値*1.08" },
        { "a gain held over a chain beside the crossing", "買い値<終値(0)<買い値*1.2and出来高(0)>1500or" + down },
        // A side that mixes the buy price with a term of the bar, beside a cut of the buy price alone.
        { "a cut on the ratio to the buy price", down + "or終値(0)/買い値<0.95or買い値*0.9>終値(0)" },
    };
    for (const auto& c : cases) {
        int trades = 0;
        for (int option : { 0, 1 })
            for (bool closing : { false, true }) {
                buy(up);
                sell(c.sell);
                settings.sim_option = option;
                close_exit = closing;
                SCOPED_TRACE(std::string(c.name) + ": option " + std::to_string(option) + ", close exit "
                    + std::to_string(closing));
                const std::vector<std::string> whole = calls();
                for (const std::string& call : whole)
                    trades += call.starts_with("1 ") || call.starts_with("2 ") ? 1 : 0;
                // The conditions' stocks are independent here: four threads give one thread's calls.
                Recorder one;
                Recorder many;
                threads = 1;
                run(one);
                threads = 4;
                run(many);
                threads = 1;
                EXPECT_EQ(many.full, one.full);
                EXPECT_EQ(one.calls, whole);
            }
        EXPECT_GT(trades, 4 * 6 * 4) << c.name;
    }
}

// Stocks spread over threads give the report the same calls, with every field, in the same order, show the same
// statuses and stop at the same stock as one thread, over a market of more stocks than a worker takes at a time
// with stretches without data: for conditions whose stocks are independent and for ones that read what the stock
// before left (a trade value on the opening side, a simulation keyword), which the run keeps on one thread.
TEST_F(SimulationRun, AThreadedRunReportsAndStopsAsOneThreadDoes)
{
    build([](testing_support::DbBuilder& b) {
        b.days(120);
        for (int i = 0; i < 75; ++i) {
            testing_support::StockBuilder& s = b.stock(lettercode(i), "STOCK" + std::to_string(i));
            if (i % 3 == 0)
                s.nodata(10 + i, 14 + i);
            if (i % 7 == 0)
                s.nodata(1, 8);
        }
        b.stock("^DJI", "DOW");
    });
    settings.sim_meigaracode = "";
    const struct {
        const char* name;
        const char* buy;
        const char* sell;
        bool carried; // some stock's trades here depend on the stock before it
    } pairs[] = {
        { "moving averages crossing", "移動平均(3,-1)<=移動平均(5,-1)and移動平均(3,0)>移動平均(5,0)",
            "移動平均(3,-1)>=移動平均(5,-1)and移動平均(3,0)<移動平均(5,0)", false },
        { "the default loss cut", "移動平均(5,-1)>=移動平均(3,-1)and移動平均(5,0)<=移動平均(3,0)",
            "移動平均(5,-1)<=移動平均(3,-1)and移動平均(5,0)>=移動平均(3,0)or買い値*0.9>終値(0)", false },
        { "the last trade's values on both sides", "終値(0)<売り値*0.99or移動平均(3,0)>移動平均(5,0)*1.01",
            "終値(0)>買い値*1.01or移動平均(3,0)<移動平均(5,0)*0.99", true },
        { "the close at the last buy signal", "終値(0)<終値(-1)or終値(0)>終値(simulationbuy1)", "終値(0)>終値(-1)",
            false },
    };
    for (const auto& p : pairs)
        for (int option : { 0, 1 }) {
            SCOPED_TRACE(std::string(p.name) + ", option " + std::to_string(option));
            buy(p.buy);
            sell(p.sell);
            settings.sim_option = option;
            Recorder one;
            Recorder many;
            threads = 1;
            statuses.clear();
            const SimulationResult a = run(one);
            const std::vector<std::string> one_statuses = statuses;
            threads = 4;
            statuses.clear();
            const SimulationResult b = run(many);
            ASSERT_EQ(a.outcome, SimulationResult::Outcome::Done) << a.reason;
            EXPECT_EQ(b.outcome, a.outcome);
            EXPECT_EQ(many.full, one.full);
            EXPECT_EQ(statuses, one_statuses);
            EXPECT_EQ(b.trades, a.trades);
            EXPECT_EQ(b.stocks, 76) << "the 75 stocks and the index";
            EXPECT_GT(a.trades, 75) << "positions opened and closed on most stocks";

            // A stop asked after the 50th stock.
            for (int t : { 1, 4 }) {
                int asked = 0;
                stop = [&] { return ++asked == 50; };
                threads = t;
                Recorder stopped;
                const SimulationResult r = run(stopped);
                stop = {};
                EXPECT_EQ(r.outcome, SimulationResult::Outcome::Stopped) << t << " threads";
                EXPECT_EQ(r.stocks, 50);
                std::vector<std::string> expected;
                for (const std::string& call : one.full) {
                    if (call == "999")
                        break;
                    expected.push_back(call);
                    if (call.starts_with("99 " + lettercode(49) + " "))
                        break;
                }
                expected.push_back("999 stopped");
                EXPECT_EQ(stopped.full, expected) << t << " threads";
            }

            if (!p.carried)
                continue;
            // The fixture shows the fault a run in any order would make: some stock simulated alone (nothing
            // before it) trades otherwise than in the run.
            bool differs = false;
            threads = 1;
            for (int i = 0; i < 75 && !differs; ++i) {
                const std::string code = lettercode(i);
                settings.sim_meigaracode = code;
                Recorder alone;
                run(alone);
                std::vector<std::string> inrun;
                for (const std::string& call : one.calls)
                    if (call.find(" " + code) != std::string::npos)
                        inrun.push_back(call);
                differs = std::vector<std::string>(alone.calls.begin() + 1, alone.calls.end() - 1) != inrun;
            }
            settings.sim_meigaracode = "";
            EXPECT_TRUE(differs);
        }
}

} // namespace

} // namespace simulation_run_test
