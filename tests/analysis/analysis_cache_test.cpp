// The analysis-date cache: the reset's record file, a slot filled from an extra result file against the index's
// full series, missing dates counted as −999, later slots leaving earlier ones alone, and a stop at a bad date.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/analysis_cache.h"
#include "chart/slots.h"
#include "platform/recordfile.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace analysis_cache_test {

using namespace analysis;
using testing_support::read_bytes;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

// The signed 16-bit little-endian number at a byte offset.
int le16(const std::string& bytes, std::size_t at)
{
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

class AnalysisDateCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::DbBuilder b;
        b.days(30); // Monday 2020/01/06 to Friday 2020/02/14
        b.stock("AAA", "ALPHA");
        b.stock("BBB", "BRAVO");
        b.stock("CCC", "CHARLIE");
        b.stock("^DJI", "DOW");
        b.write(dir.path());
        options.system_dir = options.random_dir = dir.path();
        ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
        // The index's full series, as the screening window loads it before a batch.
        std::string code = "^DJI";
        ASSERT_NE(chart::findworkmeigara(db, code), store::kNoValue);
        db.cur_slot = db.work_slot;
        store::loadpriceseries(db, options, db.cur_slot.record, 1e9);
    }

    int record(const std::string& code) const
    {
        const int p = store::findstockrecord(db, code);
        return p == store::kNoValue ? 0 : db.stock_table[static_cast<std::size_t>(p)].data_record;
    }

    fs::path extra(const std::string& name, const std::string& text)
    {
        write_bytes(dir.path() / name, text);
        return dir.path() / name;
    }

    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
    AnalysisCache cache;
};

TEST_F(AnalysisDateCache, AResetWritesOneZeroRecordPerMasterRecordAndKeepsTheHeaderBytes)
{
    const fs::path file = dir.path() / std::string(kAnaDayFileName);
    std::string old(kAnaDayRecordLength * 7, '\x55');
    write_bytes(file, old);
    analysiscachereset(cache, db, dir.path());
    const std::string bytes = read_bytes(file);
    ASSERT_EQ(bytes.size(), kAnaDayRecordLength * 7); // never shortened
    EXPECT_EQ(le16(bytes, 0), db.stock_count);
    EXPECT_EQ(bytes.substr(2, kAnaDayRecordLength - 2), old.substr(2, kAnaDayRecordLength - 2));
    EXPECT_EQ(bytes.substr(kAnaDayRecordLength, (db.stock_count - 1) * kAnaDayRecordLength),
        std::string((db.stock_count - 1) * kAnaDayRecordLength, '\0'));

    fs::remove(file);
    analysiscachereset(cache, db, dir.path());
    EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(db.stock_count) * kAnaDayRecordLength);
    EXPECT_EQ(cache.ana_day_table.size(), static_cast<std::size_t>(db.stock_count) + 1);
}

TEST_F(AnalysisDateCache, AFilledSlotHoldsTheHitBarsAndLaterSlotsLeaveItAlone)
{
    analysiscachereset(cache, db, dir.path());
    // Wednesday 2020/01/15 is day 8, in week 2 and month 1; Monday 2020/02/03 is day 21, week 5, month 2. A later
    // line of the same stock wins; a Saturday is not a trading day; XYZ is not in the master.
    const AnalysisCacheFill three = analysiscachefill(cache, db, dir.path(),
        extra("three.txt",
            "T:t\r\nD:2020/02/14\r\nAAA,A,1,2020/01/06\r\nAAA,A,1,2020/01/15\r\nBBB,B,1,2020/01/11\r\n"
            "XYZ,X,1,2020/01/15\r\n"),
        3);
    EXPECT_FALSE(three.stopped);
    EXPECT_EQ(three.stocks, 3);
    EXPECT_EQ(three.missing_dates, 1);
    const AnalysisCacheFill five = analysiscachefill(
        cache, db, dir.path(), extra("five.txt", "AAA,A,1,2020/02/03\r\nCCC,C,1,2020/02/14\r\n"), 5);
    EXPECT_EQ(five.stocks, 2);

    const struct {
        const char* code;
        std::array<int, 3> slot3; // daily, weekly, monthly
        std::array<int, 3> slot5;
    } cases[] = {
        { "AAA", { 8, 2, 1 }, { 21, 5, 2 } },
        { "BBB", { store::kNoValue, 1, 1 }, { 0, 0, 0 } }, // the Saturday closes week 1
        { "CCC", { 0, 0, 0 }, { 30, 6, 2 } },
        { "^DJI", { 0, 0, 0 }, { 0, 0, 0 } },
    };
    const std::string bytes = read_bytes(dir.path() / std::string(kAnaDayFileName));
    for (const auto& c : cases) {
        const int r = record(c.code);
        const AnaDayEntry e = cache.entry(r);
        EXPECT_EQ((std::array<int, 3> { e.daily[3], e.weekly[3], e.monthly[3] }), c.slot3) << c.code;
        EXPECT_EQ((std::array<int, 3> { e.daily[5], e.weekly[5], e.monthly[5] }), c.slot5) << c.code;
        // The record file mirrors the table: daily at 0, weekly at 16, monthly at 32.
        const std::size_t at = static_cast<std::size_t>(r - 1) * kAnaDayRecordLength;
        EXPECT_EQ(le16(bytes, at + 6), c.slot3[0]) << c.code;
        EXPECT_EQ(le16(bytes, at + 16 + 10), c.slot5[1]) << c.code;
        EXPECT_EQ(le16(bytes, at + 32 + 10), c.slot5[2]) << c.code;
    }
    EXPECT_EQ(cache.analysis_daily_count, 30);
    EXPECT_EQ(cache.analysis_weekly_count, 6);
    EXPECT_EQ(cache.analysis_monthly_count, 2);
}

TEST_F(AnalysisDateCache, ALineWhoseDateIsNoDateStopsTheFillKeepingTheLinesBefore)
{
    analysiscachereset(cache, db, dir.path());
    const AnalysisCacheFill fill = analysiscachefill(
        cache, db, dir.path(), extra("bad.txt", "AAA,A,1,2020/01/15\r\nBBB,B,1,soon\r\nCCC,C,1,2020/01/15\r\n"), 2);
    EXPECT_TRUE(fill.stopped);
    EXPECT_EQ(fill.stopped_line, 2);
    EXPECT_EQ(cache.entry(record("AAA")).daily[2], 8);
    EXPECT_EQ(cache.entry(record("CCC")).daily[2], 0);

    const AnalysisCacheFill missing = analysiscachefill(cache, db, dir.path(), dir.path() / "none.txt", 2);
    EXPECT_TRUE(missing.stopped);
    EXPECT_EQ(missing.stopped_line, 0);
    EXPECT_THROW(analysiscachefill(cache, db, dir.path(), dir.path() / "bad.txt", 8), std::invalid_argument);
}

} // namespace

} // namespace analysis_cache_test
