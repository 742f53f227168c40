// The rank update and clearing of the stock master, and the typed first price file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "maintenance/maintenance_folder.h"
#include "maintenance/ranks.h"
#include "maintenance/saved_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/window_services.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "support/recording_display.h"
#include "support/temp_dir.h"
#include "support/without_privileges.h"

namespace ranks_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;

namespace {

// Byte offset of a stock's rank within its record in vemo.sys; withranks writes the rank there as
// two bytes, low byte first.
constexpr std::size_t kRankOffset = 16;
// Byte offset from the start of vemo.sys where the first price file number is kept as two bytes,
// low byte first.
constexpr std::size_t kFirstFileOffset = 10;

// A file that cannot be read gives "<missing>" instead of throwing, so a comparison with the bytes
// of an existing file fails rather than ending the test.
std::string bytes(const fs::path& path) { return platform::read_file_bytes(path).value_or("<missing>"); }

// IBM (rank 1), AAPL (rank 2, no industry), ABCDEFGH (rank 3, a code of 8 characters).
struct RankFolder {
    RankFolder()
        : folder(
            [](testing_support::DbBuilder& b) {
                b.stock("IBM", "IBM").rank(1);
                b.stock("AAPL", "Apple").rank(2).industry(0);
                b.stock("ABCDEFGH", "Eight").rank(3);
            },
            10)
    {
    }
    // The prompter and windows are members, so the context shares them with the test, which reads
    // the prompter's messages after each call.
    maintenance::RankContext context() { return { folder.db, folder.options, prompter, windows }; }
    fs::path sys() const { return folder.options.system_dir / "vemo.sys"; }
    fs::path rankfile() const { return folder.dir.path() / "rank.txt"; }
    void write(const std::vector<std::string>& lines) const { platform::write_text_lines(rankfile(), lines); }
    // Gives -999 for a code the master lacks; none of these tests sets that rank, so it cannot
    // pass for a real one.
    int rank(const std::string& code) const
    {
        const int i = store::findstockrecord(folder.db, code);
        return i == store::kNoValue ? -999 : folder.db.stock_table[static_cast<std::size_t>(i)].rank;
    }
    std::map<std::string, int> ranks() const
    {
        return { { "IBM", rank("IBM") }, { "AAPL", rank("AAPL") }, { "ABCDEFGH", rank("ABCDEFGH") } };
    }
    // vemo.sys with the ranks given, each in the record of its stock.
    std::string withranks(std::string data, const std::map<std::string, int>& ranks) const
    {
        // Every listed code is written, even one whose rank is unchanged, so the expected bytes
        // differ from the file's only where a rank really changed.
        for (const auto& [code, value] : ranks) {
            const int rec = store::findstockrecord(folder.db, code);
            // Records are numbered from 1: record 2 puts the rank at kSysRecordLength + 16. A rank
            // of -6 is stored as 0xFA then 0xFF.
            const std::size_t at = static_cast<std::size_t>(rec - 1) * store::kSysRecordLength + kRankOffset;
            data[at] = static_cast<char>(value & 0xFF);
            data[at + 1] = static_cast<char>((value >> 8) & 0xFF);
        }
        return data;
    }

    LoadedFolder folder;
    testing_support::ScriptedPrompter prompter;
    platform::NoWindows windows;
};

} // namespace

TEST(Ranks, ARankFileSetsTheRanksOfItsCodes)
{
    // Ranks round half to even (3.5 to 4, 2.5 to 2). Codes match exactly, with no case folding or
    // trimming. The last line for a code wins. A line with a first field of 8 characters is taken
    // for a date line, so ABCDEFGH's rank cannot be set this way. An unknown code is passed over.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::map<std::string, int> ranks;
    } cases[] = {
        { "a leading date line, 3.5 to even", { "20240115", "IBM,3.5" },
            { { "IBM", 4 }, { "AAPL", 2 }, { "ABCDEFGH", 3 } } },
        { "2.5 to even", { "IBM,2.5" }, { { "IBM", 2 }, { "AAPL", 2 }, { "ABCDEFGH", 3 } } },
        { "codes compared exactly", { "ibm,3", "IBM ,5" }, { { "IBM", 5 }, { "AAPL", 2 }, { "ABCDEFGH", 3 } } },
        { "a code twice takes the last", { "IBM,7", "AAPL,8", "IBM,9" },
            { { "IBM", 9 }, { "AAPL", 8 }, { "ABCDEFGH", 3 } } },
        { "an 8-character code is taken for a date line", { "ABCDEFGH,9" },
            { { "IBM", 1 }, { "AAPL", 2 }, { "ABCDEFGH", 3 } } },
        { "a date line anywhere", { "IBM,5", "20240116", "AAPL,-6,extra" },
            { { "IBM", 5 }, { "AAPL", -6 }, { "ABCDEFGH", 3 } } },
        { "a code the master lacks", { "MSFT,4" }, { { "IBM", 1 }, { "AAPL", 2 }, { "ABCDEFGH", 3 } } },
        { "an empty file", {}, { { "IBM", 1 }, { "AAPL", 2 }, { "ABCDEFGH", 3 } } },
    };
    // Each case gets a fresh folder, so ranks written by one case never reach the next.
    for (const Case& c : cases) {
        RankFolder f;
        f.write(c.lines);
        const std::string before = bytes(f.sys());
        RecordingDisplay display;
        EXPECT_TRUE(maintenance::vemosysrankchange(f.context(), display, f.rankfile().string())) << c.name;
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
        EXPECT_EQ(f.ranks(), c.ranks) << c.name;
        EXPECT_EQ(bytes(f.sys()), f.withranks(before, c.ranks)) << c.name;
    }
}

// A rank file saved as UTF-8, with or without its mark, sets the ranks of every code, the first one included; UTF-16 is
// refused with a message naming the file and the line, a file past the size limit by its size, and neither the file
// nor memory changes.
TEST(Ranks, ARankFileOfEitherEncodingIsReadOrRefusedByItsLine)
{
    // The UTF-16 bytes are built with an explicit length of 12 because they hold NULs, which would
    // end a C string at its first zero.
    const struct {
        const char* name;
        std::string bytes;
        bool read;
        bool oversized = false; // the bytes followed by zeros to past the size limit
    } cases[] = {
        { "utf-8 with its mark", "\xEF\xBB\xBFIBM,5\r\nAAPL,6\r\n", true },
        { "utf-8 with a Japanese note", "IBM,5,日本\r\nAAPL,6\r\n", true },
        { "cp932", "IBM,5," + platform::utf8_to_cp932("日本") + "\r\nAAPL,6\r\n", true },
        { "utf-16",
            std::string("\xFF\xFEI\0B\0M\0,\0"
                        "5\0",
                12),
            false },
        { "past the size limit", "IBM,5\r\nAAPL,6\r\n", false, true },
    };
    for (const auto& c : cases) {
        RankFolder f;
        testing_support::write_bytes(f.rankfile(), c.bytes);
        // The size is raised only after the valid lines are written, so the refusal can come from
        // the size alone.
        if (c.oversized)
            maintenance_testing::oversize(f.rankfile());
        const std::string before = bytes(f.sys());
        RecordingDisplay display;
        EXPECT_EQ(maintenance::vemosysrankchange(f.context(), display, f.rankfile().string()), c.read) << c.name;
        // The mark must be dropped before the first code is compared, or IBM would not match;
        // ABCDEFGH is absent from the file and keeps its rank of 3.
        if (c.read) {
            // Every share stays within 0–100 (the display checks each) and the last line reaches 100.
            ASSERT_FALSE(display.percents.empty()) << c.name;
            EXPECT_EQ(display.percents.back(), 100) << c.name;
            EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
            EXPECT_EQ(f.ranks(), (std::map<std::string, int> { { "IBM", 5 }, { "AAPL", 6 }, { "ABCDEFGH", 3 } }))
                << c.name;
            continue;
        }
        const std::string why = c.oversized
            ? maintenance_testing::kTooLargeWords + "。"
            : "の1行目を読めません。UTF-16で保存されたファイルは読めません。Shift_JISかUTF-"
              "8で保存し直してください。";
        EXPECT_EQ(f.prompter.texts(),
            std::vector<std::string> { f.rankfile().string() + why + "\n銘柄ランクは変更していません。" })
            << c.name;
        EXPECT_EQ(bytes(f.sys()), before) << c.name;
        EXPECT_EQ(f.rank("IBM"), 1) << c.name;
    }
}

// Each failure says its own reason: the file and the line with what is wrong with it, or that there is no file.
TEST(Ranks, AnyFailureSaysSoAndChangesNeitherTheFileNorMemory)
{
    // A rank must fit in 16 bits, so 32768 is refused. Three fields are accepted (see
    // "AAPL,-6,extra" above), but eleven are refused. An empty said means the whole message is
    // kRankFileFailed, as for a missing file or an empty path.
    struct Case {
        const char* name;
        std::vector<std::string> lines; // none written for "missing file"
        bool missing;
        bool empty_path;
        std::string said; // after the rank file's path ("" for kRankFileFailed alone)
    } cases[] = {
        { "a rank that is no number", { "AAPL,5", "IBM,x" }, false, false,
            "）の2行目「IBM,x」のランクが-32768から32767までの数値ではありません。" },
        { "a line without a rank", { "AAPL,5", "IBM" }, false, false, "）の2行目「IBM」にランクがありません。" },
        { "an empty rank", { "IBM," }, false, false,
            "）の1行目「IBM,」のランクが-32768から32767までの数値ではありません。" },
        { "a rank past 16 bits", { "IBM,32768" }, false, false,
            "）の1行目「IBM,32768」のランクが-32768から32767までの数値ではありません。" },
        { "more than 10 fields", { "AAPL,5", "IBM,1,2,3,4,5,6,7,8,9,10" }, false, false,
            "）の2行目「IBM,1,2,3,4,5,6,7,8,9,10」は項目が10個を超えています。" },
        { "a missing file", {}, true, false, "" },
        { "an empty path", {}, false, true, "" },
    };
    for (const Case& c : cases) {
        RankFolder f;
        if (!c.missing && !c.empty_path)
            f.write(c.lines);
        const std::string before = bytes(f.sys());
        // The ranks are captured before the call, so a refusal can be shown to leave memory as it
        // was.
        const std::map<std::string, int> ranks = f.ranks();
        RecordingDisplay display;
        EXPECT_FALSE(maintenance::vemosysrankchange(f.context(), display, c.empty_path ? "" : f.rankfile().string()))
            << c.name;
        // The line-level messages wrap the path in the full-width brackets that open here and
        // close at the start of c.said.
        const std::string said = c.said.empty()
            ? std::string(maintenance::kRankFileFailed)
            : "銘柄ランク更新ファイル（" + f.rankfile().string() + c.said + "\n銘柄ランクは変更していません。";
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { said }) << c.name;
        // Every refusal is shown as a critical message under the same title.
        EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Critical) << c.name;
        EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ") << c.name;
        EXPECT_EQ(bytes(f.sys()), before) << c.name;
        EXPECT_EQ(f.ranks(), ranks) << c.name;
    }
}

TEST(Ranks, TheMasterIsRewrittenWithItsHeaderAsTheFileHoldsIt)
{
    RankFolder f;
    f.write({ "IBM,6" });
    const std::string before = bytes(f.sys());
    f.folder.db.sys_header.last_file_days += 1; // a day added in memory only
    RecordingDisplay display;
    ASSERT_TRUE(maintenance::vemosysrankchange(f.context(), display, f.rankfile().string()));
    // Header and AAPL's "no industry" (500 in memory) as the file held them.
    EXPECT_EQ(bytes(f.sys()), f.withranks(before, { { "IBM", 6 } }));
    // Only IBM is listed, the one code the file holds; the progress still ends at 100.
    EXPECT_EQ(display.codes, std::vector<std::string> { "IBM" });
    EXPECT_EQ(display.last_percent(), 100);
}

TEST(Ranks, AStoppedRunWritesNothing)
{
    RankFolder f;
    f.write({ "IBM,6", "AAPL,7" });
    const std::string before = bytes(f.sys());
    RecordingDisplay display;
    // The display asks to stop at the second line. The run then returns false, and the change from
    // the first line (IBM to 6) is kept neither in the file nor in memory.
    display.stop_line = 2;
    EXPECT_FALSE(maintenance::vemosysrankchange(f.context(), display, f.rankfile().string()));
    EXPECT_EQ(bytes(f.sys()), before);
    EXPECT_EQ(f.rank("IBM"), 1);
}

TEST(Ranks, AFolderThatCannotBeWrittenKeepsTheMasterWhole)
{
    RankFolder f;
    f.write({ "IBM,6" });
    const std::string before = bytes(f.sys());
    RecordingDisplay display;
    // The inner block limits the reduced privileges to the call itself. The checks after it read
    // the folder with the test's own rights.
    bool done = true;
    {
        // The files are the user's own, the master's folder is read-only: only the master's write fails, also for
        // root, whose file operations run as that user meanwhile.
        fs::permissions(f.folder.options.system_dir,
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        testing_support::WithoutPrivileges user(f.folder.dir.path());
        ASSERT_TRUE(user.ok) << "running as root, and the file-system user cannot be changed";
        // Probing the folder makes sure a pass comes from a folder that really refuses writes, not
        // from one that is writable.
        ASSERT_FALSE(std::ofstream(f.folder.options.system_dir / "probe").is_open()) << "the folder can be written";
        done = maintenance::vemosysrankchange(f.context(), display, f.rankfile().string());
    }
    EXPECT_FALSE(done);
    ASSERT_EQ(f.prompter.texts().size(), 1u);
    EXPECT_EQ(
        f.prompter.texts()[0].rfind("銘柄マスターファイルに書き込めないため、銘柄ランクを修正できません。\n", 0), 0u)
        << f.prompter.texts()[0];
    EXPECT_NE(f.prompter.texts()[0].find("vemo.sys"), std::string::npos) << f.prompter.texts()[0];
    EXPECT_EQ(bytes(f.sys()), before);
    EXPECT_EQ(f.rank("IBM"), 1);
    // Lists the master's folder after the failed write, so the check below can count any temporary
    // file the write left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(f.folder.options.system_dir))
        names.push_back(entry.path().filename().string());
    // No temporary file is left behind in the master's folder after the failed write.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return platform::is_temporary_name(n); }),
        0);
}

TEST(Ranks, ClearingSetsEveryRankToZeroAndKeepsEveryOtherByte)
{
    RankFolder f;
    const std::string before = bytes(f.sys());
    RecordingDisplay display;
    ASSERT_TRUE(maintenance::vemosysrankclear(f.context(), display));
    EXPECT_TRUE(f.prompter.shown().empty());
    EXPECT_EQ(f.ranks(), (std::map<std::string, int> { { "IBM", 0 }, { "AAPL", 0 }, { "ABCDEFGH", 0 } }));
    EXPECT_EQ(bytes(f.sys()), f.withranks(before, { { "IBM", 0 }, { "AAPL", 0 }, { "ABCDEFGH", 0 } }));
    // The codes are shown in the order AAPL, ABCDEFGH, IBM, not the order in which the builder
    // added the stocks.
    EXPECT_EQ(display.codes, (std::vector<std::string> { "AAPL", "ABCDEFGH", "IBM" }));

    // Once vemo.sys is removed, clearing fails with one message. It creates no new file, and the
    // in-memory ranks stay as they were.
    RankFolder g;
    fs::remove(g.sys());
    RecordingDisplay other;
    EXPECT_FALSE(maintenance::vemosysrankclear(g.context(), other));
    EXPECT_FALSE(fs::exists(g.sys()));
    ASSERT_EQ(g.prompter.shown().size(), 1u);
    EXPECT_EQ(g.rank("IBM"), 1);
}

TEST(Ranks, TheTypedFirstFileIsAWholeNumberUpToTheLastFile)
{
    // Only whole numbers from 1 up to last_price_file (30 here) are accepted. Zero, 31, text, an
    // empty string, a fraction and a negative number all give the same single message.
    struct Case {
        const char* text;
        int written; // 0: refused
    } cases[]
        = { { "3", 3 }, { "20", 20 }, { "0", 0 }, { "31", 0 }, { "abc", 0 }, { "", 0 }, { "2.5", 0 }, { "-1", 0 } };
    LoadedFolder folder([](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); }, 2950); // files 1 to 30
    ASSERT_EQ(folder.db.sys_header.last_price_file, 30);
    const fs::path sys = folder.options.system_dir / "vemo.sys";
    const std::string original = bytes(sys);
    for (const Case& c : cases) {
        // Each case first restores both the file and the in-memory header, so a number written by
        // an earlier case does not carry into the next.
        platform::write_file_atomically(sys, original);
        folder.db.sys_header.first_price_file = 1;
        testing_support::ScriptedPrompter prompter;
        const bool done = maintenance::setfirstfiletyped(folder.db, folder.options.system_dir, prompter, c.text);
        EXPECT_EQ(done, c.written != 0) << c.text;
        if (c.written) {
            std::string expected = original;
            // Every accepted value is 30 or less, so it fits in the low byte and the high byte is
            // zero.
            expected[kFirstFileOffset] = static_cast<char>(c.written);
            expected[kFirstFileOffset + 1] = 0;
            EXPECT_EQ(bytes(sys), expected) << c.text;
            EXPECT_EQ(folder.db.sys_header.first_price_file, c.written) << c.text;
            EXPECT_TRUE(prompter.shown().empty()) << c.text;
        } else {
            EXPECT_EQ(bytes(sys), original) << c.text;
            EXPECT_EQ(folder.db.sys_header.first_price_file, 1) << c.text;
            EXPECT_EQ(prompter.texts(),
                std::vector<std::string> { "先頭ファイルＮＯは１から30までの整数で指定してください。" })
                << c.text;
        }
    }
}

} // namespace ranks_test
