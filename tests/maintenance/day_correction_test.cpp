// The one-day correction, the copy of the stored values, the restored last correction and the clearing up to a
// date, on the price and margin files of a data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/day_correction.h"
#include "maintenance/maintenance_folder.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/price_files.h"
#include "store/series.h"
#include "support/bar_table.h"
#include "support/fixed_clock.h"

namespace day_correction_test {

namespace fs = std::filesystem;
using maintenance_testing::LoadedFolder;
using platform::Currency;

namespace {

// The first trading day of every test folder; trading day d is the last of the d weekdays that
// testing_support::weekdays counts from it.
const double kFirstDay = platform::makedate(2020, 1, 6);

// A file that cannot be read compares as the marker text rather than as empty bytes, so a removed
// or missing file never matches real contents.
std::string bytes(const fs::path& path) { return platform::read_file_bytes(path).value_or("<missing>"); }

// The date of trading day d (1-based) of the folder, as the date field takes it.
std::string datetext(int d) { return platform::formatdate(testing_support::weekdays(kFirstDay, d).back()); }

// A folder and the fields of a window on it: the code field's keywords as in the user-maintenance window.
struct Fields {
    // The callback registers the folder's stocks, and days is the number of trading days the
    // folder's price files hold; the window's fields start empty.
    explicit Fields(const std::function<void(testing_support::DbBuilder&)>& stocks, int days)
        : folder(stocks, days)
    {
    }
    // Each call bundles the same prompter and clock, so every message a maintenance call shows is
    // recorded in one prompter that the tests inspect.
    maintenance::FieldContext context() { return { folder.db, folder.options, prompter, clock }; }
    fs::path price(int n) const { return folder.options.random_dir / store::pricefilename(n); }
    fs::path margin(int n) const { return folder.options.random_dir / store::marginfilename(n); }
    // Leaving the code field is the look-up that fills state; a correction or clearing refuses a
    // code that was typed without it.
    void code(const std::string& text)
    {
        f.Text1 = text;
        maintenance::Text1_LostFocus(context(), f, state, true);
    }
    // Leaving the date field finds the day and fills the stored-value boxes kabudata1, which the
    // typed boxes are compared against.
    void date(const std::string& text)
    {
        f.Text2 = text;
        maintenance::Text2_LostFocus(context(), f, state);
    }
    // The typed boxes, in the order open, high, low, close and volume.
    void values(std::array<std::string, maintenance::kPriceBoxes> texts) { f.kabudata2 = std::move(texts); }
    // Returns whether the day was written; previous keeps what restorepreviouscorrection brings
    // back.
    bool correct() { return maintenance::correctday(context(), f, state, previous, true); }
    bool clear() { return maintenance::cleardaysupto(context(), f, state); }

    LoadedFolder folder;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    // Texts of the window's fields, read and emptied by the maintenance calls.
    maintenance::FieldTexts f;
    // The look-up's result, including the correction day and the window's bars, carried from the
    // focus handlers to correct and clear.
    maintenance::FieldState state;
    maintenance::PreviousCorrection previous;
};

// Record `record` of price file `path` with slot `slot` holding `bar`.
std::string withday(std::string data, int record, int slot, const store::Bar& bar)
{
    // Records and slots are 1-based, so record 2 and slot 3 begin one record length plus two day
    // lengths into the file; data is a copy, so the caller's snapshot stays as it was.
    store::encodepriceday(bar,
        data.data() + static_cast<std::size_t>(record - 1) * store::kPriceRecordLength
            + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
    return data;
}

// Takes the same 1-based record and slot numbers as withday, so a written day can be read back in
// the same place.
store::Bar dayat(const fs::path& path, int record, int slot)
{
    platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
    const platform::Record r = file.read(static_cast<std::uint64_t>(record));
    return store::decodepriceday(r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
}

// Reads the amount in one margin slot; the clearing test treats zero as a cleared week.
Currency sellat(const fs::path& path, int record, int slot)
{
    platform::RecordFile file(path, store::kMarginRecordLength, platform::RecordFile::Mode::Read);
    return file.read(static_cast<std::uint64_t>(record))
        .cy(static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength);
}

// A day's prices as "open high low close volume".
store::Bar bar(const std::string& prices) { return testing_support::bar_rows("2020/01/01 " + prices)[1]; }

// True only when the code, the date, both labels and every stored and typed box are empty, as a
// successful correction or a clearing leaves the window.
bool emptied(const maintenance::FieldTexts& f)
{
    bool all = f.Text1.empty() && f.Text2.empty() && f.Label3_0.empty() && f.Label3_1.empty();
    for (std::size_t i = 0; i < f.kabudata1.size(); ++i)
        all = all && f.kabudata1[i].empty() && f.kabudata2[i].empty();
    return all;
}

} // namespace

TEST(DayCorrection, TheDayIsWrittenInItsFileAndSlot)
{
    // Each case gives the folder's first price file, a trading day, and the file and slot the day
    // should land in; with 100 days per file, day 101 of a folder starting at file 1 is slot 1 of
    // file 2, and a folder starting at file 5 keeps day 1 in file 5.
    struct Case {
        int first_file;
        int day;
        int file;
        int slot;
    } cases[] = { { 1, 100, 1, 100 }, { 1, 101, 2, 1 }, { 5, 1, 5, 1 } };
    for (const Case& c : cases) {
        Fields w(
            [&](testing_support::DbBuilder& b) {
                b.first_price_file(c.first_file);
                b.stock("IBM", "IBM");
                b.stock("KO", "KO");
            },
            150);
        // KO is the second stock, so a write into the first record would be caught.
        const int record = w.folder.builder.record_of("KO");
        const std::string before = bytes(w.price(c.file));
        // Lowercase, so the look-up must find KO whatever the case of the typed code.
        w.code("ko");
        w.date(datetext(c.day));
        w.values({ "12.3456", "13", "11", "12.5", "4000" });
        ASSERT_TRUE(w.correct()) << c.day << " " << testing::PrintToString(w.prompter.texts());
        // The whole file is compared, so any byte changed outside the one day fails.
        EXPECT_EQ(bytes(w.price(c.file)), withday(before, record, c.slot, bar("12.3456 13 11 12.5 4000")))
            << c.first_file << "/" << c.day;
        // Four decimals survive: 12.3456 reads back as the raw amount 123456.
        EXPECT_EQ(dayat(w.price(c.file), record, c.slot).open.raw(), 123456) << "four decimals kept exactly";
        EXPECT_TRUE(emptied(w.f)) << c.day;
        // A successful correction shows no message at all.
        EXPECT_TRUE(w.prompter.shown().empty()) << c.day;
    }
}

TEST(DayCorrection, ACorrectionFindsItsDayByDate)
{
    Fields w(
        [](testing_support::DbBuilder& b) {
            b.stock("IBM", "IBM");
            b.stock("KO", "KO");
        },
        300);
    // With file 2 gone, the loader yields file 1's 100 days and then file 3's, so day 250, which
    // is slot 50 of file 3, is bar 150.
    fs::remove(w.price(2));
    const int record = w.folder.builder.record_of("KO");
    const std::string before = bytes(w.price(3));
    w.code("KO");
    // Day 250 is the 150th bar that the loader gives: file 2's days are left out.
    w.date(datetext(250));
    ASSERT_EQ(w.state.correction_day, 150);
    w.values({ "1", "2", "0.5", "1.5", "0" });
    ASSERT_TRUE(w.correct()) << testing::PrintToString(w.prompter.texts());
    EXPECT_EQ(bytes(w.price(3)), withday(before, record, 50, bar("1 2 0.5 1.5 0")));
    // The correction writes into file 3 only and does not make file 2 again.
    EXPECT_FALSE(fs::exists(w.price(2)));
}

TEST(DayCorrection, AVolumeOfMinusOneEmptiesTheDayAndZeroKeepsItTraded)
{
    Fields w([](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); }, 20);
    // Both volumes correct the same day of the same window, so the second pass also shows that a
    // day emptied by −1 can be made traded again.
    for (const char* volume : { "-1", "0" }) {
        w.code("IBM");
        w.date(datetext(5));
        w.values({ "10", "11", "9", "10", volume });
        ASSERT_TRUE(w.correct()) << volume;
        // The window's own bars are read again: the day has no data there, or is a traded day of no volume.
        bool traded = false;
        // The window's bars are 1-based, up to daily_count.
        for (int i = 1; i <= w.state.bars.chart.daily_count; ++i) {
            const store::Bar& b = w.state.bars.chart.daily_bars[static_cast<std::size_t>(i)];
            if (b.date == *platform::parsedate(datetext(5)))
                traded = b.hasdata();
        }
        EXPECT_EQ(traded, std::string(volume) == "0") << volume;
    }
}

TEST(DayCorrection, CopyingTheStoredValuesAndCorrectingRewritesTheSameBytes)
{
    Fields w([](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); }, 20);
    const std::string before = bytes(w.price(1));
    w.code("IBM");
    w.date(datetext(7));
    // Copies the stored boxes into the typed ones, so a correction with them round-trips every
    // field of the day through text.
    maintenance::copystoredvalues(w.f);
    EXPECT_EQ(w.f.kabudata2, w.f.kabudata1);
    ASSERT_TRUE(w.correct());
    // Equal bytes show that decoding to text and encoding again loses nothing.
    EXPECT_EQ(bytes(w.price(1)), before);
}

TEST(DayCorrection, RefusalsWriteNothingAndKeepTheFields)
{
    // Each case leads to one refusal message; the stock-code message means the stock is not set,
    // the other means a box lacks usable data.
    struct Case {
        const char* name;
        std::function<void(Fields&)> steps;
        std::string message;
    } cases[] = {
        { "an empty box",
            [](Fields& w) {
                w.code("NEW");
                w.date(datetext(3));
                // The box check comes before the record check: NEW's day 3 lies in file 1, where
                // NEW has no record, yet the message is about the box.
                w.values({ "1", "1", "", "1", "1" });
            },
            "必要なデータが設定されていません" },
        { "letters in a box",
            [](Fields& w) {
                w.code("NEW");
                w.date(datetext(3));
                w.values({ "1", "1", "x", "1", "1" });
            },
            "必要なデータが設定されていません" },
        { "a keyword",
            [](Fields& w) {
                w.code("NEW");
                // A keyword in the code field replaces the looked-up stock, and the date is set
                // without its look-up.
                w.code("brandfile");
                w.f.Text2 = datetext(3);
                w.values({ "1", "1", "1", "1", "1" });
            },
            "銘柄コードが設定されていません" },
        { "no look-up yet",
            [](Fields& w) {
                // Texts set without any focus handler, so nothing was looked up.
                w.f.Text1 = "NEW";
                w.f.Text2 = datetext(3);
                w.values({ "1", "1", "1", "1", "1" });
            },
            "銘柄コードが設定されていません" },
        { "a short file",
            [](Fields& w) {
                // Only the date's look-up is skipped; the message names the file, its record count
                // of 2 and NEW's record 3.
                w.code("NEW");
                w.f.Text2 = datetext(3);
                w.values({ "1", "1", "1", "1", "1" });
            },
            "vemo001.datに銘柄のレコードがありません（2レコード、銘柄のレコードは3）。" },
    };
    for (const Case& c : cases) {
        // NEW was registered after file 1 was made: its record lies past that file's end.
        Fields w(
            [](testing_support::DbBuilder& b) {
                b.stock("IBM", "IBM");
                // Registered since file 2, NEW's record 3 lies past the 2 records of file 1, the
                // file of day 3.
                b.stock("NEW", "NEW").since_file(2);
            },
            150);
        const std::string one = bytes(w.price(1));
        const std::string two = bytes(w.price(2));
        c.steps(w);
        // The fields as the user left them, compared after the refusal to show that nothing was
        // emptied.
        const maintenance::FieldTexts shown = w.f;
        EXPECT_FALSE(w.correct()) << c.name;
        // Exactly one message is shown, and it is this case's.
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { c.message }) << c.name;
        // Neither price file may change on a refusal.
        EXPECT_EQ(bytes(w.price(1)), one) << c.name;
        EXPECT_EQ(bytes(w.price(2)), two) << c.name;
        EXPECT_EQ(w.f.Text1, shown.Text1) << c.name;
        EXPECT_EQ(w.f.Text2, shown.Text2) << c.name;
        EXPECT_EQ(w.f.kabudata2, shown.kabudata2) << c.name;
    }
}

// A negative price or a volume below −1 is refused, naming the box; a high below the low or an open or close outside
// them is asked about (No, the default, writes nothing and keeps the fields; Yes writes the day).
TEST(DayCorrection, ImpossibleValuesAreRefusedAndOddBarsAsked)
{
    struct Case {
        const char* name;
        std::array<std::string, 5> values;
        std::string refusal; // empty: asked
    } cases[] = {
        { "a negative open", { "-1", "2", "0.5", "1", "10" }, "始値にマイナスの値は設定できません：-1" },
        { "a negative high", { "1", "-2", "0.5", "1", "10" }, "高値にマイナスの値は設定できません：-2" },
        { "a negative low", { "1", "2", "-0.5", "1", "10" }, "安値にマイナスの値は設定できません：-0.5" },
        { "a negative close", { "1", "2", "0.5", "-0.0001", "10" }, "終値にマイナスの値は設定できません：-0.0001" },
        { "a volume below -1", { "1", "2", "0.5", "1", "-2" }, "出来高は−1（データなし）以上の値を設定して下さい：-2" },
        { "high below low", { "1", "0.5", "2", "1", "10" }, "" },
        { "open above high", { "3", "2", "0.5", "1", "10" }, "" },
        { "close below low", { "1", "2", "0.5", "0.25", "10" }, "" },
    };
    for (const Case& c : cases) {
        for (const platform::Answer answer : { platform::Answer::No, platform::Answer::Yes }) {
            // A refused value is never asked about, so it is run only once.
            if (!c.refusal.empty() && answer == platform::Answer::Yes)
                continue;
            SCOPED_TRACE(std::string(c.name) + (answer == platform::Answer::Yes ? ", Yes" : ""));
            Fields w([](testing_support::DbBuilder& b) { b.stock("IBM", "IBM"); }, 20);
            const int record = w.folder.builder.record_of("IBM");
            const std::string before = bytes(w.price(1));
            w.code("IBM");
            w.date(datetext(5));
            w.values(c.values);
            const maintenance::FieldTexts shown = w.f;
            // The scripted answer must be set before correct, which asks during the call.
            w.prompter.answer(answer);
            const bool written = w.correct();
            // One message either way: the refusal or the question.
            ASSERT_EQ(w.prompter.shown().size(), 1u);
            if (!c.refusal.empty()) {
                // The refusal quotes the value as typed, such as -0.0001 for the smallest
                // four-decimal step below zero.
                EXPECT_EQ(w.prompter.shown()[0].text, c.refusal);
                EXPECT_EQ(w.prompter.shown()[0].style.buttons, platform::Buttons::Ok);
            } else {
                EXPECT_EQ(w.prompter.shown()[0].text,
                    "高値が安値より低いか、始値・終値が高値と安値の間にありません。\r\n（始値 " + c.values[0]
                        + "、高値 " + c.values[1] + "、安値 " + c.values[2] + "、終値 " + c.values[3]
                        + "）\r\nこのまま修正してもいいですか？");
                EXPECT_EQ(w.prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
                EXPECT_EQ(w.prompter.shown()[0].style.icon, platform::Icon::Question);
                EXPECT_EQ(w.prompter.shown()[0].style.default_button, 2);
            }
            // Yes writes the odd bar exactly as typed.
            if (answer == platform::Answer::Yes && c.refusal.empty()) {
                EXPECT_TRUE(written);
                const std::string text
                    = c.values[0] + " " + c.values[1] + " " + c.values[2] + " " + c.values[3] + " " + c.values[4];
                EXPECT_EQ(bytes(w.price(1)), withday(before, record, 5, bar(text)));
                // A written day skips the checks below, which expect no change.
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(bytes(w.price(1)), before);
            EXPECT_EQ(w.f.Text1, shown.Text1);
            EXPECT_EQ(w.f.kabudata2, shown.kabudata2);
        }
    }
}

TEST(DayCorrection, TheLastCorrectionComesBackAsTheSequencesExpect)
{
    const auto folder = [](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM CORP");
        b.stock("KO", "COCA COLA");
    };
    const std::array<std::string, 5> typed { "20", "21", "19", "20.5", "777" };
    // A correction of IBM's day 4, then the steps of each case.
    const auto corrected = [&](Fields& w) {
        w.code("IBM");
        w.date(datetext(4));
        w.values(typed);
        ASSERT_TRUE(w.correct());
        w.prompter.clear();
    };
    {
        Fields w(folder, 20);
        corrected(w);
        const std::string written = bytes(w.price(1));
        // Right after a correction, restoring brings back the code, the date, the typed values and
        // the stock's label.
        maintenance::restorepreviouscorrection(w.f, w.state, w.previous);
        EXPECT_EQ(w.f.Text1, "IBM");
        EXPECT_EQ(w.f.Text2, datetext(4));
        EXPECT_EQ(w.f.kabudata2, typed);
        EXPECT_FALSE(w.f.Label3_0.empty());
        // The restored fields pass a correction without a new look-up.
        ASSERT_TRUE(w.correct()) << "OK right after 直前データ";
        EXPECT_EQ(bytes(w.price(1)), written) << "the same values on the same day";
    }
    {
        Fields w(folder, 20);
        corrected(w);
        const int record = w.folder.builder.record_of("IBM");
        maintenance::restorepreviouscorrection(w.f, w.state, w.previous);
        // Changing the date after restoring keeps the typed values but refills the stored boxes
        // from the new day.
        w.date(datetext(9));
        EXPECT_EQ(w.f.kabudata2, typed) << "the restored values are kept";
        EXPECT_EQ(w.f.kabudata1[3], dayat(w.price(1), record, 9).close.to_string()) << "the new day's stored values";
        ASSERT_TRUE(w.correct());
        // Volume 777 from the restored values lands on day 9.
        EXPECT_EQ(dayat(w.price(1), record, 9).volume, Currency(777)) << "written on the new day";
        // The window's own bars were read again: day 4 shows what the file holds.
        w.code("IBM");
        w.date(datetext(4));
        // Box 4 of the stored values is the volume, 777 as corrected earlier.
        EXPECT_EQ(w.f.kabudata1[4], "777");
    }
    {
        Fields w(folder, 20);
        corrected(w);
        maintenance::restorepreviouscorrection(w.f, w.state, w.previous);
        // Called directly rather than through code(), which would replace the restored code text.
        maintenance::Text1_LostFocus(w.context(), w.f, w.state, true);
        EXPECT_EQ(w.f.Text2, "") << "leaving the code field empties the restored date";
        // Leaving the code field empties the restored date and typed values even though the code
        // stays the same.
        EXPECT_EQ(w.f.kabudata2, (std::array<std::string, 5> {})) << "and the restored values";
    }
    {
        Fields w(folder, 20);
        w.code("IBM");
        maintenance::restorepreviouscorrection(w.f, w.state, w.previous);
        // With nothing corrected yet, restoring empties every field and sets the lastentryrestored
        // flag.
        EXPECT_TRUE(emptied(w.f)) << "直前データ before any correction";
        EXPECT_TRUE(w.state.lastentryrestored);
    }
    {
        Fields w(folder, 20);
        // File 1 before any write; only IBM's day 4 may differ from it afterwards.
        const std::string ko = bytes(w.price(1));
        w.code("IBM");
        w.date(datetext(4));
        w.values(typed);
        // The stock-information field looks another stock up meanwhile.
        w.f.Text3 = "KO";
        // The stock-information field's look-up does not move the correction: IBM's record is
        // written, not KO's.
        maintenance::Text3_LostFocus(w.context(), w.f);
        ASSERT_TRUE(w.correct());
        EXPECT_EQ(bytes(w.price(1)), withday(ko, w.folder.builder.record_of("IBM"), 4, bar("20 21 19 20.5 777")));
    }
}

TEST(DayClearing, DaysAndMarginWeeksUpToTheDateBecomeEmpty)
{
    // 250 days in files 1 to 3; margin dates every fifth day from day 3 (days 3, 8, 13, …).
    const std::vector<double> days = testing_support::weekdays(kFirstDay, 250);
    std::vector<double> margin;
    // Index 2 is day 3, so the 250 days give 50 margin dates: days 3, 8, …, 248.
    for (std::size_t i = 2; i < days.size(); i += 5)
        margin.push_back(days[i]);
    // Worked numbers: day 200 is slot 100 of file 2, and the margin dates up to it are days 3 to
    // 198, which makes 40 weeks; days 8 and 10 both reach days 3 and 8, which makes 2.
    struct Case {
        const char* name;
        int day;
        int last_file; // the file of the day: files before it cleared whole
        int last_slot;
        int margin_slots; // margin weeks cleared in file 1: the ones dated up to the day
        bool newest_first = false; // the margin slots hold the weeks in the reverse order
    } cases[] = {
        { "the first day", 1, 1, 1, 0 },
        { "slot 100 of file 2", 200, 2, 100, 40 },
        { "the newest day", 250, 3, 50, 50 },
        { "a margin date", 8, 1, 8, 2 },
        { "between two margin dates", 10, 1, 10, 2 },
        { "a margin date, the weeks newest first", 8, 1, 8, 2, true },
        { "between two margin dates, the weeks newest first", 10, 1, 10, 2, true },
    };
    for (const Case& c : cases) {
        std::vector<double> slots = margin;
        if (c.newest_first)
            std::reverse(slots.begin(), slots.end());
        Fields w(
            [&](testing_support::DbBuilder& b) {
                b.margin_dates(slots);
                b.stock("IBM", "IBM");
                auto& ko = b.stock("KO", "COCA COLA");
                for (double d : slots)
                    ko.margin(d, 100, 200);
            },
            250);
        const int ko = w.folder.builder.record_of("KO");
        const int ibm = w.folder.builder.record_of("IBM");
        // IBM's record in file 1, which clearing KO must leave unchanged.
        const std::string ibm_day
            = bytes(w.price(1))
                  .substr(static_cast<std::size_t>(ibm - 1) * store::kPriceRecordLength, store::kPriceRecordLength);
        w.code("KO");
        w.date(datetext(c.day));
        // The clearing asks first; Yes lets it go ahead.
        w.prompter.answer(platform::Answer::Yes);
        ASSERT_TRUE(w.clear()) << c.name << testing::PrintToString(w.prompter.texts());
        for (int file = 1; file <= 3; ++file)
            for (int slot = 1; slot <= 100 && (file - 1) * 100 + slot <= 250; ++slot) {
                // A day is emptied if it lies in an earlier file, or in the day's own file at or
                // before its slot.
                const bool gone = file < c.last_file || (file == c.last_file && slot <= c.last_slot);
                EXPECT_EQ(dayat(w.price(file), ko, slot).hasdata(), !gone) << c.name << " " << file << "/" << slot;
            }
        int cleared = 0;
        for (int slot = 1; slot <= static_cast<int>(slots.size()); ++slot) {
            const bool gone = sellat(w.margin(1), ko, slot) == Currency(0);
            cleared += gone ? 1 : 0;
            // A week is cleared exactly when its date is on or before the chosen day, wherever its
            // slot lies.
            EXPECT_EQ(gone, slots[static_cast<std::size_t>(slot - 1)] <= days[static_cast<std::size_t>(c.day - 1)])
                << c.name << " " << slot;
        }
        EXPECT_EQ(cleared, c.margin_slots) << c.name;
        EXPECT_EQ(bytes(w.price(1))
                      .substr(static_cast<std::size_t>(ibm - 1) * store::kPriceRecordLength, store::kPriceRecordLength),
            ibm_day)
            << c.name;
        // The fields are emptied after clearing.
        EXPECT_TRUE(emptied(w.f)) << c.name;
    }
}

TEST(DayClearing, TheQuestionNamesTheCodeFieldsStockAndNoWritesNothing)
{
    Fields w(
        [](testing_support::DbBuilder& b) {
            b.stock("IBM", "IBM CORP");
            b.stock("KO", "COCA COLA");
            b.stock("NEW", "NEWCO").since_file(2);
        },
        150);
    std::vector<std::string> before;
    for (int n = 1; n <= 2; ++n)
        before.push_back(bytes(w.price(n)));
    w.code("KO");
    w.date(datetext(120));
    // The stock-information field looks up another stock, which the question must not name.
    w.f.Text3 = "IBM";
    maintenance::Text3_LostFocus(w.context(), w.f);
    w.prompter.answer(platform::Answer::No);
    EXPECT_FALSE(w.clear());
    ASSERT_EQ(w.prompter.shown().size(), 1u);
    // The question names the code field's stock as COCA(KO) for the name COCA COLA.
    EXPECT_EQ(w.prompter.shown()[0].text,
        "『COCA(KO)』の" + datetext(120) + "日以前の\r\nデータを全てクリアしてもいいですか？");
    EXPECT_EQ(w.prompter.shown()[0].style.icon, platform::Icon::Question);
    EXPECT_EQ(w.prompter.shown()[0].style.default_button, 2);
    // Unlike a refused correction, No still empties the fields.
    EXPECT_TRUE(emptied(w.f));
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(bytes(w.price(n)), before[static_cast<std::size_t>(n - 1)]) << n;

    // Yes clears the code field's stock only, whatever the stock-information field looked up.
    w.prompter.clear();
    const int ibm = w.folder.builder.record_of("IBM");
    const std::string ibm_days
        = bytes(w.price(2))
              .substr(static_cast<std::size_t>(ibm - 1) * store::kPriceRecordLength, store::kPriceRecordLength);
    w.code("KO");
    w.date(datetext(120));
    w.f.Text3 = "IBM";
    maintenance::Text3_LostFocus(w.context(), w.f);
    w.prompter.answer(platform::Answer::Yes);
    ASSERT_TRUE(w.clear());
    // Day 120 is slot 20 of file 2.
    EXPECT_FALSE(dayat(w.price(2), w.folder.builder.record_of("KO"), 20).hasdata());
    EXPECT_EQ(bytes(w.price(2))
                  .substr(static_cast<std::size_t>(ibm - 1) * store::kPriceRecordLength, store::kPriceRecordLength),
        ibm_days);
    // File 1 after KO's clearing, the baseline for the next step.
    before[0] = bytes(w.price(1));

    // A file that lacks the record is skipped; the others are cleared.
    w.prompter.clear();
    w.code("NEW");
    w.date(datetext(120));
    w.prompter.answer(platform::Answer::Yes);
    ASSERT_TRUE(w.clear());
    // NEW has no record in file 1, so that file is skipped unchanged.
    EXPECT_EQ(bytes(w.price(1)), before[0]);
    EXPECT_FALSE(dayat(w.price(2), w.folder.builder.record_of("NEW"), 20).hasdata());
    // Only slots up to day 120 are emptied; slot 21 keeps its data.
    EXPECT_TRUE(dayat(w.price(2), w.folder.builder.record_of("NEW"), 21).hasdata());

    // A keyword, or no look-up, is refused before the question.
    w.prompter.clear();
    w.code("brandfile");
    w.f.Text2 = datetext(5);
    EXPECT_FALSE(w.clear());
    // Refused with one message and no question.
    EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { "銘柄コードが設定されていません" });
}

} // namespace day_correction_test
