// Damaged price files on the road of a chosen stock to the chart window: one message naming the file, no
// exception, no endless loop, and the file not named again for the next stock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "chart/show_chart.h"
#include "chart/test_app.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/split_list.h"
#include "support/db_builder.h"

namespace damaged_price_files_test {

namespace {

using testing_support::read_bytes;
using testing_support::write_bytes;

void setheaderdate(const std::filesystem::path& file, int slot, double date)
{
    std::string bytes = read_bytes(file);
    // Overwrites the eight-byte double at offset (slot − 1) × 32 with `date`, so slots count from
    // 1 and are 32 bytes apart: slot 7 is at byte 192 and slot 50 at byte 1568. The file must
    // already reach past that offset.
    std::memcpy(bytes.data() + static_cast<std::size_t>(slot - 1) * 32, &date, sizeof date);
    write_bytes(file, bytes);
}

// 250 weekdays from Monday 2020/01/06 in vemo001.dat to vemo003.dat; IBM and MSFT. `damage` changes the
// builder or the written files before the master is loaded.
struct Damaged : testing_support::TestApp {
    // IBM, the stock charted first, comes only from `describe`. MSFT is added after it, then the
    // files are written.
    Damaged(const std::function<void(testing_support::DbBuilder&)>& describe,
        const std::function<void(const std::filesystem::path&)>& damage)
    {
        testing_support::DbBuilder b;
        b.days(250);
        describe(b);
        b.stock("MSFT", "MICROSOFT").market(2);
        folder = dir.path() / "data";
        b.write(folder);
        // The damage comes after writing and before any loader runs, so every loader reads the
        // damaged files.
        damage(folder);
        config::Settings& s = app.settings;
        // The folder carries a trailing slash, and the expected messages build their prefix the
        // same way, from `folder / ""`.
        s.bus.system_dir = s.bus.random_dir = s.bus.daily_random_dir = folder.string() + "/";
        s.chartaction.veawday = 120;
        app.folders.program_dir = dir.path();
        store::loaddelfile(app.db, folder);
        testing_support::ScriptedWindows none;
        store::StoreOptions o;
        o.system_dir = o.random_dir = folder;
        // The master file is never damaged, so it must load in every case. Only the price files
        // are hurt.
        EXPECT_EQ(store::loadsysfile(
                      app.db, [o] { return o; }, prompter, none),
            store::LoadOutcome::Loaded);
        store::loadsplitlist(app.db, folder);
        recordchart2();
    }
    std::filesystem::path folder;
};

} // namespace

TEST(ChartWithDamagedPriceFiles, OneMessageNoExceptionAndTheFileNamedOnce)
{
    // Captured by reference in the lambdas. The cases array lives only inside this test, so the
    // reference stays valid while each case runs.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::function<void(testing_support::DbBuilder&)> describe;
        std::function<void(const std::filesystem::path&)> damage;
        std::vector<std::string> lines; // each a file name and what is told of it; none: nothing to tell
        // The expected daily bar count. A missing vemo002.dat leaves 150 and an eight-byte
        // vemo003.dat leaves 200, so the files hold 100, 100 and 50 of the 250 days. One broken
        // date drops one day, giving 249.
        int days;
    } cases[] = {
        { "a NaN date", [](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); },
            [&](const std::filesystem::path& f) { setheaderdate(f / "vemo002.dat", 7, nan); },
            { "vemo002.datの日付が壊れています。壊れた日付の日の株価は表示しません。" }, 249 },
        { "a huge date", [](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); },
            [](const std::filesystem::path& f) { setheaderdate(f / "vemo003.dat", 50, 1e300); },
            { "vemo003.datの日付が壊れています。壊れた日付の日の株価は表示しません。" }, 249 },
        { "a file of eight bytes", [](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); },
            [&](const std::filesystem::path& f) {
                // Eight bytes hold just one NaN and nothing more, which is shorter than any header
                // slot.
                std::string bytes(8, '\0');
                std::memcpy(bytes.data(), &nan, sizeof nan);
                write_bytes(f / "vemo003.dat", bytes);
            },
            { "vemo003.datの日付が壊れています。壊れた日付の日の株価は表示しません。" }, 200 },
        { "an overflowing volume",
            [](testing_support::DbBuilder& b) {
                // Bars 248 and 249 lie among vemo003.dat's last 50 days, so the message names that
                // file while all 250 days stay shown.
                b.stock("IBM", "IBM").bar(248, 10, 11, 9, 10, 9e14).bar(249, 10, 11, 9, 10, 9e14);
            },
            [](const std::filesystem::path&) {},
            { "vemo003.datの出来高または株価が大きすぎます。扱える最大の値で表示します。" }, 250 },
        { "a 1e12 split", [](testing_support::DbBuilder& b) { b.stock("IBM", "IBM").split(1e12, b.date(200)); },
            [](const std::filesystem::path&) {}, {}, 250 },
        { "a missing file", [](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); },
            [](const std::filesystem::path& f) { std::filesystem::remove(f / "vemo002.dat"); },
            { "vemo002.datが見つかりません。このファイルの日の株価は表示しません。" }, 150 },
        { "no file left", [](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); },
            [](const std::filesystem::path& f) {
                // With every file gone, one text carries three lines and no day is left.
                for (const char* name : { "vemo001.dat", "vemo002.dat", "vemo003.dat" })
                    std::filesystem::remove(f / name);
            },
            { "vemo001.datが見つかりません。このファイルの日の株価は表示しません。",
                "vemo002.datが見つかりません。このファイルの日の株価は表示しません。",
                "vemo003.datが見つかりません。このファイルの日の株価は表示しません。" },
            0 },
    };
    for (const auto& c : cases) {
        // A fresh app for each case, so the prompter starts with no texts.
        Damaged d(c.describe, c.damage);
        std::string code = "IBM";
        ASSERT_NO_THROW(chart::showchart(d.app.chartcontext(), code)) << c.name;
        EXPECT_EQ(d.app.db.chart.daily_count, c.days) << c.name;
        // The chart window is shown exactly once, whatever the damage.
        EXPECT_EQ(d.surface.shown, 1) << c.name;
        std::string text;
        // Lines join with "\r\n", each led by the folder path, into a single message. For "no file
        // left" that gives one text of three lines. With no lines, nothing is expected.
        for (const std::string& line : c.lines)
            text += (text.empty() ? "" : "\r\n") + (d.folder / "").string() + line;
        std::vector<std::string> expected;
        if (!text.empty())
            expected.push_back(text);
        EXPECT_EQ(d.prompter.texts(), expected) << c.name;
        // The next stock reads the same files: nothing more to tell.
        code = "MSFT";
        ASSERT_NO_THROW(chart::showchart(d.app.chartcontext(), code)) << c.name;
        // The texts are unchanged after MSFT, so a file already reported is not named again.
        EXPECT_EQ(d.prompter.texts(), expected) << c.name;
    }
}

} // namespace damaged_price_files_test
