// The manual price entry window through the real main window, from the chart window's その他 menu: the fields as it
// opens, the store into the newest day, the refusals, and the reload and redraw at every close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/series.h"
#include "support/le_bytes.h"
#include "update/intraday_store.h"
#include "update/realset_form.h"

namespace realset_form_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::Started;
using testing_support::whenopen;

namespace {

// IBM's newest stored day (day 400 of four full price files) is 50 / 52 / 49 / 51 with 1234 (thousands).
Started start()
{
    return Started(
        update::registerrealsetform, [](testing_support::StockBuilder& ibm) { ibm.bar(400, 50, 52, 49, 51, 1234); });
}

std::array<std::string, 5> fields(const realset_Form& f)
{
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = f.kabudata[i]->text().toStdString();
    return texts;
}

void type(realset_Form& f, const std::array<std::string, 5>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        f.kabudata[i]->setText(QString::fromStdString(texts[i]));
}

fs::path datafolder(const Started& s) { return s.dir.path() / "data"; }

int ibmrecord(const Started& s)
{
    return s.app.db.stock_table[static_cast<std::size_t>(store::findstockrecord(s.app.db, "IBM"))].data_record;
}

// The 40 bytes of the newest day of IBM's record in the newest price file.
std::string newestday(const Started& s)
{
    const store::SysHeader& h = s.app.db.sys_header;
    const std::string bytes = testing_support::read_bytes(datafolder(s) / store::pricefilename(h.last_price_file));
    const std::size_t at
        = static_cast<std::size_t>(ibmrecord(s) - 1) * 4000 + static_cast<std::size_t>(h.last_file_days - 1) * 40;
    return at + 40 <= bytes.size() ? bytes.substr(at, 40) : std::string();
}

QImage chartimage(const Started& s) { return s.form->grab().toImage(); }

} // namespace

TEST(RealsetWindow, TypedPricesBecomeTheNewestDayAndTheChartShowsThem)
{
    Started s = start();
    ASSERT_NE(s.form, nullptr);
    const QImage before = chartimage(s);
    bool ran = false;
    whenopen<realset_Form>(
        [&s](realset_Form& f) {
            EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（リアル株価セット）");
            EXPECT_EQ(f.meigaracode_Label->text().toStdString(), "銘柄コード： IBM");
            // The chart stock's name as its slot holds it: the registered name up to its first blank.
            EXPECT_EQ(f.meigaramei_Label->text().toStdString(), "銘柄名： IBM");
            // 2024-01-15 15:00 UTC is midnight of the 16th in Japan.
            EXPECT_EQ(f.date_Label->text().toStdString(), "リアル株価更新日付： 2024/01/16（火曜日）");
            // Today is a new, empty day: the day before's prices and no volume.
            EXPECT_EQ(fields(f), (std::array<std::string, 5> { "50", "52", "49", "51", "0" }));
            EXPECT_EQ(s.app.db.sys_header.last_price_file, 5);
            EXPECT_EQ(s.app.db.sys_header.last_file_days, 1);
            type(f, { "60", "63", "58.5", "61.25", "2500" });
            f.run_cmd->click();
        },
        &ran);
    s.trigger("mnu_real_select");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
    EXPECT_EQ(newestday(s), testing_support::LeBytes().cy(60).cy(63).cy(58.5).cy(61.25).cy(2500).str());
    // Reloaded and drawn again.
    const store::Bar& today = s.app.db.chart.daily_bars[static_cast<std::size_t>(s.app.db.chart.daily_count)];
    EXPECT_EQ(today.date, platform::makedate(2024, 1, 15));
    EXPECT_EQ(today.close, Currency::from_raw(612500));
    EXPECT_NE(chartimage(s), before);

    // Opened again in the same run: no refusal, no further day, the stored values.
    ran = false;
    whenopen<realset_Form>(
        [](realset_Form& f) {
            EXPECT_EQ(fields(f), (std::array<std::string, 5> { "60", "63", "58.5", "61.25", "2500" }));
            f.end_cmd->click();
        },
        &ran);
    s.trigger("mnu_real_select");
    EXPECT_TRUE(ran);
    EXPECT_EQ(s.app.db.sys_header.last_file_days, 1);
    EXPECT_TRUE(s.prompter.texts().empty());
}

TEST(RealsetWindow, FieldsThatMakeNoDayAreRefusedAndTheFileIsLeft)
{
    Started s = start();
    ASSERT_NE(s.form, nullptr);
    struct Case {
        std::array<std::string, 5> texts;
        std::string_view message;
    };
    const Case cases[] = {
        { { "60", "", "58", "61", "10" }, update::kRealsetEmptyText },
        { { "60", "63", "58", "61", " " }, update::kRealsetNotNumberText },
        { { "60", "63", "abc", "61", "10" }, update::kRealsetNotNumberText },
        { { "60", "63", "58", "-61", "10" }, update::kRealsetWrongText },
        { { "60", "57", "58", "57.5", "10" }, update::kRealsetWrongText },
    };
    std::string day;
    whenopen<realset_Form>([&](realset_Form& f) {
        day = newestday(s);
        for (const Case& c : cases) {
            s.prompter.clear();
            type(f, c.texts);
            f.run_cmd->click();
            EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { std::string(c.message) }) << c.texts[1];
            EXPECT_TRUE(f.isVisible()) << c.texts[1];
            EXPECT_EQ(newestday(s), day) << c.texts[1];
        }
        f.end_cmd->click();
    });
    s.trigger("mnu_real_select");
    // The empty new day stays: prices 0, volume −1.
    EXPECT_EQ(day, testing_support::LeBytes().cy(0).cy(0).cy(0).cy(0).cy(-1).str());
    EXPECT_EQ(newestday(s), day);
}

TEST(RealsetWindow, TodaysConfirmedPricesRefuseTheEntry)
{
    Started s = start();
    ASSERT_NE(s.form, nullptr);
    // The clock moved to the afternoon (US Eastern) of the newest stored day: its prices are confirmed.
    const double newest = s.app.db.chart.daily_bars[static_cast<std::size_t>(s.app.db.chart.daily_count)].date;
    s.clock.set_utc(newest + platform::maketime(18, 0, 0));
    const auto files = update_testing::snapshot(datafolder(s));
    s.prompter.clear();
    s.trigger("mnu_real_select");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The message names the Japanese date, a day after the US one at 3:00 in Japan.
    EXPECT_EQ(s.prompter.texts(),
        std::vector<std::string> { "確定株価で本日（" + platform::formatdate(newest + 1)
            + "）の株価が更新されているため、\r\nリアルタイム株価をセットすることはできません。" });
    EXPECT_TRUE(update_testing::differing(files, update_testing::snapshot(datafolder(s))).empty());
}

TEST(RealsetWindow, EveryCloseReloadsTheSecondStockToo)
{
    Started s = start();
    ASSERT_NE(s.form, nullptr);
    store::Database& db = s.app.db;
    db.second_slot.index = store::findstockrecord(db, "KO");
    ASSERT_GE(db.second_slot.index, 2);
    store::StoreOptions options;
    options.system_dir = options.random_dir = datafolder(s);
    store::loadsecondseries(db, options, db.stock_table[static_cast<std::size_t>(db.second_slot.index)].data_record,
        platform::makedate(2100, 1, 1));
    const int days = db.second.daily_count;
    whenopen<realset_Form>([](realset_Form& f) { f.reject(); }); // the close box
    s.trigger("mnu_real_select");
    EXPECT_EQ(db.second.daily_count, days + 1) << "the new day is in the second stock's series";
    EXPECT_EQ(db.chart.daily_count, days + 1);
}

TEST(RealsetWindow, AChartStockWithoutARecordInTheNewestFileIsToldAndNothingWritten)
{
    Started s = start();
    ASSERT_NE(s.form, nullptr);
    whenopen<realset_Form>([&s](realset_Form& f) {
        // The newest price file holds the records before IBM's only.
        const store::SysHeader& h = s.app.db.sys_header;
        fs::resize_file(datafolder(s) / store::pricefilename(h.last_price_file),
            static_cast<std::uintmax_t>(ibmrecord(s) - 1) * 4000);
        f.run_cmd->click();
    });
    const auto sizes = [&s] { return fs::file_size(datafolder(s) / store::pricefilename(5)); };
    s.trigger("mnu_real_select");
    EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { std::string(update::kRealsetNoRecordText) });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(sizes(), static_cast<std::uintmax_t>(ibmrecord(s) - 1) * 4000);
}

} // namespace realset_form_test
