// The key-binding file: a new file, read-back, a shorter table over a longer one, damaged counts.
#include <gtest/gtest.h>

#include "golden.h"
#include "store/key_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace key_file_test {

using namespace store;
using testing_support::read_bytes;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

// Tests the key-binding file, a 16-byte header record holding the count followed by one 16-byte
// record per binding, each four 16-bit fields and 8 reserved bytes. A missing file is created
// empty. A save writes only count records and leaves a longer old tail in place. A load whose
// count is negative, above 200 or past the records held shows one message, sets the count to 0 and
// leaves the table alone. A save with a count above the table throws before it writes anything.
KeyRec binding(int k)
{
    // Fields change with k, and every third binding has a zero fourth field, so the records differ
    // from one another.
    return KeyRec { static_cast<std::int16_t>(k % 4), static_cast<std::int16_t>(64 + k),
        static_cast<std::int16_t>(k % 30), static_cast<std::int16_t>(k % 3 == 0 ? 0 : 1000 + 10 * k) };
}

void filltable(Database& db, int count)
{
    db.key_header.count = static_cast<std::int16_t>(count);
    for (int k = 1; k <= count; ++k)
        db.key_table[static_cast<std::size_t>(k)] = binding(k);
}

} // namespace

TEST(KeyFile, MissingFileIsCreatedEmptyAndGivesAnEmptyTable)
{
    TempDir dir;
    ScriptedPrompter prompter;
    Database db;
    loadkeyfile(db, dir.path(), prompter);
    // The file is created with zero bytes and no message is shown.
    EXPECT_EQ(db.key_header.count, 0);
    EXPECT_EQ(read_bytes(dir / "vemo.key"), "");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST(KeyFile, SavedTableIsWrittenFieldByFieldAndReadsBack)
{
    TempDir dir;
    Database db;
    db.key_header.count = 2;
    db.key_table[1] = KeyRec { 1, 112, 3, 3100 };
    db.key_table[2] = KeyRec { 3, 37, 0, 0 };
    db.key_table[3] = KeyRec { 2, 65, 7, 6100 }; // past the count: not written
    savekeyfile(db, dir.path());
    golden::Bytes expected(48);
    expected.i16(0, 2);
    // Record k starts at byte 16·k; entry 2's last two fields are 0, so bytes 36 to 47 stay zero.
    expected.i16(16, 1).i16(18, 112).i16(20, 3).i16(22, 3100);
    expected.i16(32, 3).i16(34, 37);
    EXPECT_TRUE(golden::samebytes(read_bytes(dir / "vemo.key"), expected.str(), "key-two-entries"));

    Database full;
    filltable(full, 122);
    full.key_header.reserved = "reserved text.";
    full.key_table[5].reserved = "8 bytes!";
    savekeyfile(full, dir.path());
    // The header and 122 records: 123 × 16 bytes.
    EXPECT_EQ(read_bytes(dir / "vemo.key").size(), 1968u);
    ScriptedPrompter prompter;
    Database back;
    loadkeyfile(back, dir.path(), prompter);
    ASSERT_EQ(back.key_header.count, 122);
    EXPECT_EQ(back.key_header.reserved, "reserved text.");
    for (int k = 1; k <= 122; ++k)
        EXPECT_EQ(back.key_table[static_cast<std::size_t>(k)], full.key_table[static_cast<std::size_t>(k)]) << k;
    EXPECT_TRUE(prompter.shown().empty());
}

TEST(KeyFile, AShorterTableLeavesTheOldRecordsUnread)
{
    TempDir dir;
    Database db;
    filltable(db, 150);
    savekeyfile(db, dir.path());
    Database shorter;
    filltable(shorter, 122);
    shorter.key_table[1].command_code = 9999;
    savekeyfile(shorter, dir.path());
    // The 150-record file keeps its length: the save overwrote the header and 122 records and left
    // the tail.
    EXPECT_EQ(read_bytes(dir / "vemo.key").size(), 151u * 16);

    ScriptedPrompter prompter;
    Database back;
    loadkeyfile(back, dir.path(), prompter);
    EXPECT_EQ(back.key_header.count, 122);
    EXPECT_EQ(back.key_table[1].command_code, 9999);
    EXPECT_EQ(back.key_table[123], KeyRec {}); // record 124 is still on disk but not read
}

TEST(KeyFile, DamagedCountIsReportedAndTakenAsEmpty)
{
    struct Case {
        const char* name;
        int count;
        int records; // entry records in the file
    } cases[] = {
        { "negative", -1, 10 },
        { "above the table", 201, 201 },
        { "far above the table", 30000, 3 },
        { "past the end of the file", 50, 10 },
    };
    for (const auto& c : cases) {
        TempDir dir;
        golden::Bytes image(16 * (static_cast<std::size_t>(c.records) + 1));
        image.i16(0, static_cast<std::int16_t>(c.count));
        for (int k = 1; k <= c.records; ++k)
            image.i16(16 * static_cast<std::size_t>(k) + 6, 4000);
        write_bytes(dir / "vemo.key", image.str());
        ScriptedPrompter prompter;
        Database db;
        db.key_table[1] = binding(1);
        loadkeyfile(db, dir.path(), prompter);
        EXPECT_EQ(db.key_header.count, 0) << c.name;
        // The table is left as it was, and only the count is reset.
        EXPECT_EQ(db.key_table[1], binding(1)) << c.name;
        ASSERT_EQ(prompter.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].text,
            (dir / "vemo.key").string()
                + "のキー割り当てファイルが壊れています。\r\nキー割り当てを初期設定に戻します。");
        // The damaged file is reported but not rewritten.
        EXPECT_EQ(read_bytes(dir / "vemo.key"), image.str()) << c.name;
    }

    TempDir dir;
    golden::Bytes image(16 * 201);
    // A count of exactly 200, with 200 records held, is the largest accepted.
    image.i16(0, 200).i16(16 * 200 + 6, 4200);
    write_bytes(dir / "vemo.key", image.str());
    ScriptedPrompter prompter;
    Database db;
    loadkeyfile(db, dir.path(), prompter);
    EXPECT_EQ(db.key_header.count, 200);
    EXPECT_EQ(db.key_table[200].command_code, 4200);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST(KeyFile, SavingACountAboveTheTableWritesNothing)
{
    TempDir dir;
    Database db;
    filltable(db, 5);
    savekeyfile(db, dir.path());
    std::string before = read_bytes(dir / "vemo.key");
    db.key_header.count = 201;
    // The file keeps its old bytes after the throw.
    EXPECT_THROW(savekeyfile(db, dir.path()), std::out_of_range);
    EXPECT_EQ(read_bytes(dir / "vemo.key"), before);
    db.key_header.count = -4;
    // A negative count rewrites only the header; the records after it stay as they were.
    savekeyfile(db, dir.path());
    std::string after = read_bytes(dir / "vemo.key");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 2), std::string("\xfc\xff", 2)); // -4
    EXPECT_EQ(after.substr(16), before.substr(16));
}

} // namespace key_file_test
