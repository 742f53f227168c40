// The price files built from a calendar and the per-stock daily CSV files: files and slots by the calendar's days,
// each day from the stock's row of that date, the stocks without a usable file named, and nothing left by a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/price_build.h"
#include "platform/date.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "support/db_builder.h"
#include "support/recording_display.h"

namespace price_build_test {

using maintenance_testing::csvrows;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;
namespace fs = std::filesystem;
using platform::Currency;

namespace {

// The bar csvrows writes for its row i (0-based) with `base`.
store::Bar csvbar(double date, std::size_t i, double base = 100)
{
    const int close = static_cast<int>(base) + static_cast<int>(i % 50);
    store::Bar b;
    b.date = date;
    b.open = Currency::from_double(close + 0.5);
    b.high = Currency::from_double(close + 0.75);
    b.low = Currency::from_double(close + 0.25);
    b.close = Currency(close);
    b.volume = Currency::from_double(std::stod("1" + std::to_string(1000 + i)));
    return b;
}

// A master of the stocks over `days` weekdays, its price files removed as the system file creation leaves them.
struct Folder {
    explicit Folder(int days, std::vector<std::string> codes)
        : f(
            [&codes](testing_support::DbBuilder& b) {
                for (const std::string& code : codes)
                    b.stock(code, code + " CO");
            },
            days)
    {
        for (int n = 1; n <= f.db.sys_header.last_price_file; ++n)
            fs::remove(f.options.random_dir / store::pricefilename(n));
        fs::create_directories(csvday);
        fs::create_directories(calendar.parent_path());
        platform::write_text_lines(calendar, csvrows(f.builder.trading_dates()));
    }
    LoadedFolder f;
    fs::path csvday = f.dir.path() / "brand";
    fs::path calendar = f.dir.path() / "sysdata" / "6501.csv";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, csvday, display };

    void csv(const std::string& code, const std::vector<std::string>& lines)
    {
        platform::write_text_lines(csvday / (code + ".csv"), lines);
    }
    int record(const std::string& code) { return f.builder.record_of(code); }
    std::vector<double> dates() const { return f.builder.trading_dates(); }
};

// Day header `slot` of price file n: date and slot number.
std::pair<double, Currency> header(const fs::path& dir, int n, int slot)
{
    platform::RecordFile file(
        dir / store::pricefilename(n), store::kPriceRecordLength, platform::RecordFile::Mode::Read);
    const platform::Record r = file.read(1);
    const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength;
    return { r.f64(at), r.cy(at + 8) };
}

// The day in `slot` of record `record` of price file n.
store::Bar day(const fs::path& dir, int n, int record, int slot)
{
    platform::RecordFile file(
        dir / store::pricefilename(n), store::kPriceRecordLength, platform::RecordFile::Mode::Read);
    const platform::Record r = file.read(static_cast<std::uint64_t>(record));
    return store::decodepriceday(r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
}

void expectbar(const store::Bar& got, const store::Bar& want, const std::string& where)
{
    EXPECT_EQ(got.open, want.open) << where;
    EXPECT_EQ(got.high, want.high) << where;
    EXPECT_EQ(got.low, want.low) << where;
    EXPECT_EQ(got.close, want.close) << where;
    EXPECT_EQ(got.volume, want.volume) << where;
}

void expectempty(const store::Bar& got, const std::string& where) { expectbar(got, store::emptyday(), where); }

} // namespace

// The calendar's days fill files of 100 slots; the slots after its last day hold date 0 and empty days; no file is
// made past the last day; a stock with every day has each day's row in its slot; record 1's bytes past the day
// headers are zero.
TEST(PriceBuild, FilesAndSlotsFollowTheCalendar)
{
    const struct {
        int days, files, last_slots;
    } cases[] = { { 250, 3, 50 }, { 200, 2, 100 }, { 60, 1, 60 } };
    for (const auto& c : cases) {
        Folder w(c.days, { "FULL" });
        w.csv("FULL", csvrows(w.dates()));
        const maintenance::PriceBuildReport report = maintenance::pricefilemake(w.context, w.calendar);
        EXPECT_EQ(report.files, c.files) << c.days;
        EXPECT_EQ(report.message(), "") << c.days;
        const fs::path dir = w.f.options.random_dir;
        EXPECT_FALSE(fs::exists(dir / store::pricefilename(c.files + 1))) << c.days;
        const int r = w.record("FULL");
        for (int n = 1; n <= c.files; ++n) {
            EXPECT_EQ(fs::file_size(dir / store::pricefilename(n)), 2 * store::kPriceRecordLength) << c.days;
            for (int slot = 1; slot <= 100; ++slot) {
                const std::string where
                    = std::to_string(c.days) + " days, file " + std::to_string(n) + " slot " + std::to_string(slot);
                const std::size_t d = static_cast<std::size_t>((n - 1) * 100 + slot - 1);
                if (n < c.files || slot <= c.last_slots) {
                    EXPECT_EQ(header(dir, n, slot), std::make_pair(w.dates()[d], Currency(slot))) << where;
                    expectbar(day(dir, n, r, slot), csvbar(w.dates()[d], d), where);
                } else {
                    EXPECT_EQ(header(dir, n, slot), std::make_pair(0.0, Currency(0))) << where;
                    expectempty(day(dir, n, r, slot), where);
                }
            }
            platform::RecordFile file(
                dir / store::pricefilename(n), store::kPriceRecordLength, platform::RecordFile::Mode::Read);
            EXPECT_EQ(file.read(1).raw(3200, 800), std::string(800, '\0')) << c.days;
        }
    }
}

// Each calendar day takes the stock's row of that date: a later start or missing days leave empty days, rows before
// the calendar and on a holiday are passed over and counted, a column line follows the dated-row rule and empty
// lines at the end are passed over, a short date mid-file drops the rows above it and is named with its file and
// line, a missing CSV and a bad dated row leave empty days and are named in one message.
TEST(PriceBuild, EachDayTakesTheRowOfItsDate)
{
    Folder w(120, { "EARLY", "GAPS", "HOLI", "LATE", "NOCSV", "SHORT", "SHORTDAY", "TRAIL", "WORD" });
    const std::vector<double> dates = w.dates();
    // LATE from day 31 on; GAPS without days 11 to 20.
    w.csv("LATE", csvrows(std::vector<double>(dates.begin() + 30, dates.end()), 200));
    std::vector<double> gaps(dates.begin(), dates.begin() + 10);
    gaps.insert(gaps.end(), dates.begin() + 20, dates.end());
    w.csv("GAPS", csvrows(gaps, 300));
    // EARLY begins 15 weekdays before the calendar.
    std::vector<double> early = testing_support::weekdays(dates.front() - 21, 15);
    early.insert(early.end(), dates.begin(), dates.end());
    w.csv("EARLY", csvrows(early, 400));
    // HOLI has a Saturday row after day 5.
    std::vector<double> holi(dates.begin(), dates.begin() + 5);
    holi.push_back(dates[4] + 1);
    holi.insert(holi.end(), dates.begin() + 5, dates.end());
    w.csv("HOLI", csvrows(holi, 500));
    std::vector<std::string> trail = csvrows(dates);
    trail.emplace_back("");
    trail.emplace_back("");
    w.csv("TRAIL", trail);
    // SHORTDAY's row of day 61 has a date of 9 characters: the 60 rows above it (lines 3 to 62) are dropped.
    std::vector<std::string> shortday = csvrows(dates);
    shortday[62] = "2022/1/13,1,2,3,4,5";
    w.csv("SHORTDAY", shortday);
    std::vector<std::string> shortrow = csvrows(dates);
    shortrow[10] = platform::formatdate(dates[8]) + ",1,2,3,4";
    w.csv("SHORT", shortrow);
    std::vector<std::string> word = csvrows(dates);
    word[20] = platform::formatdate(dates[18]) + ",1,2,x,4,5";
    w.csv("WORD", word);

    const maintenance::PriceBuildReport report = maintenance::pricefilemake(w.context, w.calendar);
    EXPECT_EQ(report.without_csv, std::vector<std::string> { "NOCSV" });
    EXPECT_EQ(report.bad_rows, (std::vector<std::string> { "SHORT", "WORD" }));
    EXPECT_EQ(report.passed_over, 15 + 1);
    EXPECT_EQ(report.message(),
        "株価ファイルを2個作成しました。\r\n"
        "ＣＳＶファイルがないため、株価が空のままの銘柄：NOCSV\r\n"
        "ＣＳＶファイルに読めない日付の行（6項目に足りない、日付や数値でない項目）があるため、株価が空のままの銘柄："
        "SHORT、WORD\r\n"
        "カレンダーにない日付のため読み飛ばした行：16行\r\n"
        "データの行でない行があるため、それより前の行を使っていないＣＳＶファイル：\r\n"
            + (w.csvday / "SHORTDAY.csv").string()
            + "：3行目から62行目の60行は、後の63行目（「2022/1/"
              "13,1,2,3,4,5」）がデータの行でないため使っていません\r\n");

    const fs::path dir = w.f.options.random_dir;
    for (int d = 1; d <= 120; ++d) {
        const int n = (d - 1) / 100 + 1, slot = (d - 1) % 100 + 1;
        const std::size_t i = static_cast<std::size_t>(d - 1);
        const std::string at = "day " + std::to_string(d);
        if (d <= 30)
            expectempty(day(dir, n, w.record("LATE"), slot), "LATE " + at);
        else
            expectbar(day(dir, n, w.record("LATE"), slot), csvbar(dates[i], i - 30, 200), "LATE " + at);
        if (d >= 11 && d <= 20)
            expectempty(day(dir, n, w.record("GAPS"), slot), "GAPS " + at);
        else
            expectbar(day(dir, n, w.record("GAPS"), slot), csvbar(dates[i], d <= 10 ? i : i - 10, 300), "GAPS " + at);
        expectbar(day(dir, n, w.record("EARLY"), slot), csvbar(dates[i], i + 15, 400), "EARLY " + at);
        expectbar(day(dir, n, w.record("HOLI"), slot), csvbar(dates[i], d <= 5 ? i : i + 1, 500), "HOLI " + at);
        for (const char* empty : { "NOCSV", "SHORT", "WORD" })
            expectempty(day(dir, n, w.record(empty), slot), std::string(empty) + " " + at);
        expectbar(day(dir, n, w.record("TRAIL"), slot), csvbar(dates[i], i), "TRAIL " + at);
        if (d <= 61)
            expectempty(day(dir, n, w.record("SHORTDAY"), slot), "SHORTDAY " + at);
        else
            expectbar(day(dir, n, w.record("SHORTDAY"), slot), csvbar(dates[i], i), "SHORTDAY " + at);
    }
}

// Before a build over a working database: the price files it replaces, the stocks without a CSV and the stocks whose
// CSV gives fewer days than they hold are known and asked about, with nothing written; a stock whose CSV gives every
// day is not named.
TEST(PriceBuild, WhatABuildWouldLoseIsKnownBeforeIt)
{
    Folder w(150, { "AAPL", "IBM", "KO", "MSFT" });
    for (const char* code : { "AAPL", "IBM", "KO", "MSFT" })
        w.csv(code, csvrows(w.dates()));
    maintenance::pricefilemake(w.context, w.calendar);
    fs::remove(w.csvday / "AAPL.csv");
    fs::remove(w.csvday / "KO.csv");
    const std::vector<double> dates = w.dates();
    w.csv("MSFT", csvrows(std::vector<double>(dates.end() - 40, dates.end())));
    std::vector<std::string> ended = csvrows(dates);
    ended.emplace_back("合計");
    w.csv("IBM", ended);
    const auto before = maintenance_testing::folderbytes(w.f.dir.path());

    const maintenance::BuildLosses losses = maintenance::pricebuildlosses(w.context, w.calendar);
    EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
        std::vector<std::string> {});
    ASSERT_EQ(losses.files.size(), 2u);
    EXPECT_EQ(losses.files[1], w.f.options.random_dir / store::pricefilename(2));
    EXPECT_EQ(losses.without_csv, (std::vector<std::string> { "AAPL", "KO" }));
    ASSERT_EQ(losses.fewer.size(), 2u);
    EXPECT_EQ(losses.fewer[0].code, "IBM");
    EXPECT_EQ(losses.fewer[0].stored, 150);
    EXPECT_EQ(losses.fewer[0].built, 0) << "a last line that is no row drops every row";
    EXPECT_EQ(losses.fewer[1].code, "MSFT");
    EXPECT_EQ(losses.fewer[1].built, 40);
    EXPECT_EQ(maintenance::buildquestion(maintenance::kPriceBuildWords, losses),
        "Ｖｅｍｏファイル作成をすると、株価ファイルを全銘柄分作り直します。元に戻すことはできません。\r\n"
        "作り直す株価ファイル：vemo001.dat～vemo002.dat（2ファイル）\r\n"
        "ＣＳＶファイルがないため、株価が空になる銘柄（2銘柄）：AAPL、KO\r\n"
        "ＣＳＶファイルの日数がデータベースより少ない銘柄（2銘柄）：IBM（150日→0日）、MSFT（150日→40日）\r\n\r\n"
        "作成してもいいですか？");

    maintenance::BuildLosses many;
    for (int i = 0; i < 25; ++i)
        many.without_csv.push_back("S" + std::to_string(i));
    const std::string asked = maintenance::buildquestion(maintenance::kPriceBuildWords, many);
    EXPECT_NE(asked.find("（25銘柄）：S0、"), std::string::npos) << asked;
    EXPECT_NE(asked.find("S19ほか5銘柄"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("作り直す株価ファイル"), std::string::npos) << "no file on disk, none named";
}

// A calendar whose dated rows are not the days of the master's header, or that cannot be read, is refused before any
// write; a stop leaves no price file, and over old files leaves them byte for byte.
TEST(PriceBuild, RefusalsAndAStopLeaveNoBuiltFile)
{
    {
        Folder w(120, { "IBM" });
        const std::vector<double> dates = w.dates();
        platform::write_text_lines(w.calendar, csvrows(std::vector<double>(dates.begin(), dates.end() - 1)));
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        try {
            maintenance::pricefilemake(w.context, w.calendar);
            ADD_FAILURE() << "a calendar of 119 days for 120 was not refused";
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(
                std::string(e.what()).find("日付の行は119日分ですが、システムファイルは120日分です"), std::string::npos)
                << e.what();
        }
        EXPECT_THROW(maintenance::pricefilemake(w.context, w.f.dir.path() / "none.csv"), maintenance::BuildRefused);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> {});
    }
    {
        Folder w(150, { "IBM", "KO", "XOM" });
        for (const char* code : { "IBM", "KO", "XOM" })
            w.csv(code, csvrows(w.dates()));
        w.display.stop_line = 2;
        EXPECT_THROW(maintenance::pricefilemake(w.context, w.calendar), update::RunStopped);
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(fs::exists(w.f.options.random_dir / store::pricefilename(n))) << n;
        EXPECT_FALSE(fs::exists(w.f.options.random_dir / "vemo.jnl"));
    }
    {
        Folder w(150, { "IBM", "KO" });
        for (const char* code : { "IBM", "KO" })
            w.csv(code, csvrows(w.dates()));
        maintenance::pricefilemake(w.context, w.calendar);
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        w.csv("KO", csvrows(w.dates(), 700));
        w.display.codes.clear();
        w.display.stop_line = 2;
        EXPECT_THROW(maintenance::pricefilemake(w.context, w.calendar), update::RunStopped);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> { "brand/KO.csv" });
    }
}

// A stock CSV in another program's layout, dropped in unconverted, is refused with its name before any price is
// stored from it: the adjusted close would otherwise become every day's volume. Over old price files the folder
// stays byte for byte; the price update's own files (code line, column line, six fields) still build.
TEST(PriceBuild, ACsvOfAnotherLayoutIsRefusedByName)
{
    const std::string kYahooCaption = "Date,Open,High,Low,Close,Adj Close,Volume";
    struct Case {
        const char* name;
        bool caption; // Yahoo's column line above the rows
        bool adjusted; // rows of seven fields with the adjusted close
        int fields;
    } cases[] = {
        { "Yahoo's export as it comes", true, true, 7 },
        { "its rows without the column line", false, true, 7 },
        { "its column line above rows of six fields", true, false, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder w(120, { "IBM", "NVDA" });
        for (const char* code : { "IBM", "NVDA" })
            w.csv(code, csvrows(w.dates()));
        maintenance::pricefilemake(w.context, w.calendar);
        std::vector<std::string> lines;
        if (c.caption)
            lines.push_back(kYahooCaption);
        for (double date : w.dates()) {
            std::string ymd = platform::formatdate(date);
            std::replace(ymd.begin(), ymd.end(), '/', '-');
            lines.push_back(ymd + ",10.5,11,10,10.75" + (c.adjusted ? ",10.7" : "") + ",123456");
        }
        w.csv("NVDA", lines);
        const auto before = maintenance_testing::folderbytes(w.f.dir.path());
        const fs::path path = w.csvday / "NVDA.csv";
        try {
            maintenance::pricefilemake(w.context, w.calendar);
            ADD_FAILURE() << "built from a CSV of another layout";
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_EQ(std::string(e.what()),
                "ＣＳＶファイル（" + path.string() + "）は1行が" + std::to_string(c.fields)
                    + "項目で、読める形式（年月日,始値,高値,安値,終値,出来高の6項目）と違います。この形式に変換して"
                      "から作成し直してください。");
        }
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.f.dir.path())),
            std::vector<std::string> {});
        EXPECT_FALSE(fs::exists(w.f.options.random_dir / "vemo.jnl"));
    }
}

} // namespace price_build_test
