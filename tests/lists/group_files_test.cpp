// The group files: the register after adds and deletes (byte for byte), the refusals, the candidate reader, the
// dated screening-result name, the stored path form and the ten-row page.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lists/group_files.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/golden.h"
#include "store/list_files.h"
#include "support/killed_write.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace group_files_test {

using namespace lists;

namespace {

// Fixtures sit in a lists subfolder of the folder given at build time as PORUKANA_FIXTURES_DIR.
std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(PORUKANA_FIXTURES_DIR) / "lists" / name;
}

// A file that cannot be read compares as the empty string instead of failing the read.
std::string bytesof(const std::filesystem::path& path) { return platform::read_file_bytes(path).value_or(""); }

// A candidate that fits only the consecutive group; the comparison flag keeps its default.
GroupCandidate serialshape()
{
    GroupCandidate shape;
    shape.serial_format_ok = true;
    return shape;
}

// A candidate with both shapes, which the refusal test shows either group accepts.
GroupCandidate compareshape()
{
    GroupCandidate shape;
    shape.serial_format_ok = true;
    shape.compare_format_ok = true;
    return shape;
}

// Each test gets its own temporary folder, prompter and database. owner says whether this running
// copy may write the registers; tests set it false to act as a second copy.
class GroupFilesTest : public ::testing::Test {
protected:
    // The context is built afresh on each call, so a change to owner applies from the next context
    // on.
    GroupContext context(int kind = kGroupSerial) { return { db, dir.path(), prompter, owner, kind }; }

    // The start-up's reading of a register copied from a fixture.
    void loadfixture(const std::string& name, int kind = kGroupSerial)
    {
        // currentgroup gives the group's register file name and loader kind, so one fixture can be
        // loaded as either register.
        const GroupRegister reg = currentgroup(db, kind);
        std::filesystem::copy_file(fixture(name), dir / reg.file);
        ASSERT_TRUE(store::loadlistfile(db, dir.path(), reg.loader_kind));
    }

    std::vector<std::string> titles(int kind = kGroupSerial)
    {
        GroupRegister reg = currentgroup(db, kind);
        // Entries are numbered from 1 up to groupcount; slot 0 is skipped.
        std::vector<std::string> out;
        for (int i = 1; i <= groupcount(reg); ++i)
            out.push_back(reg.list[static_cast<std::size_t>(i)].title);
        return out;
    }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    store::Database db;
    bool owner = true;
};

// The fixture holds three entries, two of them titled Alpha. Adding rewrites the whole register,
// and the result is compared byte for byte with a golden file.
TEST_F(GroupFilesTest, AddAndDeleteRewriteTheRegisterWholeKeepingItsReservedBytes)
{
    loadfixture("group_start.ser");
    GroupContext c = context();
    const std::filesystem::path chosen = groupcandidatepath("/data/k/k20240105.txt");
    // The dated screening-result name was turned into its kyyyymmdd.txt form before registering.
    ASSERT_EQ(groupadd(c, "比較C", chosen, compareshape()), GroupAdd::Added);
    EXPECT_TRUE(golden::samebytes(bytesof(dir / "vemo.ser"), bytesof(fixture("group_after_add.ser")), "group_add"));
    EXPECT_EQ(titles(), (std::vector<std::string> { "Alpha", "連続B", "Alpha", "比較C" }));
    EXPECT_TRUE(prompter.shown().empty());

    // A second folder and database give the deletion its own copy of the starting register,
    // untouched by the add above.
    testing_support::TempDir other;
    store::Database d2;
    std::filesystem::copy_file(fixture("group_start.ser"), other / "vemo.ser");
    ASSERT_TRUE(store::loadlistfile(d2, other.path(), 4));
    GroupContext c2 { d2, other.path(), prompter, true, kGroupSerial };
    // Both entries of a shared title go at one deletion.
    EXPECT_EQ(groupdelete(c2, "Alpha"), 2);
    EXPECT_TRUE(
        golden::samebytes(bytesof(other / "vemo.ser"), bytesof(fixture("group_after_delete.ser")), "group_delete"));
    // Of the three entries only 連続B remains, now in slot 1.
    EXPECT_EQ(groupcount(currentgroup(d2, kGroupSerial)), 1);
    EXPECT_EQ(d2.ser_list[1].title, "連続B");
}

// The starting fixture is loaded as the comparison register vemo.com. After an add and a two-entry
// deletion the folder holds that file alone, and its entries are 連続B and the new T.
TEST_F(GroupFilesTest, RegisterChangesLeaveNoTemporaryFileBehind)
{
    loadfixture("group_start.ser", kGroupCompare);
    GroupContext c = context(kGroupCompare);
    ASSERT_EQ(groupadd(c, "T", dir / "x.txt", compareshape()), GroupAdd::Added);
    ASSERT_EQ(groupdelete(c, "Alpha"), 2);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "vemo.com" });
    EXPECT_EQ(titles(kGroupCompare), (std::vector<std::string> { "連続B", "T" }));
}

TEST_F(GroupFilesTest, AFailedWriteLeavesRegisterAndFileAsTheyWere)
{
    loadfixture("group_start.ser");
    const std::string before = bytesof(dir / "vemo.ser");
    const std::vector<store::SerialRec> list_before = db.ser_list;
    const std::function<void(GroupContext&)> changes[] = {
        [](GroupContext& c) { groupadd(c, "New", "/n.txt", serialshape()); },
        [](GroupContext& c) { groupdelete(c, "Alpha"); },
    };
    for (const auto& change : changes) {
        // The change runs in a child process whose files may not grow at all; it reports the failure, and the
        // child throws afterwards for its state to be checked.
        const bool kept = testing_support::failedwrite(
            0,
            [&] {
                GroupContext c = context();
                change(c);
                throw std::runtime_error("changed");
            },
            [&] {
                // The child's state counts as kept only if the list is unchanged, the count is
                // still the fixture's 3, and exactly one prompt starts with the write-failure
                // message.
                return db.ser_list == list_before && db.ser_header.count == 3 && prompter.shown().size() == 1
                    && prompter.shown()[0].text.starts_with("グループファイルに書き込めませんでした。");
            });
        EXPECT_TRUE(kept);
        // The file on disk also keeps its starting bytes.
        EXPECT_EQ(bytesof(dir / "vemo.ser"), before);
    }
    // Killed at any write, the old register stays whole.
    const int kills = testing_support::killateverywrite(
        store::kSerialRecordLength, 8 * store::kSerialRecordLength,
        [&] {
            GroupContext c = context();
            groupadd(c, "New", "/n.txt", serialshape());
        },
        [&](std::uint64_t) { EXPECT_EQ(bytesof(dir / "vemo.ser"), before); });
    // At least one kill must have happened, or the check above never ran.
    EXPECT_GT(kills, 0);
}

// Starting from no register, one entry is added and removed; a title with no entry deletes nothing
// and returns 0, both before and after.
TEST_F(GroupFilesTest, DeletingTheLastEntryLeavesAnEmptyRegister)
{
    GroupContext c = context();
    ASSERT_EQ(groupadd(c, "Only", dir / "a.txt", serialshape()), GroupAdd::Added);
    EXPECT_EQ(groupdelete(c, "Other"), 0);
    EXPECT_EQ(groupdelete(c, "Only"), 1);
    EXPECT_EQ(groupcount(currentgroup(db, kGroupSerial)), 0);
    // The emptied register is still written, one record long, with no entry.
    EXPECT_EQ(bytesof(dir / "vemo.ser").size(), store::kSerialRecordLength);
    EXPECT_EQ(groupdelete(c, "Only"), 0);
}

TEST_F(GroupFilesTest, RegistrationRefusals)
{
    // The limit counts stored bytes: 101 is one over the 100-byte limit, and 100 fits, as the
    // closing add shows.
    const std::string long_path = "/" + std::string(100, 'p'); // 101 bytes stored
    const std::string fitting_path = "/" + std::string(99, 'p'); // 100 bytes stored
    struct Case {
        const char* name;
        int kind;
        bool owner;
        std::string title;
        std::string path;
        GroupCandidate shape;
        GroupAdd expected;
        const char* message; // "" for none
    } cases[] = {
        { "no title", kGroupSerial, true, "", "/a.txt", serialshape(), GroupAdd::MissingInfo,
            "グループファイル登録に必要な情報がセットされていません。" },
        { "no path", kGroupSerial, true, "T", "", serialshape(), GroupAdd::MissingInfo,
            "グループファイル登録に必要な情報がセットされていません。" },
        { "a consecutive file for the comparison group", kGroupCompare, true, "T", "/a.txt", serialshape(),
            GroupAdd::WrongFormat, "フォーマットが異なっているため、比較表示ファイルとして追加できません。" },
        { "neither shape for the consecutive group", kGroupSerial, true, "T", "/a.txt", GroupCandidate {},
            GroupAdd::WrongFormat, "フォーマットが異なっているため、連続表示ファイルとして追加できません。" },
        { "a 101-byte path", kGroupSerial, true, "T", long_path, serialshape(), GroupAdd::BadPath,
            "ファイルのパスが長すぎるため登録できません（100バイトまで）。\r\n" },
        { "a path CP932 cannot hold", kGroupSerial, true, "T", "/data/\xF0\x9F\x98\x80.txt", serialshape(),
            GroupAdd::BadPath, "ファイルのパスに登録できない文字が含まれています。\r\n" },
        { "a second running copy", kGroupSerial, false, "T", "/a.txt", serialshape(), GroupAdd::NotOwner, "" },
    };
    // Each case starts from no register: a refused add must create no file, leave the count at 0
    // and show at most its one message, titled ポルカナ.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Messages from the previous case are cleared, so each case counts only its own.
        prompter.clear();
        owner = k.owner;
        GroupContext c = context(k.kind);
        EXPECT_EQ(groupadd(c, k.title, k.path, k.shape), k.expected);
        EXPECT_FALSE(std::filesystem::exists(dir / currentgroup(db, k.kind).file));
        EXPECT_EQ(groupcount(currentgroup(db, k.kind)), 0);
        // An empty message marks the second-copy case, which refuses without a prompt.
        if (*k.message == '\0') {
            EXPECT_TRUE(prompter.shown().empty());
        } else {
            ASSERT_EQ(prompter.shown().size(), 1u);
            EXPECT_TRUE(prompter.shown()[0].text.starts_with(k.message)) << prompter.shown()[0].text;
            EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        }
    }
    // The last case left owner false, so it is restored before the closing add.
    owner = true;
    GroupContext c = context();
    // A comparison-shaped file is accepted in the consecutive group, and the 100-byte path fits.
    EXPECT_EQ(groupadd(c, "T", fitting_path, compareshape()), GroupAdd::Added) << "a comparison file fits both groups";
}

// Without ownership the deletion returns 0 and leaves the file's bytes and all three entries.
TEST_F(GroupFilesTest, ASecondRunningCopyDeletesNothing)
{
    loadfixture("group_start.ser");
    const std::string before = bytesof(dir / "vemo.ser");
    owner = false;
    GroupContext c = context();
    EXPECT_EQ(groupdelete(c, "Alpha"), 0);
    EXPECT_EQ(bytesof(dir / "vemo.ser"), before);
    EXPECT_EQ(groupcount(currentgroup(db, kGroupSerial)), 3);
}

// Sixty 株 take 120 bytes in CP932; the stored title is cut to 100 bytes, which is 50 whole
// characters, while title_length still says 60.
TEST_F(GroupFilesTest, ALongTitleIsCutOnACharacterBoundaryAndStaysDeletableFromItsRow)
{
    std::string title;
    for (int i = 0; i < 60; ++i)
        title += "株";
    GroupContext c = context();
    ASSERT_EQ(groupadd(c, title, dir / "a.txt", serialshape()), GroupAdd::Added);
    const store::SerialRec& entry = db.ser_list[1];
    EXPECT_EQ(entry.title_length, 60) << "the length keeps the count as registered";
    EXPECT_EQ(platform::char_count(entry.title), 50u);
    EXPECT_EQ(platform::cp932_length(entry.title), 100u);
    // The title's 100 bytes start 2 bytes into the first entry's record, which follows one record
    // of kSerialRecordLength.
    const std::string raw = bytesof(dir / "vemo.ser").substr(store::kSerialRecordLength + 2, 100);
    EXPECT_EQ(platform::cp932_to_utf8(raw), entry.title);

    platform::GridData page = groupgrid(MenuColors {});
    fillgrouppage(db, MenuColors {}, kGroupSerial, 1, page);
    EXPECT_EQ(page.at(1, kGroupTitleColumn).text, entry.title);
    // The cut title read back from the grid row still matches the entry, so the deletion finds it.
    EXPECT_EQ(groupdelete(c, page.at(1, kGroupTitleColumn).text), 1);
}

// A dated name is k or K, eight digits forming a real date (2023-02-29 is not one), then .txt with
// nothing after. Only such names are replaced by kyyyymmdd.txt in the same folder, however deep
// that folder lies.
TEST_F(GroupFilesTest, DatedScreeningResultNames)
{
    struct Case {
        const char* name;
        bool dated;
    } cases[] = {
        { "k20240105.txt", true },
        { "K20240229.txt", true },
        { "k20230229.txt", false },
        { "k2024010x.txt", false },
        { "k20240105.csv", false },
        { "k20240105.txt.bak", false },
        { "k202401050.txt", false },
        { "x20240105.txt", false },
        { "kyyyymmdd.txt", false },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(isdatedlistname(k.name), k.dated) << k.name;
        const std::filesystem::path chosen = std::filesystem::path("/a/b/c/d/e/f/g/h/i/j/k/l") / k.name;
        EXPECT_EQ(groupcandidatepath(chosen),
            k.dated ? std::filesystem::path("/a/b/c/d/e/f/g/h/i/j/k/l/kyyyymmdd.txt") : chosen)
            << k.name << ": any number of folders";
    }
}

// Stored paths use backslashes in place of slashes and map back exactly; a native path that
// already holds a backslash has no stored form.
TEST_F(GroupFilesTest, PathsAreStoredWithBackslashesAndMappedBack)
{
    struct Case {
        std::string native;
        std::optional<std::string> stored;
    } cases[] = {
        { "/home/u/リスト/a.txt", "\\home\\u\\リスト\\a.txt" },
        { "rel/a.txt", "rel\\a.txt" },
        { "/a\\b/c.txt", std::nullopt },
    };
    for (const Case& k : cases) {
        EXPECT_EQ(storedgrouppath(k.native), k.stored) << k.native;
        if (k.stored) {
            EXPECT_EQ(nativegrouppath(*k.stored), std::filesystem::path(k.native)) << k.native;
        }
    }
}

// The title comes from a T: line in either case, the last one wins, and text after a comma is
// dropped. The shape flags come from the data lines: a field starting with a digit is no code, and
// a file without data lines fits neither shape.
TEST_F(GroupFilesTest, CandidateTitleAndShape)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string title;
        bool serial;
        bool compare;
    } cases[] = {
        { "consecutive file", { "T:連続,x", "D:2024/01/05", "IBM,IBM,,2024/01/05" }, "連続", true, false },
        { "comparison file", { "T:比較", "IBM,IBM,KO,COCA", "AA,ALCOA,MSFT,MS,2024/01/05,2024/01/05" }, "比較", true,
            true },
        { "lower-case title, the last one counts", { "t:first", "T:second" }, "second", false, false },
        { "no title line", { "IBM,IBM" }, "", true, false },
        { "many fields", { "T:wide", "IBM,a,KO,b,c,d,e,f,g,h,i,j,k,l,m" }, "wide", true, true },
        { "a digit is no code", { "T:x", "1A,b,2B,c" }, "x", false, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::filesystem::path path = dir / "c.txt";
        platform::write_text_lines(path, k.lines);
        const GroupCandidate c = grouptitleread(path);
        EXPECT_TRUE(c.readable);
        EXPECT_EQ(c.title, k.title);
        EXPECT_EQ(c.serial_format_ok, k.serial);
        EXPECT_EQ(c.compare_format_ok, k.compare);
    }
    // A missing file reads as not readable rather than failing.
    EXPECT_FALSE(grouptitleread(dir / "missing.txt").readable);
}

// The range's maximum is 2 only for 11 entries, so clamp(2) starts that page at t2 and the others
// at t1. Rows past the last entry stay empty, and row 0 holds the heading.
TEST_F(GroupFilesTest, PagingWithTenAndElevenEntries)
{
    for (int n : { 0, 10, 11 }) {
        SCOPED_TRACE(n);
        store::Database d;
        testing_support::TempDir folder;
        GroupContext c { d, folder.path(), prompter, true, kGroupCompare };
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(groupadd(c, "t" + std::to_string(i), "/f" + std::to_string(i) + ".txt", compareshape()),
                GroupAdd::Added);
        const PageRange range = grouprange(d, kGroupCompare);
        EXPECT_EQ(range.maximum(), n == 11 ? 2 : 1);
        platform::GridData page = groupgrid(MenuColors {});
        fillgrouppage(d, MenuColors {}, kGroupCompare, range.clamp(2), page);
        EXPECT_EQ(page.at(0, kGroupTitleColumn).text, "タ　　イ　　ト　　ル");
        for (int r = 1; r <= kGroupPageRows; ++r) {
            const int p = range.clamp(2) + r - 1;
            const bool filled = p <= n;
            EXPECT_EQ(page.at(r, kGroupTitleColumn).text, filled ? "t" + std::to_string(p) : "") << r;
            EXPECT_EQ(page.at(r, kGroupFileColumn).text, filled ? "/f" + std::to_string(p) + ".txt" : "") << r;
        }
    }
}

} // namespace

} // namespace group_files_test
