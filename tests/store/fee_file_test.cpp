// The commission table file: the template plan of a new file, registration, read-back and damaged headers.
#include <gtest/gtest.h>

#include <functional>

#include "golden.h"
#include "store/fee_file.h"
#include "store/file_support.h"
#include "support/killed_write.h"
#include "support/temp_dir.h"

namespace fee_file_test {

using namespace store;
using testing_support::killateverywrite;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

// The template plan "ＸＸ証券" as record `record` of an image.
void puttemplate(golden::Bytes& b, std::size_t record)
{
    // Tests the commission table file. Loading from an empty folder writes a one-plan file whose
    // plan equals defaultfeeplan. A save appends a fresh template plan when the default is the
    // last plan, and records past the plan count survive a save. A header naming more plans than
    // are held loads the held plans and returns false without a rewrite, and a writer killed at
    // any write leaves a file that loads in the old state or the new one. Expected images are
    // built by hand from a 328-byte header record followed by one 328-byte record per plan.
    std::size_t o = (record - 1) * 328;
    // The plan name fills the first 104 bytes of the record, padded with blanks.
    b.text(o, 104, "\x82\x77\x82\x77\x8f\xd8\x8c\x94");
    const std::int64_t limits[] = { 100, 500, 1000, 3000, 5000, 5000 };
    for (std::size_t row = 1; row <= 6; ++row) {
        // Rows start at 1, so row 1 lands at byte 112 and row 6 at byte 152, and the 8 bytes at
        // 104 stay zero; the ×10⁴ scale turns a limit of 100 into a raw 1,000,000.
        b.cy(o + 104 + 8 * row, limits[row - 1] * 10000);
        // Rate rows sit at bytes 168 to 208; raw 3800 is 0.38.
        b.cy(o + 160 + 8 * row, 3800);
    }
    // Byte 280 is the only field set past the rate rows: raw 525000, that is 52.5.
    b.cy(o + 272 + 8, 525000);
}

// Builds a plan whose fields change from row to row and, through `limit`, from plan to plan, so a
// read-back that swaps rows or records shows up as a mismatch.
FeeRec plan(const std::string& name, int limit)
{
    FeeRec p;
    p.name = name;
    for (int row = 1; row <= 6; ++row) {
        p.daikin[row] = Currency(limit * row);
        p.feeritu[row] = Currency::from_raw(1000 + row);
        p.addryoukin[row] = Currency(row);
    }
    p.minmaxfee[1] = Currency(10);
    p.minmaxfee[2] = Currency(100);
    p.addryoukin2[1] = Currency(3000);
    p.addryoukin2[2] = Currency(100);
    p.addryoukin2[3] = Currency::from_raw(5);
    return p;
}

// Writes a file of the given plans (extra records after them when `spare` > 0) with its header.
void writeplans(
    const std::filesystem::path& path, const std::vector<FeeRec>& plans, int count, int default_plan, int spare = 0)
{
    FeeHeader h;
    // Written as given rather than from plans.size(), so a header can name more plans than follow,
    // or a negative number.
    h.plan_count = static_cast<std::int16_t>(count);
    h.fee_default_plan = static_cast<std::int16_t>(default_plan);
    // The header comes first, so plan k starts at byte 328·k.
    std::string bytes = encodefeeheader(h).bytes();
    for (const FeeRec& p : plans)
        bytes += encodefeerec(p).bytes();
    // Each spare record is filled with its own letter, so a save that rewrote it would change
    // bytes the test compares.
    for (int i = 0; i < spare; ++i)
        bytes += std::string(328, static_cast<char>('a' + i));
    write_bytes(path, bytes);
}

} // namespace

TEST(FeeFile, NewFileGetsTheTemplatePlan)
{
    TempDir dir;
    Database db;
    // With no file in the folder, loading creates it.
    loadfeefile(db, dir.path());
    golden::Bytes expected(656);
    // Plan count 1 at byte 0 and default plan 1 at byte 2, both 16-bit; the rest of the header
    // record stays zero.
    expected.i16(0, 1).i16(2, 1);
    puttemplate(expected, 2);
    EXPECT_TRUE(golden::samebytes(read_bytes(dir / "vemo.fee"), expected.str(), "fee-new"));
    EXPECT_EQ(db.fee_header.plan_count, 1);
    EXPECT_EQ(db.fee_header.fee_default_plan, 1);
    // fee_table is 1-based with index 0 unused, so one plan gives size 2.
    ASSERT_EQ(db.fee_table.size(), 2u);
    EXPECT_EQ(db.fee_table[1], defaultfeeplan());
    EXPECT_EQ(db.fee_table[1].name, "ＸＸ証券");
}

TEST(FeeFile, RegisteringAPlan)
{
    struct Case {
        const char* name;
        int plans; // plans in the file before
        int registered; // the default plan the editor sets before saving
        int count_after;
        int default_after;
    } cases[] = {
        { "the only plan of a new file", 1, 1, 2, 1 },
        { "the first of three", 3, 1, 3, 1 },
        { "the middle of three", 3, 2, 3, 2 },
        { "the last of three", 3, 3, 4, 3 },
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<FeeRec> plans;
        for (int k = 1; k <= c.plans; ++k)
            plans.push_back(plan("証券" + std::to_string(k), 100 * k));
        writeplans(dir / "vemo.fee", plans, c.plans, 1);
        Database db;
        loadfeefile(db, dir.path());
        // Per the cases, only a default on the last plan makes the save append a template plan;
        // the first and middle choices leave the count alone.
        db.fee_header.fee_default_plan = static_cast<std::int16_t>(c.registered);
        savefeefile(db, dir.path());

        Database back;
        loadfeefile(back, dir.path());
        EXPECT_EQ(back.fee_header.plan_count, c.count_after) << c.name;
        EXPECT_EQ(back.fee_header.fee_default_plan, c.default_after) << c.name;
        // The save keeps the default on the registered plan, in memory as well as on disk, even
        // when it appends a plan.
        EXPECT_EQ(db.fee_header.fee_default_plan, c.default_after) << c.name;
        ASSERT_EQ(back.fee_table.size(), static_cast<std::size_t>(c.count_after) + 1) << c.name;
        for (int k = 1; k <= c.plans; ++k)
            EXPECT_EQ(back.fee_table[static_cast<std::size_t>(k)], plans[static_cast<std::size_t>(k - 1)])
                << c.name << " plan " << k;
        // Only the cases that grew have a new last record, and it must equal the template plan.
        if (c.count_after > c.plans) {
            EXPECT_EQ(back.fee_table.back(), defaultfeeplan()) << c.name;
        }
    }
}

TEST(FeeFile, RegisteringTheLastPlanKeepsItAsTheDefault)
{
    TempDir dir;
    Database db;
    loadfeefile(db, dir.path());
    // Replacing the only plan while it is the default makes the save append another template plan
    // as record 3.
    db.fee_table[1] = plan("ネット証券", 200);
    savefeefile(db, dir.path());
    golden::Bytes expected(3 * 328);
    expected.i16(0, 2).i16(2, 1);
    Database back;
    loadfeefile(back, dir.path());
    EXPECT_EQ(back.fee_header.fee_default_plan, 1);
    EXPECT_EQ(back.fee_table[back.fee_header.fee_default_plan].name, "ネット証券");
    std::string bytes = read_bytes(dir / "vemo.fee");
    ASSERT_EQ(bytes.size(), 3u * 328);
    puttemplate(expected, 3);
    // The middle record holds the edited plan and is checked through its name, so only the header
    // and the third record are compared byte for byte.
    EXPECT_TRUE(golden::samebytes(bytes.substr(0, 328), expected.str().substr(0, 328), "fee-header"));
    EXPECT_TRUE(golden::samebytes(bytes.substr(656), expected.str().substr(656), "fee-template"));
}

TEST(FeeFile, SavingKeepsTheRecordsPastTheLastPlan)
{
    TempDir dir;
    std::vector<FeeRec> plans { plan("A", 1), plan("B", 2), plan("C", 3) };
    // Three plans and two spare records: with the header as record 0, the spares start at byte
    // 4·328.
    writeplans(dir / "vemo.fee", plans, 3, 1, 2);
    std::string before = read_bytes(dir / "vemo.fee");
    Database db;
    loadfeefile(db, dir.path());
    db.fee_table[2].name = "B2";
    savefeefile(db, dir.path());
    std::string after = read_bytes(dir / "vemo.fee");
    ASSERT_EQ(after.size(), before.size());
    // The spare records past the count must come through the save unchanged.
    EXPECT_EQ(after.substr(4 * 328), before.substr(4 * 328));
    platform::Record second(328);
    // Record 2, from byte 656, is decoded directly to see that the rename reached the disk.
    second.bytes() = after.substr(2 * 328, 328);
    EXPECT_EQ(decodefeerec(second).name, "B2");
}

TEST(FeeFile, DamagedHeaders)
{
    struct Case {
        const char* name;
        int count;
        int default_plan;
        int records; // plan records in the file
        bool damaged;
        int default_loaded;
    } cases[] = {
        { "more plans named than held", 5, 1, 2, true, 1 },
        { "a negative count", -3, 1, 2, true, 1 },
        { "a default plan past the list", 2, 9, 2, false, 1 },
        { "a default plan of 0", 2, 0, 2, false, 1 },
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<FeeRec> plans;
        for (int k = 1; k <= c.records; ++k)
            plans.push_back(plan("P" + std::to_string(k), k));
        writeplans(dir / "vemo.fee", plans, c.count, c.default_plan);
        std::string before = read_bytes(dir / "vemo.fee");
        Database db;
        // Pre-filled with two foreign plans, so a load that left the table as it was would fail
        // the name check below.
        db.fee_table.assign(2, plan("kept", 7));
        // A damaged count keeps the plans the file holds: an empty table would later be saved over them.
        EXPECT_EQ(loadfeefile(db, dir.path()), !c.damaged) << c.name;
        // A default of 9 or 0 is brought back to plan 1, and the load still reports success.
        EXPECT_EQ(db.fee_header.fee_default_plan, c.default_loaded) << c.name;
        if (c.damaged) {
            EXPECT_EQ(db.fee_header.plan_count, c.records) << c.name;
            ASSERT_EQ(db.fee_table.size(), static_cast<std::size_t>(c.records) + 1) << c.name;
            EXPECT_EQ(db.fee_table[1].name, "P1") << c.name;
        }
        // Loading never writes the file, whether the count is damaged or only the default is out
        // of range.
        EXPECT_EQ(read_bytes(dir / "vemo.fee"), before) << c.name;
    }
}

TEST(FeeFile, AWriterKilledAtAnyWriteLeavesTheOldOrTheNewFile)
{
    // A kill between the header and the first plan of a new file used to leave a header naming a plan the file
    // lacked, which refused every later start.
    const std::vector<FeeRec> old_plans { plan("A", 1), plan("B", 2) };
    struct Case {
        const char* name;
        bool existing; // a file of the two plans above is there before the write
    } cases[] = { { "a new file", false }, { "registering the last plan", true } };
    for (const auto& c : cases) {
        TempDir dir;
        // Empties the folder and, for the existing case, writes the two-plan file again, so each
        // cut write starts from the same state.
        auto reset = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                std::filesystem::remove(entry.path());
            if (c.existing)
                writeplans(dir / "vemo.fee", old_plans, 2, 1);
        };
        reset();
        // The new-file case writes only through the load that creates the file; the existing case
        // moves the default to the last plan and renames it, so its new state has three plans.
        auto write = [&] {
            Database db;
            loadfeefile(db, dir.path());
            if (c.existing) {
                db.fee_header.fee_default_plan = 2;
                db.fee_table[2].name = "B2";
                savefeefile(db, dir.path());
            }
        };
        int kills = killateverywrite(100, 8 * 328, write, [&](std::uint64_t limit) {
            // The destructor runs reset however the callback ends, including an early return from
            // a failed ASSERT, so the next cut never sees a leftover file.
            struct Then {
                std::function<void()> run;
                ~Then() { run(); }
            } then { reset };
            Database next;
            ASSERT_NO_THROW(loadfeefile(next, dir.path())) << c.name << ", killed at " << limit;
            if (c.existing) {
                ASSERT_GE(next.fee_table.size(), 3u) << c.name << ", killed at " << limit;
                std::string second = next.fee_table[2].name;
                EXPECT_TRUE(second == "B" || second == "B2") << c.name << ", killed at " << limit << ": " << second;
                // The old state has two plans; the new one has three, counting the appended
                // template. A renamed plan with count 2, or the old name with count 3, would fail.
                EXPECT_EQ(next.fee_header.plan_count, second == "B" ? 2 : 3) << c.name << ", killed at " << limit;
            } else {
                EXPECT_EQ(next.fee_header.plan_count, 1) << c.name << ", killed at " << limit;
                EXPECT_EQ(next.fee_table[1], defaultfeeplan()) << c.name << ", killed at " << limit;
            }
        });
        // The floors of 6 cuts for a save over an existing file and 2 for a new file show the
        // check ran on partly written files.
        EXPECT_GE(kills, c.existing ? 6 : 2) << c.name;
    }
}

} // namespace fee_file_test
