// One stock's stored days rewritten from its daily CSV: each row at the stored day of its date, the rows without one
// named, every other byte of the data folder as it was; a code the master lacks and a bad row change nothing.
#include <gtest/gtest.h>

#include "maintenance/build_testing.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/price_repair.h"
#include "maintenance/saved_text.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "support/db_builder.h"
#include "support/recording_display.h"

namespace price_repair_test {

using maintenance_testing::changedfiles;
using maintenance_testing::folderbytes;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;
namespace fs = std::filesystem;
using platform::Currency;

namespace {

// A CSV row of the value v on a date: open v.5, high v + 1, low v − 1, close v, volume 1000 + v.
std::string repairrow(double date, int v)
{
    return platform::formatdate(date) + "," + std::to_string(v) + ".5," + std::to_string(v + 1) + ","
        + std::to_string(v - 1) + "," + std::to_string(v) + "," + std::to_string(1000 + v);
}

store::Bar repairbar(double date, int v)
{
    store::Bar b;
    b.date = date;
    b.open = Currency::from_double(v + 0.5);
    b.high = Currency(v + 1);
    b.low = Currency(v - 1);
    b.close = Currency(v);
    b.volume = Currency(1000 + v);
    return b;
}

// 250 stored days in files 1–3 (the third holds 50), three stocks.
struct RepairFolder {
    explicit RepairFolder(int first_file = 1)
        : f(
            [first_file](testing_support::DbBuilder& b) {
                b.first_price_file(first_file);
                b.stock("IBM", "IBM CORP");
                b.stock("KO", "COCA COLA");
                b.stock("^DJI", "DOW");
            },
            250)
    {
        fs::create_directories(csvdir);
    }
    LoadedFolder f;
    fs::path csvdir = f.dir.path() / "sysdata";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, csvdir, display };

    fs::path csv(const std::string& name, std::vector<std::string> lines)
    {
        platform::write_text_lines(csvdir / name, lines);
        return csvdir / name;
    }
    double date(int day) const { return f.builder.date(day); }
    // The folder's bytes with the stock's day `day` (1-based, as stored) set to the bar.
    static void setday(
        std::map<std::string, std::string>& files, int record, int day, int first_file, const store::Bar& bar)
    {
        const int n = (day - 1) / 100 + first_file;
        const std::size_t slot = static_cast<std::size_t>((day - 1) % 100);
        std::string& bytes = files.at(store::pricefilename(n));
        store::encodepriceday(bar,
            bytes.data() + static_cast<std::size_t>(record - 1) * store::kPriceRecordLength
                + slot * store::kPriceDayLength);
    }
};

} // namespace

// Each row goes to the stored day of its date and only there; the rows no stored day holds are named and hold back no
// later row; a date given twice takes the later row.
TEST(PriceRepair, EachRowGoesToTheStoredDayOfItsDate)
{
    struct Row {
        int day; // stored day 1..250, or 0 with the date below
        double date;
    };
    const double saturday = platform::makedate(2020, 1, 11); // between days 5 and 6
    const double before = platform::makedate(2019, 12, 2);
    const struct {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::string> passed_over;
    } cases[] = {
        { "every day", {}, {} },
        { "some days", { { 3, 0 }, { 99, 0 }, { 100, 0 }, { 101, 0 }, { 175, 0 } }, {} },
        { "a holiday", { { 4, 0 }, { 5, 0 }, { 0, saturday }, { 6, 0 }, { 7, 0 } }, { "2020/01/11" } },
        { "after the newest day", { { 249, 0 }, { 250, 0 }, { 0, platform::makedate(2021, 1, 4) } }, { "2021/01/04" } },
        { "before day 1", { { 0, before }, { 1, 0 }, { 2, 0 } }, { "2019/12/02" } },
        { "ending in the unfilled newest file", { { 230, 0 }, { 240, 0 }, { 250, 0 } }, {} },
        { "a date twice", { { 8, 0 }, { 8, 0 } }, {} },
    };
    for (const auto& c : cases) {
        RepairFolder w;
        std::vector<Row> rows = c.rows;
        if (rows.empty())
            for (int d = 1; d <= 250; ++d)
                rows.push_back({ d, 0 });
        const auto before_bytes = folderbytes(w.f.options.random_dir);
        auto want = before_bytes;
        std::vector<std::string> lines { "IBM,1", "年月日,始値,高値,安値,終値,出来高" };
        const int record = w.f.builder.record_of("IBM");
        int v = 500;
        for (const Row& r : rows) {
            const double date = r.day ? w.date(r.day) : r.date;
            lines.push_back(repairrow(date, ++v));
            if (r.day)
                RepairFolder::setday(want, record, r.day, 1, repairbar(date, v));
        }
        const maintenance::PriceRepairReport report = maintenance::pricefilerepair(w.context, w.csv("IBM.csv", lines));
        EXPECT_EQ(report.record, record) << c.name;
        EXPECT_EQ(report.passed_over, c.passed_over) << c.name;
        EXPECT_EQ(report.placed, static_cast<int>(rows.size() - c.passed_over.size())) << c.name;
        EXPECT_EQ(report.message().empty(), c.passed_over.empty()) << c.name;
        EXPECT_EQ(changedfiles(want, folderbytes(w.f.options.random_dir)), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(w.display.codes, std::vector<std::string> { "IBM     " }) << c.name;
    }
}

// The code is the file's name before its first ".", matched exactly: "^DJI.csv" repairs ^DJI from any folder,
// "ibm.csv" finds no IBM and changes nothing.
TEST(PriceRepair, TheFileNameNamesTheStockExactly)
{
    RepairFolder w;
    EXPECT_EQ(maintenance::repaircode("/x/y/^DJI.csv"), "^DJI    ");
    EXPECT_EQ(maintenance::repaircode("BRK.B.csv"), "BRK     ");
    const fs::path lower = w.csv("ibm.csv", { repairrow(w.date(1), 7) });
    const auto before = folderbytes(w.f.dir.path());
    const maintenance::PriceRepairReport missing = maintenance::pricefilerepair(w.context, lower);
    EXPECT_EQ(missing.record, 0);
    EXPECT_EQ(missing.code, "ibm     ");
    EXPECT_EQ(changedfiles(before, folderbytes(w.f.dir.path())), std::vector<std::string> {});

    fs::create_directories(w.f.dir.path() / "other");
    platform::write_text_lines(w.f.dir.path() / "other" / "^DJI.csv", { repairrow(w.date(2), 9) });
    auto want = folderbytes(w.f.options.random_dir);
    RepairFolder::setday(want, w.f.builder.record_of("^DJI"), 2, 1, repairbar(w.date(2), 9));
    const maintenance::PriceRepairReport dji
        = maintenance::pricefilerepair(w.context, w.f.dir.path() / "other" / "^DJI.csv");
    EXPECT_EQ(dji.record, w.f.builder.record_of("^DJI"));
    EXPECT_EQ(changedfiles(want, folderbytes(w.f.options.random_dir)), std::vector<std::string> {});
}

// A dated row that cannot be read, a CSV that is not there, and a price file cut short before the stock's record
// refuse the repair before any write.
TEST(PriceRepair, ABadInputRefusesBeforeAnyWrite)
{
    RepairFolder w;
    const auto before = folderbytes(w.f.dir.path());
    const fs::path bad = w.csv("IBM.csv", { repairrow(w.date(1), 5), repairrow(w.date(2), 6), "2020/01/08,1,2,3" });
    EXPECT_THROW(maintenance::pricefilerepair(w.context, bad), maintenance::BuildRefused);
    const fs::path letters = w.csv("KO.csv", { repairrow(w.date(1), 5), "2020/01/07,1,2,x,4,5" });
    EXPECT_THROW(maintenance::pricefilerepair(w.context, letters), maintenance::BuildRefused);
    EXPECT_THROW(maintenance::pricefilerepair(w.context, w.csvdir / "^DJI.csv"), maintenance::BuildRefused);
    auto written = folderbytes(w.f.dir.path());
    EXPECT_EQ(changedfiles(before, written).size(), 2u) << "only the two CSV files were added";

    const fs::path two = w.f.options.random_dir / store::pricefilename(2);
    fs::resize_file(two, store::kPriceRecordLength);
    const auto cut = folderbytes(w.f.dir.path());
    const fs::path ibm = w.csv("IBM.csv", { repairrow(w.date(1), 5) });
    try {
        maintenance::pricefilerepair(w.context, ibm);
        ADD_FAILURE() << "a file without the stock's record is refused";
    } catch (const maintenance::BuildRefused& e) {
        EXPECT_NE(std::string(e.what()).find("vemo002.dat"), std::string::npos) << e.what();
    }
    auto after = folderbytes(w.f.dir.path());
    after.erase("sysdata/IBM.csv");
    auto cut_without = cut;
    cut_without.erase("sysdata/IBM.csv");
    EXPECT_EQ(changedfiles(cut_without, after), std::vector<std::string> {});
}

// Empty lines at the end are passed over; a line that drops rows is named with its line; a repair that places
// nothing says so and why; the CSV reads the same as CP932, UTF-8 and UTF-8 with its byte-order mark, and as UTF-16
// it is refused by its line with the folder byte for byte, as it is by its size past the size limit.
TEST(PriceRepair, WhatIsNotPlacedIsSaid)
{
    using maintenance_testing::Saved;
    using maintenance_testing::savedtext;
    RepairFolder probe;
    const std::string heading = "年月日,始値,高値,安値,終値,出来高";
    const std::string d1 = repairrow(probe.date(1), 5), d2 = repairrow(probe.date(2), 6),
                      d3 = repairrow(probe.date(3), 7);
    const struct {
        const char* name;
        std::string bytes;
        int placed;
        std::vector<int> days; // the stored days written, with the values 5, 6, 7 of days 1, 2, 3
        std::string said; // "" for no message, else a part of it
    } cases[] = {
        { "empty lines at the end", savedtext({ heading, d1, d2, "", "" }, Saved::Cp932), 2, { 1, 2 }, "" },
        { "a short date", savedtext({ d1, "2020/1/17,1,2,3,4,5", d3 }, Saved::Cp932), 1, { 3 },
            "IBM.csv：1行目から1行目の1行は、後の2行目（「2020/1/"
            "17,1,2,3,4,5」）がデータの行でないため使っていません" },
        { "an empty file", "", 0, {},
            "銘柄IBMの株価は修正していません。ＣＳＶファイルに修正に使える日付の行がありません。" },
        { "a note at the end", savedtext({ d1, d2, "以上" }, Saved::Cp932), 0, {},
            "銘柄IBMの株価は修正していません。ＣＳＶファイルに修正に使える日付の行がありません。" },
        { "no row on a stored day", savedtext({ repairrow(platform::makedate(2030, 1, 7), 1) }, Saved::Cp932), 0, {},
            "銘柄IBMの株価は修正していません。ＣＳＶファイルの行の日付が株価ファイルにありません。" },
        { "UTF-8", savedtext({ heading, d1, d2, d3 }, Saved::Utf8), 3, { 1, 2, 3 }, "" },
        { "UTF-8 with its mark", savedtext({ heading, d1, d2, d3 }, Saved::Utf8Mark), 3, { 1, 2, 3 }, "" },
    };
    for (const auto& c : cases) {
        RepairFolder w;
        const int record = w.f.builder.record_of("IBM");
        auto want = folderbytes(w.f.options.random_dir);
        for (int d : c.days)
            RepairFolder::setday(want, record, d, 1, repairbar(w.date(d), d + 4));
        testing_support::write_bytes(w.csvdir / "IBM.csv", c.bytes);
        const maintenance::PriceRepairReport report = maintenance::pricefilerepair(w.context, w.csvdir / "IBM.csv");
        EXPECT_EQ(report.placed, c.placed) << c.name;
        EXPECT_EQ(changedfiles(want, folderbytes(w.f.options.random_dir)), std::vector<std::string> {}) << c.name;
        if (c.said.empty())
            EXPECT_EQ(report.message(), "") << c.name;
        else
            EXPECT_NE(report.message().find(c.said), std::string::npos) << c.name << ": " << report.message();
    }

    for (const bool oversized : { false, true }) {
        RepairFolder w;
        const std::filesystem::path csv = w.csvdir / "IBM.csv";
        testing_support::write_bytes(csv, savedtext({ d1, d2 }, oversized ? Saved::Cp932 : Saved::Utf16));
        if (oversized)
            maintenance_testing::oversize(csv);
        const std::string said = oversized
            ? "修正する銘柄のＣＳＶファイル" + maintenance_testing::kTooLargeWords + "：" + csv.string()
            : csv.string() + "の1行目を読めません。";
        const auto before = folderbytes(w.f.dir.path());
        try {
            maintenance::pricefilerepair(w.context, csv);
            ADD_FAILURE() << said << ": not refused";
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
        }
        EXPECT_EQ(changedfiles(before, folderbytes(w.f.dir.path())), std::vector<std::string> {}) << said;
    }
}

// With the first price file 3, files 1 and 2 are not on disk: they are passed over and not made.
TEST(PriceRepair, FilesBelowTheFirstThatAreMissingAreNotMade)
{
    RepairFolder w(3);
    ASSERT_EQ(w.f.db.sys_header.first_price_file, 3);
    ASSERT_FALSE(fs::exists(w.f.options.random_dir / store::pricefilename(1)));
    auto want = folderbytes(w.f.options.random_dir);
    const int record = w.f.builder.record_of("KO");
    std::vector<std::string> lines;
    for (int d = 1; d <= 250; d += 7) {
        lines.push_back(repairrow(w.date(d), d));
        RepairFolder::setday(want, record, d, 3, repairbar(w.date(d), d));
    }
    const maintenance::PriceRepairReport report = maintenance::pricefilerepair(w.context, w.csv("KO.csv", lines));
    EXPECT_EQ(report.passed_over, std::vector<std::string> {});
    EXPECT_EQ(changedfiles(want, folderbytes(w.f.options.random_dir)), std::vector<std::string> {});
    EXPECT_FALSE(fs::exists(w.f.options.random_dir / store::pricefilename(1)));
    EXPECT_FALSE(fs::exists(w.f.options.random_dir / store::pricefilename(2)));
}

} // namespace price_repair_test
