// The margin files built from a week-date file and the per-stock margin CSV files: files and slots by the weeks,
// each week from the stock's row of that date, the master's header naming the files, the stocks passed over named,
// nothing changed by a refusal or a kill; and the last line taken off the margin CSV files of a stock list.
#include <gtest/gtest.h>

#include "maintenance/build_testing.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/margin_build.h"
#include "maintenance/saved_text.h"
#include "platform/file_transaction.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/killed_write.h"
#include "support/recording_display.h"

namespace margin_build_test {

using maintenance_testing::changedfiles;
using maintenance_testing::folderbytes;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;
namespace fs = std::filesystem;
using platform::Currency;

namespace {

// Fridays from 2015/01/02 on.
std::vector<double> fridays(int n)
{
    std::vector<double> weeks;
    for (int i = 0; i < n; ++i)
        weeks.push_back(platform::makedate(2015, 1, 2) + 7.0 * i);
    return weeks;
}

std::string weekrow(double date, int sell, int buy)
{
    return platform::formatdate(date) + "," + std::to_string(sell) + "," + std::to_string(buy);
}

struct MarginFolder {
    explicit MarginFolder(std::vector<std::string> codes = { "AA", "IBM", "KO" })
        : f([&codes](testing_support::DbBuilder& b) {
            for (const std::string& code : codes)
                b.stock(code, code + " CO");
        })
    {
        fs::create_directories(credit);
        fs::create_directories(datefile.parent_path());
    }
    LoadedFolder f;
    fs::path credit = f.options.system_dir / "credit";
    fs::path datefile = f.dir.path() / "sysdata" / "信用データ作成用日付ファイル.txt";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, f.dir.path(), display };

    void dates(const std::vector<double>& weeks, const std::string& heading = "日付")
    {
        std::vector<std::string> lines { heading };
        for (double w : weeks)
            lines.push_back(platform::formatdate(w));
        platform::write_text_lines(datefile, lines);
    }
    void csv(const std::string& code, std::vector<std::string> lines)
    {
        platform::write_text_lines(credit / (code + ".csv"), lines);
    }
    fs::path file(int n) const { return f.options.random_dir / store::marginfilename(n); }
    // Slot `slot` of record `record` of margin file n: {date or sell, slot number or buy}.
    std::pair<double, Currency> header(int n, int slot) const
    {
        platform::RecordFile file(this->file(n), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
        const platform::Record r = file.read(1);
        const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
        return { r.f64(at), r.cy(at + 8) };
    }
    std::pair<Currency, Currency> week(int n, const std::string& code, int slot)
    {
        platform::RecordFile file(this->file(n), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
        const platform::Record r = file.read(static_cast<std::uint64_t>(f.builder.record_of(code)));
        const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
        return { r.cy(at), r.cy(at + 8) };
    }
};

std::pair<Currency, Currency> balances(int sell, int buy) { return { Currency(sell), Currency(buy) }; }

} // namespace

// The weeks fill files of 100 slots from file 1, each slot's header its week and number, the slots after the last
// week 0; vemo.sys names files 1 to F, on disk and in memory.
TEST(MarginBuild, FilesAndSlotsFollowTheWeeks)
{
    const struct {
        int weeks, files, last_slots;
    } cases[] = { { 250, 3, 50 }, { 200, 2, 100 }, { 60, 1, 60 } };
    for (const auto& c : cases) {
        MarginFolder w;
        const std::vector<double> weeks = fridays(c.weeks);
        w.dates(weeks);
        for (int n = 1; n <= 4; ++n)
            fs::remove(w.file(n));
        const maintenance::MarginBuildReport report = maintenance::marginfilemake(w.context, w.datefile);
        EXPECT_EQ(report.files, c.files) << c.weeks;
        const store::SysHeader disk = store::diskheader(w.f.options.system_dir);
        EXPECT_EQ(disk.first_margin_file, 1) << c.weeks;
        EXPECT_EQ(disk.last_margin_file, c.files) << c.weeks;
        EXPECT_EQ(w.f.db.sys_header.first_margin_file, 1) << c.weeks;
        EXPECT_EQ(w.f.db.sys_header.last_margin_file, c.files) << c.weeks;
        EXPECT_EQ(disk.last_price_file, w.f.db.sys_header.last_price_file) << "the rest of the header stays";
        EXPECT_FALSE(fs::exists(w.file(c.files + 1))) << c.weeks;
        for (int n = 1; n <= c.files; ++n) {
            EXPECT_EQ(fs::file_size(w.file(n)), 4 * store::kMarginRecordLength) << c.weeks;
            for (int slot = 1; slot <= 100; ++slot) {
                const std::size_t k = static_cast<std::size_t>((n - 1) * 100 + slot - 1);
                const auto want = n < c.files || slot <= c.last_slots ? std::make_pair(weeks[k], Currency(slot))
                                                                      : std::make_pair(0.0, Currency(0));
                EXPECT_EQ(w.header(n, slot), want) << c.weeks << " file " << n << " slot " << slot;
                EXPECT_EQ(w.week(n, "IBM", slot), balances(0, 0)) << "no CSV: empty weeks";
            }
        }
        EXPECT_NE(report.message().find("IBM"), std::string::npos) << "stocks without a CSV are named";
    }
}

// Each slot takes the stock's row of its week: a heading line, missing weeks, a first row before the first slot, a
// week no slot holds, a week twice, and a trailing total line that drops every row until the last line is cut off;
// empty lines at the end are passed over; a short date mid-file drops the rows above it and is named with its line.
TEST(MarginBuild, EachSlotTakesTheRowOfItsWeek)
{
    MarginFolder w({ "AA", "IBM", "KO", "MSFT", "T" });
    const std::vector<double> weeks = fridays(150);
    w.dates(weeks);
    std::vector<std::string> aa { "年月日,売り残,買い残" };
    for (int k = 0; k < 150; ++k)
        if (k % 10 != 3)
            aa.push_back(weekrow(weeks[static_cast<std::size_t>(k)], k, 2 * k));
    w.csv("AA", aa);
    w.csv("IBM",
        { "年月日,売り残,買い残", weekrow(weeks[0] - 7, 1, 1), weekrow(weeks[0], 5, 6), weekrow(weeks[0] + 3, 9, 9),
            weekrow(weeks[120], 7, 8), weekrow(weeks[120], 17, 18) });
    w.csv("KO", { "年月日,売り残,買い残", weekrow(weeks[0], 3, 4), weekrow(weeks[1], 5, 6), "合計,8,10" });
    w.csv("MSFT", { "年月日,売り残,買い残", weekrow(weeks[0], 11, 12), weekrow(weeks[1], 13, 14), "", "" });
    w.csv("T", { "年月日,売り残,買い残", weekrow(weeks[0], 21, 22), "2015/1/9,23,24", weekrow(weeks[2], 25, 26) });

    const maintenance::MarginBuildReport report = maintenance::marginfilemake(w.context, w.datefile);
    EXPECT_EQ(report.passed_over, std::vector<std::string> { "IBM" });
    EXPECT_EQ(report.without_csv, std::vector<std::string> {});
    EXPECT_EQ(report.ended,
        (std::vector<std::string> { (w.credit / "KO.csv").string()
                + "：2行目から3行目の2行は、後の4行目（「合計,8,10」）がデータの行でないため使っていません",
            (w.credit / "T.csv").string()
                + "：2行目から2行目の1行は、後の3行目（「2015/1/9,23,24」）がデータの行でないため使っていません" }));
    EXPECT_NE(report.message().find("2015/1/9,23,24"), std::string::npos) << report.message();
    EXPECT_EQ(w.week(1, "MSFT", 1), balances(11, 12)) << "empty lines at the end are passed over";
    EXPECT_EQ(w.week(1, "MSFT", 2), balances(13, 14));
    EXPECT_EQ(w.week(1, "T", 1), balances(0, 0)) << "the row above the short date is dropped";
    EXPECT_EQ(w.week(1, "T", 3), balances(25, 26));
    for (int k = 0; k < 150; ++k) {
        const int n = k / 100 + 1;
        const int slot = k % 100 + 1;
        EXPECT_EQ(w.week(n, "AA", slot), k % 10 != 3 ? balances(k, 2 * k) : balances(0, 0)) << k;
        const auto ibm = k == 0 ? balances(5, 6) : k == 120 ? balances(17, 18) : balances(0, 0);
        EXPECT_EQ(w.week(n, "IBM", slot), ibm) << k;
        EXPECT_EQ(w.week(n, "KO", slot), balances(0, 0)) << "a trailing total drops the rows " << k;
    }

    // One cut of the last line, and KO's rows are used.
    const fs::path list = w.f.dir.path() / "sysdata" / "list.txt";
    platform::write_text_lines(list, { "20240105", "KO,1,\"COCA\"" });
    const maintenance::LastLineReport cut = maintenance::marginlastlinecut(w.f.options.system_dir, list, w.display);
    EXPECT_EQ(cut.files, 1);
    EXPECT_EQ(cut.message(), "");
    maintenance::marginfilemake(w.context, w.datefile);
    EXPECT_EQ(w.week(1, "KO", 1), balances(3, 4));
    EXPECT_EQ(w.week(1, "KO", 2), balances(5, 6));
}

// A code no file can be named by, a missing CSV and a row that is no number are named; those stocks keep empty weeks.
TEST(MarginBuild, StocksPassedOverAreNamed)
{
    MarginFolder w({ "A-B", "AA", "BB", "BRK.B", "^DJI" });
    const std::vector<double> weeks = fridays(5);
    w.dates(weeks);
    w.csv("A-B", { weekrow(weeks[0], 1, 2) });
    w.csv("AA", { weekrow(weeks[0], 1, 2), platform::formatdate(weeks[1]) + ",x,3" });
    w.csv("BB", { weekrow(weeks[0], 1, 2), weekrow(weeks[1], 4, -5) });
    w.csv("^DJI", { weekrow(weeks[4], 7, 9) });
    const maintenance::MarginBuildReport report = maintenance::marginfilemake(w.context, w.datefile);
    EXPECT_EQ(report.bad_codes, std::vector<std::string> { "A-B" });
    EXPECT_EQ(report.bad_rows, (std::vector<std::string> { "AA", "BB" }));
    EXPECT_EQ(report.without_csv, std::vector<std::string> { "BRK.B" });
    EXPECT_EQ(w.week(1, "A-B", 1), balances(0, 0));
    EXPECT_EQ(w.week(1, "AA", 1), balances(0, 0));
    EXPECT_EQ(w.week(1, "BB", 2), balances(0, 0)) << "a negative balance is no count of shares";
    EXPECT_EQ(w.week(1, "^DJI", 5), balances(7, 9));
    EXPECT_EQ(report.message(),
        "信用データファイルを1個作成しました。\r\nファイル名にできない文字を含むため、信用残が空のままの銘柄：A-B\r\n"
        "ＣＳＶファイルがないため、信用残が空のままの銘柄：BRK.B\r\n"
        "ＣＳＶファイルに読めない行（日付や数値でない項目、マイナスの残高）があるため、信用残が空のままの銘柄：AA、BB\r"
        "\n");

    const struct {
        const char* code;
        bool named;
    } paths[] = { { "IBM     ", true }, { "BRK.B", true }, { "^DJI", true }, { "../X", false }, { "A/B", false },
        { "..", false }, { "", false }, { "A B", true } };
    for (const auto& p : paths)
        EXPECT_EQ(maintenance::margincsvpath("/s", p.code).has_value(), p.named) << p.code;
    EXPECT_EQ(*maintenance::margincsvpath("/s", "IBM     "), fs::path("/s/credit/IBM.csv"));
}

// A master of the header alone gives files of record 1 only.
TEST(MarginBuild, AMasterWithoutStocksGivesHeaderOnlyFiles)
{
    MarginFolder w;
    w.f.db.stock_count = 1; // the master as the system file creation leaves it for an empty source
    w.dates(fridays(3));
    EXPECT_EQ(maintenance::marginfilemake(w.context, w.datefile).files, 1);
    EXPECT_EQ(fs::file_size(w.file(1)), store::kMarginRecordLength);
    EXPECT_EQ(w.header(1, 3).second, Currency(3));
}

// A missing date file, a date row that is no date, an 8-character date that is not yyyymmdd, a file without a date
// row, weeks out of order and a UTF-16 file refuse the build before any write, naming the line, and a file past the
// size limit by its size; 8-character yyyymmdd rows are weeks.
TEST(MarginBuild, ABadDateFileRefusesBeforeAnyWrite)
{
    MarginFolder w;
    w.csv("IBM", { weekrow(platform::makedate(2015, 1, 2), 4, 5) });
    // Earlier margin files, which a refusal must leave as they are.
    w.dates(fridays(3));
    maintenance::marginfilemake(w.context, w.datefile);
    fs::remove(w.datefile);
    const auto before = folderbytes(w.f.dir.path());
    EXPECT_THROW(maintenance::marginfilemake(w.context, w.datefile), maintenance::BuildRefused);
    using maintenance_testing::Saved;
    const auto text
        = [](const std::vector<std::string>& lines) { return maintenance_testing::savedtext(lines, Saved::Cp932); };
    const struct {
        const char* name;
        std::string bytes;
        std::string said;
        bool oversized = false; // the bytes followed by zeros to past the size limit
    } cases[] = {
        { "no date", text({ "日付", "2015/01/02", "2015/13/09" }), "3行目の日付を読み取れません：「2015/13/09」" },
        { "not yyyymmdd", text({ "20150102", "15/01/09" }), "2行目の日付を読み取れません：「15/01/09」" },
        { "no date row", text({ "日付" }), "に日付の行がありません。" },
        { "an empty file", "", "に日付の行がありません。" },
        { "the date rows ended by a note", text({ "日付", "2015/01/02", "2015/01/09", "以上" }),
            "2行目から3行目の2行は、後の4行目（「以上」）がデータの行でないため使っていません" },
        { "a week before the one above", text({ "日付", "2015/01/09", "2015/01/02" }),
            "の日付が古い順に並んでいません：3行目「2015/01/02」が2行目「2015/01/09」の後にあります。" },
        { "a week twice", text({ "20150102", "20150102" }), "の日付が古い順に並んでいません：2行目「20150102」" },
        { "UTF-16", maintenance_testing::savedtext({ "2015/01/02", "2015/01/09" }, Saved::Utf16),
            "の1行目を読めません。" },
        { "past the size limit", text({ "日付", "2015/01/02" }),
            "信用データ作成用日付ファイル" + maintenance_testing::kTooLargeWords + "：" + w.datefile.string(), true },
    };
    for (const auto& c : cases) {
        testing_support::write_bytes(w.datefile, c.bytes);
        if (c.oversized)
            maintenance_testing::oversize(w.datefile);
        auto want = folderbytes(w.f.dir.path());
        try {
            maintenance::marginfilemake(w.context, w.datefile);
            ADD_FAILURE() << c.name << " is not refused";
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(changedfiles(want, folderbytes(w.f.dir.path())), std::vector<std::string> {}) << c.name;
    }
    auto after = folderbytes(w.f.dir.path());
    after.erase(fs::relative(w.datefile, w.f.dir.path()).string());
    EXPECT_EQ(changedfiles(before, after), std::vector<std::string> {});

    platform::write_text_lines(w.datefile, { "20150102", "20150109" });
    EXPECT_EQ(maintenance::marginfilemake(w.context, w.datefile).files, 1);
    EXPECT_EQ(w.header(1, 2), std::make_pair(platform::makedate(2015, 1, 9), Currency(2)));
    EXPECT_EQ(w.week(1, "IBM", 1), balances(4, 5));
}

// The date file as CP932, UTF-8 and UTF-8 with its byte-order mark gives the same files byte for byte.
TEST(MarginBuild, ADateFileInUtf8ReadsAsInCp932)
{
    using maintenance_testing::Saved;
    const std::vector<std::string> lines { "日付一覧", "2015/01/02", "2015/01/09", "20150116" };
    std::optional<std::string> first;
    for (const Saved as : { Saved::Cp932, Saved::Utf8, Saved::Utf8Mark }) {
        MarginFolder w;
        w.csv("IBM", { weekrow(platform::makedate(2015, 1, 9), 4, 5) });
        testing_support::write_bytes(w.datefile, maintenance_testing::savedtext(lines, as));
        const maintenance::MarginBuildReport report = maintenance::marginfilemake(w.context, w.datefile);
        EXPECT_EQ(report.files, 1) << static_cast<int>(as);
        EXPECT_EQ(w.header(1, 3), std::make_pair(platform::makedate(2015, 1, 16), Currency(3))) << static_cast<int>(as);
        EXPECT_EQ(w.week(1, "IBM", 2), balances(4, 5)) << static_cast<int>(as);
        const std::string built = testing_support::read_bytes(w.file(1));
        if (!first)
            first = built;
        else
            EXPECT_TRUE(built == *first) << static_cast<int>(as);
    }
}

// A build killed at any write leaves, once the journal is replayed at the next start, the old files whole.
TEST(MarginBuild, AKilledBuildLeavesTheOldFiles)
{
    MarginFolder w;
    const std::vector<double> weeks = fridays(130);
    w.dates(weeks);
    w.csv("KO", { weekrow(weeks[0], 1, 2), weekrow(weeks[129], 3, 4) });
    const fs::path data = w.f.options.system_dir;
    const auto before = folderbytes(data);
    const int kills = testing_support::killateverywrite(
        2000, 400000, [&] { maintenance::marginfilemake(w.context, w.datefile); },
        [&](std::uint64_t limit) {
            platform::replayjournal(data);
            platform::remove_temporary_files(data);
            EXPECT_EQ(changedfiles(before, folderbytes(data)), std::vector<std::string> {}) << limit;
        });
    EXPECT_GT(kills, 2);
}

// The last-line cut: 8-character lines skipped, each listed file written whole without its last line, a file of one
// line or none left empty, a missing file named and not made, a stop changing no file.
TEST(MarginLastLineCut, EachListedFileLosesItsLastLine)
{
    MarginFolder w;
    w.csv("AA", { "年月日,売り残,買い残", "2015/01/02,1,2", "合計,1,2" });
    w.csv("IBM", { "2015/01/02,1,2" });
    testing_support::write_bytes(w.credit / "KO.csv", "");
    const fs::path list = w.f.dir.path() / "sysdata" / "list.txt";
    platform::write_text_lines(list, { "20240105", "AA,1,\"ALCOA\"", "IBM", "KO,1", "MSFT,1", "../AA,1" });

    w.display.stop_line = 2;
    const auto before = folderbytes(w.credit);
    EXPECT_THROW(maintenance::marginlastlinecut(w.f.options.system_dir, list, w.display), update::RunStopped);
    EXPECT_EQ(changedfiles(before, folderbytes(w.credit)), std::vector<std::string> {});

    RecordingDisplay display;
    const maintenance::LastLineReport report = maintenance::marginlastlinecut(w.f.options.system_dir, list, display);
    EXPECT_EQ(display.codes, (std::vector<std::string> { "AA", "IBM", "KO", "MSFT", "../AA" }));
    EXPECT_EQ(report.files, 3);
    EXPECT_EQ(report.missing, std::vector<std::string> { "MSFT" });
    EXPECT_EQ(report.bad_codes, std::vector<std::string> { "../AA" });
    const fs::path want = w.f.dir.path() / "want.csv";
    platform::write_text_lines(want, { "年月日,売り残,買い残", "2015/01/02,1,2" });
    EXPECT_EQ(testing_support::read_bytes(w.credit / "AA.csv"), testing_support::read_bytes(want));
    EXPECT_EQ(testing_support::read_bytes(w.credit / "IBM.csv"), "");
    EXPECT_EQ(testing_support::read_bytes(w.credit / "KO.csv"), "");
    EXPECT_FALSE(fs::exists(w.credit / "MSFT.csv"));
    EXPECT_NE(report.message().find("MSFT"), std::string::npos);

    EXPECT_THROW(maintenance::marginlastlinecut(w.f.options.system_dir, w.credit / "none.txt", display),
        maintenance::BuildRefused);
}

} // namespace margin_build_test
