// ランキング順位: the loaded ranking, and the history copies read through the context's own cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_market.h"
#include "platform/date.h"
#include "store/rank_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace rank_position_test {

using formula_test::BuiltinMarket;
using formula_test::number;
using formula_test::Result;
using platform::Currency;
using platform::makedate;
using testing_support::bar_rows;
using testing_support::put_bars;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

struct Listed {
    const char* code;
    int market; // 1 NY, 2 NA, 3 other
    int record;
};

// Four stocks in code order, with data records of their own order.
constexpr Listed kListed[] = { { "AAA", 1, 3 }, { "BBB", 2, 2 }, { "CCC", 3, 5 }, { "DDD", 1, 4 } };

const double kOlder = makedate(2024, 3, 7);
const double kNewer = makedate(2024, 3, 8);
const double kNone = makedate(2024, 3, 11);

// A ranking of the four stocks dated `date`: stock s (0 to 3) holds, in group g and item k, the rank
// base + 100 g + 10 k + s.
std::string rankingbytes(double date, int base, int count = 4)
{
    store::RankHeader h;
    h.stock_count = static_cast<std::int16_t>(count);
    h.date = date;
    std::string bytes = store::encoderankheader(h).bytes();
    bytes.resize(6 * store::kRankRecordLength, '\0');
    for (int s = 0; s < 4; ++s) {
        store::RankRec r;
        r.code = kListed[s].code;
        r.position = static_cast<std::int16_t>(s + 1);
        r.values[0] = s + 2;
        for (std::size_t g = 0; g < 4; ++g)
            for (std::size_t k = 1; k <= 7; ++k)
                r.ranks[g][k]
                    = static_cast<std::int16_t>(base + 100 * static_cast<int>(g) + 10 * static_cast<int>(k) + s);
        bytes.replace(static_cast<std::size_t>(kListed[s].record - 1) * store::kRankRecordLength,
            store::kRankRecordLength, store::encoderankrec(r).bytes());
    }
    return bytes;
}

// The chart stock AAA; "vemo.rnk" loaded as the windows load it, ranks base 0; history copy 0 dated kNewer
// (base 1000), copy 1 dated kOlder (base 2000); daily bars on kOlder, kNewer and kNone.
struct RankMarket : BuiltinMarket {
    TempDir dir;
    testing_support::ScriptedPrompter prompter;

    RankMarket()
    {
        db.stock_table.resize(2); // element 1 is the master's header
        for (const Listed& l : kListed) {
            store::StockRec s;
            s.code = l.code;
            s.code.resize(8, ' ');
            s.market = l.market;
            s.data_record = l.record;
            db.stock_table.push_back(s);
        }
        db.stock_count = 5;
        choose(0);
        write_bytes(dir / "vemo.rnk", rankingbytes(kNewer, 0));
        write_bytes(dir / "vemom000.rnk", rankingbytes(kNewer, 1000));
        write_bytes(dir / "vemom001.rnk", rankingbytes(kOlder, 2000));
        db.date_table = { 0, kNewer, kOlder };
        db.date_count = 1;
        store::loadrankfile(db, dir.path(), "vemo.rnk", prompter, 1, 1);
        ctx.Vemoinidir = dir.path();
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
            2024/03/07 10 10 10 10 100
            2024/03/08 10 10 10 10 100
            2024/03/11 10 10 10 10 100)"));
    }

    void choose(int s)
    {
        db.cur_slot.code = kListed[s].code;
        db.cur_slot.market = kListed[s].market;
    }
};

struct Case {
    const char* term;
    int stock; // the chart stock, 0 to 3
    const char* value;
    bool status;
    int offset = 0;
};

void check(RankMarket& m, const Case& c)
{
    m.choose(c.stock);
    EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status }))
        << c.term << " for " << kListed[c.stock].code << " at " << c.offset;
}

} // namespace

TEST(RankPosition, TheLoadedRankingByItemMarketAndOrder)
{
    const Case cases[] = {
        { "ランキング順位(3,0,1)", 0, "30", true },
        { "ランキング順位(3,0,0)", 0, "-25", true }, // 4 - 30 + 1
        { "ランキング順位(3,0,2)", 0, "-25", true },
        { "ランキング順位(3,0,1)", 0, "30", true, -2 }, // no bar is involved
        { "ランキング順位(3,1,1)", 0, "130", true }, // AAA among the NY stocks
        { "ランキング順位(3,1,0)", 0, "-127", true }, // 2 NY stocks
        { "ランキング順位(7,5,1)", 1, "271", true }, // BBB among the NA stocks
        { "ランキング順位(7,1,0)", 1, "-269", true }, // 1 NA stock
        { "ランキング順位(1,1,1)", 2, "312", true }, // CCC among the other markets
        { "ランキング順位(1,-1,1)", 3, "113", true },
        { "ランキング順位(1,0.5,1)", 3, "113", true },
        { "週間ランキング順位(3,0,1)", 0, "30", true },
        { "月間ランキング順位(3,0,0)", 0, "-25", true },
        { "ランキング順位(8,0,1)", 0, "-999", false },
        { "ランキング順位(0,0,1)", 0, "-999", false },
        { "ランキング順位(01,0,1)", 0, "-999", false }, // the item is compared as text
        { "ランキング順位(3,x,1)", 0, "-999", false },
        { "ランキング順位(3,0)", 0, "0", false },
        { "ランキング順位(3,0,1,0,0)", 0, "0", false },
    };
    RankMarket m;
    for (const Case& c : cases)
        check(m, c);
}

TEST(RankPosition, AStockTheRankingDoesNotHoldHasNoRank)
{
    RankMarket m;
    m.db.cur_slot.code = "EEE";
    m.db.cur_slot.market = 1;
    EXPECT_EQ(m.eval("ランキング順位(3,0,1)"), (Result { Currency(-999), false }));
    EXPECT_EQ(m.eval("ランキング順位(3,0,1,0)"), (Result { Currency(-999), false }));
}

TEST(RankPosition, TheHistoryCopyOfTheBarsDate)
{
    const Case cases[] = {
        { "ランキング順位(3,0,1,-1)", 0, "1030", true }, // kNewer: copy 0
        { "ランキング順位(3,0,1,-2)", 0, "2030", true }, // kOlder: copy 1
        { "ランキング順位(3,0,1,-1)", 0, "2030", true, -1 },
        { "ランキング順位(3,1,1,-1)", 1, "1231", true },
        { "ランキング順位(3,0,0,-2)", 0, "-2025", true },
        { "週間ランキング順位(3,0,1,-1)", 0, "1030", true },
        { "ランキング順位(3,0,1,0)", 0, "-999", false }, // no copy of kNone
        { "ランキング順位(3,0,1,-3)", 0, "-999", false }, // before the first bar
        { "ランキング順位(9,0,1,-1)", 0, "-999", false },
    };
    RankMarket m;
    for (const Case& c : cases)
        check(m, c);
}

TEST(RankPosition, DatedRanksLeaveTheLoadedRankingAndReadEachCopyOnce)
{
    RankMarket m;
    const store::RankHeader loaded = m.db.rank_header;
    const auto counts = m.db.rank_market_counts;
    const std::size_t indexed = m.db.rank_index.size();
    for (int i = 0; i < 5; ++i) {
        check(m, { "ランキング順位(3,0,1,-1)", 0, "1030", true });
        check(m, { "ランキング順位(3,0,1,-2)", 0, "2030", true });
        check(m, { "ランキング順位(3,0,1)", 0, "30", true });
    }
    EXPECT_EQ(m.ctx.rank_history.reads(), 2);
    EXPECT_EQ(m.db.rank_header, loaded);
    EXPECT_EQ(m.db.rank_market_counts, counts);
    EXPECT_EQ(m.db.rank_index.size(), indexed);

    // The history is rotated: copy 0 now holds a newer day and copy 1 the day copy 0 held.
    write_bytes(m.dir / "vemom000.rnk", rankingbytes(kNone, 3000));
    write_bytes(m.dir / "vemom001.rnk", rankingbytes(kNewer, 1000));
    m.db.date_table = { 0, kNone, kNewer };
    check(m, { "ランキング順位(3,0,1,0)", 0, "3030", true });
    check(m, { "ランキング順位(3,0,1,-1)", 0, "1030", true });
    check(m, { "ランキング順位(3,0,1,-2)", 0, "-999", false });
    EXPECT_EQ(m.ctx.rank_history.reads(), 4);
}

TEST(RankPosition, ARefusedOrMissingCopyHoldsNoRank)
{
    RankMarket m;
    write_bytes(m.dir / "vemom001.rnk", rankingbytes(kOlder, 2000, 5)); // written for a larger master
    check(m, { "ランキング順位(3,0,1,-2)", 0, "-999", false });
    check(m, { "ランキング順位(3,0,1,-1)", 0, "1030", true });
    std::filesystem::remove(m.dir / "vemom000.rnk");
    check(m, { "ランキング順位(3,0,1,-1)", 0, "-999", false });
    EXPECT_FALSE(std::filesystem::exists(m.dir / "vemom000.rnk")); // a read-only cache makes no file
}

TEST(RankPosition, AContextWithoutTheSettingsFolderReadsNoCopy)
{
    RankMarket m;
    m.ctx.Vemoinidir.clear();
    // Even with the copies in the current folder, they are not looked for there.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(m.dir.path());
    const Result none = m.eval("ランキング順位(3,0,1,-1)");
    std::filesystem::current_path(was);
    EXPECT_EQ(none, (Result { Currency(-999), false }));
    m.ctx.Vemoinidir = m.dir.path();
    check(m, { "ランキング順位(3,0,1,-1)", 0, "1030", true });
}

TEST(RankPosition, ReversedRanksCountFromTheFilesCountAfterTheMasterLostAStock)
{
    // Written for AAA, BBB, CCC and DDD with the all-market ranks 4, 1, 2 and 3 for item 1. DDD has since left
    // the master and EEE has come in with a data record past the file's end, so three records are kept, while
    // a reversed rank still counts from the four stocks the ranking ranked.
    formula_test::BuiltinMarket m;
    TempDir dir;
    const Listed now[] = { { "AAA", 1, 2 }, { "BBB", 2, 3 }, { "CCC", 3, 4 }, { "EEE", 1, 6 } };
    m.db.stock_table.resize(2);
    for (const Listed& l : now) {
        store::StockRec s;
        s.code = l.code;
        s.code.resize(8, ' ');
        s.market = l.market;
        s.data_record = l.record;
        m.db.stock_table.push_back(s);
    }
    m.db.stock_count = 5;
    store::RankHeader h;
    h.stock_count = 4;
    h.date = kNewer;
    std::string bytes = store::encoderankheader(h).bytes();
    const std::pair<const char*, int> written[] = { { "AAA", 4 }, { "BBB", 1 }, { "CCC", 2 }, { "DDD", 3 } };
    for (std::size_t s = 0; s < 4; ++s) {
        store::RankRec r;
        r.code = written[s].first;
        r.values[0] = static_cast<double>(s) + 2;
        r.ranks[0][1] = static_cast<std::int16_t>(written[s].second);
        bytes += store::encoderankrec(r).bytes();
    }
    write_bytes(dir / "vemo.rnk", bytes);
    testing_support::ScriptedPrompter prompter;
    store::loadrankfile(m.db, dir.path(), "vemo.rnk", prompter, 0, 0);
    ASSERT_EQ(m.db.rank_market_counts[3], 3);
    const std::pair<const char*, const char*> expected[] = { { "AAA", "1" }, { "BBB", "4" }, { "CCC", "3" } };
    for (const auto& [code, rank] : expected) {
        m.db.cur_slot.code = code;
        EXPECT_EQ(m.eval("ランキング順位(1,0,0)"), (Result { number(rank), true })) << code;
    }
}

} // namespace rank_position_test
