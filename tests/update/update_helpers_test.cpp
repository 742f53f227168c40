// The update helpers: appended codes, taking a delisted stock's record for reuse, counting the stocks without a
// price on the new day, and the margin week date.
#include <gtest/gtest.h>

#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "support/killed_write.h"
#include "support/le_bytes.h"
#include "support/recording_display.h"
#include "update/market.h"
#include "update/update_helpers.h"

namespace update_helpers_test {

using testing_support::RecordingDisplay;
using namespace update;
using namespace update_testing;
using platform::makedate;
using testing_support::LeBytes;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

std::string entry(const char* code, const char* name, int counter, int mark)
{
    return LeBytes()
        .text(code, 8)
        .text(name, 16)
        .i16(static_cast<std::int16_t>(counter))
        .i16(static_cast<std::int16_t>(mark));
}

// A header with every field set, so a rewrite shows which ones it resets.
std::string header(int count, const char* text = "SIXTEEN BYTES...", int a = 11, int b = 12)
{
    return LeBytes()
        .i16(static_cast<std::int16_t>(count))
        .text("RSV1", 4)
        .i16(7)
        .text(text, 16)
        .i16(static_cast<std::int16_t>(a))
        .i16(static_cast<std::int16_t>(b));
}

// The header as the helpers write it: the first 8 bytes kept, the text blank, the two integers 0.
std::string written(int count) { return header(count, "", 0, 0); }

store::StockRec listed(const char* code)
{
    store::StockRec s;
    s.code = store::padcode(code);
    return s;
}

} // namespace

TEST(UpdateHelpers, CodeListCheckComparesTheEightCharacterCode)
{
    const std::vector<store::StockRec> list { listed("ABC"), listed("^DJI"), listed("ABCDEFGH") };
    struct Case {
        const char* code;
        bool listed;
    } cases[] = {
        { "ABC", true },
        { "ABC  ", true },
        { "ABC     ", true },
        { "abc", false },
        { "AB", false },
        { "^DJI", true },
        { "ABCDEFGH", true },
        { "ABCDEFGHI", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(codelistcheck(list, c.code), c.listed) << "\"" << c.code << "\"";
    EXPECT_FALSE(codelistcheck({}, "ABC"));
}

TEST(UpdateHelpers, DelfileioTakesTheFirstMarkedEntryCountedPastTen)
{
    struct Case {
        const char* name;
        std::string entries;
        int count;
        std::optional<std::string> taken;
        std::string left; // the entries written back, when one was taken
    } cases[] = {
        { "counter 10", entry("OLD", "OLD CO", 10, -1), 1, std::nullopt, "" },
        { "counter 11", entry("OLD", "OLD CO", 11, -1), 1, "OLD", "" },
        { "not marked", entry("OLD", "OLD CO", 40, 0), 1, std::nullopt, "" },
        { "the first of two", entry("W", "W CO", 3, 0) + entry("X", "X CO", 12, -1) + entry("Y", "Y CO", 20, -1), 3,
            "X", entry("W", "W CO", 3, 0) + entry("Y", "Y CO", 20, -1) },
        { "an empty list", "", 0, std::nullopt, "" },
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        const std::string before = header(c.count) + c.entries;
        write_bytes(dir / "vemo.del", before);
        store::Database db;
        store::loaddelfile(db, dir.path());
        EXPECT_EQ(delfileio(db, dir.path()), c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(read_bytes(dir / "vemo.del"), before) << c.name << ": the file is not touched";
            EXPECT_EQ(db.deleted_header.count, c.count) << c.name;
            continue;
        }
        EXPECT_EQ(read_bytes(dir / "vemo.del"), written(c.count - 1) + c.left) << c.name;
        store::Database reread;
        store::loaddelfile(reread, dir.path());
        ASSERT_EQ(db.deleted_header.count, c.count - 1) << c.name;
        for (int i = 1; i <= db.deleted_header.count; ++i) {
            EXPECT_EQ(db.deleted_table[i].code, reread.deleted_table[i].code) << c.name;
            EXPECT_EQ(db.deleted_table[i].counter, reread.deleted_table[i].counter) << c.name;
        }
    }
}

TEST(UpdateHelpers, AFailedWriteInDelfileioLeavesTheListWhole)
{
    testing_support::TempDir dir;
    const std::string before = header(2) + entry("W", "W CO", 3, 0) + entry("X", "X CO", 12, -1);
    write_bytes(dir / "vemo.del", before);
    store::Database db;
    store::loaddelfile(db, dir.path());

    // Killed at each write point: the file is the old one.
    int kills = testing_support::killateverywrite(
        8, 200, [&] { delfileio(db, dir.path()); },
        [&](std::uint64_t limit) {
            EXPECT_EQ(read_bytes(dir / "vemo.del"), before) << limit;
            platform::remove_temporary_files(dir.path());
        });
    EXPECT_GT(kills, 0);
    write_bytes(dir / "vemo.del", before); // the writer finished at the last limit

    // A write that fails: the list in memory is unchanged as well.
    EXPECT_TRUE(testing_support::failedwrite(
        20, [&] { delfileio(db, dir.path()); },
        [&] {
            return db.deleted_header.count == 2 && db.deleted_table.size() == 3
                && db.deleted_table[2].code == "X       ";
        }));
    EXPECT_EQ(read_bytes(dir / "vemo.del"), before);
}

namespace {

// Six trading days; the first check looks at day 5 as the newest, the second at day 6.
class DelistedTest : public ::testing::Test {
protected:
    static testing_support::DbBuilder& build(testing_support::DbBuilder& b)
    {
        b.days(6, makedate(2024, 1, 1));
        b.stock("A", "ALPHA");
        b.stock("B", "BRAVO").nodata(5, 6);
        b.stock("C", "CHARLIE").deleted(4, -1);
        b.stock("D", "DELTA").nodata(6, 6).deleted(3, 0);
        b.stock("E", "ECHO").since_file(2); // no record in the newest price file
        return b;
    }
    DelistedTest()
        : market(build(builder))
    {
        // Reserved header fields set, so that a rewrite shows, and an untouched file stays byte for byte.
        std::string bytes = read_bytes(market.data() / "vemo.del");
        bytes.replace(0, store::kDelAddRecordLength, header(2));
        write_bytes(market.data() / "vemo.del", bytes);
        market.reload();
        market.db.cur_slot.index = 3;
        market.db.cur_slot.record = 7;
    }
    void checkday(int day)
    {
        market.db.sys_header.last_file_days = day;
        delistedcheck(market.db, market.options, display);
    }

    testing_support::DbBuilder builder;
    Market market;
    RecordingDisplay display;
};

} // namespace

TEST_F(DelistedTest, CountersGrowOnEveryAppendedDayWithoutAPrice)
{
    checkday(5);
    EXPECT_EQ(display.captions, std::vector<std::string> { "ポルカナ（上場廃止銘柄チェック）" });
    EXPECT_EQ(display.codes, (std::vector<std::string> { "A", "B", "C", "D", "E" }));
    EXPECT_EQ(display.last_percent(), 100);
    checkday(6);
    const std::string expected = written(4) + entry("C", "CHARLIE", 4, -1) + entry("D", "DELTA", 4, 0)
        + entry("B", "BRAVO", 2, 0) + entry("E", "ECHO", 2, 0);
    EXPECT_EQ(read_bytes(market.data() / "vemo.del"), expected);
    ASSERT_EQ(market.db.deleted_header.count, 4);
    EXPECT_EQ(market.db.deleted_table[3].code, "B       ");
    EXPECT_EQ(market.db.deleted_table[3].counter, 2);
    EXPECT_EQ(market.db.deleted_table[4].code, "E       ");
    EXPECT_EQ(market.db.cur_slot.index, 3) << "the chart stock does not move";
    EXPECT_EQ(market.db.cur_slot.record, 7);
}

TEST(UpdateHelpers, ADayWithEveryPriceLeavesTheDeletedListUntouched)
{
    testing_support::DbBuilder b;
    b.days(3, makedate(2024, 1, 1));
    b.stock("A", "ALPHA");
    b.stock("C", "CHARLIE").deleted(4, -1);
    Market market(b);
    std::string before = read_bytes(market.data() / "vemo.del");
    before.replace(0, store::kDelAddRecordLength, header(1));
    write_bytes(market.data() / "vemo.del", before);
    RecordingDisplay display;
    delistedcheck(market.db, market.options, display);
    EXPECT_EQ(display.codes, (std::vector<std::string> { "A", "C" }));
    EXPECT_EQ(read_bytes(market.data() / "vemo.del"), before) << "not even the header is rewritten";
}

TEST_F(DelistedTest, AStoppedCheckWritesNothing)
{
    const std::string before = read_bytes(market.data() / "vemo.del");
    display.stopat("D");
    EXPECT_THROW(checkday(6), RunStopped);
    EXPECT_EQ(read_bytes(market.data() / "vemo.del"), before);
    EXPECT_EQ(market.db.deleted_header.count, 2);
}

TEST_F(DelistedTest, AMissingNewestPriceFileIsAFailureThatWritesNothing)
{
    const std::string before = read_bytes(market.data() / "vemo.del");
    market.db.sys_header.last_price_file = 2;
    EXPECT_THROW(checkday(6), std::runtime_error);
    EXPECT_FALSE(fs::exists(market.data() / "vemo002.dat")) << "a read never makes a file";
    market.db.sys_header.last_price_file = 1;
    EXPECT_THROW(checkday(0), std::runtime_error) << "no newest day";
    EXPECT_EQ(read_bytes(market.data() / "vemo.del"), before);
}

TEST(UpdateHelpers, CreditdatesetDatesTheNewestMarginSlot)
{
    const double friday = makedate(2024, 1, 5);
    testing_support::DbBuilder b;
    b.days(5, makedate(2024, 1, 1));
    b.stock("A", "ALPHA");
    b.margin_dates({ friday, friday + 7, friday + 14 });
    Market market(b);
    const fs::path margins = market.data() / "vemos001.dat";
    const std::string before = read_bytes(margins);
    testing_support::ScriptedPrompter prompter;

    creditdateset(market.db, market.options, prompter, friday + 21);
    EXPECT_TRUE(prompter.shown().empty());
    platform::RecordFile file(margins, store::kMarginRecordLength, platform::RecordFile::Mode::Read);
    platform::Record slots = file.read(1);
    EXPECT_EQ(slots.f64(3 * store::kMarginEntryLength), friday + 21);
    EXPECT_EQ(slots.cy(3 * store::kMarginEntryLength + 8), platform::Currency(4));
    std::string after = read_bytes(margins);
    after.replace(3 * store::kMarginEntryLength, 8, before, 3 * store::kMarginEntryLength, 8);
    EXPECT_EQ(after, before) << "only the date of slot 4 changed";

    const std::string dated = read_bytes(margins);
    creditdateset(market.db, market.options, prompter, friday + 10);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "更新信用データ日付のファイルが見つかりません。");
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    EXPECT_EQ(read_bytes(margins), dated) << "a date before the newest stored one writes nothing";
}

TEST(UpdateHelpers, AListMessageNamesTwentyLinesAndCountsTheRest)
{
    const auto numbered = [](std::size_t n) {
        std::vector<std::string> items;
        for (std::size_t i = 1; i <= n; ++i)
            items.push_back("L" + std::to_string(i));
        return items;
    };
    std::string twenty;
    for (std::size_t i = 1; i <= 20; ++i)
        twenty += "\r\nL" + std::to_string(i);
    const struct {
        std::size_t items;
        std::string text;
    } cases[] = {
        { 0, "" },
        { 1, "\r\nL1" },
        { 20, twenty },
        { 21, twenty + "\r\nほか1件" },
        { 1002, twenty + "\r\nほか982件" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(listedlines(numbered(c.items)), c.text) << c.items;
}

TEST(UpdateHelpers, SkippedLinesAreSaidOnceForTheRunFileByFile)
{
    std::vector<FileReport> files(3);
    files[0].path = "in/a.txt";
    files[0].skipped_lines = { "SHORT,1,\"S\",1", "TOOLONGCODE,1,\"T\",1,2,1,2,3", "SHORT,1,\"S\",1" };
    files[1].path = "in/b.txt"; // nothing skipped: not named
    files[2].path = "in/c.txt";
    for (int i = 1; i <= 25; ++i)
        files[2].skipped_lines.push_back("C" + std::to_string(i));
    testing_support::ScriptedPrompter prompter;
    sayskippedlines(prompter, files);
    ASSERT_EQ(prompter.shown().size(), 1u);
    std::string c_lines;
    for (int i = 1; i <= 20; ++i)
        c_lines += "\r\nC" + std::to_string(i);
    EXPECT_EQ(prompter.shown()[0].text,
        "株価更新で読み飛ばした行があります（27行）。\r\n項目が８つ未満の行、銘柄コードが８文字を超える行は"
        "更新していません。\r\n\r\n株価更新用ファイル：in/a.txt（2行）\r\n"
        "SHORT,1,\"S\",1\r\nTOOLONGCODE,1,\"T\",1,2,1,2,3\r\n\r\n株価更新用ファイル：in/c.txt（25行）"
            + c_lines + "\r\nほか5件");
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);

    testing_support::ScriptedPrompter quiet;
    sayskippedlines(quiet, { files[1] });
    EXPECT_TRUE(quiet.shown().empty()) << "a run without a skipped line says nothing";
}

// A line the CSV step could not write was still stored by the database step: it is said apart from the lines the
// database passed over, and a line in both lists is named in both.
TEST(UpdateHelpers, LinesTheCsvStepCouldNotWriteAreSaidApartFromTheLinesTheDatabaseSkipped)
{
    std::vector<FileReport> files(2);
    files[0].path = "in/a.txt";
    files[0].skipped_lines = { "SHORT,1,\"S\",1" };
    files[0].csv_unwritten_lines = { "SHORT,1,\"S\",1", "A$B,1,\"X\",1,2,1,2,3" };
    files[1].path = "in/b.txt";
    files[1].csv_unwritten_lines = { "NEW,1,\"N\",1,2,1,2,-" };
    const struct {
        std::vector<FileReport> files;
        std::string text;
    } cases[] = {
        { files,
            "株価更新で読み飛ばした行があります（1行）。\r\n項目が８つ未満の行、銘柄コードが８文字を超える行は"
            "更新していません。\r\n\r\n株価更新用ファイル：in/a.txt（1行）\r\nSHORT,1,\"S\",1\r\n\r\n"
            "ＣＳＶ株価データに書き込めなかった行があります（3行）。\r\n\r\n株価更新用ファイル：in/a.txt（2行）\r\n"
            "SHORT,1,\"S\",1\r\nA$B,1,\"X\",1,2,1,2,3\r\n\r\n株価更新用ファイル：in/b.txt（1行）\r\n"
            "NEW,1,\"N\",1,2,1,2,-" },
        { { files[1] },
            "ＣＳＶ株価データに書き込めなかった行があります（1行）。\r\n\r\n株価更新用ファイル：in/b.txt（1行）\r\n"
            "NEW,1,\"N\",1,2,1,2,-" },
    };
    for (const auto& c : cases) {
        testing_support::ScriptedPrompter prompter;
        sayskippedlines(prompter, c.files);
        ASSERT_EQ(prompter.shown().size(), 1u) << c.files.size();
        EXPECT_EQ(prompter.shown()[0].text, c.text) << c.files.size();
        EXPECT_EQ(prompter.shown()[0].text.find("書き込めなかった行は"), std::string::npos);
    }
}

} // namespace update_helpers_test
