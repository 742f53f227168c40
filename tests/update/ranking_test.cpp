// The ranking analysis on a hand-made market: values, ranks and statistics against hand-made tables, the history
// rotation, the failures that leave every file as it was, the runs over rankday.txt against the same dates run
// one by one, and the chart's stocks left alone.
#include <gtest/gtest.h>

#include <optional>

#include "config/registry_groups.h"
#include "config/settings.h"
#include "formula/rank_history.h"
#include "platform/date.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/market_stats_file.h"
#include "store/rank_file.h"
#include "store/series.h"
#include "support/fixed_clock.h"
#include "support/killed_write.h"
#include "support/recording_display.h"
#include "update/market.h"
#include "update/market_stats.h"
#include "update/ranking.h"

namespace ranking_test {

using testing_support::RecordingDisplay;
using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// The last two days of 130 weekdays from Monday 2020/01/06 (26 whole weeks): day 130 is Friday 2020/07/03.
constexpr int kLastDay = 130;

// Six stocks in code order; ^DJI, the axis, sits last and keeps the builder's pattern (close 114, volume 1130
// on the last day). Record 7 belongs to no stock. CCC has no industry: it counts at index 50, which no run
// clears, so the statistics of every date of a run add up there.
testing_support::DbBuilder& rankmarket(testing_support::DbBuilder& b)
{
    // Every stock gets the builder's pattern bars for all 130 days; the bar calls below set only
    // days 129 and 130 by hand, so a daily run on day 130 compares each hand-set close against the
    // one before it.
    b.days(kLastDay);
    // AAA rises from 10 to 10.5 on 200 shares, a turnover of 10.5 × 200 = 2100, which the
    // statistics count in market 1, industry 10 and the price band of 10.5.
    b.stock("AAA", "ALPHA")
        .market(1)
        .industry(10)
        .record(2)
        .bar(129, 10, 10, 10, 10, 100)
        .bar(130, 10.5, 11, 10, 10.5, 200);
    // BBB falls from 0.2 to 0.1 on 1000 shares, a turnover of 0.1 × 1000 = 100 in market 2.
    b.stock("BBB", "BRAVO")
        .market(2)
        .industry(20)
        .record(3)
        .bar(129, 0.2, 0.2, 0.2, 0.2, 50)
        .bar(130, 0.1, 0.1, 0.1, 0.1, 1000);
    // CCC's close stays at 10, so it counts neither as a rise nor as a fall, but its volume of 300
    // and turnover of 3000 still add up. CCC is also the fixture's chart stock.
    b.stock("CCC", "CHARLIE")
        .market(1)
        .industry(0)
        .record(4)
        .bar(129, 10, 10, 10, 10, 50)
        .bar(130, 10, 10, 10, 10, 300);
    // DDD rises from 9000 to 10000 on 10 shares, a turnover of 100000, the only stock in the
    // highest band used here.
    b.stock("DDD", "DELTA")
        .market(3)
        .industry(10)
        .record(5)
        .bar(129, 9000, 9000, 9000, 9000, 5)
        .bar(130, 10000, 10000, 10000, 10000, 10);
    // EEE repeats BBB's bars exactly, so a count in market 2 shows at once whether the delisted
    // mark kept it out of the statistics. It is still ranked like any other stock.
    b.stock("EEE", "ECHO")
        .market(2)
        .industry(20)
        .record(6)
        .deleted(11, kDelistedMark)
        .bar(129, 0.2, 0.2, 0.2, 0.2, 50)
        .bar(130, 0.1, 0.1, 0.1, 0.1, 1000);
    // ^DJI has no hand-set bars, so its last close of 114 and volume of 1130 come from the
    // pattern. Its record number 8 leaves record 7 to no stock.
    b.stock("^DJI", "DOW").market(3).industry(10).record(8);
    return b;
}

// What a run must not move: the chart stock, the second stock, their bars and positions, the price-file range.
struct Shown {
    // Takes its own copies of the slots, bar vectors and counters, so a later change to the store
    // shows up as a difference from this snapshot.
    explicit Shown(const store::Database& db)
        : cur(db.cur_slot)
        , second(db.second_slot)
        , daily(db.chart.daily_bars)
        , weekly(db.chart.weekly_bars)
        , second_daily(db.second.daily_bars)
        , counts { db.chart.daily_count, db.chart.weekly_count, db.chart.monthly_count, db.daily_pos, db.weekly_pos,
            db.sys_header.first_price_file }
    {
    }
    // Compares only date, close, volume and high; a run that moved only an open or a low would
    // pass.
    static bool same(const std::vector<store::Bar>& a, const std::vector<store::Bar>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].date != b[i].date || a[i].close != b[i].close || a[i].volume != b[i].volume
                || a[i].high != b[i].high)
                return false;
        return true;
    }
    bool operator==(const Shown& o) const
    {
        // Slots are equal when their index, record, code, name and market all match.
        auto slot = [](const store::StockSlot& a, const store::StockSlot& b) {
            return a.index == b.index && a.record == b.record && a.code == b.code && a.name == b.name
                && a.market == b.market;
        };
        return slot(cur, o.cur) && slot(second, o.second) && same(daily, o.daily) && same(weekly, o.weekly)
            && same(second_daily, o.second_daily) && counts == o.counts;
    }
    store::StockSlot cur, second;
    std::vector<store::Bar> daily, weekly, second_daily;
    std::array<int, 6> counts;
};

class RankingTest : public ::testing::Test {
protected:
    // The market is built from the fixture's builder, so the builder's record numbers and dates
    // describe the market the runs read.
    RankingTest()
        : market(rankmarket(builder))
    {
        fs::create_directories(settings());
        setup.Vemoinidir = settings();
        // Only items 2 and 5 have formulas, which makes them the only items flagged and ranked.
        // The titles of items 1, 2 and 5 are kept whatever the formulas are.
        setup.rankanalysis[2] = "終値(0)";
        setup.rankanalysis[5] = "出来高(0)";
        // Titles are cut in the header to five characters: "ABCDEFG" becomes "ABCDE", and the
        // title of item 1 is written although item 1 has no formula.
        setup.rankkoumoku[1] = "ABCDEFG";
        setup.rankkoumoku[2] = "終値テスト項目";
        setup.rankkoumoku[5] = "出来高";
        // Runs last, after the market exists, because it loads series from the market's files.
        showstocks(market.db);
    }

    // The chart window shows CCC with AAA as its second stock.
    void showstocks(store::Database& db)
    {
        db.cur_slot.index = store::findstockrecord(db, "CCC");
        db.cur_slot.code = "CCC";
        db.cur_slot.record = builder.record_of("CCC");
        db.second_slot.index = store::findstockrecord(db, "AAA");
        db.second_slot.code = "AAA";
        db.second_slot.record = builder.record_of("AAA");
        // The second series is loaded with a limit of 1e9 and the chart series only up to day 100.
        // Any run that reloaded either one with other bounds would change what Shown records.
        store::loadsecondseries(db, market.options, db.second_slot.record, 1e9);
        store::loadpriceseries(db, market.options, db.cur_slot.record, builder.date(100));
    }

    // The settings folder sits inside the market's folder; the constructor creates it and the runs
    // write the ranking files there.
    fs::path settings() const { return market / "settings"; }
    // Period 0 is a daily run; the tests use 1 for weekly and 2 for monthly.
    RankingJob job(int period = 0)
    {
        return RankingJob { market.db, market.options, setup, display, prompter, period };
    }
    // The analysis date text of stored day d, in the form that rankinganalysis and rankingdaterun
    // parse.
    std::string day(int d) const { return platform::formatdate(builder.date(d)); }

    store::RankHeader header() const
    {
        // Record 1 of vemo.rnk is the header.
        platform::RecordFile f(settings() / "vemo.rnk", store::kRankRecordLength, platform::RecordFile::Mode::Read);
        return store::decoderankheader(f.read(1));
    }
    store::RankRec record(const std::string& code)
    {
        platform::RecordFile f(settings() / "vemo.rnk", store::kRankRecordLength, platform::RecordFile::Mode::Read);
        // A stock's ranking record sits at its record number in the master, so record 7 (no stock)
        // stays empty.
        return store::decoderankrec(f.read(static_cast<std::uint64_t>(builder.record_of(code))));
    }
    store::AnaRec anafile() const
    {
        // The whole of vemo.ana is decoded as a single record.
        platform::Record r(store::kAnaRecordLength);
        r.bytes() = read_bytes(settings() / "vemo.ana");
        return store::decodeanarec(r);
    }
    // A name-to-contents map of the settings folder; comparing two maps proves that no file was
    // created, removed or changed.
    std::map<std::string, std::string> files() const { return snapshot(settings()); }

    testing_support::DbBuilder builder;
    Market market;
    RankingSetup setup;
    RecordingDisplay display;
    testing_support::ScriptedPrompter prompter;
};

using Ranks = std::array<std::array<int, 2>, 4>; // [market group][item 2, item 5]

} // namespace

TEST_F(RankingTest, ADailyRunWritesTheValuesRanksAndMarketStatistics)
{
    // An older, longer ranking file: a record of no stock and one past the master's last record.
    write_bytes(settings() / "vemo.rnk", std::string(9 * store::kRankRecordLength, 'x'));
    // Statistics put in memory before the run: the expected record below still holds market 0's 5
    // rises and industry 40's 7, while band 5's volume of 123 is gone.
    market.db.ana_state.rise_by_market[0] = 5;
    market.db.ana_state.rise_by_industry[40] = 7;
    market.db.ana_state.volume_by_band[5] = Currency(123);
    market.db.rank_header.text4 = "KEEP";
    auto j = job();
    rankinganalysis(j, "2020/07/03");

    const store::RankHeader h = header();
    // Six stocks: the deleted EEE and the index ^DJI count here, and record 7 does not.
    EXPECT_EQ(h.stock_count, 6);
    EXPECT_EQ(h.date, makedate(2020, 7, 3));
    EXPECT_EQ(h.period, 0);
    // Only items with a formula are flagged, each with -1.
    EXPECT_EQ(h.item_flags, (std::array<std::int16_t, 8> { 0, 0, -1, 0, 0, -1, 0, 0 }));
    EXPECT_EQ(h.item_titles, (std::array<std::string, 8> { "", "ABCDE", "終値テスト", "", "", "出来高", "", "" }));
    EXPECT_EQ(h.text4, "KEEP") << "the reserved fields keep what the header in memory held";
    const std::string bytes = read_bytes(settings() / "vemo.rnk");
    ASSERT_EQ(bytes.size(), 8 * store::kRankRecordLength) << "written whole, up to the last stock's record";
    EXPECT_EQ(bytes.substr(25 + 40, 10), "\x8f\x6f\x97\x88\x8d\x82    ") << "出来高 in CP932, padded with blanks";
    EXPECT_EQ(bytes.substr(6 * store::kRankRecordLength, store::kRankRecordLength),
        store::encoderankrec(store::RankRec {}).bytes())
        << "record 7 belongs to no stock: empty";

    // Item 2 is the close, item 5 the volume. Equal values (BBB and EEE) take consecutive ranks in the order
    // the heap sort leaves them, each sort of a market starting where its previous sort left it.
    struct Expected {
        const char* code;
        int position;
        double close, volume;
        // ranks[g] holds the ranks of item 2 and item 5 in scope g: scope 0 is the whole list,
        // scopes 1 to 3 are markets 1 to 3, and a stock outside a scope has rank 0 there. Larger
        // values rank first; for example, the closes rank DDD 10000, ^DJI 114, AAA 10.5 and CCC 10
        // as 1 to 4.
        Ranks ranks;
    } table[] = {
        { "AAA", 2, 10.5, 200, { { { 3, 5 }, { 1, 2 }, { 0, 0 }, { 0, 0 } } } },
        { "BBB", 3, 0.1, 1000, { { { 6, 2 }, { 0, 0 }, { 2, 1 }, { 0, 0 } } } },
        { "CCC", 4, 10, 300, { { { 4, 4 }, { 2, 1 }, { 0, 0 }, { 0, 0 } } } },
        { "DDD", 5, 10000, 10, { { { 1, 6 }, { 0, 0 }, { 0, 0 }, { 1, 2 } } } },
        { "EEE", 6, 0.1, 1000, { { { 5, 3 }, { 0, 0 }, { 1, 2 }, { 0, 0 } } } },
        { "^DJI", 7, 114, 1130, { { { 2, 1 }, { 0, 0 }, { 0, 0 }, { 2, 1 } } } },
    };
    for (const Expected& e : table) {
        const store::RankRec r = record(e.code);
        EXPECT_EQ(r.code, e.code);
        // The record keeps a zero-based position, one less than the master record number.
        EXPECT_EQ(r.position, e.position - 1) << e.code;
        // Value 0 holds the record number, items 2 and 5 the day's close and volume, and items
        // without a formula hold 0.
        EXPECT_EQ(r.values, (std::array<double, 8> { double(e.position), 0, e.close, 0, 0, e.volume, 0, 0 })) << e.code;
        for (std::size_t g = 0; g < 4; ++g) {
            std::array<std::int16_t, 8> want {};
            want[2] = static_cast<std::int16_t>(e.ranks[g][0]);
            want[5] = static_cast<std::int16_t>(e.ranks[g][1]);
            EXPECT_EQ(r.ranks[g], want) << e.code << " group " << g;
        }
    }

    // The statistics: AAA rose (10 → 10.5), BBB fell, CCC stayed, DDD rose; EEE is deleted and ^DJI an index.
    store::AnaRec want = {};
    want.ana_date = makedate(2020, 7, 3);
    // Market 0 keeps the 5 rises placed before the run. Markets 1 and 3 each gain one rise (AAA
    // and DDD), and market 2 gains BBB's fall only. The index ^DJI adds nothing.
    want.rise_by_market = { 5, 1, 0, 1 };
    want.fall_by_market = { 0, 0, 1, 0 };
    // Market 1's volume is AAA's 200 plus CCC's 300; ^DJI's 1130 is absent.
    want.volume_by_market = { Currency(0), Currency(500), Currency(1000), Currency(10) };
    // Turnover is close × volume: 10.5 × 200 = 2100, 10 × 300 = 3000, 0.1 × 1000 = 100 and 10000 ×
    // 10 = 100000.
    want.turnover_by_market = { Currency(0), Currency(2100 + 3000), Currency(100), Currency(100000) };
    // Industry 10 counts at index 1 and industry 20 at index 2, so AAA and DDD make two rises at
    // index 1.
    want.rise_by_industry[1] = 2;
    want.rise_by_industry[40] = 7;
    want.fall_by_industry[2] = 1;
    want.volume_by_industry[1] = Currency(210);
    want.volume_by_industry[2] = Currency(1000);
    // CCC, which has no industry, counts at index 50.
    want.volume_by_industry[50] = Currency(300);
    want.turnover_by_industry[1] = Currency(2100 + 100000);
    want.turnover_by_industry[2] = Currency(100);
    want.turnover_by_industry[50] = Currency(3000);
    // Bands follow the close: AAA at 10.5 and CCC at 10 share band 10 (volume 200 + 300, turnover
    // 2100 + 3000), BBB at 0.1 is in band 2 and DDD at 10000 in band 21.
    want.rise_by_band[10] = 1;
    want.rise_by_band[21] = 1;
    want.fall_by_band[2] = 1;
    want.volume_by_band[2] = Currency(1000);
    want.volume_by_band[10] = Currency(500);
    want.volume_by_band[21] = Currency(10);
    want.turnover_by_band[2] = Currency(100);
    want.turnover_by_band[10] = Currency(5100);
    want.turnover_by_band[21] = Currency(100000);
    EXPECT_EQ(anafile(), want);
    // The statistics in memory must match the file exactly, the kept entries included.
    EXPECT_EQ(market.db.ana_state, want);

    // The windows' ranking is the new one.
    std::array<double, 8> values {};
    std::array<int, 8> all {}, ny {}, na {}, other {};
    // Reads the ranking in memory: AAA's close of 10.5 and its volume rank of 5 among all six
    // stocks.
    ASSERT_TRUE(store::getrankvalues(market.db, "AAA", values, all, ny, na, other));
    EXPECT_EQ(values[2], 10.5);
    EXPECT_EQ(all[5], 5);
    EXPECT_EQ(market.db.rank_header, h);
    // Markets 1 to 3 hold two stocks each, and the fourth count holds all six.
    EXPECT_EQ(market.db.rank_market_counts, (std::array<int, 4> { 2, 2, 2, 6 }));
    EXPECT_FALSE(platform::isfile(settings() / "vemom000.rnk")) << "the analysis alone does not rotate";
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(display.captions.front(), "ポルカナ（株価ランキング分析）");
    // One progress caption for each ranked item in each of the four scopes.
    EXPECT_EQ(std::count_if(display.captions.begin(), display.captions.end(),
                  [](const std::string& c) { return c.find("順位セット") != std::string::npos; }),
        8)
        << "items 2 and 5 in four scopes";
    EXPECT_NE(
        std::find(display.captions.begin(), display.captions.end(), "ポルカナ（ＮＹ市場株価ランキング５順位セット）"),
        display.captions.end());
}

TEST_F(RankingTest, OnlyADelistedEntryOfTheDeletedListKeepsAStockOutOfTheStatistics)
{
    // EEE trades on the last day exactly as BBB does (0.2 → 0.1, 1,000 shares, NA market, industry 20), so each
    // stock that counts adds one fall and 1,000 shares in market 2, industry 2 and band 2.
    struct Case {
        const char* name;
        // kDelistedMark is the -1 mark of the third case.
        std::optional<int> mark; // EEE's entry in vemo.del; none: no entry
        int counted; // stocks in market 2
    } cases[] = {
        { "no entry", std::nullopt, 2 },
        { "a day without a price (mark 0)", 0, 2 },
        { "delisted (mark -1)", kDelistedMark, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<store::DelAddRec> entries;
        if (c.mark)
            entries.push_back({ "EEE     ", "ECHO            ", 1, *c.mark });
        store::DelAddHeader h = market.db.deleted_header;
        h.count = static_cast<int>(entries.size());
        std::string bytes = store::encodedeladdheader(h).bytes();
        for (const store::DelAddRec& e : entries)
            bytes += store::encodedeladdrec(e).bytes();
        // Writes the header, with its count set to the number of entries, and then the entries,
        // and reloads the market, so the master takes its deleted flags from this file.
        write_bytes(market.data() / "vemo.del", bytes);
        market.reload();
        ASSERT_EQ(market.db.stock_table[static_cast<std::size_t>(store::findstockrecord(market.db, "EEE"))].deleted,
            c.mark ? -1 : 0)
            << "the master flags every entry alike";
        // Gives the reloaded store the fixture's chart and second stocks again before the run.
        showstocks(market.db);
        auto j = job();
        rankinganalysis(j, "2020/07/03");
        const store::AnaRec a = anafile();
        // The count in market 2 tells whether EEE was left out: 2 means counted, 1 means BBB
        // alone.
        EXPECT_EQ(a.fall_by_market[2], c.counted);
        EXPECT_EQ(a.fall_by_industry[2], c.counted);
        EXPECT_EQ(a.fall_by_band[2], c.counted);
        EXPECT_EQ(a.volume_by_market[2], Currency(1000 * c.counted));
        EXPECT_EQ(a.turnover_by_band[2], Currency(100 * c.counted));
        EXPECT_EQ(a.rise_by_market[1], 1) << "AAA alone, whatever EEE's entry";
    }
}

TEST_F(RankingTest, ThePastSeenFromAnAnalysisDateEndsAtItsLastStoredDay)
{
    struct Case {
        std::string text;
        int day; // the run's last stored day
    } cases[] = {
        { "2020/07/04", 130 }, // a Saturday
        { "2030/01/01", 130 }, // after the last stored day
        { day(100), 100 },
        { platform::formatdate(builder.date(100) + 2), 100 }, // the Sunday after day 100, a Friday
        { platform::formatdate8(builder.date(57)), 57 },
    };
    // The builder's bars are indexed by day number, so aaa[d] is day d's bar.
    const std::vector<store::Bar> aaa = builder.bars("AAA");
    for (const Case& c : cases) {
        auto j = job();
        rankinganalysis(j, c.text);
        // The header date, AAA's close and the statistics date all follow the last stored day on
        // or before the date given, whether that date is a weekend, a date beyond the data or an
        // eight-digit form.
        EXPECT_EQ(header().date, builder.date(c.day)) << c.text;
        EXPECT_EQ(record("AAA").values[2], aaa[static_cast<std::size_t>(c.day)].close.to_double()) << c.text;
        EXPECT_EQ(anafile().ana_date, builder.date(c.day)) << c.text;
    }
}

TEST_F(RankingTest, AWeeklyRunEvaluatesTheWeeklyChangeAndComparesWeeks)
{
    // Item 1 is the change from the previous period, which in a weekly run is last Friday's close.
    setup.rankanalysis[1] = "前日比(0)";
    RankingButtonResult r = rankingdaterun(job(1), { "2020/07/03", false });
    EXPECT_EQ(r.runs, 1);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(header().period, 1);
    // This week's close 10.5 against last Friday's (day 125: 100 + (7 × 125 + 3 × 2) mod 20 = 101).
    EXPECT_EQ(record("AAA").values[1], 10.5 - 101);
    EXPECT_EQ(record("AAA").values[2], 10.5) << "終値 read as 週間終値";
    // The week of days 126 to 130: three pattern volumes of 1000 plus the day (as ^DJI's 1130 on
    // day 130 shows) and AAA's hand-set 100 and 200.
    EXPECT_EQ(record("AAA").values[5], 1126 + 1127 + 1128 + 100 + 200) << "the week's volume";
    const store::AnaRec s = anafile();
    EXPECT_EQ(s.ana_period, 1);
    // Weeks: AAA 101 → 10.5 and CCC 107 → 10 fell, BBB 104 → 0.1 fell, DDD 110 → 10000 rose.
    EXPECT_EQ(s.rise_by_market, (std::array<std::int16_t, 4> { 0, 0, 0, 1 }));
    EXPECT_EQ(s.fall_by_market, (std::array<std::int16_t, 4> { 0, 2, 1, 0 }));
    EXPECT_EQ(display.captions.front(), "ポルカナ（週間株価ランキング分析）");
    EXPECT_FALSE(platform::isfile(settings() / "vemom000.rnk")) << "a weekly run of the button does not rotate";
    // -1 means that no history copy was written.
    EXPECT_EQ(r.rank_file_no, -1);
}

TEST_F(RankingTest, AFormulaWithoutAValueStoresRankErrDefaultAndRanksLast)
{
    setup.rankanalysis[2].clear();
    setup.rankanalysis[5].clear();
    // The divisor is zero for AAA (volume 200), so AAA gets no value; CCC gets 1 / (300 − 200) =
    // 0.01.
    setup.rankanalysis[3] = "1/{出来高(0)-200}";
    setup.RankErrDefault = -5000;
    auto j = job();
    rankinganalysis(j, "2020/07/03");
    EXPECT_EQ(record("AAA").values[3], -5000) << "a zero divisor: no value";
    // AAA is 6th of the six stocks in the whole list.
    EXPECT_EQ(record("AAA").ranks[0][3], 6);
    EXPECT_EQ(record("CCC").values[3], 0.01);
    // Only item 3, the one formula left, is flagged.
    EXPECT_EQ(header().item_flags, (std::array<std::int16_t, 8> { 0, 0, 0, -1, 0, 0, 0, 0 }));
}

TEST_F(RankingTest, AllFormulasEmptyWriteZerosAndTitlesAndRankNothing)
{
    setup.rankanalysis = {};
    auto j = job();
    rankinganalysis(j, "2020/07/03");
    EXPECT_EQ(header().item_flags, (std::array<std::int16_t, 8> {}));
    EXPECT_EQ(header().item_titles[2], "終値テスト");
    const store::RankRec r = record("DDD");
    // Value 0 still carries DDD's record number 5; every item without a formula holds 0.
    EXPECT_EQ(r.values, (std::array<double, 8> { 5, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(r.ranks, (std::array<std::array<std::int16_t, 8>, 4> {}));
    EXPECT_EQ(anafile().rise_by_market[1], 1) << "the statistics are still gathered";
}

TEST_F(RankingTest, TheFirstPriceFileOfTheRunIsHeldToTheStoredFiles)
{
    // 130 days: file 1 holds days 1–100, file 2 days 101–130. 終値合計(100,0) needs 100 days.
    setup.rankanalysis[2] = "終値合計(100,0)";
    // -1 marks a stock for which the 100-day sum had no value.
    setup.RankErrDefault = -1;
    struct Case {
        int first_file;
        bool value;
    } cases[] = { { 1, true }, { 2, false }, { 0, true }, { -3, true }, { 5, false } };
    // A first file of 1, 0 or -3 leaves both files and all 130 days in the run, so a value exists.
    // A first file of 2 or 5 leaves only the 30 days of file 2, too few for a value.
    for (const Case& c : cases) {
        setup.AnalysisSystemFirstFile = c.first_file;
        auto j = job();
        rankinganalysis(j, "2020/07/03");
        EXPECT_EQ(record("CCC").values[2] != -1, c.value) << c.first_file;
        EXPECT_EQ(market.db.sys_header.first_price_file, 1) << "the caller's range is never changed";
    }
}

TEST_F(RankingTest, TheHistoryShiftsUpToItsLimitOrItsFirstGap)
{
    auto copy = [&](int n) { return settings() / formula::rankhistoryname(n); };
    // A file whose header carries only the given date; the rotation reads that date back from
    // record 1.
    auto dated = [](double date) {
        store::RankHeader h;
        h.date = date;
        return store::encoderankheader(h).bytes() + "body";
    };
    struct Case {
        const char* name;
        int max;
        std::vector<int> present; // copies before, each dated 40000 + its number
        double newest_date; // of copy 000, when not its number's
        std::vector<std::pair<int, double>> after; // copies after, with their dates
        int date_count;
    } cases[] = {
        { "no history", 10, {}, 0, { { 0, 45000 } }, 0 },
        { "a new date shifts", 10, { 0, 1 }, 40000.5, { { 0, 45000 }, { 1, 40000.5 }, { 2, 40001 } }, 2 },
        { "the same date replaces the newest", 10, { 0, 1 }, 45000, { { 0, 45000 }, { 1, 40001 } }, 1 },
        { "a copy dated 0 is replaced", 10, { 0, 1 }, -1, { { 0, 45000 }, { 1, 40001 } }, 1 },
        { "a full history drops its oldest past the limit", 3, { 0, 1, 2 }, 40000.5,
            { { 0, 45000 }, { 1, 40000.5 }, { 2, 40001 }, { 3, 40002 } }, 2 },
        { "a gap stops the shift", 10, { 0, 1, 3 }, 40000.5,
            { { 0, 45000 }, { 1, 40000.5 }, { 2, 40001 }, { 3, 40003 } }, 3 },
    };
    for (const Case& c : cases) {
        fs::remove_all(settings());
        fs::create_directories(settings());
        write_bytes(settings() / "vemo.rnk", dated(45000));
        for (int n : c.present) {
            // Copy n is dated 40000 + n, except copy 0 when the case gives its date; a negative
            // date writes a copy dated 0.
            double date = 40000 + n;
            if (n == 0 && c.newest_date != 0)
                date = c.newest_date < 0 ? 0 : c.newest_date;
            write_bytes(copy(n), dated(date));
        }
        store::Database db;
        // Copies vemo.rnk to copy 000, shifting the older copies up, reads their dates into the
        // store and returns the number of dates plus one.
        const int rank_file_no = rankhistoryrotate(db, settings(), c.max);
        std::vector<std::pair<int, double>> after;
        // Scans one past the limit so that a copy pushed beyond it is also seen.
        for (int n = 0; n <= c.max + 1; ++n)
            if (platform::isfile(copy(n))) {
                platform::RecordFile f(copy(n), store::kRankRecordLength, platform::RecordFile::Mode::Read);
                // f64(2) of record 1 is the header's date field.
                after.emplace_back(n, f.read(1).f64(2));
            }
        EXPECT_EQ(after, c.after) << c.name;
        // Whatever was there before, copy 000 ends up byte for byte the current ranking file.
        EXPECT_EQ(read_bytes(copy(0)), dated(45000)) << c.name;
        EXPECT_EQ(db.date_count, c.date_count) << c.name;
        EXPECT_EQ(rank_file_no, c.date_count + 1) << c.name;
        // The date table has one entry for each copy number from 0 to max and starts at index 1;
        // entry k + 1 is copy k's date, so the newest date is at 1.
        ASSERT_EQ(db.date_table.size(), static_cast<std::size_t>(c.max) + 1) << c.name;
        for (int k = 0; k <= c.date_count; ++k)
            EXPECT_EQ(db.date_table[static_cast<std::size_t>(k) + 1], after[static_cast<std::size_t>(k)].second)
                << c.name << " " << k;
        // The store's ranking header is read from vemo.rnk during the rotation.
        EXPECT_EQ(db.rank_header.date, 45000) << c.name;
    }
    store::Database db;
    // With a limit of 0 nothing can be kept, and the rotation throws rather than writes.
    EXPECT_THROW(rankhistoryrotate(db, settings(), 0), RankingFailed);
}

TEST_F(RankingTest, TheButtonRotatesADailyRunAndRereadsTheHistoryDates)
{
    // A daily run of the button rotates at once: copy 000 equals vemo.rnk, and one date with a
    // count of 0 gives rank file number 1.
    RankingButtonResult r = rankingdaterun(job(), { day(120), false });
    EXPECT_EQ(r.runs, 1);
    EXPECT_EQ(r.rank_file_no, 1);
    EXPECT_EQ(read_bytes(settings() / "vemom000.rnk"), read_bytes(settings() / "vemo.rnk"));
    EXPECT_EQ(market.db.date_count, 0);
    EXPECT_EQ(market.db.date_table[1], builder.date(120));
    // The second run's date is newest at entry 1, and the first run's date moves to entry 2.
    r = rankingdaterun(job(), { day(130), false });
    EXPECT_EQ(r.rank_file_no, 2);
    EXPECT_EQ(market.db.date_table[1], builder.date(130));
    EXPECT_EQ(market.db.date_table[2], builder.date(120));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(RankingTest, ARotationThatFailsTakesItsDateBackOnDiskAndInTheStore)
{
    ASSERT_EQ(rankingdaterun(job(), { day(120), false }).runs, 1);
    const std::string ranking = read_bytes(settings() / "vemo.rnk");
    const std::string analysis = read_bytes(settings() / "vemo.ana");
    const std::string newest = read_bytes(settings() / "vemom000.rnk");
    // The shift of the newest copy cannot be written: a folder stands where it goes.
    fs::create_directories(settings() / "vemom001.rnk" / "in the way");
    // Clears the first run's messages so that the failure's one message can be counted alone.
    prompter.clear();
    const RankingButtonResult r = rankingdaterun(job(), { day(130), false });
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.runs, 0);
    EXPECT_EQ(r.rank_file_no, -1);
    EXPECT_EQ(prompter.shown().size(), 1U);
    // The ranking, the statistics, the newest copy and the store's dates and header are all as the
    // first run left them.
    EXPECT_EQ(read_bytes(settings() / "vemo.rnk"), ranking);
    EXPECT_EQ(read_bytes(settings() / "vemo.ana"), analysis);
    EXPECT_EQ(read_bytes(settings() / "vemom000.rnk"), newest);
    EXPECT_EQ(market.db.date_count, 0);
    EXPECT_EQ(market.db.date_table[1], builder.date(120));
    EXPECT_EQ(market.db.rank_header.date, builder.date(120));
}

TEST_F(RankingTest, EveryFailureIsOneMessageAndWritesNothing)
{
    write_bytes(settings() / "vemo.rnk", "old ranking");
    write_bytes(settings() / "vemo.ana", "old statistics");
    write_bytes(settings() / "vemom000.rnk", "old history");
    const auto before = files();
    // Snapshots of the shown stocks and statistics, compared after every failing case.
    const Shown shown(market.db);
    const store::AnaRec stats = market.db.ana_state;
    struct Case {
        const char* name;
        std::string day;
        bool rankday;
        std::string axis;
        int rankmaxfilecount;
        const char* says;
    } cases[] = {
        { "not a date", "2020/13/45", false, "^DJI", 10, "2020/13/45は日付ではありません" },
        { "before the first stored day", "2019/12/31", false, "^DJI", 10, "2020/01/06）より前です" },
        { "no rankday.txt", "", true, "^DJI", 10, "rankday.txt" },
        { "an axis not in the master", "2020/07/03", false, "ZZZ", 10, "基準銘柄コード：ZZZ" },
        { "no history kept", "2020/07/03", false, "^DJI", 0, "rankmaxfilecount" },
    };
    for (const Case& c : cases) {
        prompter.clear();
        setup.correlation_meigaracode = c.axis;
        setup.rankmaxfilecount = c.rankmaxfilecount;
        // An empty date with the rankday flag reads rankday.txt, which does not exist in this
        // folder.
        RankingButtonResult r = rankingdaterun(job(), { c.day, c.rankday });
        EXPECT_TRUE(r.failed) << c.name;
        EXPECT_EQ(r.runs, 0) << c.name;
        ASSERT_EQ(prompter.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ（株価ランキング分析）") << c.name;
        EXPECT_NE(prompter.shown()[0].text.find(c.says), std::string::npos) << c.name << prompter.shown()[0].text;
        // Each failure is detected before any file is written and before the shown stocks or
        // statistics change.
        EXPECT_EQ(files(), before) << c.name;
        EXPECT_TRUE(Shown(market.db) == shown) << c.name;
        EXPECT_EQ(market.db.ana_state, stats) << c.name;
    }
}

TEST_F(RankingTest, AnUnwritableSettingsFolderLeavesEveryFileAndShowsOneMessage)
{
    write_bytes(settings() / "vemo.rnk", "old ranking");
    write_bytes(settings() / "vemo.ana", std::string(store::kAnaRecordLength, 'a'));
    write_bytes(settings() / "vemom000.rnk", "old history");
    // With the first file set to 2, the checks below see that the run puts the store's range back
    // to file 1 when its write fails.
    setup.AnalysisSystemFirstFile = 2;
    const auto before = files();
    // Writes stop at the limit: the ranking file's first bytes, then the statistics after the ranking file.
    for (std::uint64_t limit : { std::uint64_t { 0 }, std::uint64_t { 100 }, 8 * store::kRankRecordLength + 10 }) {
        // The last callback checks the store after the failed write: the price-file range is back
        // at file 1 and the in-memory ranking header was not replaced.
        const bool checked = testing_support::failedwrite(
            limit, [&] { rankinganalysis(job(), "2020/07/03"); },
            [&] { return market.db.sys_header.first_price_file == 1 && market.db.rank_header.stock_count == 0; });
        EXPECT_TRUE(checked) << limit;
        // Clears the temporary files that the stopped writes leave behind before the folder is
        // compared.
        platform::remove_temporary_files(settings());
        EXPECT_EQ(files(), before) << limit;
    }
    // The button says it once.
    const bool said = testing_support::failedwrite(
        100,
        [&] {
            RankingButtonResult r = rankingdaterun(job(), { "2020/07/03", false });
            // Turns the button's failed result into an exception; the check then wants exactly one
            // message, titled as the analysis, and the range back at 1.
            if (r.failed)
                throw std::runtime_error("failed as it should");
        },
        [&] {
            return prompter.shown().size() == 1 && prompter.shown()[0].title == "ポルカナ（株価ランキング分析）"
                && market.db.sys_header.first_price_file == 1;
        });
    EXPECT_TRUE(said);
    platform::remove_temporary_files(settings());
    EXPECT_EQ(files(), before);
}

TEST_F(RankingTest, AStoppedRunWritesNothingAndSaysSo)
{
    write_bytes(settings() / "vemo.rnk", "old ranking");
    const auto before = files();
    // The display stops the run when it reaches CCC, after earlier stocks were already evaluated,
    // yet no file changes.
    display.stopat("CCC");
    RankingButtonResult r = rankingdaterun(job(), { "2020/07/03", false });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(files(), before);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("中止"), std::string::npos);
}

namespace {

// The same market twice: one runs rankday.txt, the other the same dates one by one.
struct TwoMarkets {
    // Both markets come from one builder and so hold the same data, each with its own settings
    // folder. The display and prompter are shared, so a message from either run shows up in one
    // place.
    explicit TwoMarkets(testing_support::DbBuilder& builder, const RankingSetup& base)
        : a(builder)
        , b(builder)
        , setup_a(base)
        , setup_b(base)
    {
        fs::create_directories(a / "settings");
        fs::create_directories(b / "settings");
        setup_a.Vemoinidir = a / "settings";
        setup_b.Vemoinidir = b / "settings";
    }
    Market a, b;
    RankingSetup setup_a, setup_b;
    RecordingDisplay display;
    testing_support::ScriptedPrompter prompter;
};

} // namespace

TEST_F(RankingTest, RankdayDatesLeaveTheFilesThatRunningThemOneByOneLeaves)
{
    struct Case {
        const char* name;
        int period;
        std::array<std::string, 8> formulas;
    } cases[] = {
        { "daily", 0, { "", "移動平均(5,0)", "", "前日比(0)", "", "", "ＲＳＩ(14,0)", "出来高(-1)" } },
        { "weekly, cut inside the week", 1, { "", "移動平均(3,0)", "前日比(0)", "", "", "出来高(0)", "", "" } },
        { "monthly", 2, { "", "", "前日比(0)", "終値(-1)", "", "", "", "" } },
        { "reading the ranking of the run before", 0,
            { "", "終値(0)", "ランキング順位(1,0,1)", "ランキング順位(1,0,1,0)+前日比(0)", "", "", "", "" } },
    };
    // Ascending dates with a Wednesday and a month's middle among them, and a line that is no date.
    const std::vector<int> days { 60, 63, 86, 100, 101, 118, 128, 128, 130 };
    for (const Case& c : cases) {
        setup.rankanalysis = c.formulas;
        setup.rankmaxfilecount = 5;
        TwoMarkets m(builder, setup);
        std::vector<std::string> lines;
        for (int d : days) {
            lines.push_back(day(d));
            // The line that is no date follows day 86, and day 128 appears twice. The nine runs
            // expected show that the bad line is skipped without failing and that the duplicate
            // runs twice.
            if (d == 86)
                lines.emplace_back("not a date");
        }
        platform::write_text_lines(m.a.data() / "rankday.txt", lines);

        RankingJob together { m.a.db, m.a.options, m.setup_a, m.display, m.prompter, c.period };
        // An empty date with the rankday flag runs every date of rankday.txt in the period of the
        // job.
        RankingButtonResult r = rankingdaterun(together, { "", true });
        EXPECT_EQ(r.runs, static_cast<int>(days.size())) << c.name;
        EXPECT_FALSE(r.failed) << c.name;

        // Market b analyses each date and then rotates, whatever the period; the rankday run must
        // leave the same files.
        for (int d : days) {
            RankingJob alone { m.b.db, m.b.options, m.setup_b, m.display, m.prompter, c.period };
            rankinganalysis(alone, day(d));
            rankhistoryrotate(m.b.db, m.setup_b.Vemoinidir, m.setup_b.rankmaxfilecount);
        }
        EXPECT_TRUE(m.prompter.shown().empty()) << c.name;
        const auto together_files = snapshot(m.setup_a.Vemoinidir);
        // With a limit of 5, copies 000 to 005 exist after nine runs, next to vemo.rnk and
        // vemo.ana.
        EXPECT_EQ(together_files.size(), 8u) << c.name << ": vemo.rnk, vemo.ana, five copies and the oldest past them";
        EXPECT_EQ(differing(together_files, snapshot(m.setup_b.Vemoinidir)), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(m.a.db.ana_state, m.b.db.ana_state) << c.name;
        EXPECT_EQ(m.a.db.date_table, m.b.db.date_table) << c.name;
        EXPECT_EQ(m.a.db.rank_header, m.b.db.rank_header) << c.name;
    }
}

TEST_F(RankingTest, NoRunMovesTheChartStockTheSecondStockOrTheirBars)
{
    const Shown shown(market.db);
    platform::write_text_lines(market.data() / "rankday.txt", { day(110), day(120) });
    // The second stock's close, which a daily run takes from the axis ^DJI and not from the
    // chart's second stock.
    setup.rankanalysis[3] = "第二銘柄終値(0)";
    struct Case {
        int period;
        bool rankday;
    } cases[] = { { 0, false }, { 1, false }, { 2, false }, { 0, true }, { 1, true } };
    const std::vector<store::Bar> dji = builder.bars("^DJI");
    for (const Case& c : cases) {
        // With the rankday flag the dates come from rankday.txt, days 110 and 120, and day 125 is
        // not run.
        RankingButtonResult r = rankingdaterun(job(c.period), { day(125), c.rankday });
        EXPECT_FALSE(r.failed) << c.period << c.rankday;
        EXPECT_TRUE(Shown(market.db) == shown) << c.period << c.rankday;
        // The axis stock ^DJI, not the chart's second stock AAA, stands as the second stock of a daily run (the
        // second stock has no weekly or monthly names).
        if (c.period == 0) {
            // A rankday run's last date is day 120, so item 3 holds ^DJI's close on that day;
            // otherwise it holds the close on day 125.
            EXPECT_EQ(record("AAA").values[3], dji[c.rankday ? 120 : 125].close.to_double()) << c.rankday;
        }
    }
}

TEST_F(RankingTest, TheUpdateDriverRanksAfterAnAppendedDayAndRotates)
{
    UpdatePaths paths;
    UpdateChoices choices;
    UpdateState state;
    testing_support::FixedClock clock;
    UpdateContext ctx { market.db, market.options, paths, choices, state, prompter, clock, {}, 0 };
    ctx.analysis_day = "2020/07/03";
    {
        // The run lives in its own scope, so it has ended before the files and the state are
        // checked.
        UpdateRun run(ctx, programsteps());
        // Without ranking settings in the context, the step throws instead of running.
        EXPECT_THROW(programsteps().rankinganalysis(run), std::logic_error) << "no settings given";
        ctx.ranking = &setup;
        programsteps().rankinganalysis(run);
    }
    EXPECT_EQ(header().date, makedate(2020, 7, 3));
    EXPECT_EQ(read_bytes(settings() / "vemom000.rnk"), read_bytes(settings() / "vemo.rnk"));
    // The driver rotates after its run, so this is the first history copy.
    EXPECT_EQ(state.rank_file_no, 1);
    EXPECT_EQ(market.db.date_count, 0);
    EXPECT_EQ(market.db.rank_market_counts[3], 6);
}

TEST(RankingSetup, TakesTheItemsTheAxisTheLimitsAndTheSortFromTheSettingsAndTheRegistry)
{
    config::Settings settings;
    settings.stockranking.rankanalysis1 = "終値(0)";
    settings.stockranking.rankkoumoku1 = "終値";
    settings.stockranking.rankanalysis7 = "出来高(0)";
    // Items 2 to 6 are emptied, leaving formulas in items 1 and 7 only.
    for (std::string* unused : { &settings.stockranking.rankanalysis2, &settings.stockranking.rankanalysis3,
             &settings.stockranking.rankanalysis4, &settings.stockranking.rankanalysis5,
             &settings.stockranking.rankanalysis6 })
        unused->clear();
    settings.stockranking.rankkoumoku7 = "出来高";
    settings.stockranking.rankmaxfilecount = 4;
    settings.stockranking.ranksortkey = 2;
    settings.stockranking.rank_sort_key = 6;
    settings.stockranking.rank_sort_array = 0;
    settings.chartdisplay.correlation_meigaracode = "^IXIC";
    settings.chartdisplay.sarafmax = Currency(1);
    config::RegistryValues registry;
    registry.RankErrDefault = -77;
    registry.AnalysisSystemFirstFile = 3;
    const RankingSetup s = rankingsetup(settings, registry, "/settings");
    // Settings items 1 to 7 fill indexes 1 to 7, and index 0 stays empty.
    EXPECT_EQ(s.rankanalysis, (std::array<std::string, 8> { "", "終値(0)", "", "", "", "", "", "出来高(0)" }));
    EXPECT_EQ(s.rankkoumoku[7], "出来高");
    EXPECT_EQ(s.correlation_meigaracode, "^IXIC");
    EXPECT_EQ(s.RankErrDefault, -77);
    EXPECT_EQ(s.AnalysisSystemFirstFile, 3);
    EXPECT_EQ(s.rankmaxfilecount, 4);
    EXPECT_EQ(s.rank_sort_key, 6) << "the ranking window's current sort, not the stored key";
    EXPECT_EQ(s.rank_sort_array, 0);
    EXPECT_EQ(s.sar.sarafmax, Currency(1));
    EXPECT_EQ(s.Vemoinidir, fs::path("/settings"));
}

} // namespace ranking_test
