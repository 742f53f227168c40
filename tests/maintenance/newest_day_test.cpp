// The newest stored day written as an update file: one line per index entry in code order from its master record,
// volume 0 written as zeros, no line without data, the index left in name order.
#include <gtest/gtest.h>

#include "maintenance/maintenance_folder.h"
#include "maintenance/newest_day.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "support/db_builder.h"

namespace newest_day_test {

using maintenance_testing::LoadedFolder;
namespace fs = std::filesystem;

namespace {

// 250 days: the newest is slot 50 of price file 3.
struct NewestFolder {
    explicit NewestFolder(bool all_without_data = false)
        : f(
            [all_without_data](testing_support::DbBuilder& b) {
                b.stock("MSFT", "MICROSOFT CORP").market(2).industry(40).nodata(250, 250);
                b.stock("IBM", "IBM CORP").industry(50).bar(250, 12.5, 13, 12, 12.75, 800);
                b.stock("KO", "COCA COLA").market(3).bar(250, 40, 41, 39, 40.5, 0);
                b.stock("AA", "ALCOA").bar(250, 7, 8, 6, 7.25, 123456);
                if (all_without_data)
                    for (const char* code : { "IBM", "KO", "AA" })
                        b.stock(std::string(code) + "X", "NONE").nodata(250, 250);
            },
            250)
    {
    }
    LoadedFolder f;
};

} // namespace

// One line per stock: the values as plain decimals followed by the industry, volume 0 as five zeros, no data no line,
// the name's first word; code order; index_table untouched.
TEST(NewestDay, OneLinePerStockWithDataInCodeOrder)
{
    NewestFolder w;
    ASSERT_EQ(w.f.db.sys_header.last_price_file, 3);
    ASSERT_EQ(w.f.db.sys_header.last_file_days, 50);
    const std::vector<store::IndexRec> index = w.f.db.index_table;
    const std::vector<std::string> want {
        platform::formatdate8(w.f.builder.date(250)),
        "AA,1,\"ALCOA\",7,8,6,7.25,123456,10",
        "IBM,1,\"IBM\",12.5,13,12,12.75,800,50",
        "KO,3,\"COCA\",0,0,0,0,0,10",
    };
    EXPECT_EQ(maintenance::newestdaylines(w.f.db, w.f.options), want);
    ASSERT_EQ(w.f.db.index_table.size(), index.size());
    for (std::size_t i = 1; i < index.size(); ++i)
        EXPECT_EQ(w.f.db.index_table[i].code, index[i].code) << i;

    const fs::path program = w.f.dir.path() / "program";
    maintenance::newestdayexport(w.f.db, w.f.options, program);
    EXPECT_EQ(platform::read_text_lines(program / "yahoo" / "CheckTodayData.txt"), want);
    // Written anew at every run.
    maintenance::newestdayexport(w.f.db, w.f.options, program);
    EXPECT_EQ(platform::read_text_lines(program / "yahoo" / "CheckTodayData.txt"), want);
}

// An entry whose code left the master is skipped; an entry whose stored position names another stock still gives its
// own code's name, listing and industry; every stock without data leaves the date line alone.
TEST(NewestDay, EntriesAreReadByTheirCode)
{
    NewestFolder w;
    store::Database& db = w.f.db;
    for (int i = 1; i <= db.index_count; ++i) {
        store::IndexRec& e = db.index_table[static_cast<std::size_t>(i)];
        if (e.code.starts_with("MSFT"))
            e.code = "GONE    ";
        else
            e.stock_index = 2; // stale: another stock's position
    }
    const std::vector<std::string> lines = maintenance::newestdaylines(db, w.f.options);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "AA,1,\"ALCOA\",7,8,6,7.25,123456,10");
    EXPECT_EQ(lines[2], "IBM,1,\"IBM\",12.5,13,12,12.75,800,50");

    NewestFolder none(true);
    for (int i = 1; i <= none.f.db.index_count; ++i) {
        store::IndexRec& e = none.f.db.index_table[static_cast<std::size_t>(i)];
        if (!e.code.starts_with("MSFT") && e.code.find('X') == std::string::npos)
            e.code = "GONE    ";
    }
    EXPECT_EQ(maintenance::newestdaylines(none.f.db, none.f.options),
        std::vector<std::string> { platform::formatdate8(none.f.builder.date(250)) });
}

// Without the newest price file the export says which file it could not read and writes nothing.
TEST(NewestDay, AMissingNewestFileIsSaid)
{
    NewestFolder w;
    fs::remove(w.f.options.random_dir / store::pricefilename(3));
    const fs::path program = w.f.dir.path() / "program";
    try {
        maintenance::newestdayexport(w.f.db, w.f.options, program);
        ADD_FAILURE() << "no newest file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("vemo003.dat"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(program / "yahoo" / "CheckTodayData.txt"));
}

} // namespace newest_day_test
