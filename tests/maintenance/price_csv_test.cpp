// The price CSV export (daily, weekly, monthly; both formats; the targets and the data set for publishing), the
// overwrite of stored days from CSV files, and the price-file reserve, on the files of a data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/evaluator.h"
#include "formula/long_run.h"
#include "formula/series_evaluator.h"
#include "maintenance/day_correction.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/price_csv.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/price_files.h"
#include "store/series.h"
#include "store/split_list.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/recording_display.h"
#include "support/temp_dir.h"

namespace price_csv_test {

namespace fs = std::filesystem;
using maintenance::CsvPeriod;
using maintenance_testing::LoadedFolder;
using platform::Answer;
using testing_support::RecordingDisplay;

namespace {

// A single fixed today is used for every export and load, so the output never depends on the date
// the tests run.
const double kToday = platform::makedate(2030, 1, 1);

// A missing file reads as "<missing>", so it never compares equal to a file that exists and is
// empty.
std::string bytes(const fs::path& path) { return platform::read_file_bytes(path).value_or("<missing>"); }

// Maps every regular file under dir, keyed by its path relative to dir, to its bytes. Equal maps
// before and after a call show that no file was added, removed or changed. Directories are not
// entries, so a new empty folder is invisible here; where that matters, the tests check with
// fs::exists.
std::map<std::string, std::string> folderbytes(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(dir).string()] = bytes(entry.path());
    return files;
}

// Holds one loaded folder together with the prompter, display, long-run settings and thread count
// that each export or import call takes. The CSV helpers all work under the system folder's export
// path, and day() reads the price files directly, so a test sees what a call wrote without
// reloading.
struct Folder {
    explicit Folder(const std::function<void(testing_support::DbBuilder&)>& stocks, int days = 10)
        : folder(stocks, days)
    {
    }
    fs::path system() const { return folder.options.system_dir; }
    fs::path csv(const std::string& code, CsvPeriod period = CsvPeriod::Daily) const
    {
        return maintenance::pricecsvpath(system(), code, period);
    }
    // A missing file gives the single line "<missing>", so a size or line check fails with a
    // readable value.
    std::vector<std::string> lines(const std::string& code, CsvPeriod period = CsvPeriod::Daily) const
    {
        return platform::read_text_lines(csv(code, period)).value_or(std::vector<std::string> { "<missing>" });
    }
    // The export of `target`, the four-prices question answered `four`.
    bool exportcsv(const std::string& target, CsvPeriod period = CsvPeriod::Daily, bool four = true,
        const maintenance::CsvColumns& columns = {})
    {
        // The answer is queued before the run because the export asks the four-prices question
        // before it looks at the target. Yes writes the four prices, No the full format.
        prompter.answer(four ? Answer::Yes : Answer::No);
        // A new job is built for each call, so threads, run settings or answers changed between
        // calls take effect at the next export.
        const maintenance::PriceCsvJob job { folder.db, folder.options, prompter, kToday, period, columns, run,
            threads };
        return maintenance::exportpricecsv(job, display, target);
    }
    bool import(const std::string& text)
    {
        return maintenance::importpricecsv({ folder.db, folder.options, prompter }, display, text);
    }
    void writecsv(const std::string& code, const std::vector<std::string>& lines)
    {
        // The export folder may not exist before the first export, and the import expects its file
        // there.
        fs::create_directories(system() / "export");
        platform::write_text_lines(csv(code), lines);
    }
    // Reads one day of one stock straight from price file number `file`: first the stock's record,
    // then the day at (slot - 1) * kPriceDayLength inside it, so slot 3 starts at 2 *
    // kPriceDayLength. The file is opened on each call, so it sees every write made so far.
    store::Bar day(int file, const std::string& code, int slot)
    {
        platform::RecordFile f(folder.options.random_dir / store::pricefilename(file), store::kPriceRecordLength,
            platform::RecordFile::Mode::Read);
        const platform::Record r = f.read(static_cast<std::uint64_t>(folder.builder.record_of(code)));
        return store::decodepriceday(r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
    }
    // Returns the builder's day d in the CSV's date format; it is used both to write rows and to
    // check exported ones.
    std::string date(int d) const { return platform::formatdate(folder.builder.date(d)); }

    LoadedFolder folder;
    testing_support::ScriptedPrompter prompter;
    RecordingDisplay display;
    formula::LongRunSettings run;
    int threads = 1;
};

// 2004/03/11 is a Thursday, so the dates form three weeks (11–12, 15–18, and 1 April alone) and
// two months, the counts the weekly and monthly cases expect.
const std::vector<double> kMarchDates { platform::makedate(2004, 3, 11), platform::makedate(2004, 3, 12),
    platform::makedate(2004, 3, 15), platform::makedate(2004, 3, 16), platform::makedate(2004, 3, 17),
    platform::makedate(2004, 3, 18), platform::makedate(2004, 4, 1) };

// ABC HOLDINGS over seven days: day 4 without data, day 5 with volume 0, day 6 inconsistent (10/9/11/10).
void abc(testing_support::DbBuilder& b)
{
    // The daily export repairs day 6 to high max(9, 10, 9, 10) = 10 and low min(11, 10, 9, 10) =
    // 9; weekly and monthly rows are left unrepaired.
    b.dates(kMarchDates);
    b.stock("ABC", "ABC HOLDINGS")
        .bar(1, 25, 25.5, 24.5, 25, 900)
        .bar(2, 25.2, 25.6, 25.1, 25.5, 800)
        .bar(3, 25.5, 26, 25.25, 25.75, 950)
        .nodata(4, 4)
        .bar(5, 30, 31, 29, 30.5, 0)
        .bar(6, 10, 9, 11, 10, 100)
        .bar(7, 11, 12, 10, 11.5, 500);
}

void ibmanddow(testing_support::DbBuilder& b)
{
    b.stock("IBM", "IBM CORP");
    b.stock("^DJI", "DOW");
}

// Counts a line's fields as the export splits them, to check that every row matches its format.
std::size_t fields(const std::string& line) { return store::splitfields(line, ",").size(); }

} // namespace

TEST(PriceCsvExport, TheDailyFormatsWriteEachDayWithData)
{
    // The caption "x,y" holds a comma, so the caption line gets one field more than each row. The
    // formulas take the day's close and the close of the day before, and the empty second formula
    // gives an empty column.
    Folder w(abc);
    const maintenance::CsvColumns columns { { "Ａ", "", "x,y" }, { "終値(0)", "", "終値(-1)" } };
    // Answering No writes the full format first; the same stock is then written again in four
    // prices over the same file.
    ASSERT_TRUE(w.exportcsv("ABC", CsvPeriod::Daily, false, columns));
    EXPECT_EQ(w.prompter.shown()[0].text, maintenance::kFourPricesQuestion);
    // The question's default is its second button.
    EXPECT_EQ(w.prompter.shown()[0].style.default_button, 2);
    const std::vector<std::string> full = w.lines("ABC");
    ASSERT_EQ(full.size(), 8u) << testing::PrintToString(full);
    EXPECT_EQ(full[0], "ABC,\"ABC\"");
    EXPECT_EQ(full[1], "年月日,始値,高値,安値,終値,前日比,出来高,Ａ,,x,y");
    // The first row has no day before it, so its change is 0 and the day-before formula gives an
    // empty field.
    EXPECT_EQ(full[2], "2004/03/11,25,25.5,24.5,25,0,900,25,,") << "the first day's change is 0";
    // The change on 3/15 is 25.75 - 25.5 = 0.25, and the third formula column holds the previous
    // close, 25.5.
    EXPECT_EQ(full[4], "2004/03/15,25.5,26,25.25,25.75,0.25,950,25.75,,25.5");
    // 3/16 has no data and gets no row, so 3/17 follows 3/15. Its change is 0 because the bar
    // before it has no data; it is not 30.5 - 25.75.
    EXPECT_EQ(full[5].substr(0, 30), "2004/03/17,30,31,29,30.5,0,0,3") << "after a day without data; volume 0";
    // The change is 10 - 30.5 = -20.5.
    EXPECT_EQ(full[6].substr(0, 35), "2004/03/18,10,10,9,10,-20.5,100,10,") << "low and high repaired";
    for (std::size_t i = 2; i < full.size(); ++i)
        EXPECT_EQ(fields(full[i]), 10u) << full[i];
    // Lines end in CRLF; the line reader hides that, so the raw bytes are checked.
    EXPECT_EQ(bytes(w.csv("ABC")).substr(0, 11), "ABC,\"ABC\"\r\n");

    ASSERT_TRUE(w.exportcsv("ABC", CsvPeriod::Daily, true, columns));
    const std::vector<std::string> four = w.lines("ABC");
    ASSERT_EQ(four.size(), 8u);
    EXPECT_EQ(four[1], "年月日,始値,高値,安値,終値,出来高");
    EXPECT_EQ(four[4], "2004/03/15,25.5,26,25.25,25.75,950");
    EXPECT_EQ(four[5], "2004/03/17,30,31,29,30.5,0");
    EXPECT_EQ(four[6], "2004/03/18,10,10,9,10,100");
    for (std::size_t i = 2; i < four.size(); ++i)
        EXPECT_EQ(fields(four[i]), 6u) << four[i];
}

// A formula column whose term cannot read its file (here a ranking history copy that fails at the first byte) is
// a failure the export reports, not a column of days without a value: no file is written.
TEST(PriceCsvExport, AFileErrorInAFormulaColumnIsReportedNotWrittenAsEmptyFields)
{
    // Both periods must fail. Daily columns go through a shared term cache and weekly ones are
    // evaluated row by row, so each path is covered.
    for (const CsvPeriod period : { CsvPeriod::Daily, CsvPeriod::Weekly }) {
        Folder w(abc);
        testing_support::TempDir settings;
        // A 1-based date table: a 0 entry, then the seven dates. Each date index gets its own
        // ranking file in the folder given as Vemoinidir.
        w.folder.db.date_table = { 0 };
        for (std::size_t k = 0; k < kMarchDates.size(); ++k) {
            w.folder.db.date_table.push_back(kMarchDates[k]);
            char name[32];
            // %03zu gives three-digit names, vemom000.rnk through vemom006.rnk.
            std::snprintf(name, sizeof name, "vemom%03zu.rnk", k);
            fs::create_symlink("/proc/self/mem", settings / name);
        }
        w.folder.db.date_count = static_cast<int>(kMarchDates.size()) - 1;
        w.run.Vemoinidir = settings.path();
        // The period's default columns, with the first formula replaced by one that reads those
        // files.
        maintenance::CsvColumns columns = maintenance::csvcolumns(config::Settings {}.chartdisplay, period);
        columns.formulas[0] = "ランキング順位(3,0,1,0)";
        const int label = static_cast<int>(period);
        EXPECT_FALSE(w.exportcsv("ABC", period, false, columns)) << label;
        const std::vector<std::string> texts = w.prompter.texts();
        ASSERT_EQ(texts.size(), 2u) << label;
        // Only the prefix up to "vemom" is pinned, so whichever file is read first, the message
        // must name a file of that folder.
        EXPECT_EQ(texts[1].rfind("ファイルを読み込めません：" + (settings / "vemom").string(), 0), 0u) << texts[1];
        EXPECT_FALSE(fs::exists(w.csv("ABC", period))) << label;
    }
}

TEST(PriceCsvExport, WeeklyAndMonthlyFilesCarryTheirPeriodsWithoutRepair)
{
    Folder w(abc);
    // For each period and format the table gives the caption, the number of rows after the two
    // opening lines, and the fields per row.
    const struct {
        CsvPeriod period;
        bool four;
        std::string header;
        std::size_t rows;
        std::size_t fields;
    } cases[] = {
        { CsvPeriod::Weekly, false, "年月日,始値,高値,安値,終値,前週比,出来高,売り残,,", 3, 10 },
        { CsvPeriod::Weekly, true, "年月日,始値,高値,安値,終値,出来高", 3, 6 },
        { CsvPeriod::Monthly, false, "年月日,始値,高値,安値,終値,前月比,出来高,月間差,,", 2, 10 },
        { CsvPeriod::Monthly, true, "年月日,始値,高値,安値,終値,出来高", 2, 6 },
    };
    for (const auto& c : cases) {
        maintenance::CsvColumns columns = maintenance::csvcolumns(config::Settings {}.chartdisplay, c.period);
        // The second and third default columns are cleared, so their captions and fields are empty
        // and the caption ends in ",,".
        columns.captions[1] = columns.captions[2] = "";
        columns.formulas[1] = columns.formulas[2] = "";
        ASSERT_TRUE(w.exportcsv("ABC", c.period, c.four, columns));
        const std::vector<std::string> lines = w.lines("ABC", c.period);
        ASSERT_EQ(lines.size(), c.rows + 2) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "ABC,\"ABC\"");
        EXPECT_EQ(lines[1], c.header);
        for (std::size_t i = 2; i < lines.size(); ++i)
            EXPECT_EQ(fields(lines[i]), c.fields) << lines[i];
        // Week two and the second month begin on 2004/03/15 and 2004/04/01; their change compares closes.
        const std::string second = lines[3];
        if (c.period == CsvPeriod::Weekly) {
            EXPECT_EQ(second.substr(0, 11), "2004/03/15,") << second;
        } else {
            EXPECT_EQ(second.substr(0, 11), "2004/04/01,") << second;
        }
        if (!c.four) {
            // In the full format the second week's close is 10 (day 6), so its change from the
            // first week's 25.5 is -15.5. April's 11.5 minus March's 10 gives 1.5.
            EXPECT_EQ(store::splitfields(second, ",")[5], c.period == CsvPeriod::Weekly ? "-15.5" : "1.5") << second;
        }
        const std::string first_close = c.period == CsvPeriod::Weekly ? "25.5" : "10";
        // In the four prices, field 4 is the first period's close: 25.5 for week one, 10 for
        // March. In the full format, field 5 is the change, 0 for the first period.
        EXPECT_EQ(store::splitfields(lines[2], ",")[c.four ? 4 : 5], c.four ? first_close : "0") << "first change 0";
    }
    // After the weekly and monthly runs no daily file exists, because each period writes a file of
    // its own.
    EXPECT_FALSE(fs::exists(w.csv("ABC"))) << "the daily file is not the weekly one";
    // The monthly 月間差 of the default formulas: high minus low of the month.
    maintenance::CsvColumns columns = maintenance::csvcolumns(config::Settings {}.chartdisplay, CsvPeriod::Monthly);
    ASSERT_TRUE(w.exportcsv("ABC", CsvPeriod::Monthly, false, columns));
    // Field 7 is the first formula column. April's only day has high 12 and low 10, so the month's
    // 月間差 is 2.
    EXPECT_EQ(store::splitfields(w.lines("ABC", CsvPeriod::Monthly)[3], ",")[7], "2");
}

namespace {

// The export's former per-line writer, kept as the reference for the bytes: each stock loaded into a store of its
// own, a string per field and line, the lines written by write_text_lines.
std::string referencefile(const LoadedFolder& f, const std::string& code, CsvPeriod period, bool full,
    const maintenance::CsvColumns& columns, const fs::path& scratch)
{
    // The stock is loaded into the long run's own store, so the folder's chart is neither read nor
    // changed.
    const int p = store::findstockrecord(f.db, code);
    const store::StockRec& s = f.db.stock_table[static_cast<std::size_t>(p)];
    formula::LongRun run(f.db, {});
    store::Database& db = run.store();
    // The current slot is reset and then set to the stock, as a chart load would set it, before
    // the period's bars are loaded.
    db.cur_slot = {};
    db.cur_slot.index = p;
    db.cur_slot.record = s.data_record;
    db.cur_slot.code = s.code;
    db.cur_slot.market = s.market;
    db.chart = {};
    // Only the caption's change column depends on the period.
    const std::string week = period == CsvPeriod::Weekly ? "前週比"
        : period == CsvPeriod::Monthly                   ? "前月比"
                                                         : "前日比";
    // The first line is the code without blanks, then the name's first word in quotes.
    std::vector<std::string> out { store::removeblanks(s.code) + ",\"" + store::firstword(s.name) + "\"" };
    if (full)
        out.push_back("年月日,始値,高値,安値,終値," + week + ",出来高," + columns.captions[0] + ","
            + columns.captions[1] + "," + columns.captions[2]);
    else
        out.emplace_back(maintenance::kFourPricesHeader);
    // A data_record below 2 writes the opening lines only.
    if (s.data_record >= 2) {
        if (period == CsvPeriod::Daily)
            store::loaddailybars(db, f.options, s.data_record, kToday);
        else if (period == CsvPeriod::Weekly)
            store::loadpricedayweek(db, f.options, s.data_record, kToday);
        else
            store::loadpriceseries(db, f.options, s.data_record, kToday);
        const store::StockSeries& series = db.chart;
        const std::vector<store::Bar>& bars = period == CsvPeriod::Daily ? series.daily_bars
            : period == CsvPeriod::Weekly                                ? series.weekly_bars
                                                                         : series.monthly_bars;
        const int count = period == CsvPeriod::Daily ? series.daily_count
            : period == CsvPeriod::Weekly            ? series.weekly_count
                                                     : series.monthly_count;
        // There is one formula and one series per column. The term cache is made once, for days 1
        // to count, and every daily series shares it.
        std::array<std::unique_ptr<formula::Formula>, 3> formulas;
        std::unique_ptr<formula::TermCache> cache;
        std::array<std::unique_ptr<formula::FormulaSeries>, 3> daily;
        for (std::size_t k = 0; k < 3 && full; ++k) {
            // A blank formula leaves its column empty. A formula that fails to parse stays null
            // and also gives empty fields, as "(((" does in the test below.
            if (store::removeblanks(columns.formulas[k]).empty())
                continue;
            try {
                formulas[k] = std::make_unique<formula::Formula>(columns.formulas[k]);
            } catch (const std::exception&) {
            }
            // Only the daily period uses the cached series; weekly and monthly evaluate each row
            // on its own.
            if (formulas[k] && period == CsvPeriod::Daily && count >= 1) {
                if (!cache)
                    cache = std::make_unique<formula::TermCache>(run.context(), 1, count);
                daily[k] = std::make_unique<formula::FormulaSeries>(*cache, *formulas[k]);
            }
        }
        for (int j = 1; j <= count; ++j) {
            const store::Bar& b = bars[static_cast<std::size_t>(j)];
            // Days without data get no row, but the row numbers j still count them.
            if (!b.hasdata())
                continue;
            platform::Currency low = b.low;
            platform::Currency high = b.high;
            // Only daily rows are repaired. The low first becomes the least of the four values,
            // then the high becomes the greatest, using the new low.
            if (period == CsvPeriod::Daily) {
                low = std::min({ low, b.open, high, b.close });
                high = std::max({ high, b.open, low, b.close });
            }
            std::string line = platform::formatdate(b.date) + "," + b.open.to_string() + "," + high.to_string() + ","
                + low.to_string() + "," + b.close.to_string();
            // In the four prices the volume comes right after the close.
            if (!full) {
                out.push_back(line + "," + b.volume.to_string());
                continue;
            }
            platform::Currency change;
            // The change stays 0 when there is no bar before or that bar has no data. Otherwise it
            // is rounded to two decimals.
            if (j > 1 && bars[static_cast<std::size_t>(j - 1)].hasdata())
                change = platform::roundcy(b.close - bars[static_cast<std::size_t>(j - 1)].close, 2);
            line += "," + change.to_string() + "," + b.volume.to_string();
            for (std::size_t k = 0; k < 3; ++k) {
                std::string field;
                if (formulas[k]) {
                    bool ok = true;
                    platform::Currency v;
                    try {
                        // Non-daily formulas take the row as an offset from the newest bar, j -
                        // count: 0 for the last bar, -1 for the one before it.
                        v = daily[k] ? daily[k]->value(j, ok) : formulas[k]->value(run.context(), j - count, ok);
                    } catch (const std::exception&) {
                        ok = false;
                    }
                    // A value that fails or throws leaves the field empty; a good value is rounded
                    // to two decimals.
                    if (ok)
                        field = platform::roundcy(v, 2).to_string();
                }
                line += "," + field;
            }
            out.push_back(std::move(line));
        }
    }
    // The lines are written through write_text_lines to a scratch path and read back, so the
    // comparison also covers line endings and encoding.
    platform::write_text_lines(scratch, out);
    return bytes(scratch);
}

// Prices of four decimals up and down, a negative close, days without data in a first and a middle week and at a
// month's end, volume 0 and a volume beyond 32 bits, an inconsistent day, a Japanese name.
void mixed(testing_support::DbBuilder& b)
{
    auto& s = b.stock("MIX", "日本 ホールディングス");
    // Day 1's close is 20 + (37 % 23) * 1.2345 = 37.283, with open 37.3455, high 38.7831, low
    // 36.2827 and volume 1000. Every ninth day's close is 25 lower, and every eleventh day has
    // volume 0.
    for (int d = 1; d <= 130; ++d) {
        const double close = 20 + (d * 37 % 23) * 1.2345 - (d % 9 == 0 ? 25 : 0);
        s.bar(d, close + 0.0625, close + 1.5001, close - 1.0003, close, d % 11 == 0 ? 0 : 1000.0 * d * d * d);
    }
    // Day 70 is replaced by a bar whose high is below its low, with a volume of 5e9.
    s.nodata(2, 3).nodata(40, 44).nodata(63, 63).bar(70, 10, 9, 11, 10.5, 5e9);
    b.stock("PLAIN", "PLAIN INC");
    b.stock("NONE", "NO DATA").nodata();
    b.stock("LATE", "LATE LISTING").since_file(2);
}

} // namespace

// The bytes of every format, period and kind of stock are those of the former per-line writer.
TEST(PriceCsvExport, FilesAreByteForByteThoseOfTheLineWriter)
{
    Folder w(mixed, 130);
    // The odd columns combine an unparsable formula "(((" with an empty second caption and
    // formula.
    maintenance::CsvColumns odd { { "Ａ列", "", "x" }, { "終値(-1)", "", "(((" } };
    for (const CsvPeriod period : { CsvPeriod::Daily, CsvPeriod::Weekly, CsvPeriod::Monthly }) {
        const maintenance::CsvColumns settled = maintenance::csvcolumns(config::Settings {}.chartdisplay, period);
        for (const maintenance::CsvColumns* columns :
            std::array<const maintenance::CsvColumns*, 2> { &settled, &odd }) {
            for (const bool four : { true, false }) {
                // Four prices run with one thread and the full format with three, so the threaded
                // writer is compared as well.
                w.threads = four ? 1 : 3;
                // The daily period exports every stock in one run with "*fnallcode"; weekly and
                // monthly are exported one code at a time.
                if (period == CsvPeriod::Daily) {
                    ASSERT_TRUE(w.exportcsv("*fnallcode", period, four, *columns));
                }
                for (const std::string code : { "MIX", "PLAIN", "NONE", "LATE" }) {
                    if (period != CsvPeriod::Daily) {
                        ASSERT_TRUE(w.exportcsv(code, period, four, *columns));
                    }
                    // The reference is built in the full format when the question was answered No.
                    const std::string expected
                        = referencefile(w.folder, code, period, !four, *columns, w.folder.dir.path() / "reference.csv");
                    ASSERT_EQ(bytes(w.csv(code, period)), expected)
                        << code << " period " << static_cast<int>(period) << (four ? " four prices" : " full");
                }
            }
        }
    }
    // The file must start with the name's first word, converted to CP932, followed by CRLF.
    const std::string name = platform::utf8_to_cp932("MIX,\"日本\"\r\n");
    EXPECT_EQ(bytes(w.csv("MIX")).substr(0, name.size()), name) << "the name is CP932";
}

TEST(PriceCsvExport, TargetsThatAreRefusedWriteNothing)
{
    const struct {
        std::string target;
        CsvPeriod period;
        std::string message;
    } cases[] = {
        { "", CsvPeriod::Daily, std::string(maintenance::kFieldsMissing) },
        { "12AB", CsvPeriod::Daily, std::string(maintenance::kNoStockCode) },
        { "ZZZ", CsvPeriod::Daily, "銘柄コード：ZZZが見つかりません。" },
        { "brandfile", CsvPeriod::Daily, "銘柄コード：brandfileが見つかりません。" },
        { "*fnsamplecode", CsvPeriod::Weekly, std::string(maintenance::kNoStockCode) },
        { "*fnmakeallcode", CsvPeriod::Monthly, std::string(maintenance::kNoStockCode) },
    };
    // Each target runs in a fresh folder. The four-prices question comes even for a refused
    // target, the refusal is the second message, and neither a file nor the export folder is made.
    for (const auto& c : cases) {
        Folder w(ibmanddow);
        const auto before = folderbytes(w.system());
        EXPECT_FALSE(w.exportcsv(c.target, c.period)) << c.target;
        const std::vector<std::string> texts = w.prompter.texts();
        ASSERT_EQ(texts.size(), 2u) << c.target;
        EXPECT_EQ(texts[0], maintenance::kFourPricesQuestion) << "the question comes first";
        EXPECT_EQ(texts[1], c.message);
        EXPECT_EQ(folderbytes(w.system()), before) << c.target;
        EXPECT_FALSE(fs::exists(w.system() / "export")) << c.target;
    }
}

TEST(PriceCsvExport, TheSampleStocksLeaveOutTheIndex)
{
    // With no sample code in the master the call still succeeds, and the export folder is made but
    // stays empty.
    Folder none([](testing_support::DbBuilder& b) { b.stock("IBM", "IBM CORP"); });
    ASSERT_TRUE(none.exportcsv("*fnsamplecode"));
    EXPECT_TRUE(fs::is_empty(none.system() / "export")) << "no sample code: no file";

    Folder w([](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM CORP");
        b.stock("1001", "SAMPLE ONE");
        b.stock("^DJI", "DOW");
    });
    ASSERT_TRUE(w.exportcsv("*fnsamplecode"));
    // Only "1001" is exported and shown; the index and the other stock are left out.
    EXPECT_EQ(w.display.codes, std::vector<std::string> { "1001" });
    EXPECT_TRUE(fs::exists(w.csv("1001")));
    EXPECT_FALSE(fs::exists(w.csv("IBM")));
    EXPECT_FALSE(fs::exists(w.csv("^DJI")));
}

TEST(PriceCsvExport, EveryStockGetsItsOwnDaysAndTheIndexHistoryStays)
{
    Folder w([](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM CORP");
        b.stock("KO", "COCA COLA").nodata(8, 10);
        b.stock("^DJI", "DOW");
    });
    // A file named like the index's export, placed at the top of the system folder outside export,
    // must stay untouched.
    platform::write_text_lines(w.system() / "^DJI.csv", { "index history" });
    const std::string history = bytes(w.system() / "^DJI.csv");
    // A chart load cut at day 5 leaves daily_count at 5; the export reads each stock's own load.
    store::loaddailybars(w.folder.db, w.folder.options, w.folder.builder.record_of("IBM"), w.folder.builder.date(5));
    ASSERT_EQ(w.folder.db.chart.daily_count, 5);
    ASSERT_TRUE(w.exportcsv("*fnallcode"));
    // Ten days give 12 lines. The second stock lacks days 8–10, so it has 7 rows and 9 lines.
    EXPECT_EQ(w.lines("IBM").size(), 12u) << "AnEarlierChartLoadDoesNotShortenTheExport";
    EXPECT_EQ(w.lines("KO").size(), 9u);
    EXPECT_EQ(w.lines("^DJI").size(), 12u);
    EXPECT_EQ(w.lines("IBM")[11].substr(0, 10), w.date(10));
    EXPECT_EQ(bytes(w.system() / "^DJI.csv"), history);
    EXPECT_EQ(w.display.codes, (std::vector<std::string> { "IBM", "KO", "^DJI" }));
    // The progress ends at 100.
    EXPECT_EQ(w.display.percents.back(), 100);
    EXPECT_EQ(w.folder.db.chart.daily_count, 5) << "the program's bars stay as they were";
}

TEST(PriceCsvExport, APublishingSetIsCutAtWholeHundredsWithItsDateFiles)
{
    Folder w(
        [](testing_support::DbBuilder& b) {
            // Over 1234 days, the first stock lacks day 1105 and the index lacks day 1150.
            b.stock("IBM", "IBM CORP").nodata(1105, 1105);
            b.stock("^DJI", "DOW").nodata(1150, 1150);
        },
        1234);
    ASSERT_TRUE(w.exportcsv("*fnmakeallcode"));
    const std::vector<std::string> ibm = w.lines("IBM");
    // The file holds 1100 rows, up to day 1100, though the folder has 1234 days.
    ASSERT_EQ(ibm.size(), 1102u);
    EXPECT_EQ(ibm.back().substr(0, 10), w.date(1100));
    std::vector<std::string> days;
    // The update date file lists days 1102 to 1200, leaving out 1150, the index's day without
    // data.
    for (int d = 1102; d <= 1200; ++d)
        if (d != 1150)
            days.push_back(w.date(d));
    EXPECT_EQ(
        platform::read_text_lines(w.system() / "株価更新用日付ファイル.txt").value_or(std::vector<std::string> {}),
        days);
    // A week begins on a weekday not after the day before's.
    std::vector<std::string> weeks;
    const auto& b = w.folder.builder;
    // Day d starts a week when it is the first day or its weekday is not after the previous day's,
    // such as a Monday after a Friday.
    for (int d = 1; d <= 1200; ++d)
        if (d == 1 || platform::weekday(b.date(d)) <= platform::weekday(b.date(d - 1)))
            weeks.push_back(w.date(d));
    EXPECT_EQ(platform::read_text_lines(w.system() / "信用データ作成用日付ファイル.txt")
                  .value_or(std::vector<std::string> {}),
        weeks);
}

TEST(PriceCsvExport, APublishingSetNeedsAHundredDaysAndTheIndex)
{
    // With 150 days the file has no rows, and the date file has 99 dates.
    Folder short_run(ibmanddow, 150);
    ASSERT_TRUE(short_run.exportcsv("*fnmakeallcode"));
    EXPECT_EQ(short_run.lines("IBM").size(), 2u) << "opening lines only";
    EXPECT_EQ(platform::read_text_lines(short_run.system() / "株価更新用日付ファイル.txt")->size(), 99u);

    Folder too_few(ibmanddow, 99);
    // With 99 days the run is refused, the message gives the index's day count, and no file is
    // written.
    EXPECT_FALSE(too_few.exportcsv("*fnmakeallcode"));
    EXPECT_EQ(too_few.prompter.texts().back(), "公開用データの作成には100日以上の株価データが必要です（^DJIは99日）。");
    EXPECT_FALSE(fs::exists(too_few.system() / "株価更新用日付ファイル.txt"));
    EXPECT_FALSE(fs::exists(too_few.csv("IBM")));

    // Without the index in the master the run is refused.
    Folder no_index([](testing_support::DbBuilder& b) { b.stock("IBM", "IBM CORP"); }, 150);
    EXPECT_FALSE(no_index.exportcsv("*fnmakeallcode"));
    EXPECT_EQ(no_index.prompter.texts().back(), "公開用データの作成には^DJIの株価データが必要です。");
    EXPECT_FALSE(fs::exists(no_index.csv("IBM")));
}

// With one thread and with workers running ahead of the writes alike.
TEST(PriceCsvExport, AStopOrAFileThatCannotBeWrittenEndsTheRunWithEarlierFilesWhole)
{
    const auto stocks = [](testing_support::DbBuilder& b) {
        b.stock("AAA", "A");
        b.stock("BBB", "B");
        b.stock("CCC", "C");
    };
    // A run without a stop gives the files that the stopped and blocked runs are compared with.
    Folder whole(stocks);
    ASSERT_TRUE(whole.exportcsv("*fnallcode"));
    const auto names = [](const fs::path& dir) {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    };

    // The cases run with 1 and 3 threads; the results must not depend on workers running ahead of
    // the writes.
    for (const int threads : { 1, 3 }) {
        Folder stopped(stocks);
        stopped.threads = threads;
        // A stop_line of 2 ends the run while the second stock is under way, leaving only the
        // first file.
        stopped.display.stop_line = 2;
        EXPECT_FALSE(stopped.exportcsv("*fnallcode"));
        EXPECT_EQ(bytes(stopped.csv("AAA")), bytes(whole.csv("AAA")));
        EXPECT_EQ(names(stopped.system() / "export"), std::vector<std::string> { "AAA.csv" }) << threads;
        EXPECT_EQ(stopped.prompter.texts().back(), "株価ＣＳＶ出力を中止しました。\n処理済み：1銘柄（最後：AAA）");

        Folder blocked(stocks);
        blocked.threads = threads;
        // A directory with a child at the second stock's file path cannot be replaced by a file,
        // so that write fails. The directory stays and is listed beside the finished first file,
        // and the third stock is never written.
        fs::create_directories(blocked.csv("BBB") / "inside");
        EXPECT_FALSE(blocked.exportcsv("*fnallcode"));
        EXPECT_EQ(bytes(blocked.csv("AAA")), bytes(whole.csv("AAA")));
        EXPECT_EQ(names(blocked.system() / "export"), (std::vector<std::string> { "AAA.csv", "BBB.csv" })) << threads;
        EXPECT_TRUE(fs::is_directory(blocked.csv("BBB")));
        EXPECT_EQ(blocked.prompter.texts().back(),
            "ファイルに書き込めないため出力を中止しました：" + blocked.csv("BBB").string()
                + "\n処理済み：1銘柄（最後：AAA）");
    }
}

// Workers that load and make the files ahead of the writes give the files of one thread, shown in master order;
// more stocks than a worker takes at a time, some without data, one past the first price file's end.
TEST(PriceCsvExport, SeveralThreadsWriteTheFilesOfOne)
{
    const auto stocks = [](testing_support::DbBuilder& b) {
        for (int n = 1; n <= 75; ++n) {
            auto& s = b.stock(maintenance_testing::numbered('S', n), "STOCK " + std::to_string(n));
            // Every seventh stock lacks 21 days starting at n % 50: stock 7 lacks days 7–27 and
            // stock 56 lacks days 6–26. Stock 40 has no data at all.
            if (n % 7 == 0)
                s.nodata(n % 50, n % 50 + 20);
            if (n == 40)
                s.nodata();
        }
        b.stock("LATE", "LATE LISTING").since_file(2);
    };
    Folder one(stocks, 150);
    ASSERT_TRUE(one.exportcsv("*fnallcode", CsvPeriod::Daily, false,
        maintenance::csvcolumns(config::Settings {}.chartdisplay, CsvPeriod::Daily)));
    Folder four(stocks, 150);
    four.threads = 4;
    ASSERT_TRUE(four.exportcsv("*fnallcode", CsvPeriod::Daily, false,
        maintenance::csvcolumns(config::Settings {}.chartdisplay, CsvPeriod::Daily)));
    const auto files = folderbytes(four.system() / "export");
    // The 75 numbered stocks plus LATE make 76 files, with the same bytes as the one-thread run.
    EXPECT_EQ(files.size(), 76u);
    EXPECT_EQ(files, folderbytes(one.system() / "export"));
    EXPECT_EQ(four.display.codes, one.display.codes);
    EXPECT_EQ(four.display.percents, one.display.percents);
    std::vector<std::string> master;
    // The master's codes without blanks, from record 2 to stock_count. Progress must follow master
    // order, whatever order the workers finish in.
    for (int p = 2; p <= four.folder.db.stock_count; ++p)
        master.push_back(store::removeblanks(four.folder.db.stock_table[static_cast<std::size_t>(p)].code));
    EXPECT_EQ(four.display.codes, master);
}

// ---- The import ----

namespace {

// IBM and KO over 150 days: vemo001.dat holds days 1–100, vemo002.dat days 101–150.
void twofiles(testing_support::DbBuilder& b)
{
    b.stock("IBM", "IBM CORP");
    b.stock("KO", "COCA COLA");
    b.stock("AAA", "AAA INC");
}

// Builds a CSV row: the date, then the values as given.
std::string row(const std::string& date, const std::string& values) { return date + "," + values; }

} // namespace

TEST(PriceCsvImport, RowsOverwriteTheirDaysInOrder)
{
    // A date after the newest stored day.
    const std::string later = platform::formatdate(platform::makedate(2030, 6, 3));
    const std::string saturday = "2020/01/11";
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        std::map<int, double> closes; // day → new close; every other day unchanged
        std::string message; // the end message, or empty
    };
    Folder probe(twofiles, 150);
    // Dates come from a probe folder. Every case's folder is built the same way, so day n has the
    // same date in each.
    auto d = [&](int n) { return probe.date(n); };
    // The folders differ per case; the file's name stands in the message as "IBM.csv" after its folder.
    const std::string ibm = "<IBM>";
    // Rows are applied in file order until the first date that is not a stored day or that goes
    // back; that row and all after it are left out. A line that is not a data row makes the rows
    // before it unused.
    const std::vector<Case> cases {
        { "four prices across two files",
            { "IBM,\"IBM\"", "年月日,始値,高値,安値,終値,出来高", row(d(99), "1,2,0.5,1.5,10"),
                row(d(100), "1,2,0.5,2.5,10"), row(d(101), "1,2,0.5,3.5,10") },
            { { 99, 1.5 }, { 100, 2.5 }, { 101, 3.5 } }, "" },
        { "a row after the newest day",
            { row(d(149), "1,2,0.5,1.5,10"), row(d(150), "1,2,0.5,2.5,10"), row(later, "1,2,0.5,3.5,10") },
            { { 149, 1.5 }, { 150, 2.5 } },
            "株価データにない日付の行から後は修正していません：\nIBM：" + later + "（3行目）から1行" },
        { "a holiday row",
            { row(d(4), "1,2,0.5,1.5,10"), row(saturday, "1,2,0.5,2.5,10"), row(d(6), "1,2,0.5,3.5,10") },
            { { 4, 1.5 } },
            "株価データにない日付の行から後は修正していません：\nIBM：" + saturday + "（2行目）から2行" },
        { "a blank last line", { row(d(3), "1,2,0.5,1.5,10"), "" }, {},
            "株価修正用ファイルの使わなかった行：\n" + ibm
                + "：1行目から1行目の1行は、後の2行目（空行）がデータの行でないため"
                  "使っていません\n"
                + ibm + "：修正に使える行がありません" },
        { "newest first", { row(d(5), "1,2,0.5,1.5,10"), row(d(3), "1,2,0.5,2.5,10") }, { { 5, 1.5 } },
            "株価データにない日付の行から後は修正していません：\nIBM：" + d(3) + "（2行目）から1行" },
        { "a date without leading zeros is no row", { row(d(3), "1,2,0.5,1.5,10"), "2020/1/15,1,2,0.5,2.5,10" }, {},
            "株価修正用ファイルの使わなかった行：\n" + ibm
                + "：1行目から1行目の1行は、後の2行目（「2020/1/15,1,2,0.5,2.5,10」）が"
                  "データの行でないため使っていません\n"
                + ibm + "：修正に使える行がありません" },
    };
    // Each case runs in a fresh folder. Every day of the stock is read before and after, and any
    // day not listed in closes must keep its close and volume.
    for (const Case& c : cases) {
        Folder w(twofiles, 150);
        w.writecsv("IBM", c.lines);
        // A day of another stock in the first file; no case may change it.
        const auto ko1 = w.day(1, "KO", 5);
        std::map<int, store::Bar> before;
        for (int day = 1; day <= 150; ++day)
            before[day] = w.day(day <= 100 ? 1 : 2, "IBM", day <= 100 ? day : day - 100);
        // The import returns true only when it has nothing to report.
        EXPECT_EQ(w.import("IBM"), c.message.empty()) << c.name;
        for (int day = 1; day <= 150; ++day) {
            const store::Bar now = w.day(day <= 100 ? 1 : 2, "IBM", day <= 100 ? day : day - 100);
            const auto it = c.closes.find(day);
            if (it == c.closes.end()) {
                EXPECT_EQ(now.close, before[day].close) << c.name << " day " << day;
                EXPECT_EQ(now.volume, before[day].volume) << c.name << " day " << day;
            } else {
                EXPECT_EQ(now.close, platform::Currency::from_double(it->second)) << c.name << " day " << day;
                EXPECT_EQ(now.low, platform::Currency::from_double(0.5)) << c.name;
                EXPECT_EQ(now.volume, platform::Currency(10)) << c.name;
            }
        }
        EXPECT_EQ(w.day(1, "KO", 5).close, ko1.close) << c.name;
        std::string message = c.message;
        // The placeholder is replaced by the CSV's full path, which differs from folder to folder.
        for (std::size_t at; (at = message.find(ibm)) != std::string::npos;)
            message.replace(at, ibm.size(), w.csv("IBM").string());
        if (c.message.empty()) {
            EXPECT_TRUE(w.prompter.texts().empty()) << c.name << testing::PrintToString(w.prompter.texts());
        } else {
            EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { message }) << c.name;
        }
    }
}

TEST(PriceCsvImport, AnExportReadBackLeavesTheDaysAsStored)
{
    Folder w(twofiles, 150);
    // The export folder lies inside random_dir, so the newly written export is dropped from the
    // map before comparing.
    const auto before = folderbytes(w.folder.options.random_dir);
    ASSERT_TRUE(w.exportcsv("IBM"));
    ASSERT_TRUE(w.import("IBM"));
    auto after = folderbytes(w.folder.options.random_dir);
    after.erase("export/IBM.csv");
    EXPECT_EQ(after, before);
}

TEST(PriceCsvImport, AFullFormatImportKeepsTheVolume)
{
    Folder w(twofiles, 150);
    // In full rows field 6 is the change and field 7 the volume. A change of -1 must not be taken
    // for the volume, and the formula fields are ignored.
    w.writecsv("IBM",
        { "IBM,\"IBM\"", "年月日,始値,高値,安値,終値,前日比,出来高,a,b,c", row(w.date(3), "1,2,0.5,1.5,-1,777,,,"),
            row(w.date(4), "1,2,0.5,1.5,0.25,0,1,2,3") });
    ASSERT_TRUE(w.import("IBM"));
    EXPECT_EQ(w.day(1, "IBM", 3).volume, platform::Currency(777)) << "the change of -1 is not the volume";
    EXPECT_EQ(w.day(1, "IBM", 4).volume, platform::Currency(0));
    EXPECT_EQ(w.day(1, "IBM", 4).close, platform::Currency::from_double(1.5));
}

TEST(PriceCsvImport, FilesThatCannotBeUsedChangeNothing)
{
    const struct {
        std::string name;
        std::string text;
        std::vector<std::string> lines; // none: no file
        std::string message;
    } cases[] = {
        { "weekly", "IBM",
            { "IBM,\"IBM\"", "年月日,始値,高値,安値,終値,前週比,出来高,,,", "2020/01/06,1,2,0.5,1.5,0,9,,," },
            "週足・月足のファイルでは株価を修正できません：" },
        { "bad number", "IBM", { "2020/01/06,1,x,0.5,1.5,9" }, "株価修正用ファイルの1行目が読めません：" },
        { "bad date", "IBM", { "2020/13/06,1,2,0.5,1.5,9" }, "株価修正用ファイルの1行目が読めません：" },
        { "no file", "IBM", {}, "株価修正用ファイルが見つかりません。\n" },
        { "unknown code", "ZZZ", { "2020/01/06,1,2,0.5,1.5,9" }, "銘柄コード：ZZZが見つかりません。" },
        { "empty", " ", {}, "銘柄コードが指定されていません。" },
    };
    // Only the start of the message is compared, because the file's path follows it.
    for (const auto& c : cases) {
        Folder w(twofiles, 150);
        // The "no file" and "empty" cases write no CSV.
        if (!c.lines.empty())
            w.writecsv(c.text, c.lines);
        const auto before = folderbytes(w.folder.options.random_dir);
        EXPECT_FALSE(w.import(c.text)) << c.name;
        ASSERT_EQ(w.prompter.texts().size(), 1u) << c.name;
        EXPECT_EQ(w.prompter.texts()[0].substr(0, c.message.size()), c.message) << c.name;
        EXPECT_EQ(folderbytes(w.folder.options.random_dir), before) << c.name;
    }
    Folder w(twofiles, 150);
    w.import("IBM");
    // The missing-file message names the export folder, with its trailing separator, and the file
    // name the code gives.
    EXPECT_EQ(w.prompter.texts()[0],
        "株価修正用ファイルが見つかりません。\n" + (w.system() / "export" / "").string()
            + "ディレクトリに\nIBM.csvファイルが必要です。");
}

TEST(PriceCsvImport, TheBrandFileRunsEveryListedStockAndNamesTheMissingFiles)
{
    Folder none(twofiles, 150);
    // Without brandfile.txt nothing runs.
    EXPECT_FALSE(none.import("brandfile"));
    EXPECT_EQ(none.prompter.texts(),
        std::vector<std::string> { "株価修正用銘柄ファイルが見つかりません。\n" + (none.system() / "").string()
            + "ディレクトリに\nbrandfile.txtファイルが必要です。" });

    Folder w(twofiles, 150);
    // "1234" and "ZZZ" are not in the master and are reported by line. The code with blanks around
    // it is taken without them, AAA has no CSV, and the empty line is skipped.
    platform::write_text_lines(w.system() / "brandfile.txt", { "IBM", "1234", "ZZZ", " KO ", "AAA", "" });
    w.writecsv("IBM", { row(w.date(3), "1,2,0.5,1.5,10") });
    w.writecsv("KO", { row(w.date(4), "1,2,0.5,2.5,10") });
    // The run writes the stocks it can, yet returns false because it has something to report.
    EXPECT_FALSE(w.import("brandfile"));
    EXPECT_EQ(w.display.codes, (std::vector<std::string> { "IBM", "KO", "AAA" }));
    // Progress is shown per listed stock: 1/3, 2/3 and 3/3 as whole percents, 33, 66 and 100.
    EXPECT_EQ(w.display.percents, (std::vector<int> { 33, 66, 100 }));
    EXPECT_EQ(w.day(1, "IBM", 3).close, platform::Currency::from_double(1.5));
    EXPECT_EQ(w.day(1, "KO", 4).close, platform::Currency::from_double(2.5));
    const std::string list = (w.system() / "brandfile.txt").string();
    EXPECT_EQ(w.prompter.texts(),
        std::vector<std::string> { "株価修正用銘柄ファイルの銘柄マスターにない銘柄コードの行：\n" + list
            + "：2行目（「1234」）\n" + list + "：3行目（「ZZZ」）\n\n株価修正用ファイルが見つからない銘柄（"
            + (w.system() / "export" / "").string() + "）：AAA" });
}

// Codes of brandfile.txt are taken in capitals, as the code field takes them; a list that names no stock of the
// master is refused with its lines, and nothing is written.
TEST(PriceCsvImport, TheBrandFileTakesCodesInCapitalsAndRefusesAListOfNone)
{
    const struct {
        std::string name;
        std::string bytes;
        bool imported; // IBM's and KO's rows written
        std::string message; // "<L>" the list
    } cases[] = {
        { "small letters", "ibm\r\n ko \r\nzzz\r\n\r\n", true,
            "株価修正用銘柄ファイルの銘柄マスターにない銘柄コードの行：\n<L>：3行目（「zzz」）" },
        { "no code of the master", "zzz\r\n12\r\n", false,
            "株価修正用銘柄ファイル（<L>）に銘柄マスターにある銘柄コードがありません。\n<L>：1行目（「zzz」）\n<L>：2行"
            "目（「12」）" },
        { "an empty list", "", false, "株価修正用銘柄ファイル（<L>）に銘柄マスターにある銘柄コードがありません。" },
    };
    for (const auto& c : cases) {
        Folder w(twofiles, 150);
        // Raw bytes are written so the CRLF endings and blank lines are exactly as given.
        testing_support::write_bytes(w.system() / "brandfile.txt", c.bytes);
        w.writecsv("IBM", { row(w.date(3), "1,2,0.5,1.5,10") });
        w.writecsv("KO", { row(w.date(4), "1,2,0.5,2.5,10") });
        // Taken after the CSVs are written, so a refused list must not write anything either.
        const auto before = folderbytes(w.system());
        EXPECT_FALSE(w.import("brandfile")) << c.name;
        std::string message = c.message;
        // Every "<L>" is replaced by the list's full path.
        for (std::size_t at; (at = message.find("<L>")) != std::string::npos;)
            message.replace(at, 3, (w.system() / "brandfile.txt").string());
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { message }) << c.name;
        if (c.imported) {
            EXPECT_EQ(w.day(1, "IBM", 3).close, platform::Currency::from_double(1.5)) << c.name;
            EXPECT_EQ(w.day(1, "KO", 4).close, platform::Currency::from_double(2.5)) << c.name;
            EXPECT_EQ(w.display.codes, (std::vector<std::string> { "IBM", "KO" })) << c.name;
        } else {
            EXPECT_EQ(folderbytes(w.system()), before) << c.name;
        }
    }
}

// Rows to be written whose high is below their low are named in a question, No the default, as the one-day
// correction asks: No writes nothing of the run, Yes writes them.
TEST(PriceCsvImport, RowsWithTheHighBelowTheLowAreAskedAbout)
{
    const struct {
        std::string text; // the code field
        Answer answer;
    } cases[]
        = { { "IBM", Answer::No }, { "brandfile", Answer::No }, { "IBM", Answer::Yes }, { "brandfile", Answer::Yes } };
    for (const auto& c : cases) {
        const std::string name = c.text + (c.answer == Answer::Yes ? " yes" : " no");
        Folder w(twofiles, 150);
        // The list runs the clean row of the first listed stock before the stock with the bad row.
        platform::write_text_lines(w.system() / "brandfile.txt", { "KO", "IBM" });
        w.writecsv("KO", { row(w.date(4), "1,2,0.5,2.5,10") });
        // The second row has high 0.5 below low 2.
        w.writecsv("IBM", { row(w.date(2), "1,2,0.5,1.5,10"), row(w.date(3), "1,0.5,2,1.5,10") });
        const auto before = folderbytes(w.system());
        w.prompter.answer(c.answer);
        EXPECT_EQ(w.import(c.text), c.answer == Answer::Yes) << name;
        // The whole run asks one question, before anything is written.
        ASSERT_EQ(w.prompter.shown().size(), 1u) << name;
        EXPECT_EQ(w.prompter.shown()[0].text,
            "次の行は高値が安値より低くなっています。\n株価修正用ファイル（" + w.csv("IBM").string()
                + "）の2行目（始値 1、高値 0.5、安値 2、終値 1.5）\nこのまま修正してもいいですか？")
            << name;
        EXPECT_EQ(w.prompter.shown()[0].style.default_button, 2) << name;
        EXPECT_EQ(w.prompter.shown()[0].style.icon, platform::Icon::Question) << name;
        // No leaves every file as it was, including the stock listed first.
        if (c.answer == Answer::No) {
            EXPECT_EQ(folderbytes(w.system()), before) << name;
            continue;
        }
        // Yes writes the row as given, with the high still 0.5.
        EXPECT_EQ(w.day(1, "IBM", 3).high, platform::Currency::from_double(0.5)) << name;
        EXPECT_EQ(w.day(1, "IBM", 2).close, platform::Currency::from_double(1.5)) << name;
        EXPECT_EQ(w.day(1, "KO", 4).close == platform::Currency::from_double(2.5), c.text == "brandfile") << name;
    }
}

namespace {

// SPL split 2 for 1 after day 5 (days 1 to 5 stored at the old level, day 8 inconsistent), IBM without a split.
void splitstock(testing_support::DbBuilder& b)
{
    // Under the 2:1 split an adjusted export halves days 1–5, showing day 1 as 50. Day 8 is
    // replaced by a bar whose high of 56 is below its low of 58.
    b.stock("SPL", "SPLIT CORP")
        .closes(1, { 100, 102, 104, 106, 108, 55, 56, 57, 58, 59 }, 1000)
        .bar(8, 57, 56, 58, 57, 900)
        .split(2, b.date(5));
    b.stock("IBM", "IBM CORP").closes(1, { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }, 500);
}

// A folder of splitstock with its split list loaded, as the start-up loads it.
struct SplitFolder : Folder {
    // adjust goes into bunkatsu_auto_check. The tests pair 1 with adjusted exports (day 1 as 50)
    // and 0 with exports of the stored prices.
    explicit SplitFolder(int adjust = 1)
        : Folder(splitstock, 10)
    {
        store::loadsplitlist(folder.db, system());
        folder.options.bunkatsu_auto_check = adjust;
    }
    // The price files and the master, not the exports.
    std::map<std::string, std::string> store() const
    {
        auto files = folderbytes(folder.options.random_dir);
        std::erase_if(files, [](const auto& f) { return f.first.starts_with("export"); });
        return files;
    }
};

} // namespace

// An export read back changes no byte of the store, whatever the format, the split adjustment and the stock; a
// second round trip exports the same file again. Weekly and monthly files, even under the daily file's name, are
// refused.
TEST(PriceCsvImport, ARoundTripOfAnyStockLeavesEveryPriceFileByteForByte)
{
    // Each combination runs in a fresh folder: adjusted or stored, four prices or full, split
    // stock or not.
    for (const int adjust : { 1, 0 })
        for (const bool four : { true, false })
            for (const std::string code : { "SPL", "IBM" }) {
                const std::string name = code + (four ? " four" : " full") + (adjust ? " adjusted" : " as stored");
                SplitFolder w(adjust);
                const auto before = w.store();
                ASSERT_TRUE(w.exportcsv(code, CsvPeriod::Daily, four)) << name;
                const std::string exported = bytes(w.csv(code));
                // Only the split stock in an adjusted export differs from the stored prices, yet
                // the import must still put back 100.
                if (code == "SPL" && adjust) {
                    EXPECT_NE(exported.find(w.date(1).append(",50,")), std::string::npos)
                        << name << ": the file holds the adjusted days";
                }
                EXPECT_TRUE(w.import(code)) << name << testing::PrintToString(w.prompter.texts());
                EXPECT_EQ(w.store(), before) << name;
                // A second export after the import gives the same bytes, and a second import again
                // changes nothing.
                ASSERT_TRUE(w.exportcsv(code, CsvPeriod::Daily, four)) << name;
                EXPECT_EQ(bytes(w.csv(code)), exported) << name;
                EXPECT_TRUE(w.import(code)) << name;
                EXPECT_EQ(w.store(), before) << name;
            }
    // The weekly and monthly files of the four prices carry the daily caption; they keep names of their own, which
    // the import never reads.
    for (const CsvPeriod period : { CsvPeriod::Weekly, CsvPeriod::Monthly }) {
        SplitFolder w;
        const auto before = w.store();
        ASSERT_TRUE(w.exportcsv("SPL", period, false));
        // The full weekly or monthly file, copied under the daily name, is recognised by its
        // caption and refused.
        fs::copy_file(w.csv("SPL", period), w.csv("SPL"));
        EXPECT_FALSE(w.import("SPL"));
        EXPECT_EQ(w.store(), before);
        EXPECT_EQ(w.prompter.texts().back(), "週足・月足のファイルでは株価を修正できません：" + w.csv("SPL").string());
    }
}

// A changed row is applied where the file's level is sure: after the split, or before it in a file of the stored
// prices; before the split in an adjusted file it is refused, and nothing of the stock is written.
TEST(PriceCsvImport, ADayBeforeASplitIsChangedOnlyFromAFileOfTheStoredPrices)
{
    const auto edit = [](SplitFolder& w, int day, const std::string& values) {
        // Replaces the values of the row that starts with the day's date, then writes the file
        // back.
        std::vector<std::string> lines = w.lines("SPL");
        for (std::string& l : lines)
            if (l.starts_with(w.date(day)))
                l = w.date(day) + "," + values;
        w.writecsv("SPL", lines);
    };
    {
        SplitFolder w;
        ASSERT_TRUE(w.exportcsv("SPL"));
        // Day 7 is after the split, so it is at the same level in either kind of file.
        edit(w, 7, "60,61,59,60.5,1234");
        EXPECT_TRUE(w.import("SPL")) << testing::PrintToString(w.prompter.texts());
        EXPECT_EQ(w.day(1, "SPL", 7).close, platform::Currency::from_double(60.5));
        EXPECT_EQ(w.day(1, "SPL", 1).close, platform::Currency(100)) << "the adjusted day 1 is put back as stored";
    }
    {
        SplitFolder w;
        ASSERT_TRUE(w.exportcsv("SPL"));
        // Row 4 is day 2, after the two opening lines and day 1. Because it comes before the split
        // in an adjusted file, the stock is refused, and day 7's change is not written either.
        edit(w, 2, "60,61,59,60.5,1234");
        edit(w, 7, "60,61,59,60.5,1234");
        const auto before = w.store();
        EXPECT_FALSE(w.import("SPL"));
        EXPECT_EQ(w.store(), before);
        EXPECT_EQ(w.prompter.texts().back(),
            "株価修正用ファイル（" + w.csv("SPL").string() + "）の4行目は株式分割前の日（" + w.date(2)
                + "）の株価を変えていますが、ファイルの株価が分割で調整された値か調整前の値かを決められないため、"
                  "この銘柄は修正しません。分割前の日を修正するには、株式分割の自動調整を外して出力したファイルを使って"
                  "ください。");
    }
    {
        // The file is exported as stored, so day 2's change is applied even though adjustment is
        // on at the import.
        SplitFolder w(0);
        ASSERT_TRUE(w.exportcsv("SPL"));
        w.folder.options.bunkatsu_auto_check = 1; // the setting at the import does not matter
        edit(w, 2, "60,61,59,60.5,1234");
        EXPECT_TRUE(w.import("SPL")) << testing::PrintToString(w.prompter.texts());
        EXPECT_EQ(w.day(1, "SPL", 2).close, platform::Currency::from_double(60.5));
        EXPECT_EQ(w.day(1, "SPL", 1).close, platform::Currency(100));
    }
}

namespace {

// 株式分割.txt rewritten with SPL's entries (ratio, day of the last day with rights) and loaded again, as the split
// refresh of the price update and the split button leave it.
void setsplits(SplitFolder& w, const std::vector<std::pair<double, int>>& entries)
{
    // Writes the list's header lines and caption, then one line per entry with the ratio as a
    // Currency string and the builder's date.
    std::vector<std::string> lines { "T:株式分割銘柄,株式減資銘柄", "D:2100/01/01",
        "銘柄コード,銘柄名,分割倍率,権利付最終日" };
    for (const auto& [ratio, day] : entries)
        lines.push_back("SPL,SPLIT CORP," + platform::Currency::from_double(ratio).to_string() + "," + w.date(day));
    platform::write_text_lines(w.system() / "株式分割.txt", lines);
    // The list is reloaded so the import sees it.
    store::loadsplitlist(w.folder.db, w.system());
}

} // namespace

// The daily export records beside a file the split entries that scaled its rows, and takes the record away when a
// later export scales none.
TEST(PriceCsvExport, ADailyFileOfAScaledStockCarriesItsSplitRecord)
{
    SplitFolder w;
    ASSERT_TRUE(w.exportcsv("*fnallcode"));
    // The record has its caption, then ratio 2 with day 5's date, in CP932 with CRLF.
    EXPECT_EQ(bytes(maintenance::splitrecordpath(w.system(), "SPL")),
        platform::utf8_to_cp932("分割倍率,権利付最終日\r\n2," + w.date(5) + "\r\n"));
    EXPECT_FALSE(fs::exists(maintenance::splitrecordpath(w.system(), "IBM"))) << "no split, no record";
    // A weekly export leaves the daily file's record in place.
    ASSERT_TRUE(w.exportcsv("SPL", CsvPeriod::Weekly));
    EXPECT_TRUE(fs::exists(maintenance::splitrecordpath(w.system(), "SPL"))) << "the weekly file is another file";
    w.folder.options.bunkatsu_auto_check = 0;
    // An export of the stored prices removes the record.
    ASSERT_TRUE(w.exportcsv("SPL"));
    EXPECT_FALSE(fs::exists(maintenance::splitrecordpath(w.system(), "SPL"))) << "the rows are stored prices now";
}

// The split list changed between an export and its import: the rows are read at the level they were written at, so
// an unchanged file puts back every stored day, a changed day after the splits is applied, and a changed day at a
// split level is refused; a file without a record whose rows before a split match no level of today's list is
// refused by name. Nothing of a refused stock is written.
TEST(PriceCsvImport, ASplitListChangedBetweenExportAndImportNeverWritesAnotherLevel)
{
    const std::string undecided = "）の株価を変えていますが、ファイルの株価が分割で調整された値か調整前の値かを決めら"
                                  "れないため、この銘柄は修正しません。分割前の日を修正するには、株式分割の自動調整を"
                                  "外して出力したファイルを使ってください。";
    struct Case {
        std::string name;
        std::vector<std::pair<double, int>> splits; // the list at the import
        bool record = true; // false: the record taken away, as files exported before records were kept
        int day = 0; // a day whose row is changed to 60,61,59,60.5,1234 (0: none)
        std::string message; // "<SPL>" the file, "<d>" a date; empty: imported
    };
    // With a record, the import reads rows at the levels they were written at, so entries added or
    // removed later change nothing unless a day before a split was changed. Without a record,
    // today's list must explain the rows.
    const Case cases[] = {
        { "a later 3:1 entry added", { { 2, 5 }, { 3, 7 } }, true, 0, "" },
        { "a 3:1 entry added before the split", { { 2, 5 }, { 3, 3 } }, true, 0, "" },
        { "the entry removed", {}, true, 0, "" },
        { "the entry removed, a day after the split changed", {}, true, 7, "" },
        { "a later entry added, a day after both changed", { { 2, 5 }, { 3, 7 } }, true, 9, "" },
        { "the entry removed, a day before the split changed", {}, true, 2,
            "株価修正用ファイル（<SPL>）の4行目は株式分割前の日（<2>" + undecided },
        { "without a record, a later 3:1 entry added", { { 2, 5 }, { 3, 7 } }, false, 0,
            "株価修正用ファイル（<SPL>）の3行目は株式分割前の日（<1>" + undecided },
        { "without a record, the entry removed", {}, false, 0,
            "株価修正用ファイル（<SPL>）の3行目（<1>"
            "）の株価は、保存されている株価を株式分割（分割倍率2）で調整した値と見ら"
            "れますが、今の株式分割の一覧ではこの日を調整しないため、この銘柄は修正しません。株式分割の一覧が変わった後"
            "は、出力し直したファイルを使ってください。" },
        { "without a record, the list unchanged", { { 2, 5 } }, false, 7, "" },
    };
    for (const Case& c : cases) {
        SplitFolder w;
        ASSERT_TRUE(w.exportcsv("SPL")) << c.name;
        // Removing the record makes the file look as if it was exported without one.
        if (!c.record)
            fs::remove(maintenance::splitrecordpath(w.system(), "SPL"));
        if (c.day) {
            std::vector<std::string> lines = w.lines("SPL");
            for (std::string& l : lines)
                if (l.starts_with(w.date(c.day)))
                    l = w.date(c.day) + ",60,61,59,60.5,1234";
            w.writecsv("SPL", lines);
        }
        setsplits(w, c.splits);
        const auto before = w.store();
        // The prompter is cleared so that only the import's messages remain.
        w.prompter.clear();
        const bool done = w.import("SPL");
        if (!c.message.empty()) {
            std::string message = c.message;
            // "<SPL>" stands for the file, and "<1>" and "<2>" for the dates of days 1 and 2.
            message.replace(message.find("<SPL>"), 5, w.csv("SPL").string());
            for (const int d : { 1, 2 })
                if (const std::size_t at = message.find("<" + std::to_string(d) + ">"); at != std::string::npos)
                    message.replace(at, 3, w.date(d));
            EXPECT_FALSE(done) << c.name;
            EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { message }) << c.name;
            EXPECT_EQ(w.store(), before) << c.name;
            continue;
        }
        EXPECT_TRUE(done) << c.name << testing::PrintToString(w.prompter.texts());
        for (int day = 1; day <= 10; ++day) {
            const store::Bar now = w.day(1, "SPL", day);
            // The expected closes are the stored ones except on the changed day. Volumes are 1234
            // on that day, 900 on day 8 and 1000 elsewhere.
            const double close
                = day == c.day ? 60.5 : std::vector<double> { 100, 102, 104, 106, 108, 55, 56, 57, 58, 59 }[day - 1];
            EXPECT_EQ(now.close, platform::Currency::from_double(close)) << c.name << " day " << day;
            EXPECT_EQ(now.volume,
                platform::Currency(day == c.day ? 1234
                        : day == 8              ? 900
                                                : 1000))
                << c.name << " day " << day;
        }
        // When no day was changed, every price file stays byte for byte as before.
        if (!c.day) {
            EXPECT_EQ(w.store(), before) << c.name;
        }
    }
}

// A record beside the file that cannot be read refuses the stock by its line.
TEST(PriceCsvImport, ASplitRecordThatCannotBeReadRefusesTheStock)
{
    const struct {
        std::string bytes;
        std::string message; // after "株価修正用ファイルの株式分割調整の記録"
    } cases[] = {
        { "分割倍率,権利付最終日\r\n2,2004/13/01\r\n", "（<R>）の2行目が読めません：「2,2004/13/01」" },
        { "分割倍率,権利付最終日\r\n-2,2004/01/01\r\n", "（<R>）の2行目が読めません：「-2,2004/01/01」" },
        { "2,2004/01/01\r\n", "（<R>）の1行目が読めません：「2,2004/01/01」" },
        { "分割倍率,権利付最終日\r\n", "に株式分割の行がありません：<R>" },
    };
    for (const auto& c : cases) {
        SplitFolder w;
        ASSERT_TRUE(w.exportcsv("SPL"));
        w.prompter.clear();
        const fs::path record = maintenance::splitrecordpath(w.system(), "SPL");
        // The record is written in CP932, as the export writes it.
        testing_support::write_bytes(record, platform::utf8_to_cp932(c.bytes));
        const auto before = w.store();
        EXPECT_FALSE(w.import("SPL")) << c.bytes;
        std::string message = "株価修正用ファイルの株式分割調整の記録" + c.message;
        message.replace(message.find("<R>"), 3, record.string());
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { message });
        EXPECT_EQ(w.store(), before) << c.bytes;
    }
}

// The file as a user may have saved it: UTF-8 with or without its mark is read right (the full format's volume from
// its seventh field), UTF-16 and text of neither encoding are refused by their line, the store unchanged.
TEST(PriceCsvImport, AFileOfAnyEncodingIsReadRightOrRefusedByItsLine)
{
    const std::string caption = "年月日,始値,高値,安値,終値,前日比,出来高,ＲＳＩ,ＶＲ,乖離";
    // Builds UTF-16LE bytes of ASCII text: the byte order mark FF FE, then each character followed
    // by a zero byte.
    const auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (const char ch : ascii)
            out += std::string { ch, '\0' };
        return out;
    };
    struct Case {
        std::string name;
        std::function<std::string(const Folder&)> bytes;
        std::string message; // empty: read right, day 3's volume now 777
    };
    // Accepted: UTF-8 with or without its mark, CP932, and full rows without a caption. Refused:
    // UTF-16, a line in another encoding than the line before, and a weekly caption.
    const Case cases[] = {
        { "utf-8",
            [&](const Folder& w) {
                return "IBM,\"アイ\"\r\n" + caption + "\r\n" + w.date(3) + ",1,2,0.5,1.5,-1,777,,,\r\n";
            },
            "" },
        { "utf-8 with its mark",
            [&](const Folder& w) {
                return "\xEF\xBB\xBFIBM,\"アイ\"\r\n" + caption + "\r\n" + w.date(3) + ",1,2,0.5,1.5,-1,777,,,\r\n";
            },
            "" },
        { "cp932",
            [&](const Folder& w) {
                // Only the opening lines are converted; the row is ASCII, the same bytes in either
                // encoding.
                return platform::utf8_to_cp932("IBM,\"アイ\"\r\n" + caption + "\r\n") + w.date(3)
                    + ",1,2,0.5,1.5,-1,777,,,\r\n";
            },
            "" },
        { "full rows without a caption", [&](const Folder& w) { return w.date(3) + ",1,2,0.5,1.5,-1,777,,,\r\n"; },
            "" },
        { "utf-16", [&](const Folder& w) { return utf16("IBM\r\n" + w.date(3) + ",1,2,0.5,1.5,-1,777,,,\r\n"); },
            "<IBM>の1行目を読めません。UTF-16で保存されたファイルは読めません。Shift_JISかUTF-"
            "8で保存し直してください。" },
        { "utf-8 after cp932",
            [&](const Folder& w) {
                return platform::utf8_to_cp932("IBM,\"アイ\"\r\n") + caption + "\r\n" + w.date(3)
                    + ",1,2,0.5,1.5,-1,777,,,\r\n";
            },
            "<IBM>の2行目を読めません。前の行と文字コード（Shift_JIS・UTF-8）が違います。" },
        { "a weekly file in utf-8",
            [&](const Folder& w) {
                return "IBM\r\n年月日,始値,高値,安値,終値,前週比,出来高,,,\r\n" + w.date(3)
                    + ",1,2,0.5,1.5,-1,777,,,\r\n";
            },
            "週足・月足のファイルでは株価を修正できません：<IBM>" },
    };
    for (const Case& c : cases) {
        Folder w(twofiles, 150);
        fs::create_directories(w.system() / "export");
        testing_support::write_bytes(w.csv("IBM"), c.bytes(w));
        const auto before = folderbytes(w.folder.options.random_dir);
        const bool done = w.import("IBM");
        if (c.message.empty()) {
            EXPECT_TRUE(done) << c.name << testing::PrintToString(w.prompter.texts());
            EXPECT_EQ(w.day(1, "IBM", 3).volume, platform::Currency(777)) << c.name;
            EXPECT_EQ(w.day(1, "IBM", 3).close, platform::Currency::from_double(1.5)) << c.name;
            continue;
        }
        std::string message = c.message;
        message.replace(message.find("<IBM>"), 5, w.csv("IBM").string());
        EXPECT_FALSE(done) << c.name;
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { message }) << c.name;
        EXPECT_EQ(folderbytes(w.folder.options.random_dir), before) << c.name;
    }
}

// Rows that cannot be read by one layout are refused by their line; the store stays as it was.
TEST(PriceCsvImport, RowsOfNoKnownLayoutAreRefusedByTheirLine)
{
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        std::string message; // "<IBM>" for the file
    };
    Folder probe(twofiles, 150);
    const std::string d = probe.date(3);
    // A row has six fields (four prices) or ten (full), and a caption fixes which. Prices may not
    // be negative, and -1 is the lowest volume allowed.
    const Case cases[] = {
        { "seven fields", { d + ",1,2,0.5,1.5,10,3" },
            "株価修正用ファイル（<IBM>）の1行目の項目の数（7）が四本値の6項目でも全項目の10項目でもありません：「" + d
                + ",1,2,0.5,1.5,10,3」" },
        { "full rows under the four prices' caption",
            { "年月日,始値,高値,安値,終値,出来高", d + ",1,2,0.5,1.5,0,10,,," },
            "株価修正用ファイル（<IBM>）の2行目の項目の数（10）が見出しの行の形式（6項目）と合いません：「" + d
                + ",1,2,0.5,1.5,0,10,,,」" },
        { "a caption of no price file", { "IBM", "年月日,終値", d + ",1,2,0.5,1.5,10" },
            "株価修正用ファイル（<IBM>）の2行目の見出しが日足の株価ＣＳＶのものではありません：「年月日,終値」" },
        { "a negative price", { "IBM", "年月日,始値,高値,安値,終値,出来高", d + ",1,2,-0.5,1.5,10" },
            "株価修正用ファイル（<IBM>）の3行目の安値がマイナスの値です：「" + d + ",1,2,-0.5,1.5,10」" },
        { "a volume below -1", { d + ",1,2,0.5,1.5,-2" },
            "株価修正用ファイル（<IBM>）の1行目の出来高が−1（データなし）より小さい値です：「" + d
                + ",1,2,0.5,1.5,-2」" },
    };
    for (const Case& c : cases) {
        Folder w(twofiles, 150);
        w.writecsv("IBM", c.lines);
        const auto before = folderbytes(w.folder.options.random_dir);
        EXPECT_FALSE(w.import("IBM")) << c.name;
        std::string message = c.message;
        message.replace(message.find("<IBM>"), 5, w.csv("IBM").string());
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { message }) << c.name;
        EXPECT_EQ(folderbytes(w.folder.options.random_dir), before) << c.name;
    }
    // An empty file has no usable rows.
    Folder empty(twofiles, 150);
    fs::create_directories(empty.system() / "export");
    testing_support::write_bytes(empty.csv("IBM"), "");
    EXPECT_FALSE(empty.import("IBM"));
    EXPECT_EQ(empty.prompter.texts(),
        std::vector<std::string> {
            "株価修正用ファイルの使わなかった行：\n" + empty.csv("IBM").string() + "：修正に使える行がありません" });
}

// brandfile.txt saved as UTF-8 with its mark keeps its first code; UTF-16 is refused before anything is read.
TEST(PriceCsvImport, TheBrandFileIsReadInEitherEncoding)
{
    Folder w(twofiles, 150);
    // The UTF-8 mark is dropped before the first code is read, so that code still matches the
    // master.
    testing_support::write_bytes(w.system() / "brandfile.txt", "\xEF\xBB\xBFIBM\r\nKO\r\n");
    w.writecsv("IBM", { row(w.date(3), "1,2,0.5,1.5,10") });
    w.writecsv("KO", { row(w.date(4), "1,2,0.5,2.5,10") });
    EXPECT_TRUE(w.import("brandfile")) << testing::PrintToString(w.prompter.texts());
    EXPECT_EQ(w.display.codes, (std::vector<std::string> { "IBM", "KO" }));
    EXPECT_EQ(w.day(1, "IBM", 3).close, platform::Currency::from_double(1.5));

    Folder u(twofiles, 150);
    // The length 8 is passed because the bytes contain zeros; a string built from the pointer
    // alone would stop at the first one.
    testing_support::write_bytes(u.system() / "brandfile.txt", std::string("\xFF\xFEI\0B\0M\0", 8));
    u.writecsv("IBM", { row(u.date(3), "1,2,0.5,1.5,10") });
    const auto before = folderbytes(u.folder.options.random_dir);
    EXPECT_FALSE(u.import("brandfile"));
    EXPECT_EQ(u.prompter.texts(),
        std::vector<std::string> { "株価修正用銘柄ファイル" + (u.system() / "brandfile.txt").string()
            + "の1行目を読めません。UTF-16で保存されたファイルは読めません。Shift_JISかUTF-"
              "8で保存し直してください。" });
    EXPECT_EQ(folderbytes(u.folder.options.random_dir), before);
}

// A large file is read a share at a time with the progress shown and can be stopped: a stopped list run puts back the
// stocks it had imported. A file past the largest size is refused unread.
TEST(PriceCsvImport, ALargeFileShowsItsProgressAndAStopPutsEveryFileBack)
{
    Folder w(twofiles, 150);
    platform::write_text_lines(w.system() / "brandfile.txt", { "IBM", "KO" });
    w.writecsv("IBM", { row(w.date(3), "1,2,0.5,1.5,10") });
    std::vector<std::string> big { row(w.date(4), "1,2,0.5,2.5,10") };
    // Rows are added until their count times the first row's length reaches 3 MiB. The added rows
    // are dated 2099/01/01, after the newest day.
    while (big.size() * big.front().size() < (std::size_t { 3 } << 20))
        big.push_back(row("2099/01/01", "1,2,0.5,2.5,10"));
    w.writecsv("KO", big);
    const auto before = folderbytes(w.folder.options.random_dir);
    w.display.stop_line = 4; // IBM, KO, then KO's shares read
    EXPECT_FALSE(w.import("brandfile"));
    EXPECT_EQ(w.display.codes, (std::vector<std::string> { "IBM", "KO", "KO", "KO" }));
    // The first listed stock is half of two, so the large file's progress starts at 50 and rises
    // by shares toward 100.
    EXPECT_GE(w.display.percents[2], 50) << "KO's shares from the half done";
    EXPECT_GT(w.display.percents[3], w.display.percents[2]);
    EXPECT_LT(w.display.percents[3], 100);
    // The stop puts back the first stock's day, so every price file matches the snapshot.
    EXPECT_EQ(folderbytes(w.folder.options.random_dir), before) << "IBM's day is put back";
    ASSERT_EQ(w.prompter.texts().size(), 1u);
    EXPECT_EQ(w.prompter.texts()[0],
        "株価の一括修正を中止しました。\n処理済み：1銘柄（最後：IBM）（全2銘柄）\n株価ファイルは一括修正の前に戻しまし"
        "た。");

    Folder huge(twofiles, 150);
    fs::create_directories(huge.system() / "export");
    testing_support::write_bytes(huge.csv("IBM"), "");
    // One byte past 256 MiB, so the file is refused by its size without being read.
    fs::resize_file(huge.csv("IBM"), (std::uintmax_t { 256 } << 20) + 1);
    EXPECT_FALSE(huge.import("IBM"));
    EXPECT_EQ(huge.prompter.texts(),
        std::vector<std::string> {
            "株価修正用ファイルが大きすぎるため読み込みません（256MB、最大256MB）：" + huge.csv("IBM").string() });
}

// The export says in Japanese which folder it could not make.
TEST(PriceCsvExport, AFolderThatCannotBeMadeIsNamed)
{
    Folder w(twofiles, 150);
    // A regular file at the export folder's path makes the folder impossible to create.
    testing_support::write_bytes(w.system() / "export", "a file where the folder goes");
    EXPECT_FALSE(w.exportcsv("IBM"));
    EXPECT_EQ(w.prompter.texts().back(), "出力先のフォルダを作れません：" + (w.system() / "export").string());
}

// ---- The reserve ----

namespace {

// Nine stocks (records 2–10) over 250 days: three price files of 10 records; the master then holds 12 stocks.
void ninestocks(testing_support::DbBuilder& b)
{
    for (int i = 1; i <= 9; ++i)
        b.stock(maintenance_testing::numbered('S', i), "STOCK");
}

std::uint64_t records(const fs::path& path)
{
    // Returns the record count of a price file opened read-only at the price record length.
    return platform::RecordFile(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read).record_count();
}

// Enlarges the master without adding stocks. The table gets count + 1 entries, so index count
// stays valid.
void grow(LoadedFolder& f, int count)
{
    f.db.stock_count = count;
    f.db.stock_table.resize(static_cast<std::size_t>(count) + 1);
}

} // namespace

TEST(PriceFileReserve, EachFileGetsTheRecordsItLacksAsEmptyDays)
{
    Folder w(ninestocks, 250);
    const fs::path dir = w.folder.options.random_dir;
    ASSERT_EQ(records(dir / "vemo001.dat"), 10u);
    // The second file is cut to 8 records, two fewer than the others.
    fs::resize_file(dir / "vemo002.dat", 8 * store::kPriceRecordLength);
    const std::string first = bytes(dir / "vemo001.dat");
    // With 12 stocks in the master, each file must end up with 12 records.
    grow(w.folder, 12);
    maintenance::pricefilereserve({ w.folder.db, w.folder.options, w.prompter });
    for (int n = 1; n <= 3; ++n) {
        const fs::path path = dir / store::pricefilename(n);
        ASSERT_EQ(records(path), 12u) << n;
        platform::RecordFile f(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
        // The new records are 11–12, or 9–12 in the cut file. Every day in them has no data and
        // close 0.
        for (int r = n == 2 ? 9 : 11; r <= 12; ++r)
            for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
                const store::Bar b = store::decodepriceday(f.read(static_cast<std::uint64_t>(r)).bytes().data()
                    + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
                EXPECT_FALSE(b.hasdata()) << n << " " << r << " " << slot;
                EXPECT_EQ(b.close, platform::Currency(0));
            }
    }
    // The first file's old bytes must remain a prefix of the new file, so records are only
    // appended.
    EXPECT_EQ(bytes(dir / "vemo001.dat").substr(0, first.size()), first) << "whole records are never rewritten";
    // Called directly, the reserve asks nothing.
    EXPECT_TRUE(w.prompter.texts().empty());
}

TEST(PriceFileReserve, NoFileIsMadeBelowTheFirst)
{
    Folder w(
        [](testing_support::DbBuilder& b) {
            ninestocks(b);
            // The first price file is number 2, so there is no first file.
            b.first_price_file(2);
        },
        250);
    const fs::path dir = w.folder.options.random_dir;
    ASSERT_FALSE(fs::exists(dir / "vemo001.dat"));
    grow(w.folder, 12);
    maintenance::pricefilereserve({ w.folder.db, w.folder.options, w.prompter });
    // The reserve extends files from the first one onward and makes no file below it.
    EXPECT_FALSE(fs::exists(dir / "vemo001.dat"));
    EXPECT_EQ(records(dir / "vemo002.dat"), 12u);
}

TEST(PriceFileReserve, OnlyTheRightButtonWithShiftAndCtrlAsks)
{
    Folder w(ninestocks, 250);
    const fs::path dir = w.folder.options.random_dir;
    grow(w.folder, 12);
    const maintenance::PriceImportContext c { w.folder.db, w.folder.options, w.prompter };
    const struct {
        int button;
        int shift;
    } nothing[] = { { 1, 3 }, { 2, 1 }, { 2, 2 }, { 2, 7 } };
    for (const auto& n : nothing)
        EXPECT_FALSE(maintenance::reservegesture(c, n.button, n.shift));
    EXPECT_TRUE(w.prompter.texts().empty());
    w.prompter.answer(Answer::No);
    // Answered No: the call returns false and the files keep 10 records.
    EXPECT_FALSE(maintenance::reservegesture(c, 2, 3));
    EXPECT_EQ(records(dir / "vemo001.dat"), 10u);
    w.prompter.answer(Answer::Yes);
    // Answered Yes: the call returns true and the last file grows to the master's 12 records.
    EXPECT_TRUE(maintenance::reservegesture(c, 2, 3));
    EXPECT_EQ(records(dir / "vemo003.dat"), 12u);
    // Two questions were asked, one per gesture with shift 3. The second has the question icon and
    // its second button as the default.
    ASSERT_EQ(w.prompter.shown().size(), 2u);
    EXPECT_EQ(w.prompter.shown()[1].text, maintenance::kReserveQuestion);
    EXPECT_EQ(w.prompter.shown()[1].style.icon, platform::Icon::Question);
    EXPECT_EQ(w.prompter.shown()[1].style.default_button, 2);
}

} // namespace price_csv_test
