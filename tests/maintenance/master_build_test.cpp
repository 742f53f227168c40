// The master built from a master source text: the header sized by ^DJI.csv, the records in code order with their
// data record numbers in input order, the old price files and vemo.add gone, and every refusal leaving the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/master_build.h"
#include "maintenance/saved_text.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/recording_display.h"
#include "support/temp_dir.h"

namespace master_build_test {

using maintenance_testing::csvrows;
using maintenance_testing::LoadedFolder;
using maintenance_testing::sourceline;
using testing_support::RecordingDisplay;
namespace fs = std::filesystem;

namespace {

// A data folder of three stocks over 250 days (three price files), one of them in vemo.add, with the daily CSV
// folder beside it.
struct Folder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
                        b.stock("IBM", "IBM CORP");
                        b.stock("KO", "COCA COLA").added();
                        b.stock("XOM", "EXXON");
                    },
        250 };
    fs::path csvday = f.dir.path() / "brand";
    fs::path source = f.dir.path() / "sysdata" / "addind.txt";
    fs::path daily = f.dir.path() / "daily";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, csvday, display };

    Folder()
    {
        fs::create_directories(csvday);
        fs::create_directories(source.parent_path());
        fs::create_directories(daily);
    }
    void calendar(int rows)
    {
        platform::write_text_lines(
            csvday / "^DJI.csv", csvrows(testing_support::weekdays(platform::makedate(2015, 1, 5), rows)));
    }
    void text(const std::vector<std::string>& lines) { platform::write_text_lines(source, lines); }
};

platform::Record sysrecord(const fs::path& folder, int n)
{
    platform::RecordFile sys(folder / "vemo.sys", store::kSysRecordLength, platform::RecordFile::Mode::Read);
    return sys.read(static_cast<std::uint64_t>(n));
}

} // namespace

// ^DJI.csv's dated rows after its column line size the price files: files 1 to P, the last holding the rest.
TEST(MasterBuild, TheCalendarSizesTheHeader)
{
    const struct {
        int rows, last_file, days;
    } cases[] = { { 250, 3, 50 }, { 200, 2, 100 }, { 100, 1, 100 }, { 101, 2, 1 } };
    for (const auto& c : cases) {
        Folder w;
        w.calendar(c.rows);
        w.text({ "20200106", sourceline("MSFT", "\"MICROSOFT\"") });
        maintenance::systemfilemake(w.context, w.source, w.daily);
        const platform::Record h = sysrecord(w.f.options.system_dir, 1);
        EXPECT_EQ(h.i16(10), 1) << c.rows;
        EXPECT_EQ(h.i16(12), c.last_file) << c.rows;
        EXPECT_EQ(h.i16(14), c.days) << c.rows;
        EXPECT_EQ(w.f.db.sys_header.last_price_file, c.last_file) << "the master is loaded again";
        EXPECT_EQ(w.f.db.sys_header.last_file_days, c.days);
        EXPECT_EQ(h.raw(0, 8), "        ");
        EXPECT_EQ(h.i16(8), 1) << "the calendar entry's mark";
        EXPECT_EQ(h.i16(16), 1);
        EXPECT_EQ(h.i16(18), 1);
        EXPECT_EQ(h.i16(28), 1);
        EXPECT_EQ(h.raw(38, 14), std::string(14, ' '));
        EXPECT_EQ(h.raw(20, 8), std::string(8, '\0'));
        EXPECT_EQ(h.raw(30, 8), std::string(8, '\0'));
    }
}

// The records stand in code order, each with the data record number of its line's place; an unquoted name loses
// its first and last letters; the old price files and vemo.add go, vemo.del and vemo.ind stay.
TEST(MasterBuild, RecordsInCodeOrderWithRecordsInInputOrder)
{
    Folder w;
    w.calendar(60);
    w.text({ sourceline("MSFT", "\"MICROSOFT\"", "\"C\"", "\"R\"", "1,40,2,3"), "20200106",
        sourceline("AA", "ALCOA", "\"C\"", "\"R\"", "2,50,1,0"),
        sourceline("^DJI", "\"DOW\"", "\"C\"", "\"R\"", "3,500,5,7") });
    const fs::path data = w.f.options.system_dir;
    const std::string index = testing_support::read_bytes(data / "vemo.ind");
    const std::string deleted = testing_support::read_bytes(data / "vemo.del");
    ASSERT_TRUE(fs::exists(data / "vemo003.dat"));
    ASSERT_TRUE(fs::exists(data / "vemo.add"));

    const maintenance::MasterSource m = maintenance::systemfilemake(w.context, w.source, w.daily);

    const struct {
        const char* code;
        int data_record, market, kind, industry, rank;
        const char* name;
    } records[] = {
        { "AA      ", 3, 2, 1, 50, 0, "LCO" },
        { "MSFT    ", 2, 1, 2, 40, 3, "MICROSOFT" },
        { "^DJI    ", 4, 3, 5, 500, 7, "DOW" },
    };
    EXPECT_EQ(fs::file_size(data / "vemo.sys"), 4 * store::kSysRecordLength);
    for (int i = 0; i < 3; ++i) {
        const auto& want = records[i];
        const platform::Record r = sysrecord(data, i + 2);
        EXPECT_EQ(r.raw(0, 8), want.code);
        EXPECT_EQ(r.i16(8), want.data_record) << want.code;
        EXPECT_EQ(r.i16(10), want.market) << want.code;
        EXPECT_EQ(r.i16(12), want.kind) << want.code;
        EXPECT_EQ(r.i16(14), want.industry) << want.code;
        EXPECT_EQ(r.i16(16), want.rank) << want.code;
        EXPECT_EQ(r.text(18, 16), want.name) << want.code;
        EXPECT_EQ(r.i16(34), 0) << want.code;
        EXPECT_EQ(r.raw(36, 16), std::string(16, ' ')) << want.code;
    }
    EXPECT_EQ(m.calendar_days, 60);
    EXPECT_EQ(w.f.db.stock_count, 4);
    EXPECT_EQ(w.f.db.stock_table[2].code, "AA      ");
    EXPECT_EQ(w.f.db.added_header.count, 0) << "the added list in memory is emptied with its file";
    for (const char* gone : { "vemo001.dat", "vemo002.dat", "vemo003.dat", "vemo.add" })
        EXPECT_FALSE(fs::exists(data / gone)) << gone;
    EXPECT_EQ(testing_support::read_bytes(data / "vemo.ind"), index);
    EXPECT_EQ(testing_support::read_bytes(data / "vemo.del"), deleted);
    EXPECT_EQ(w.display.codes.front(), "MSFT");
    EXPECT_EQ(w.display.codes.back(), "並び替え中");
}

// Each fault of the input is refused with one message naming it, before any file changes.
TEST(MasterBuild, EveryRefusalLeavesTheFolderByteForByte)
{
    std::vector<std::string> many { "20200106" };
    for (int i = 0; i <= maintenance::kMostMasterStocks; ++i)
        many.push_back(sourceline("C" + std::to_string(i), "\"N\""));
    const struct {
        const char* name;
        std::vector<std::string> source; // empty: no source file
        int calendar_rows; // −1: no ^DJI.csv
        const char* message_part;
        int unwritable_line = 0; // saved as UTF-8 (with its mark), refused at this line for `character`
        const char* character = "";
    } cases[] = {
        { "no source", {}, 60, "システム作成用ファイルを読み込めません" },
        { "no calendar", { "20200106", sourceline("IBM", "\"IBM\"") }, -1, "指数の日足ファイルを読み込めません" },
        { "seven fields", { "20200106", "IBM,1,\"IBM\",\"C\",\"R\",10,1" }, 60, "2行目の項目が8つに足りません" },
        { "empty line", { "20200106", "" }, 60, "2行目の項目が8つに足りません" },
        { "no number", { "20200106", sourceline("IBM", "\"IBM\"", "\"C\"", "\"R\"", "1,x,1,0") }, 60,
            "2行目の数値が正しくありません：「x」" },
        { "past 16 bits", { "20200106", sourceline("IBM", "\"IBM\"", "\"C\"", "\"R\"", "1,10,1,40000") }, 60,
            "数値が正しくありません：「40000」" },
        { "short name", { "20200106", sourceline("IBM", "I") }, 60, "2行目の銘柄名が2文字に足りません" },
        { "twice",
            { "20200106", sourceline("IBM", "\"IBM\""), sourceline("KO", "\"KO\""), sourceline("IBM", "\"I2\"") }, 60,
            "4行目の銘柄コードIBMは2行目と重複しています" },
        { "too many", many, 60, "銘柄が多すぎます（最大32766銘柄）" },
        { "no date line", { sourceline("IBM", "\"IBM\"") }, 60, "日付の行（8文字の行）がありません" },
        { "no dated row", { "20200106", sourceline("IBM", "\"IBM\"") }, 0, "指数の日足ファイルに日付の行がありません" },
        { "a name CP932 cannot hold",
            { "20200106", sourceline("IBM", "\"IBM\""), sourceline("NES", "\"Nestl\xC3\xA9\"") }, 60, "", 3,
            "\xC3\xA9" },
        { "a code CP932 cannot hold", { "20200106", sourceline("\xF0\x9F\x93\x88", "\"EMOJI\"") }, 60, "", 2,
            "\xF0\x9F\x93\x88" },
    };
    for (const auto& c : cases) {
        Folder w;
        if (c.calendar_rows >= 0)
            w.calendar(c.calendar_rows);
        if (c.unwritable_line != 0)
            maintenance_testing::writesaved(w.source, c.source, maintenance_testing::SavedAs::Utf8Mark);
        else if (!c.source.empty())
            w.text(c.source);
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        const int stocks = w.f.db.stock_count;
        try {
            maintenance::systemfilemake(w.context, w.source, w.daily);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const maintenance::BuildRefused& e) {
            if (c.unwritable_line != 0)
                EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(w.source, c.unwritable_line, c.character))
                    << c.name;
            else
                EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> {})
            << c.name;
        EXPECT_EQ(w.f.db.stock_count, stocks) << c.name;
    }
}

// A master source saved as UTF-8, with or without its mark, gives the names as written and its date line stays one;
// UTF-16 and a file of both encodings are refused by their line before anything is read further, a file past the size
// limit by its size before any of it is read.
TEST(MasterBuild, ASourceOfEitherEncodingIsReadRightOrRefusedByItsLine)
{
    const std::string lines = "20200106\r\n" + sourceline("IBM", "\"トヨタ自動車\"") + "\r\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string refusal; // empty: read right; "<SRC>" for the file
        bool oversized = false; // the bytes followed by zeros to past the size limit
    } cases[] = {
        { "utf-8 with its mark", "\xEF\xBB\xBF" + lines, "" },
        { "utf-8", lines, "" },
        { "cp932", platform::utf8_to_cp932(lines), "" },
        { "utf-16",
            std::string("\xFF\xFE"
                        "2\0"
                        "0\0",
                6),
            "システム作成用ファイル：<SRC>の1行目を読めません。UTF-16で保存されたファイルは読めません。Shift_JISかUTF-"
            "8で保存し直してください。" },
        { "both", lines + platform::utf8_to_cp932(sourceline("KO", "\"コカ・コーラ\"")) + "\r\n",
            "システム作成用ファイル：<SRC>の3行目を読めません。前の行と文字コード（Shift_JIS・UTF-8）が違います。" },
        { "past the size limit", lines, "システム作成用ファイル：<SRC>" + maintenance_testing::kTooLargeWords + "。",
            true },
    };
    for (const auto& c : cases) {
        Folder w;
        w.calendar(60);
        testing_support::write_bytes(w.source, c.bytes);
        if (c.oversized)
            maintenance_testing::oversize(w.source);
        try {
            const maintenance::MasterSource m
                = maintenance::readmastersource(w.source, w.csvday / "^DJI.csv", w.display);
            EXPECT_TRUE(c.refusal.empty()) << c.name << ": not refused";
            ASSERT_EQ(m.stocks.size(), 1u) << c.name;
            EXPECT_EQ(store::trimtrailblanks(m.stocks[0].name), "トヨタ自動車") << c.name;
            EXPECT_EQ(store::removeblanks(m.stocks[0].code), "IBM") << c.name;
        } catch (const maintenance::BuildRefused& e) {
            std::string refusal = c.refusal;
            if (const std::size_t at = refusal.find("<SRC>"); at != std::string::npos)
                refusal.replace(at, 5, w.source.string());
            EXPECT_EQ(std::string(e.what()), refusal) << c.name;
        }
    }
}

// The build removes what belongs to the old master's record order: vemo.add, the price files, and every margin and
// intraday file of the data and intraday folders, whose records would give the new master's stocks another stock's
// margins and five-minute bars. The question names them by kind; files of other names stay.
TEST(MasterBuild, MarginAndIntradayFilesGoWithThePriceFilesAndTheQuestionNamesThem)
{
    Folder w;
    w.calendar(60);
    w.text({ "20200106", sourceline("MSFT", "\"MICROSOFT\"") });
    const fs::path data = w.f.options.system_dir;
    testing_support::write_bytes(data / "vemos002.dat", "second margin file");
    testing_support::write_bytes(data / "vemot001.dat", "intraday copy");
    for (const char* name : { "vemot001.dat", "vemot002.dat", "vemot001.adm" })
        testing_support::write_bytes(w.daily / name, name);
    for (const fs::path& kept : { data / "vemos01.dat", data / "vemot001.dat.tmp5", w.daily / "vemotx01.dat" })
        testing_support::write_bytes(kept, "not one of the store's numbered files");
    ASSERT_TRUE(fs::exists(data / "vemos001.dat"));

    const maintenance::SystemFileLosses losses = maintenance::systemfilelosses(w.f.db, w.f.options, w.daily);
    EXPECT_EQ(losses.added, std::vector<fs::path> { data / "vemo.add" });
    EXPECT_EQ(
        losses.prices, (std::vector<fs::path> { data / "vemo001.dat", data / "vemo002.dat", data / "vemo003.dat" }));
    EXPECT_EQ(losses.margins, (std::vector<fs::path> { data / "vemos001.dat", data / "vemos002.dat" }));
    EXPECT_EQ(losses.intraday,
        (std::vector<fs::path> {
            w.daily / "vemot001.adm", data / "vemot001.dat", w.daily / "vemot001.dat", w.daily / "vemot002.dat" }));
    EXPECT_EQ(maintenance::systemfilequestion(losses),
        "システムファイルを作成すると、銘柄マスター（vemo."
        "sys）を作り直し、次のファイルを削除します。元に戻すことはでき"
        "ません。\r\n追加銘柄ファイル：vemo.add（1ファイル）\r\n株価ファイル：vemo001.dat～vemo003."
        "dat（3ファイル）\r\n"
        "信用残ファイル：vemos001.dat～vemos002.dat（2ファイル）\r\n日中足ファイル：vemot001.adm～vemot002."
        "dat（4ファイル）"
        "\r\n\r\n作成してもいいですか？");

    const auto before = maintenance_testing::folderbytes(w.f.dir.path());
    maintenance::systemfilemake(w.context, w.source, w.daily);
    std::vector<std::string> gone { "data/vemo.sys" };
    for (const std::vector<fs::path>* files : { &losses.added, &losses.prices, &losses.margins, &losses.intraday })
        for (const fs::path& f : *files) {
            EXPECT_FALSE(fs::exists(f)) << f;
            gone.push_back(fs::relative(f, w.f.dir.path()).string());
        }
    std::vector<std::string> changed
        = maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path()));
    std::sort(changed.begin(), changed.end());
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(changed, gone) << "only the master and the removed files change";
    // Nothing of the old master is left to read under the new one.
    EXPECT_EQ(maintenance::systemfilelosses(w.f.db, w.f.options, w.daily).margins, std::vector<fs::path> {});
    EXPECT_EQ(maintenance::systemfilequestion(maintenance::systemfilelosses(w.f.db, w.f.options, w.daily)),
        "システムファイルを作成すると、銘柄マスター（vemo."
        "sys）を作り直し、次のファイルを削除します。元に戻すことはでき"
        "ません。\r\n\r\n作成してもいいですか？");
}

// A calendar that ends with an empty line has no dated row after it; a stop while the lines are read changes
// nothing.
TEST(MasterBuild, ATrailingEmptyLineAndAStopChangeNothing)
{
    {
        Folder w;
        std::vector<std::string> rows = csvrows(testing_support::weekdays(platform::makedate(2015, 1, 5), 30));
        rows.emplace_back("");
        platform::write_text_lines(w.csvday / "^DJI.csv", rows);
        w.text({ "20200106", sourceline("IBM", "\"IBM\"") });
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        EXPECT_THROW(maintenance::systemfilemake(w.context, w.source, w.daily), maintenance::BuildRefused);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> {});
    }
    {
        Folder w;
        w.calendar(30);
        w.text({ "20200106", sourceline("IBM", "\"IBM\""), sourceline("KO", "\"KO\"") });
        w.display.stop_line = 2;
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        EXPECT_THROW(maintenance::systemfilemake(w.context, w.source, w.daily), update::RunStopped);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> {});
    }
}

} // namespace master_build_test
