// The margin tools of the user-maintenance window without the window: the week rule, the margin update from a data
// file into the margin files, and the margin CSV update and export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "maintenance/maintenance_folder.h"
#include "maintenance/margin_csv.h"
#include "maintenance/margin_update.h"
#include "maintenance/margin_week.h"
#include "maintenance/saved_text.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"
#include "support/fixed_clock.h"
#include "support/recording_display.h"
#include "support/temp_dir.h"
#include "update/update_helpers.h"

namespace margin_tools_test {

using maintenance_testing::LoadedFolder;
using platform::makedate;
using testing_support::RecordingDisplay;

namespace {

// Every file under the folder with its bytes.
std::map<std::string, std::string> folderbytes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), folder).string()] = testing_support::read_bytes(e.path());
    return files;
}

std::vector<std::string> lines(const std::filesystem::path& path)
{
    return platform::read_text_lines(path).value_or(std::vector<std::string> { "<missing>" });
}

// Slot `slot`'s {date, slot number} of margin file `file`, and a stock's {sell, buy} in it.
std::pair<double, double> slotheader(const store::StoreOptions& o, int file, int slot)
{
    platform::RecordFile f(
        o.random_dir / store::marginfilename(file), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
    const platform::Record r = f.read(1);
    const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
    return { r.f64(at), r.cy(at + 8).to_double() };
}
std::pair<double, double> balances(const store::StoreOptions& o, int file, int record, int slot)
{
    platform::RecordFile f(
        o.random_dir / store::marginfilename(file), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
    const platform::Record r = f.read(static_cast<std::uint64_t>(record));
    const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
    return { r.cy(at).to_double(), r.cy(at + 8).to_double() };
}

// Twenty weekdays from Monday 2020/01/06 (to Friday 01/31), margins on the first two Mondays; no ^DJI in the master.
struct UpdateFolder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
                        b.margin_dates({ makedate(2020, 1, 6), makedate(2020, 1, 13) });
                        b.stock("IBM", "IBM CORP").margin(makedate(2020, 1, 6), 10, 20);
                        b.stock("KO", "COCA COLA").margin(makedate(2020, 1, 13), 3, 4);
                    },
        20 };
    std::filesystem::path file(const std::string& name, const std::vector<std::string>& text)
    {
        const std::filesystem::path path = f.dir.path() / "in" / name;
        std::filesystem::create_directories(path.parent_path());
        platform::write_text_lines(path, text);
        return path;
    }
    maintenance::MarginUpdateOutcome apply(const std::filesystem::path& path)
    {
        return maintenance::applymarginupdate(
            f.db, f.options, prompter, display, path, maintenance::marginweekoffset(path));
    }
    int record(const std::string& code) { return f.builder.record_of(code); }
    testing_support::ScriptedPrompter prompter;
    RecordingDisplay display;
};

} // namespace

// ---- The week rule ----

TEST(MarginWeek, TheWeekIsTheFirstStoredDayAfterTheSundayOnOrAfterTheDateLessTheOffset)
{
    std::map<double, update::DaySlot> all;
    for (double d : testing_support::weekdays(makedate(2001, 3, 5), 20))
        all[d] = { 1, 1 };
    std::map<double, update::DaySlot> no_monday = all;
    no_monday.erase(makedate(2001, 3, 12));
    // Nothing stored from 2001/03/12 until 2001/04/02.
    std::map<double, update::DaySlot> gap;
    for (const auto& [date, at] : all)
        if (date < makedate(2001, 3, 12))
            gap[date] = at;
    gap[makedate(2001, 4, 2)] = { 1, 1 };
    struct Case {
        const char* name;
        const std::map<double, update::DaySlot>* days;
        double date;
        int offset;
        std::optional<double> week;
    } cases[] = {
        { "a Tuesday, offset 14", &all, makedate(2001, 3, 20), 14, makedate(2001, 3, 12) },
        { "a Tuesday, offset 7", &all, makedate(2001, 3, 20), 7, makedate(2001, 3, 19) },
        { "that Monday not stored", &no_monday, makedate(2001, 3, 20), 14, makedate(2001, 3, 13) },
        { "T itself a Sunday", &all, makedate(2001, 3, 25), 14, makedate(2001, 3, 12) },
        { "the week lies after the date", &all, makedate(2001, 3, 12), 0, makedate(2001, 3, 19) },
        { "no stored day after S", &all, makedate(2001, 4, 10), 7, std::nullopt },
        { "no stored day in the week after S", &gap, makedate(2001, 3, 20), 7, std::nullopt },
        { "a date years before the stored days", &all, makedate(2000, 11, 22), 14, std::nullopt },
        { "the gap's next week", &gap, makedate(2001, 4, 3), 7, makedate(2001, 4, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maintenance::marginweekdate(*c.days, c.date, c.offset), c.week);
    }
    EXPECT_EQ(maintenance::marginweeksunday(makedate(2001, 3, 25), 14), makedate(2001, 3, 11));
    EXPECT_EQ(maintenance::marginweeksunday(makedate(2001, 3, 20), 7), makedate(2001, 3, 18));
}

TEST(MarginWeek, TheOffsetFollowsAnUpperCaseXAndDateLinesAreEightCharacters)
{
    EXPECT_EQ(maintenance::marginweekoffset("/d/credit/data/X0319.txt"), 7);
    EXPECT_EQ(maintenance::marginweekoffset("/d/credit/data/x0319.txt"), 14);
    EXPECT_EQ(maintenance::marginweekoffset("/d/X/S0319.txt"), 14) << "only the file's own name counts";
    EXPECT_EQ(maintenance::marginweekoffset(""), 14);

    EXPECT_TRUE(maintenance::ismargindateline("20010320"));
    EXPECT_TRUE(maintenance::ismargindateline("AB,X,1,2"));
    EXPECT_TRUE(maintenance::ismargindateline("A,株式会社,1")) << "characters, not bytes";
    EXPECT_FALSE(maintenance::ismargindateline("2001032"));
    EXPECT_EQ(maintenance::margindateline("20010320"), makedate(2001, 3, 20));
    for (const char* no : { "AB,X,1,2", "01/03/20", "20010230", "2001032X" })
        EXPECT_FALSE(maintenance::margindateline(no)) << no;
}

// ---- The margin update ----

// A week not yet stored takes the next empty slot of the newest file: the header {W, 3} and each stock's entry; the
// store's chart stock and bars stay as they were, and nothing is said.
TEST(MarginUpdate, WritesTheWeeksSlotHeaderAndEachStocksEntry)
{
    UpdateFolder u;
    const store::StockSlot slot_before = u.f.db.cur_slot;
    const int days_before = u.f.db.chart.daily_count;
    const auto path = u.file("S20200128.txt", { "20200128", "IBM,IBM,100,200", "KO,KO,5.5,6" });
    const maintenance::MarginUpdateOutcome out = u.apply(path);
    ASSERT_EQ(out.end, maintenance::MarginUpdateEnd::Updated) << testing::PrintToString(u.prompter.texts());
    EXPECT_EQ(out.week, makedate(2020, 1, 20));
    EXPECT_EQ(out.file, 1);
    EXPECT_EQ(out.slot, 3);
    EXPECT_EQ(out.written, 2);
    EXPECT_EQ(slotheader(u.f.options, 1, 3), std::make_pair(makedate(2020, 1, 20), 3.0));
    EXPECT_EQ(balances(u.f.options, 1, u.record("IBM"), 3), std::make_pair(100.0, 200.0));
    EXPECT_EQ(balances(u.f.options, 1, u.record("KO"), 3), std::make_pair(5.5, 6.0));
    EXPECT_EQ(balances(u.f.options, 1, u.record("IBM"), 1), std::make_pair(10.0, 20.0)) << "other weeks kept";
    EXPECT_TRUE(u.prompter.texts().empty()) << testing::PrintToString(u.prompter.texts());
    EXPECT_EQ(u.display.codes, (std::vector<std::string> { "IBM", "KO" }));
    EXPECT_EQ(u.display.percents.back(), 100);
    EXPECT_EQ(u.f.db.cur_slot.code, slot_before.code);
    EXPECT_EQ(u.f.db.chart.daily_count, days_before);

    // An X file is a week later; running it twice gives the same slot and the same files.
    const auto x = u.file("X20200128.txt", { "20200128", "IBM,IBM,7,8" });
    ASSERT_EQ(u.apply(x).end, maintenance::MarginUpdateEnd::Updated);
    const auto once = folderbytes(u.f.options.random_dir);
    const maintenance::MarginUpdateOutcome again = u.apply(x);
    EXPECT_EQ(again.week, makedate(2020, 1, 27));
    EXPECT_EQ(again.slot, 4);
    EXPECT_TRUE(folderbytes(u.f.options.random_dir) == once);
}

// A file of its date line alone writes the slot header and no entry; a data line of eight characters is skipped like
// a date line; a week already stored is found again in its slot.
TEST(MarginUpdate, DateLineOnlyEightCharacterLinesAndAStoredWeek)
{
    UpdateFolder u;
    const maintenance::MarginUpdateOutcome only = u.apply(u.file("S20200121.txt", { "20200121" }));
    EXPECT_EQ(only.end, maintenance::MarginUpdateEnd::Updated);
    EXPECT_EQ(only.slot, 2) << "2020/01/13 is stored in slot 2";
    EXPECT_EQ(only.written, 0);
    EXPECT_EQ(balances(u.f.options, 1, u.record("KO"), 2), std::make_pair(3.0, 4.0));

    const maintenance::MarginUpdateOutcome eight = u.apply(u.file("S20200128.txt", { "20200128", "AB,X,1,2" }));
    EXPECT_EQ(eight.end, maintenance::MarginUpdateEnd::Updated);
    EXPECT_EQ(eight.written, 0);
    EXPECT_TRUE(eight.missing.empty());
    EXPECT_EQ(slotheader(u.f.options, 1, 3), std::make_pair(makedate(2020, 1, 20), 3.0));
    EXPECT_TRUE(u.prompter.texts().empty()) << testing::PrintToString(u.prompter.texts());

    // A later date line of the first line's week (2020/01/29 gives 2020/01/20 too) changes nothing.
    const maintenance::MarginUpdateOutcome same
        = u.apply(u.file("S20200128.txt", { "20200128", "IBM,I,1,2", "20200129", "KO,KO,3,4" }));
    EXPECT_EQ(same.end, maintenance::MarginUpdateEnd::Updated) << testing::PrintToString(u.prompter.texts());
    EXPECT_EQ(same.slot, 3);
    EXPECT_EQ(balances(u.f.options, 1, u.record("KO"), 3), std::make_pair(3.0, 4.0));
    EXPECT_TRUE(u.prompter.texts().empty()) << testing::PrintToString(u.prompter.texts());
}

// Codes the master does not hold are named in one message after the known ones were written.
TEST(MarginUpdate, UnknownCodesAreNamedInOneMessage)
{
    UpdateFolder u;
    const auto out
        = u.apply(u.file("S20200128.txt", { "20200128", "NOPE,N,1,2", "IBM,I,3,4", "GONE,G,5,6", "NOPE,N,1,2" }));
    EXPECT_EQ(out.end, maintenance::MarginUpdateEnd::Updated);
    EXPECT_EQ(out.missing, (std::vector<std::string> { "NOPE", "GONE" }));
    EXPECT_EQ(balances(u.f.options, 1, u.record("IBM"), 3), std::make_pair(3.0, 4.0));
    ASSERT_EQ(u.prompter.texts().size(), 1u) << testing::PrintToString(u.prompter.texts());
    EXPECT_NE(u.prompter.texts()[0].find("NOPE"), std::string::npos);
    EXPECT_NE(u.prompter.texts()[0].find("GONE"), std::string::npos);
}

// Every refused file leaves the data folder byte for byte and says why in one message.
TEST(MarginUpdate, ARefusedFileWritesNothing)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> text;
        std::string message; // a part of the one message
    } cases[] = {
        { "a bad balance on line 5", "S20200128.txt", { "20200128", "IBM,I,1,2", "KO,K,3,4", "IBM,I,5,6", "KO,KO,x,7" },
            "5行目「KO,KO,x,7」" },
        { "more than ten fields", "S20200128.txt", { "20200128", "IBM,I,1,2,5,6,7,8,9,10,11" }, "2行目" },
        { "fewer than four fields", "S20200128.txt", { "20200128", "IBM,I,100" }, "2行目「IBM,I,100」" },
        { "a negative balance", "S20200128.txt", { "20200128", "IBM,I,1,2", "KO,K,-5,7" },
            "3行目「KO,K,-5,7」の売り残・買い残が0以上の数値ではありません。" },
        { "a first line that is no date", "S20200128.txt", { "2020012X", "IBM,I,1,2" }, "1行目「2020012X」" },
        { "no stored day after the week's Sunday", "S20200301.txt", { "20200301", "IBM,I,1,2" }, "2020/03/01" },
        { "a first line that is no date line", "S20200128.txt", { "2020/01/28", "IBM,I,1,2" },
            "更新信用データ日付のファイルが見つかりません。" },
        { "a second date line of another week", "S20200128.txt",
            { "20200128", "IBM,I,1,2", "20200121", "IBM,I,3,4", "KO,KO,5,6" },
            "信用データ更新ファイルが見つかりません。\r\n3行目「20200121」は1行目と別の週の日付です。"
            "信用更新は1行目の週だけを書き込むため、週ごとのファイルに分けてください。\r\n"
            "信用データは更新しませんでした。" },
        { "a second date line without a stored week", "S20200128.txt", { "20200128", "IBM,I,1,2", "20200301" },
            "信用データ更新ファイルが見つかりません。\r\n3行目「20200301」は1行目と別の週の日付です。"
            "信用更新は1行目の週だけを書き込むため、週ごとのファイルに分けてください。\r\n"
            "信用データは更新しませんでした。" },
        { "an empty file", "S20200128.txt", {}, "更新信用データ日付のファイルが見つかりません。" },
        { "an empty path", "", {}, "信用データ更新ファイルが見つかりません。" },
        { "a folder", "/", {}, "信用データ更新ファイルが見つかりません。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFolder u;
        std::filesystem::path path;
        if (c.file == "/")
            path = u.f.options.system_dir;
        else if (!c.file.empty())
            path = u.file(c.file, c.text);
        const auto before = folderbytes(u.f.options.system_dir);
        EXPECT_EQ(u.apply(path).end, maintenance::MarginUpdateEnd::Failed);
        EXPECT_TRUE(folderbytes(u.f.options.system_dir) == before);
        ASSERT_EQ(u.prompter.texts().size(), 1u) << testing::PrintToString(u.prompter.texts());
        EXPECT_NE(u.prompter.texts()[0].find(c.message), std::string::npos) << u.prompter.texts()[0];
        EXPECT_EQ(u.prompter.shown()[0].title, "ポルカナ");
    }
}

// A stop while the file is read writes nothing.
TEST(MarginUpdate, AStopWritesNothing)
{
    UpdateFolder u;
    const auto path = u.file("S20200128.txt", { "20200128", "IBM,I,1,2", "KO,KO,3,4" });
    const auto before = folderbytes(u.f.options.system_dir);
    u.display.stop_line = 2;
    EXPECT_EQ(u.apply(path).end, maintenance::MarginUpdateEnd::Stopped);
    EXPECT_TRUE(folderbytes(u.f.options.system_dir) == before);
    EXPECT_EQ(u.prompter.texts().size(), 1u);
}

// With the newest margin file full, a later week opens the next file at slot 1; an earlier week not stored anywhere
// gets the date message and changes nothing.
TEST(MarginUpdate, AFullNewestFileTakesALaterWeekInANewFileAndRefusesAnEarlierOne)
{
    for (bool later : { true, false }) {
        SCOPED_TRACE(later ? "later" : "earlier");
        std::vector<double> dates;
        for (int k = 0; k < 100; ++k)
            dates.push_back(makedate(2018, 1, 1) + 7.0 * k);
        if (!later)
            dates.back() = makedate(2020, 12, 28);
        LoadedFolder f(
            [&](testing_support::DbBuilder& b) {
                b.margin_dates(dates);
                b.stock("IBM", "IBM CORP");
            },
            20);
        testing_support::ScriptedPrompter prompter;
        RecordingDisplay display;
        const std::filesystem::path path = f.dir.path() / "S20200128.txt";
        platform::write_text_lines(path, { "20200128", "IBM,I,9,8" });
        const auto before = folderbytes(f.options.system_dir);
        const auto out = maintenance::applymarginupdate(f.db, f.options, prompter, display, path, 14);
        if (later) {
            ASSERT_EQ(out.end, maintenance::MarginUpdateEnd::Updated) << testing::PrintToString(prompter.texts());
            EXPECT_EQ(out.file, 2);
            EXPECT_EQ(out.slot, 1);
            EXPECT_EQ(slotheader(f.options, 2, 1), std::make_pair(makedate(2020, 1, 20), 1.0));
            EXPECT_EQ(balances(f.options, 2, f.builder.record_of("IBM"), 1), std::make_pair(9.0, 8.0));
            EXPECT_EQ(f.db.sys_header.last_margin_file, 2);
        } else {
            EXPECT_EQ(out.end, maintenance::MarginUpdateEnd::Failed);
            EXPECT_EQ(
                prompter.texts(), (std::vector<std::string> { "更新信用データ日付のファイルが見つかりません。" }));
            EXPECT_TRUE(folderbytes(f.options.system_dir) == before);
        }
    }
}

// ---- The margin CSV update ----

// Rows go to system_dir/credit/<code>.csv under the week of the date line before them: a new file gets its two
// first lines with the update file's name field, an existing one only the rows; codes need not be in the master.
TEST(MarginCsvUpdate, AppendsEachLinesRowUnderItsWeek)
{
    UpdateFolder u;
    const std::filesystem::path credit = u.f.options.system_dir / "credit";
    std::filesystem::create_directories(credit);
    platform::write_text_lines(credit / "KO.csv", { "KO,\"COCA COLA\"", "年月日,売り残,買い残", "2020/01/06,1,2" });
    const auto path = u.file("S20200128.txt",
        { "20200128", "IBM,IBM CORP,100,200", "NEWCO,新会社,1,2", "KO,KO,3,4", "20200121", "IBM,IBM CORP,101,201" });
    ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path))
        << testing::PrintToString(u.prompter.texts());
    EXPECT_EQ(lines(credit / "IBM.csv"),
        (std::vector<std::string> {
            "IBM,\"IBM CORP\"", "年月日,売り残,買い残", "2020/01/20,100,200", "2020/01/13,101,201" }));
    EXPECT_EQ(lines(credit / "NEWCO.csv"),
        (std::vector<std::string> { "NEWCO,\"新会社\"", "年月日,売り残,買い残", "2020/01/20,1,2" }));
    EXPECT_EQ(lines(credit / "KO.csv"),
        (std::vector<std::string> { "KO,\"COCA COLA\"", "年月日,売り残,買い残", "2020/01/06,1,2", "2020/01/20,3,4" }));
    const std::string bytes = testing_support::read_bytes(credit / "IBM.csv");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_TRUE(u.prompter.texts().empty());

    // The X file's week is a week later; applying the same file twice leaves the bytes of the first time.
    const auto x = u.file("X20200128.txt", { "20200128", "IBM,IBM CORP,7,8" });
    ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, x));
    const auto once = folderbytes(credit);
    ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, x));
    EXPECT_TRUE(folderbytes(credit) == once);
    const auto ibm = lines(credit / "IBM.csv");
    EXPECT_EQ(std::vector<std::string>(ibm.end() - 2, ibm.end()),
        (std::vector<std::string> { "2020/01/13,101,201", "2020/01/27,7,8" }));
}

// A week the file holds already gets the new balances in its row's place, the rest of the file kept byte for byte
// (its own line ends included); a file whose last line has no line end gets one before the new row.
TEST(MarginCsvUpdate, AWeekHeldAlreadyIsReplacedInPlace)
{
    UpdateFolder u;
    const std::filesystem::path credit = u.f.options.system_dir / "credit";
    std::filesystem::create_directories(credit);
    testing_support::write_bytes(credit / "KO.csv",
        "KO,\"COCA COLA\"\n\x94\x4e\x8c\x8e\x93\xfa,\x94\x84,\x94\x83\n"
        "2020/01/13,1,2\n2020/01/20,3,4\n2020/01/27,5,6\n");
    testing_support::write_bytes(credit / "IBM.csv", "IBM,\"IBM CORP\"\r\nheading\r\n2020/01/13,1,2");
    const auto path = u.file("S20200128.txt", { "20200128", "KO,KO,30,40", "IBM,IBM CORP,9,9" });
    ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path))
        << testing::PrintToString(u.prompter.texts());
    EXPECT_EQ(testing_support::read_bytes(credit / "KO.csv"),
        "KO,\"COCA "
        "COLA\"\n\x94\x4e\x8c\x8e\x93\xfa,\x94\x84,\x94\x83\n2020/01/13,1,2\n2020/01/20,30,40\n2020/01/27,5,6\n");
    EXPECT_EQ(testing_support::read_bytes(credit / "IBM.csv"),
        "IBM,\"IBM CORP\"\r\nheading\r\n2020/01/13,1,2\r\n2020/01/20,9,9\r\n");
    EXPECT_TRUE(u.prompter.texts().empty());
}

// Lines before the first date line, of too few or too many fields, or whose code would leave the folder are skipped
// and named in one message; the others are written.
TEST(MarginCsvUpdate, SkipsAndNamesLinesItCannotTake)
{
    UpdateFolder u;
    const auto path = u.file("S20200128.txt",
        { "IBM,I,1,2", "20200128", "../x,X,1,2", "KO,K,3", "KO,K,1,2,3,4,5,6,7,8,9", "a/b,c,1,2", "KO,KO,5,6" });
    ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path));
    const std::filesystem::path credit = u.f.options.system_dir / "credit";
    EXPECT_EQ(
        lines(credit / "KO.csv"), (std::vector<std::string> { "KO,\"KO\"", "年月日,売り残,買い残", "2020/01/20,5,6" }));
    EXPECT_FALSE(std::filesystem::exists(credit / "IBM.csv"));
    EXPECT_FALSE(std::filesystem::exists(u.f.options.system_dir / "x.csv"));
    EXPECT_EQ(folderbytes(credit).size(), 1u);
    ASSERT_EQ(u.prompter.texts().size(), 1u) << testing::PrintToString(u.prompter.texts());
    const std::string said = u.prompter.texts()[0];
    for (const char* named :
        { "1行目：IBM,I,1,2", "3行目：../x,X,1,2", "4行目：KO,K,3", "5行目：", "6行目：a/b,c,1,2" })
        EXPECT_NE(said.find(named), std::string::npos) << named;
    EXPECT_EQ(said.find("7行目"), std::string::npos);
}

// A missing file says its message only; a bad date line, or one without a stored day after its Sunday, refuses the
// whole file before any write; an empty file, one without a data line or one whose every data line is passed over
// writes nothing and is not reported as updated.
TEST(MarginCsvUpdate, RefusedAndEmptyFilesWriteNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> text; // empty with `missing`: no file at all
        bool missing;
        bool done;
        std::vector<std::string> said;
    } cases[] = {
        { "missing", {}, true, false, { "信用データ更新ファイルが見つかりません。" } },
        { "empty", {}, false, false, { "更新信用データ日付のファイルが見つかりません。" } },
        { "a date line alone", { "20200128" }, false, false,
            { "信用データ更新ファイルに銘柄の行がありません。\r\n信用ＣＳＶデータは更新しませんでした。" } },
        { "date lines alone", { "20200121", "20200128" }, false, false,
            { "信用データ更新ファイルに銘柄の行がありません。\r\n信用ＣＳＶデータは更新しませんでした。" } },
        { "every data line passed over", { "IBM,I,1,2", "20200128", "KO,K,3" }, false, false,
            { "次の行は読み飛ばしました。" + update::listedlines({ "1行目：IBM,I,1,2", "3行目：KO,K,3" })
                + "\r\n信用ＣＳＶデータは更新しませんでした。" } },
        { "a date line that is no date", { "20200128", "IBM,I,1,2", "20201301", "KO,K,1,2" }, false, false,
            { "信用データ更新ファイルの3行目「20201301」は日付ではありません。\r\n信用ＣＳＶデータは更新しませんでした"
              "。" } },
        { "no stored day after S", { "20200128", "IBM,I,1,2", "20200301", "KO,K,1,2" }, false, false,
            { "信用データ更新ファイルの3行目の日付2020/03/01の週にあたる取引日がデータベースにありません。\r\n"
              "信用ＣＳＶデータは更新しませんでした。" } },
        { "a balance that is no number", { "20200128", "IBM,I,1,2", "KO,K,3O,4" }, false, false,
            { "信用データ更新ファイルの3行目「KO,K,3O,4」の売り残・買い残が0以上の数値ではありません。\r\n"
              "信用ＣＳＶデータは更新しませんでした。" } },
        { "a negative balance", { "20200128", "IBM,I,1,-5" }, false, false,
            { "信用データ更新ファイルの2行目「IBM,I,1,-5」の売り残・買い残が0以上の数値ではありません。\r\n"
              "信用ＣＳＶデータは更新しませんでした。" } },
        { "a balance with a thousands comma", { "20200128", "IBM,I,\"1,000\",2" }, false, false,
            { "信用データ更新ファイルの2行目「IBM,I,\"1,000\",2」の売り残・買い残が0以上の数値ではありません。\r\n"
              "信用ＣＳＶデータは更新しませんでした。" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFolder u;
        const std::filesystem::path path
            = c.missing ? u.f.dir.path() / "in" / "S20200128.txt" : u.file("S20200128.txt", c.text);
        const auto before = folderbytes(u.f.options.system_dir);
        EXPECT_EQ(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path), c.done);
        EXPECT_TRUE(folderbytes(u.f.options.system_dir) == before);
        EXPECT_FALSE(std::filesystem::exists(u.f.options.system_dir / "credit"));
        EXPECT_EQ(u.prompter.texts(), c.said);
    }
}

// A name that would go into a new margin CSV file holding a character CP932 cannot hold refuses the file, named with
// its line and the character, before any write; the same name for a code whose file exists is not written, and the
// row goes in.
TEST(MarginCsvUpdate, ANameCp932CannotHoldIsRefusedWhereItWouldBeWritten)
{
    const struct {
        const char* name;
        std::string text; // the line after the date line and IBM's
        const char* character;
    } cases[] = {
        { "an accent", "NEWCO,Nestl\xC3\xA9,1,2", "\xC3\xA9" },
        { "a sharp s",
            "NEWCO,Stra\xC3\x9F"
            "e,1,2",
            "\xC3\x9F" },
        { "an emoji", "NEWCO,\xF0\x9F\x93\x88,1,2", "\xF0\x9F\x93\x88" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFolder u;
        const std::filesystem::path path = u.f.dir.path() / "in" / "S20200128.txt";
        maintenance_testing::writesaved(
            path, { "20200128", "IBM,IBM CORP,1,2", c.text }, maintenance_testing::SavedAs::Utf8Mark);
        const auto before = folderbytes(u.f.options.system_dir);
        EXPECT_FALSE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path));
        EXPECT_TRUE(folderbytes(u.f.options.system_dir) == before);
        EXPECT_EQ(u.prompter.texts(),
            (std::vector<std::string> { maintenance_testing::unwritablerefusal(path, 3, c.character)
                + "\r\n信用ＣＳＶデータは更新しませんでした。" }));

        u.prompter.clear();
        const std::filesystem::path credit = u.f.options.system_dir / "credit";
        std::filesystem::create_directories(credit);
        platform::write_text_lines(credit / "NEWCO.csv", { "NEWCO,\"NEWCO\"", "年月日,売り残,買い残" });
        ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path))
            << testing::PrintToString(u.prompter.texts());
        EXPECT_EQ(lines(credit / "NEWCO.csv"),
            (std::vector<std::string> { "NEWCO,\"NEWCO\"", "年月日,売り残,買い残", "2020/01/20,1,2" }));
        EXPECT_TRUE(u.prompter.texts().empty());
    }
}

// An update file saved as UTF-8, with or without its mark, updates the margin files and the margin CSV files as the
// CP932 file does, its date line and names included; UTF-16 is refused by its line, and a file past the size limit by
// its size before it is read, each leaving every file as it was.
TEST(MarginCsvUpdate, AFileOfEitherEncodingIsReadOrRefusedByItsLine)
{
    for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
        SCOPED_TRACE(saving.name);
        UpdateFolder u;
        const std::filesystem::path path = u.f.dir.path() / "in" / "S20200128.txt";
        maintenance_testing::writesaved(
            path, { "20200128", "IBM,アイビーエム,100,200", "KO,コカ・コーラ,5.5,6" }, saving.as);
        const auto before = folderbytes(u.f.options.system_dir);
        const bool csv = maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path);
        const maintenance::MarginUpdateOutcome out = u.apply(path);
        if (saving.read) {
            EXPECT_TRUE(csv);
            EXPECT_EQ(lines(u.f.options.system_dir / "credit" / "KO.csv"),
                (std::vector<std::string> { "KO,\"コカ・コーラ\"", "年月日,売り残,買い残", "2020/01/20,5.5,6" }));
            EXPECT_EQ(out.end, maintenance::MarginUpdateEnd::Updated);
            EXPECT_EQ(balances(u.f.options, 1, u.record("IBM"), 3), std::make_pair(100.0, 200.0));
            EXPECT_TRUE(u.prompter.texts().empty()) << testing::PrintToString(u.prompter.texts());
            continue;
        }
        EXPECT_FALSE(csv);
        EXPECT_EQ(out.end, maintenance::MarginUpdateEnd::Failed);
        EXPECT_TRUE(folderbytes(u.f.options.system_dir) == before);
        EXPECT_EQ(u.prompter.texts(),
            (std::vector<std::string> {
                maintenance_testing::refusal(saving, path) + "\r\n信用ＣＳＶデータは更新しませんでした。",
                std::string(maintenance::kMarginUpdateMissingText) + "\r\n" + maintenance_testing::refusal(saving, path)
                    + "\r\n信用データは更新しませんでした。" }));
    }
}

// The balances are written as the numbers read; the files are written a few megabytes at a time, each code shown
// again while they are written, and a stop there, after a first batch went to disk, leaves every file as it was.
TEST(MarginCsvUpdate, TheFilesAreWrittenInBatchesThatAStopTakesBack)
{
    UpdateFolder u;
    const std::filesystem::path credit = u.f.options.system_dir / "credit";
    std::filesystem::create_directories(credit);
    // Three files of 3 MB each: more than one batch.
    const std::vector<std::string> codes { "AAA", "BBB", "CCC" };
    for (const std::string& code : codes)
        testing_support::write_bytes(
            credit / (code + ".csv"), code + ",\"X\"\r\n" + std::string(3 << 20, '#') + "\r\n2020/01/13,1,2\r\n");
    const auto path = u.file("S20200128.txt", { "20200128", "AAA,A,01.50,2e1", "BBB,B,3,4", "CCC,C,5,6" });
    const auto before = folderbytes(u.f.options.system_dir);
    u.display.stopat("CCC", 2);
    EXPECT_FALSE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path));
    EXPECT_TRUE(folderbytes(u.f.options.system_dir) == before);
    EXPECT_EQ(u.prompter.texts(),
        std::vector<std::string> { "信用ＣＳＶデータの更新を中止しました。信用ＣＳＶファイルは変更していません。" });
    EXPECT_EQ(u.display.codes, (std::vector<std::string> { "AAA", "BBB", "CCC", "AAA", "BBB", "CCC" }));

    u.prompter.clear();
    u.display.stopnowhere();
    u.display.codes.clear();
    u.display.percents.clear();
    ASSERT_TRUE(maintenance::creditcsvupdate(u.f.options, u.prompter, u.display, path));
    EXPECT_EQ(u.display.codes, (std::vector<std::string> { "AAA", "BBB", "CCC", "AAA", "BBB", "CCC" }));
    EXPECT_TRUE(std::is_sorted(u.display.percents.begin(), u.display.percents.end()));
    EXPECT_EQ(u.display.percents.back(), 100);
    const std::string aaa = testing_support::read_bytes(credit / "AAA.csv");
    const std::string tail = "\r\n2020/01/13,1,2\r\n2020/01/20,1.5,20\r\n";
    ASSERT_GT(aaa.size(), tail.size());
    EXPECT_EQ(aaa.substr(aaa.size() - tail.size()), tail);
    EXPECT_EQ(lines(credit / "CCC.csv").back(), "2020/01/20,5,6");
    EXPECT_TRUE(u.prompter.texts().empty());
}

// ---- The margin CSV export ----

namespace {

// Seven weeks of weekdays from 2020/01/06; margins stored for the first six Mondays.
struct ExportFolder {
    static std::vector<double> mondays()
    {
        std::vector<double> m;
        for (int k = 0; k < 6; ++k)
            m.push_back(makedate(2020, 1, 6) + 7.0 * k);
        return m;
    }
    static void margins(testing_support::StockBuilder& s, const std::vector<std::pair<double, double>>& weeks)
    {
        for (std::size_t k = 0; k < weeks.size(); ++k)
            s.margin(mondays()[k], weeks[k].first, weeks[k].second);
    }
    LoadedFolder f {
        [](testing_support::DbBuilder& b) {
            b.margin_dates(mondays());
            margins(b.stock("LEAD", "ABC HOLDINGS"), { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 5, 6.5 } });
            margins(b.stock("REP", "ABCDEFGHIJKLMNOP"), { { 1, 1 }, { 2, 2 }, { 2, 2 }, { 3, 3 }, { 3, 3 }, { 3, 3 } });
            margins(b.stock("ONE", "ONE CO"), { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 9, 1 } });
            b.stock("NONE", "NO MARGIN");
            b.stock("^DJI", "DOW").market(3);
        },
        35
    };
    testing_support::ScriptedPrompter prompter;
    RecordingDisplay display;
    testing_support::FixedClock clock { makedate(2020, 3, 2) };
    std::filesystem::path out(const std::string& code) const
    {
        return f.options.system_dir / "export" / (code + "_信用.csv");
    }
};

} // namespace

// Rows from the first week with a balance to the last stored margin week, the last two left out where they repeat
// the week before; the short name; no file (and an earlier one removed) without a balance; the index and price CSV
// files of the system folder untouched; the store's chart stock unchanged.
TEST(MarginCsvOut, WritesEachStocksWeeksFromItsFirstBalance)
{
    ExportFolder e;
    const std::filesystem::path dji = e.f.options.system_dir / "^DJI.csv";
    const std::filesystem::path price = e.f.options.system_dir / "REP.csv";
    testing_support::write_bytes(dji, "Date,Open\r\n2020-01-06,1\r\n");
    testing_support::write_bytes(price, "REP,\"x\"\r\n");
    testing_support::write_bytes(e.out("NONE"), "old\r\n");
    const std::string slot_code = e.f.db.cur_slot.code;
    const int days = e.f.db.chart.daily_count;

    EXPECT_EQ(maintenance::creditcsvout(e.f.db, e.f.options, e.prompter, e.display, e.clock), 3);
    EXPECT_EQ(lines(e.out("LEAD")),
        (std::vector<std::string> { "LEAD,\"ABC\"", "年月日,売り残,買い残", "2020/01/27,5,6.5" }));
    EXPECT_EQ(lines(e.out("REP")),
        (std::vector<std::string> { "REP,\"ABCDEFGHIJKLMNOP\"", "年月日,売り残,買い残", "2020/01/06,1,1",
            "2020/01/13,2,2", "2020/01/20,2,2", "2020/01/27,3,3" }));
    EXPECT_EQ(
        lines(e.out("ONE")), (std::vector<std::string> { "ONE,\"ONE\"", "年月日,売り残,買い残", "2020/02/10,9,1" }));
    EXPECT_FALSE(std::filesystem::exists(e.out("NONE")));
    EXPECT_FALSE(std::filesystem::exists(e.out("^DJI")));
    EXPECT_EQ(testing_support::read_bytes(dji), "Date,Open\r\n2020-01-06,1\r\n");
    EXPECT_EQ(testing_support::read_bytes(price), "REP,\"x\"\r\n");
    EXPECT_EQ(e.f.db.cur_slot.code, slot_code);
    EXPECT_EQ(e.f.db.chart.daily_count, days);
    EXPECT_EQ(e.display.codes.size(), 5u);
    EXPECT_EQ(e.display.percents.back(), 100);
    EXPECT_TRUE(e.prompter.texts().empty()) << testing::PrintToString(e.prompter.texts());
    for (const auto& [name, bytes] : folderbytes(e.f.options.system_dir / "export"))
        EXPECT_EQ(bytes.find("1899/12/30"), std::string::npos) << name;
}

// The bytes are those of the former line writer: the rows as strings per field, the lines by write_text_lines.
TEST(MarginCsvOut, FilesAreByteForByteThoseOfTheLineWriter)
{
    LoadedFolder f {
        [](testing_support::DbBuilder& b) {
            b.margin_dates(ExportFolder::mondays());
            ExportFolder::margins(b.stock("JP", "日本 商事"), { { 0, 0 }, { 1.2345, 0.0001 }, { 3e9, 12.5 } });
            ExportFolder::margins(b.stock("REP", "REPEAT"), { { 1, 1 }, { 2, 2 }, { 7.5, 8 }, { 7.5, 8 }, { 7.5, 8 } });
            ExportFolder::margins(b.stock("NEG", "NEG"), { { -3, 4 }, { 4, -3 }, { 0, 0 }, { 1, 0 } });
            b.stock("NONE", "NO MARGIN");
        },
        35
    };
    testing_support::ScriptedPrompter prompter;
    RecordingDisplay display;
    const testing_support::FixedClock clock { makedate(2020, 3, 2) };
    ASSERT_EQ(maintenance::creditcsvout(f.db, f.options, prompter, display, clock), 3);
    const auto one = folderbytes(f.options.system_dir / "export");
    // Workers that load and make the files ahead of the writes give the same files, shown in the same order.
    RecordingDisplay three;
    ASSERT_EQ(maintenance::creditcsvout(f.db, f.options, prompter, three, clock, 3), 3);
    EXPECT_EQ(folderbytes(f.options.system_dir / "export"), one);
    EXPECT_EQ(three.codes, display.codes);
    EXPECT_EQ(three.percents, display.percents);
    for (const std::string code : { "JP", "REP", "NEG" }) {
        const store::StockRec& s = f.db.stock_table[static_cast<std::size_t>(store::findstockrecord(f.db, code))];
        store::StockLoad load;
        load.record = s.data_record;
        load.index = store::findstockrecord(f.db, code);
        load.span = store::SeriesSpan::DayWeek;
        load.parts = { true, false, true };
        store::StockSeries series;
        store::loadstockseries(f.db, f.options, load, clock.now_local(), series);
        const std::vector<store::MarginBar>& m = series.weekly_margin;
        const int count = std::min(series.weekly_count, static_cast<int>(m.size()) - 1);
        // The weeks after the newest dated slot carry its report under its date, before their own first day.
        int last = count;
        while (last >= 1
            && (m[static_cast<std::size_t>(last)].date == 0
                || m[static_cast<std::size_t>(last)].date < series.weekly_bars[static_cast<std::size_t>(last)].date))
            --last;
        int first = 1;
        while (first <= last && m[static_cast<std::size_t>(first)].sell.raw() == 0
            && m[static_cast<std::size_t>(first)].buy.raw() == 0)
            ++first;
        std::vector<std::string> want { code + ",\"" + store::firstword(s.name) + "\"", "年月日,売り残,買い残" };
        for (int j = first; j <= last; ++j) {
            const store::MarginBar& w = m[static_cast<std::size_t>(j)];
            if (w.date == 0)
                continue;
            if (j > 1 && j >= last - 1 && w.sell == m[static_cast<std::size_t>(j - 1)].sell
                && w.buy == m[static_cast<std::size_t>(j - 1)].buy)
                continue;
            want.push_back(platform::formatdate(w.date) + "," + w.sell.to_string() + "," + w.buy.to_string());
        }
        const std::filesystem::path reference = f.dir.path() / "reference.csv";
        platform::write_text_lines(reference, want);
        const std::filesystem::path out = f.options.system_dir / "export" / (code + "_信用.csv");
        EXPECT_EQ(testing_support::read_bytes(out), testing_support::read_bytes(reference)) << code;
    }
    EXPECT_EQ(lines(f.options.system_dir / "export" / "JP_信用.csv")[2], "2020/01/13,1.2345,0.0001");
}

// A stop ends the export after the files written so far, each whole, and says how many.
// A stop, or a file that cannot be written, ends the export after the files written so far, each whole, and says
// how many; with one thread and with workers running ahead alike.
TEST(MarginCsvOut, AStopKeepsTheFilesWrittenWhole)
{
    ExportFolder whole;
    ASSERT_EQ(maintenance::creditcsvout(whole.f.db, whole.f.options, whole.prompter, whole.display, whole.clock), 3);
    for (const int threads : { 1, 3 }) {
        ExportFolder e;
        e.display.stop_line = 3; // LEAD, NONE, then ONE stops before its file
        EXPECT_EQ(maintenance::creditcsvout(e.f.db, e.f.options, e.prompter, e.display, e.clock, threads), 1);
        const auto files = folderbytes(e.f.options.system_dir / "export");
        ASSERT_EQ(files.size(), 1u) << "no other file, no temporary file";
        EXPECT_EQ(testing_support::read_bytes(e.out("LEAD")), testing_support::read_bytes(whole.out("LEAD")));
        EXPECT_EQ(
            e.prompter.texts(), (std::vector<std::string> { "信用ＣＳＶ出力を中止しました（1銘柄を出力済み）。" }));

        ExportFolder blocked;
        std::filesystem::create_directories(blocked.out("ONE") / "inside");
        EXPECT_EQ(maintenance::creditcsvout(
                      blocked.f.db, blocked.f.options, blocked.prompter, blocked.display, blocked.clock, threads),
            -1);
        EXPECT_EQ(testing_support::read_bytes(blocked.out("LEAD")), testing_support::read_bytes(whole.out("LEAD")));
        EXPECT_FALSE(std::filesystem::exists(blocked.out("REP"))) << "nothing after the file that failed";
        EXPECT_EQ(folderbytes(blocked.f.options.system_dir / "export").size(), 1u);
        ASSERT_EQ(blocked.prompter.texts().size(), 1u);
        EXPECT_TRUE(blocked.prompter.texts()[0].starts_with(
            "信用ＣＳＶファイルを書き出せないため、出力を中止しました（1銘柄を出力済み）。"))
            << blocked.prompter.texts()[0];
    }
}

TEST(MarginCsvOut, CodesThatWouldLeaveTheFolderAreNotFileNames)
{
    for (const char* ok : { "IBM", "BRK.B", "^DJI", "6501" })
        EXPECT_TRUE(maintenance::ismarginfilecode(ok)) << ok;
    for (const char* no : { "", ".", "..", "../x", "a/b", "A B", "A\\B", "株" })
        EXPECT_FALSE(maintenance::ismarginfilecode(no)) << no;
}

} // namespace margin_tools_test
