// The ranking file reader on a builder-made master: market tables, refusals, codes missing either way,
// and the lookups by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "golden.h"
#include "platform/files.h"
#include "store/file_records.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/rank_file.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace rank_file_test {

using namespace store;
using namespace testing_support;

namespace {

class RankFileTest : public ::testing::Test {
protected:
    // Five stocks across markets 1 to 3 are written and loaded. The master then reports a
    // stock_count of 6, one more than the stocks added, and the refusal test uses that as its
    // bound.
    void SetUp() override
    {
        DbBuilder b;
        b.days(5);
        b.stock("IBM", "INTL BUSINESS").market(1);
        b.stock("AAPL", "APPLE").market(2);
        b.stock("MSFT", "MICROSOFT").market(2);
        b.stock("ZZZ", "SLEEPY").market(3);
        b.stock("^DJI", "DOW").market(3);
        b.write(dir.path());
        StoreOptions o;
        o.system_dir = dir.path();
        o.random_dir = dir.path();
        loaddelfile(db, dir.path());
        ASSERT_EQ(loadsysfile(
                      db, [o] { return o; }, prompter, windows),
            LoadOutcome::Loaded);
        ASSERT_EQ(db.stock_count, 6);
        // Anything shown during the load is dropped, so each test sees only the ranking reader's
        // messages.
        prompter.clear();
    }

    // The record the ranking run writes for the stock at master index i: values k = 10 i + k, ranks of
    // group g and item k = 100 g + 10 k + i.
    RankRec entry(const std::string& code)
    {
        // i is the stock's master index and the stored position is i - 1. For index 3, values[1]
        // is 31.5 and ranks[1][2] is 100 + 20 + 3 = 123.
        int i = findstockrecord(db, code);
        RankRec r;
        r.code = code;
        r.position = static_cast<std::int16_t>(i - 1);
        r.name = code + " name";
        r.values[0] = i;
        // Item 0 holds the index itself and items 1 to 7 differ per stock, so a record read for
        // the wrong stock fails equality.
        for (std::size_t k = 1; k <= 7; ++k)
            r.values[k] = 10.0 * i + static_cast<double>(k) + 0.5;
        for (std::size_t g = 0; g < 4; ++g)
            for (std::size_t k = 1; k <= 7; ++k)
                r.ranks[g][k] = static_cast<std::int16_t>(100 * g + 10 * k + static_cast<std::size_t>(i));
        return r;
    }

    // A ranking file of `count` stocks: each entry at the data record of its stock (or at `at`).
    void writeranking(const std::string& name, int count, const std::vector<std::pair<int, RankRec>>& records)
    {
        RankHeader h;
        h.stock_count = static_cast<std::int16_t>(count);
        h.date = 45000;
        h.period = 1;
        h.item_flags[1] = -1;
        h.item_titles[1] = "上昇率";
        std::string bytes = encoderankheader(h).bytes();
        for (const auto& [record, rec] : records) {
            // Record n starts at byte (n - 1) * 154, so the header's bytes sit where record 1
            // would be. The buffer is zero-padded up to each record given, and records not given
            // stay all zero.
            std::size_t at = static_cast<std::size_t>(record - 1) * 154;
            if (bytes.size() < at + 154)
                bytes.resize(at + 154, '\0');
            bytes.replace(at, 154, encoderankrec(rec).bytes());
        }
        write_bytes(dir / name, bytes);
    }

    int recordof(const std::string& code)
    {
        // The stock's data record is where the reader looks for it in the ranking file.
        return db.stock_table[static_cast<std::size_t>(findstockrecord(db, code))].data_record;
    }

    std::string codes(const std::vector<RankRec>& table, int n)
    {
        std::string out;
        // Row 0 is skipped and rows 1 to n are listed, each followed by a space.
        for (int i = 1; i <= n; ++i)
            out += table[static_cast<std::size_t>(i)].code + " ";
        return out;
    }

    std::vector<std::pair<int, RankRec>> everystock()
    {
        std::vector<std::pair<int, RankRec>> out;
        for (const char* code : { "AAPL", "IBM", "MSFT", "ZZZ", "^DJI" })
            out.emplace_back(recordof(code), entry(code));
        return out;
    }

    TempDir dir;
    Database db;
    ScriptedPrompter prompter;
    ScriptedWindows windows;
};

} // namespace

TEST_F(RankFileTest, RecordsAreReadAtTheDataRecordsAndFiledByMarket)
{
    writeranking("vemo.rnk", 5, everystock());
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(db.rank_header.stock_count, 5);
    EXPECT_EQ(db.rank_header.date, 45000);
    EXPECT_EQ(db.rank_header.item_titles[1], "上昇率");
    // Seven rows: row 0 plus one for each of the master's stock_count of 6.
    EXPECT_EQ(db.rank_table.size(), 7u);
    // Sort 0 ascending orders by code bytes, so "^DJI" follows "ZZZ".
    EXPECT_EQ(codes(db.rank_table, 5), "AAPL IBM MSFT ZZZ ^DJI ");
    // Counts for markets 1, 2 and 3, then the total of rows kept.
    EXPECT_EQ((db.rank_market_counts), (std::array<int, 4> { 1, 2, 2, 5 }));
    EXPECT_EQ(codes(db.rank_ny, 1), "IBM ");
    EXPECT_EQ(codes(db.rank_na, 2), "AAPL MSFT ");
    EXPECT_EQ(codes(db.rank_other, 2), "ZZZ ^DJI ");
    EXPECT_EQ(db.rank_table[3], entry("MSFT"));

    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 3, 1); // the settings' sort: item 3, descending
    // Item 3 is 10 i + 3.5, so descending by it lists the stocks by falling master index.
    EXPECT_EQ(codes(db.rank_table, 5), "^DJI ZZZ MSFT IBM AAPL ");
}

TEST_F(RankFileTest, RecordBytesFollowTheLayout)
{
    RankRec r = entry("IBM");
    golden::Bytes expected(154);
    // The code takes 8 bytes at 0, the position sits at 8 and the name takes 16 bytes at 10.
    // Values 0 to 7 follow as doubles over bytes 26 to 89, then four groups of eight 16-bit ranks
    // from 90, ending at 90 + 64 = 154.
    expected.text(0, 8, "IBM").i16(8, 2).text(10, 16, "IBM name").f64(26, 3);
    for (std::size_t k = 1; k <= 7; ++k)
        expected.f64(26 + 8 * k, 30.0 + static_cast<double>(k) + 0.5);
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t k = 1; k <= 7; ++k)
            expected.i16(90 + 16 * g + 2 * k, static_cast<std::int16_t>(100 * g + 10 * k + 3));
    EXPECT_TRUE(golden::samebytes(encoderankrec(r).bytes(), expected.str(), "rank-record"));
    platform::Record back(154);
    back.bytes() = expected.str();
    // Decoding the expected bytes must give back the same record.
    EXPECT_EQ(decoderankrec(back), r);
}

TEST_F(RankFileTest, FilesForALargerMasterAreRefused)
{
    struct Case {
        const char* name;
        int count;
        bool refused;
    } cases[]
        = { { "count equal to stock_count", 6, true }, { "count above", 40, true }, { "count one below", 5, false } };
    // A header count equal to or above the master's 6 is refused, while 5 is read and all five
    // records are kept.
    for (const auto& c : cases) {
        writeranking("vemom001.rnk", c.count, everystock());
        prompter.clear();
        loadrankfile(db, dir.path(), "vemom001.rnk", prompter, 0, 0);
        if (!c.refused) {
            EXPECT_TRUE(prompter.shown().empty()) << c.name;
            EXPECT_EQ(db.rank_market_counts[3], 5) << c.name;
            continue;
        }
        std::string path = (dir / "vemom001.rnk").string();
        ASSERT_EQ(prompter.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompter.shown()[0].text,
            path + "のランキングファイルは以前のバージョンで作成されたランキングファイルのため使用できません。\r\n"
                + path + "のランキングファイルは削除してください。　　")
            << c.name;
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
        // On refusal the header is still stored, but the market counts, the rows and the lookups
        // are left empty.
        EXPECT_EQ(db.rank_header.stock_count, c.count) << c.name;
        EXPECT_EQ((db.rank_market_counts), (std::array<int, 4> {})) << c.name;
        EXPECT_EQ(db.rank_table[1], RankRec {}) << c.name;
        std::array<double, 8> values {};
        std::array<int, 8> a {}, ny {}, na {}, other {};
        EXPECT_FALSE(getrankvalues(db, "IBM", values, a, ny, na, other)) << c.name;
    }
}

TEST_F(RankFileTest, CodesMissingFromTheMasterOrFromTheRanking)
{
    // "GONE" has left the master and its record is read for MSFT's data record; ^DJI was registered
    // after the ranking was written, so the file ends before its record.
    auto records = everystock();
    // Dropping the last record makes the file end before the last stock's data record. The third
    // entry is then replaced by a code the master lacks.
    records.pop_back();
    RankRec gone = entry("MSFT");
    gone.code = "GONE";
    records[2].second = gone;
    writeranking("vemo.rnk", 5, records);
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "銘柄コード：GONEが見つかりません。" });
    // Only three codes are kept. The stock whose data record holds the unknown code is not filed
    // at all.
    EXPECT_EQ(codes(db.rank_table, db.rank_market_counts[3]), "AAPL IBM ZZZ ");
    EXPECT_EQ(db.rank_header.stock_count, 5); // the file's count, not the records kept
    EXPECT_EQ((db.rank_market_counts), (std::array<int, 4> { 1, 1, 1, 3 }));
    EXPECT_EQ(db.rank_table[4], RankRec {});

    struct Case {
        const char* code;
        bool found;
    } cases[] = { { "GONE", false }, { "^DJI", false }, { "MSFT", false }, { "ZZZ", true }, { "", false } };
    for (const auto& c : cases) {
        std::array<double, 8> values {};
        std::array<int, 8> a {}, ny {}, na {}, other {};
        // A code that was not kept gives false and kNoValue in the checked outputs. The empty code
        // matches nothing.
        EXPECT_EQ(getrankvalues(db, c.code, values, a, ny, na, other), c.found) << c.code;
        double v = c.found ? entry(c.code).values[4] : kNoValue;
        EXPECT_EQ(values[4], v) << c.code;
        EXPECT_EQ(other[7], c.found ? entry(c.code).ranks[3][7] : kNoValue) << c.code;
        EXPECT_EQ(findrankrecord(db, 0, c.code, 0, 0) != kNoValue, c.found) << c.code;
    }

    prompter.clear();
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
    EXPECT_TRUE(prompter.shown().empty()); // each missing code is named once
}

TEST_F(RankFileTest, ReadingAMissingHistoryCopyCreatesNoFile)
{
    writeranking("vemo.rnk", 5, everystock());
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
    // The second name is a history copy that does not exist, and reading it must not create it.
    loadrankfile(db, dir.path(), "vemom007.rnk", prompter, 0, 0);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(platform::isfile(dir / "vemom007.rnk"));
    EXPECT_EQ(db.rank_header, RankHeader {}); // nothing of the ranking read before stays
    EXPECT_EQ(db.rank_header.stock_count, 0);
    EXPECT_EQ(db.rank_market_counts[3], 0);
    EXPECT_EQ(findrankrecord(db, 0, "IBM", 0, 0), kNoValue);
}

TEST_F(RankFileTest, WithoutARankingFileTheTablesHoldNoRowPerStock)
{
    writeranking("vemo.rnk", 5, everystock());
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
    ASSERT_EQ(db.rank_table.size(), 7u);
    loadrankfile(db, dir.path(), "vemo_none.rnk", prompter, 0, 0);
    for (const std::vector<RankRec>* table : { &db.rank_table, &db.rank_ny, &db.rank_na, &db.rank_other }) {
        // Each table is cut back to its single default row 0, not to rows of zeros per stock.
        ASSERT_EQ(table->size(), 1u);
        EXPECT_EQ(table->front(), RankRec {});
    }
    EXPECT_EQ((db.rank_market_counts), (std::array<int, 4> {}));
    std::array<double, 8> values {};
    std::array<int, 8> all {}, ny {}, na {}, other {};
    EXPECT_FALSE(getrankvalues(db, "IBM", values, all, ny, na, other));
    sortranktable(db, 1, 0); // sorting an empty ranking touches no row
    EXPECT_EQ(db.rank_table.size(), 1u);
}

TEST_F(RankFileTest, GetRankValuesLeavesTheViewersOrder)
{
    writeranking("vemo.rnk", 5, everystock());
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 2, 1);
    db.rank_market = 2;
    std::string order = codes(db.rank_table, 5);
    struct Case {
        const char* code;
    } cases[] = { { "MSFT" }, { "MSFT    " }, { " MSFT" }, { "AAPL" } };
    for (const auto& c : cases) {
        std::array<double, 8> values {};
        // Index 0 of each output gets a marker value, showing that only items 1 to 7 are written.
        values[0] = 77;
        std::array<int, 8> a {}, ny {}, na {}, other {};
        a[0] = ny[0] = na[0] = other[0] = 88;
        ASSERT_TRUE(getrankvalues(db, c.code, values, a, ny, na, other)) << c.code;
        // Blanks around the code are ignored, so each padded form finds the same record.
        RankRec expected = entry(removeblanks(c.code));
        for (std::size_t k = 1; k <= 7; ++k) {
            EXPECT_EQ(values[k], expected.values[k]) << c.code << " item " << k;
            EXPECT_EQ(a[k], expected.ranks[0][k]) << c.code;
            EXPECT_EQ(ny[k], expected.ranks[1][k]) << c.code;
            EXPECT_EQ(na[k], expected.ranks[2][k]) << c.code;
            EXPECT_EQ(other[k], expected.ranks[3][k]) << c.code;
        }
        EXPECT_EQ(values[0], 77) << c.code;
        EXPECT_EQ(a[0] + ny[0] + na[0] + other[0], 4 * 88) << c.code;
    }
    // Looking values up neither re-sorts the table nor changes the selected market.
    EXPECT_EQ(codes(db.rank_table, 5), order);
    EXPECT_EQ(db.rank_market, 2);
}

TEST_F(RankFileTest, FindRankRecordSearchesATableInCodeOrder)
{
    writeranking("vemo.rnk", 5, everystock());
    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 0);
    struct Case {
        const char* code;
        int market;
        int position;
    } cases[] = {
        { "AAPL", 0, 1 },
        { "^DJI", 0, 5 },
        { "MSFT    ", 0, 3 },
        { "MSFT", 2, 2 },
        { "IBM", 1, 1 },
        { "IBM", 2, kNoValue },
        { "IBMX", 0, kNoValue },
        { "A", 0, kNoValue },
    };
    // Positions count within the market's table: market 0 is the whole table and market 2 holds
    // its two stocks in code order. Trailing blanks are ignored, while a prefix such as "A" or a
    // longer code matches nothing.
    for (const auto& c : cases)
        EXPECT_EQ(findrankrecord(db, 0, c.code, c.market, 0), c.position) << c.code << " market " << c.market;

    loadrankfile(db, dir.path(), "vemo.rnk", prompter, 0, 1); // descending code order
    // After a descending load, the last argument tells the search the table runs in falling code
    // order, so positions count from the other end.
    EXPECT_EQ(findrankrecord(db, 0, "^DJI", 0, 1), 1);
    EXPECT_EQ(findrankrecord(db, 0, "AAPL", 0, 1), 5);
    EXPECT_EQ(findrankrecord(db, 0, "IBM", 0, 1), 4);
}

// The history copies are read from 000 up to the first gap and at most rankmaxfilecount of them; without any,
// "vemo.rnk" starts the history as copy 000.
TEST(RankingHistory, CopiesAreReadUpToAGapAndTheLimit)
{
    struct Case {
        const char* name;
        std::vector<int> copies; // numbers of the copies present, dated 45000 + number
        int most;
        int date_count;
    };
    const Case cases[] = {
        { "none", {}, 10, -1 },
        { "three", { 0, 1, 2 }, 10, 2 },
        { "a gap stops the numbering", { 0, 1, 3 }, 10, 1 },
        { "the limit", { 0, 1, 2 }, 2, 1 },
        { "no limit at all", { 0 }, -1, -1 },
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (int k : c.copies) {
            platform::Record header(kRankRecordLength);
            // The copy's date is written as a double at byte 2 of its header record.
            header.set_f64(2, 45000 + k);
            char name[32];
            std::snprintf(name, sizeof name, "vemom%03d.rnk", k);
            platform::write_file_atomically(dir.path() / name, header.bytes());
        }
        Database db;
        readrankinghistory(db, dir.path(), c.most);
        // date_count is the number of the last copy read, or -1 when none is read. With copy 3 but
        // no copy 2, reading stops after copy 1; with most 2, only copies 0 and 1 are read; with
        // most -1, none is read.
        EXPECT_EQ(db.date_count, c.date_count) << c.name;
        // The date table has max(most, 0) + 1 rows, and copy k's date goes to row k + 1.
        ASSERT_EQ(db.date_table.size(), static_cast<std::size_t>(std::max(c.most, 0)) + 1) << c.name;
        for (int k = 0; k <= c.date_count; ++k)
            EXPECT_EQ(db.date_table[static_cast<std::size_t>(k) + 1], 45000 + k) << c.name << " copy " << k;
    }
}

TEST(RankingHistory, WithoutACopyTheRankingFileStartsTheHistory)
{
    TempDir dir;
    Database db;
    readrankinghistory(db, dir.path(), 5);
    // With neither copies nor the ranking file, starting the history sets nothing and creates no
    // copy 000.
    startrankinghistory(db, dir.path());
    EXPECT_EQ(db.date_count, -1) << "no vemo.rnk either";
    EXPECT_FALSE(platform::isfile(dir.path() / "vemom000.rnk"));

    platform::write_file_atomically(dir.path() / "vemo.rnk", std::string(kRankRecordLength, 'x'));
    // Once the ranking file exists, copy 000 is made byte for byte from it and the date count
    // becomes 0.
    startrankinghistory(db, dir.path());
    EXPECT_EQ(db.date_count, 0);
    EXPECT_EQ(read_bytes(dir.path() / "vemom000.rnk"), std::string(kRankRecordLength, 'x'));
}

} // namespace rank_file_test
