// Which days an update file may store and how: no day after today's US date, the stored days choosing between
// the append and the rewrite, files that are not CP932 text, negative numbers, and the records of stocks that a
// price file does not reach yet.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "support/fixed_clock.h"
#include "update/csv_files.h"
#include "update/day_append.h"
#include "update/day_rewrite.h"
#include "update/index_prices.h"
#include "update/market.h"
#include "update/stored_days.h"
#include "update/update_run.h"

namespace day_order_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using testing_support::read_bytes;

namespace {

std::string stockline(const std::string& code, const std::string& name, const std::string& volume = "1500",
    const std::string& open = "20", const std::string& close = "20.5")
{
    // Builds a CSV stock line of code, the field 1, the quoted name, open, high 21, low 19, close
    // and volume; with the defaults stockline("A", "ALPHA") gives A,1,"ALPHA",20,21,19,20.5,1500.
    return code + ",1,\"" + name + "\"," + open + ",21,19," + close + "," + volume;
}

// The bytes of a price record whose 100 days are empty but for `slot`, which holds `day`.
std::string recordwith(int slot, const store::Bar& day)
{
    std::string bytes = store::emptypricerecord();
    // Slots count from 1, so slot 38 starts 37 day lengths into the record and slot 1 at its first
    // byte.
    store::encodepriceday(day, bytes.data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
    return bytes;
}

store::Bar bar(double open, double high, double low, double close, double volume)
{
    // Volume is held as a Currency like the prices, so a bar compares field by field with what the
    // store decodes.
    store::Bar b;
    b.open = Currency::from_double(open);
    b.high = Currency::from_double(high);
    b.low = Currency::from_double(low);
    b.close = Currency::from_double(close);
    b.volume = Currency::from_double(volume);
    return b;
}

std::string record(const std::string& file_bytes, int r)
{
    // Records count from 1 and record 1 starts at offset 0; if the file ends inside record r the
    // string comes back shorter, which makes the equality checks fail rather than read past the
    // end.
    return file_bytes.substr(static_cast<std::size_t>(r - 1) * store::kPriceRecordLength, store::kPriceRecordLength);
}

// ASCII lines as UTF-16 little-endian text with CR LF, with or without its byte-order mark.
std::string utf16(const std::vector<std::string>& lines, bool bom)
{
    // FF FE marks little-endian; each byte gets a zero high byte, which gives UTF-16 only for
    // ASCII characters, the only kind these lines hold.
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (const std::string& l : lines)
        for (char c : l + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
    return bytes;
}

// Members used below, such as builder, market, paths, clock, choices, prompter, last_data_date and
// runfile, come from DayRun, so each test must call build() before it uses them.
class DayOrderTest : public ::testing::Test, protected DayRun {
protected:
    // 37 stored days from Monday 2024/01/01 in one price file; stocks A, C, J (a Japanese name) and LATE, which
    // was registered after the price file was made: the file ends before LATE's record, the highest.
    void build()
    {
        builder.days(37, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        builder.stock("C", "ABC CORP");
        builder.stock("J", "日本電気");
        builder.stock("LATE", "LATE CO").since_file(2);
        // The market is made from the builder only after every stock is registered, so all four
        // stocks are in the master it writes.
        market.emplace(builder);
        // The backup and CSV folders lie inside the market folder, so a test can show that none
        // was made by checking that the folder does not exist.
        paths.systemsave_dir = *market / "backup";
        paths.csvday_dir = *market / "csvday";
        paths.csvweek_dir = *market / "csvweek";
        // 10:00 on Monday 2024/07/01 in Japan is still Sunday 2024/06/30 in New York.
        clock.set_local(2024, 7, 1, 10);
        // next is the first date weekdays returns from the day after day 37; the tests use it as a
        // day that an append stores in slot 38.
        next = testing_support::weekdays(builder.date(37) + 1, 1)[0];
    }
    fs::path data() const { return market->data(); }
    fs::path prices() const { return data() / "vemo001.dat"; }
    std::string where() const
    {
        // The second line of every message shown for a refused file, naming the error file in the
        // program folder.
        return "株価更新中のエラー情報が" + (market->options.program_dir / "vemouerr.txt").string()
            + "に出力されています。";
    }
    // steps arrives by value, so disabling the delisted check and the trade file load touches only
    // this run; the bytes are written unchanged, which lets a test hand in text that is not CP932.
    FileReport applybytes(const std::string& bytes, UpdateSteps steps = programsteps())
    {
        const fs::path p = *market / "in" / "day.txt";
        fs::create_directories(p.parent_path());
        testing_support::write_bytes(p, bytes);
        steps.delistedcheck = [](UpdateRun&) {};
        steps.loadtradefile = [](UpdateRun&) {};
        return runfile(p, std::move(steps));
    }
    FileReport apply(const std::vector<std::string>& lines, UpdateSteps steps = programsteps())
    {
        std::string bytes;
        // Each line goes into CP932 with CR LF, the form a valid update file has.
        for (const std::string& l : lines)
            bytes += platform::utf8_to_cp932(l) + "\r\n";
        return applybytes(bytes, std::move(steps));
    }
    std::vector<std::string> errorlines() const
    {
        auto lines = platform::read_text_lines(market->options.program_dir / "vemouerr.txt");
        // An unreadable error file gives no lines, so the callers' size assertion fails instead of
        // indexing an empty optional.
        return lines ? *lines : std::vector<std::string> {};
    }

    // Stays 0 until build() sets it.
    double next = 0; // the weekday after the stored days
};

} // namespace

TEST_F(DayOrderTest, ADayAfterTodaysUsDateIsRefusedAtStepTenAndChangesNoByte)
{
    build();
    choices.csv = true;
    const struct {
        const char* name;
        const char* date_line;
        const char* said; // empty: applied
    } cases[] = {
        { "today in Japan, still tomorrow in New York", "20240701",
            "株価更新用ファイルの日付（2024/07/01）が米国の今日の日付（2024/06/30）より後です。" },
        { "a day far ahead", "20991231",
            "株価更新用ファイルの日付（2099/12/31）が米国の今日の日付（2024/06/30）より後です。" },
        { "today in New York", "20240630", "" },
    };
    // The fixture is shared by all cases and the applied case comes last, so every refused case
    // starts from the untouched store and no csvday folder yet.
    for (const auto& c : cases) {
        prompter.clear();
        const auto before = snapshot(data());
        const FileReport r = apply({ c.date_line, stockline("A", "ALPHA") });
        // An empty said string marks the case that must be applied.
        if (*c.said == '\0') {
            EXPECT_EQ(r.outcome, Outcome::Applied) << c.name << ": " << r.error;
            EXPECT_EQ(r.route, Route::Append) << c.name;
            // choices.csv is on, so an applied day also writes A's CSV file; a refused day must
            // leave the folder absent.
            EXPECT_TRUE(fs::exists(paths.csvday_dir / "A.csv")) << c.name;
            continue;
        }
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(r.step, ErrorStep::Open) << c.name;
        EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {}) << c.name;
        EXPECT_FALSE(fs::exists(paths.csvday_dir)) << c.name << ": no CSV row either";
        // The prompt is the refusal text, then CR LF and where().
        EXPECT_EQ(prompter.texts(), std::vector<std::string> { c.said + ("\r\n" + where()) }) << c.name;
        ASSERT_GE(errorlines().size(), 3u) << c.name;
        EXPECT_EQ(errorlines()[0], "ポルカナエラーＮＯ：10") << c.name;
        // rfind at position 0 is a starts-with check: the third error line begins with the label
        // and the same text that was shown.
        EXPECT_EQ(errorlines()[2].rfind(std::string("エラー文字列：") + c.said, 0), 0u) << c.name;
    }
}

TEST_F(DayOrderTest, TheStoredDaysDecideTheRouteWhateverTheNewestDayInMemory)
{
    build();
    // No index in the master: the newest day in memory stays 0, and a correction of the newest stored day
    // rewrites its slot instead of adding the day once more behind it.
    last_data_date = 0;
    const auto before = snapshot(data());
    // Day 37 is the newest stored day; the line carries open 30, high 21, low 19, close 31 and
    // volume 900.
    const FileReport r = apply({ platform::formatdate8(builder.date(37)), stockline("A", "ALPHA", "900", "30", "31") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(r.route, Route::Rewrite);
    EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> { "vemo001.dat" });
    std::string expected = before.at("vemo001.dat");
    // Byte offset of A's record: record r starts (r - 1) record lengths into the file.
    const std::size_t a = static_cast<std::size_t>(builder.record_of("A") - 1) * store::kPriceRecordLength;
    // Slot 37 starts 36 day lengths into the record; only that slot is expected to differ, not
    // record 1 with the day headers.
    store::encodepriceday(bar(30, 21, 19, 31, 900), expected.data() + a + 36 * store::kPriceDayLength);
    EXPECT_EQ(read_bytes(prices()), expected) << "slot 37 of A, and no day header, changed";
}

TEST_F(DayOrderTest, AnAppendOfADayNotAfterTheNewestStoredDayIsRefusedBeforeAnyWrite)
{
    build();
    // The append itself refuses, whichever way it is reached: here the driver's rewrite route leads to it.
    UpdateSteps steps = programsteps();
    // With randomrewrite set to randomupdate, the rewrite route reaches the append, so the refusal
    // is shown to come from the append itself.
    steps.randomrewrite = randomupdate;
    const struct {
        const char* name;
        double date;
    } cases[] = {
        { "an earlier stored day", builder.date(20) },
        { "an earlier day never stored (a Saturday)", makedate(2024, 1, 6) },
    };
    for (const auto& c : cases) {
        const auto before = snapshot(data());
        const FileReport r = apply({ platform::formatdate8(c.date), stockline("A", "ALPHA") }, steps);
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(r.error,
            "株価更新用ファイルの日付（" + platform::formatdate(c.date) + "）が最新の取引日（"
                + platform::formatdate(builder.date(37)) + "）より後ではないため、新しい取引日として追加できません。")
            << c.name;
        EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {}) << c.name;
        // No backup folder shows that the refusal comes before the backup step, let alone any
        // write.
        EXPECT_FALSE(fs::exists(paths.systemsave_dir)) << c.name << ": no backup taken";
    }
}

TEST_F(DayOrderTest, AFileThatIsNotCp932TextIsRefusedAtStepTenNamingTheLine)
{
    build();
    const std::string date_line = platform::formatdate8(next);
    const std::string a = stockline("A", "ALPHA");
    const std::string j = stockline("J", "日本電気");
    const std::string crlf = "\r\n";
    const struct {
        const char* name;
        std::string bytes;
        int line; // 0: applied
    } cases[] = {
        { "UTF-8", date_line + crlf + a + crlf + j + crlf, 3 },
        { "UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + date_line + crlf + a + crlf, 1 },
        { "UTF-16 with its byte-order mark", utf16({ date_line, a }, true), 1 },
        { "UTF-16 without one", utf16({ date_line, a }, false), 1 },
        { "the same names in CP932", date_line + crlf + a + crlf + platform::utf8_to_cp932(j) + crlf, 0 },
    };
    for (const auto& c : cases) {
        prompter.clear();
        const auto before = snapshot(data());
        const FileReport r = applybytes(c.bytes);
        // The change log is named after today's local date from the fixed clock.
        const fs::path log = data() / changelogname(platform::dateonly(clock.now_local()));
        if (c.line == 0) {
            ASSERT_EQ(r.outcome, Outcome::Applied) << c.name << ": " << r.error;
            EXPECT_FALSE(fs::exists(log)) << c.name << ": no name changed";
            continue;
        }
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(r.step, ErrorStep::Open) << c.name;
        // The refusal comes at open, before any byte of the data folder is touched.
        EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(prompter.texts(),
            std::vector<std::string> { "株価更新用ファイルの" + std::to_string(c.line)
                + "行目をシフトJIS（CP932）の文字として読めません。\r\n" + where() })
            << c.name;
    }
}

TEST_F(DayOrderTest, ANegativePriceOrVolumeIsNoNumberAndChangesNoByte)
{
    build();
    const struct {
        const char* name;
        std::string line;
        std::string error;
    } cases[] = {
        { "open -1", stockline("A", "ALPHA", "1500", "-1"), "株価更新用ファイルの始値を数値に変換できません：A「-1」" },
        { "close -0.5", stockline("A", "ALPHA", "1500", "20", "-0.5"),
            "株価更新用ファイルの終値を数値に変換できません：A「-0.5」" },
        { "volume -1", stockline("A", "ALPHA", "-1"), "株価更新用ファイルの出来高を数値に変換できません：A「-1」" },
    };
    // Each bad value is tried on the next day, which appends, and on stored day 20, which
    // rewrites; as every run fails without a change, the store stays the same for the next run.
    for (const auto& c : cases)
        for (const double date : { next, builder.date(20) }) {
            const auto before = snapshot(data());
            // The valid C line comes first, so an unchanged snapshot shows its day was not left
            // behind by the later failure either.
            const FileReport r = apply({ platform::formatdate8(date), stockline("C", "ABC CORP"), c.line });
            EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
            // The failing step names the route the date chose.
            EXPECT_EQ(r.step, date == next ? ErrorStep::Append : ErrorStep::Rewrite) << c.name;
            EXPECT_EQ(r.error, c.error) << c.name;
            EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {}) << c.name;
        }
}

TEST_F(DayOrderTest, AStockBeyondTheDaysPriceFileIsStoredAndItsFileLengthened)
{
    const struct {
        const char* name;
        bool append;
        const char* volume;
        store::Bar day;
    } cases[] = {
        { "appended, traded", true, "1500", bar(20, 21, 19, 20.5, 1500) },
        { "appended, no trade: the day before reads empty", true, "-", bar(0, 0, 0, 0, 0) },
        { "rewritten, traded", false, "1500", bar(20, 21, 19, 20.5, 1500) },
        { "rewritten, no trade", false, "0", bar(0, 0, 0, 0, 0) },
    };
    for (const auto& c : cases) {
        // A fresh builder and market for each case, so every case starts from a price file that
        // ends before LATE.
        builder = testing_support::DbBuilder {};
        build();
        const int late = builder.record_of("LATE");
        // The file holds records 1 to late − 1 only, so LATE's record lies past its end.
        ASSERT_EQ(fs::file_size(prices()), static_cast<std::uintmax_t>(late - 1) * store::kPriceRecordLength);
        const std::string before = read_bytes(prices());
        // Appending stores the day in slot 38, after the 37 stored days; rewriting day 20 uses
        // slot 20.
        const double date = c.append ? next : builder.date(20);
        const FileReport r = apply({ platform::formatdate8(date), stockline("LATE", "LATE CO", c.volume) });
        ASSERT_EQ(r.outcome, Outcome::Applied) << c.name << ": " << r.error;
        const std::string after = read_bytes(prices());
        ASSERT_EQ(after.size(), static_cast<std::size_t>(late) * store::kPriceRecordLength) << c.name;
        // With no trade the stored day is all zeros, as LATE has no earlier slot to repeat.
        EXPECT_EQ(record(after, late), recordwith(c.append ? 38 : 20, c.day)) << c.name;
        // Record 1, the day headers, is left out because an append changes it; every other record
        // that was there before must be unchanged.
        EXPECT_EQ(after.substr(store::kPriceRecordLength, before.size() - store::kPriceRecordLength),
            before.substr(store::kPriceRecordLength))
            << c.name << ": the other stocks stand";
    }
}

TEST_F(DayOrderTest, ANewListingLengthensThePriceFileWithEmptyRecordsNeverZeros)
{
    for (const bool append : { true, false }) {
        builder = testing_support::DbBuilder {};
        build();
        const int late = builder.record_of("LATE");
        // A new listing takes the record after the last registered stock, so the file grows by two
        // records: LATE's and the new one.
        const int fresh = market->db.stock_count + 1;
        const std::string before = read_bytes(prices());
        // The rewrite case uses day 37, so the new stock's day goes to slot 37; the append case
        // uses slot 38.
        const double date = append ? next : builder.date(37);
        const FileReport r = apply({ platform::formatdate8(date), stockline("NEW", "NEW CO", "1500", "20", "42") });
        ASSERT_EQ(r.outcome, Outcome::Applied) << append << ": " << r.error;
        const std::string after = read_bytes(prices());
        ASSERT_EQ(after.size(), static_cast<std::size_t>(fresh) * store::kPriceRecordLength) << append;
        // The gap record for LATE must be the empty record layout, not zero bytes, which would
        // read as a day traded at price 0.
        EXPECT_EQ(record(after, late), store::emptypricerecord()) << append << ": LATE has no day traded at 0";
        EXPECT_EQ(record(after, fresh), recordwith(append ? 38 : 37, bar(20, 21, 19, 42, 1500))) << append;
        EXPECT_EQ(after.substr(store::kPriceRecordLength, before.size() - store::kPriceRecordLength),
            before.substr(store::kPriceRecordLength))
            << append;
    }
}

} // namespace day_order_test
