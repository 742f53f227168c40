// pricefilemake: the price files vemoNNN.dat built from a calendar CSV and the per-stock daily CSV files, and the
// date-matched slot writer that places a stock's rows in every file.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/db_build.h"
#include "platform/file_transaction.h"
#include "platform/recordfile.h"

namespace maintenance {

inline constexpr std::string_view kPriceFileTask = "Ｖｅｍｏファイル作成";

// The trading days of the price files: day d (0-based) stands in file first_file + d / 100 at slot d % 100 + 1.
class DayCalendar {
public:
    DayCalendar(std::vector<double> dates, int first_file);
    int days() const { return static_cast<int>(dates_.size()); }
    int files() const;
    int first_file() const { return first_file_; }
    double date(int day) const { return dates_[static_cast<std::size_t>(day)]; }
    // The day that holds the date, or −1 when none does (the first such day when the calendar repeats a date).
    // `hint` is the day looked at first: the day after the row before, as a stock's rows run with the calendar.
    int dayof(double date, int hint = -1) const;

private:
    std::vector<double> dates_;
    std::vector<std::pair<double, int>> sorted_; // (date, day), by date then day
    int first_file_;
};

// Record 1 of each file: day headers {date, slot number as Currency, 0, 0} for the calendar's days; the slots after
// its last day and the bytes 3200 to 3999 zero, as a new file of the price update has them.
std::string dayheaderrecord(const DayCalendar& calendar, int file_index);

// The record form of a family of files whose slots follow a calendar: the length of a stock's record, of one slot
// in it, and the record of a stock without any row.
struct RecordForm {
    std::size_t record_length = 0;
    std::size_t slot_length = 0;
    std::string empty;
};
RecordForm pricerecordform(); // vemoNNN.dat: 100 days of 40 bytes, every day without data
RecordForm marginrecordform(); // vemosNNN.dat: 100 weeks of two balances, all 0

// The records of one stock in every file, files() × the form's record length: every day of the calendar takes the row
// of its date (a date given twice: the later row), every other slot keeps the form's empty slot. A row whose date no
// day holds is passed over.
class StockDays {
public:
    explicit StockDays(const DayCalendar& calendar, RecordForm form = pricerecordform());
    // Empties every slot and the count of rows passed over.
    void clear();
    // The file's record as stored: its slots keep these bytes until a row is placed there (a repair, not a build).
    void setrecord(int file_index, std::string_view bytes);
    // Places the row at the day of its date; false (counted) when no day holds it.
    bool place(const store::Bar& row);
    // The slot's bytes of the day that holds the date, marked as placed; nullptr (counted) when no day holds it.
    char* slotof(double date);
    int passed_over() const { return passed_over_; }
    // True when a row was placed in the file since the last clear().
    bool placed(int file_index) const { return placed_files_[static_cast<std::size_t>(file_index)]; }
    // File index 0 … files() − 1: that file's record.
    std::string_view record(int file_index) const;

private:
    const DayCalendar& calendar_;
    RecordForm form_;
    std::string empty_;
    std::string records_;
    std::vector<bool> placed_files_;
    int passed_over_ = 0;
    int next_ = 0; // the day after the last one placed
    bool placed_ = false; // a row placed since the last clear()
};

// Writes a family of price files anew inside a transaction: record 1 from the calendar when opened, each stock's
// record once through write(), and at finish() the empty record for every record 2 … stock_count no stock wrote.
// Each file is removed and made again through the transaction, so its rollback puts back the old file or removes the
// new one. Records written one after the other in record order (a master built from a source in code order) go to
// each file in runs of up to kRunRecords, in one write per run.
class PriceFilesWriter {
public:
    static constexpr int kRunRecords = 64;

    PriceFilesWriter(platform::FileTransaction& transaction, const std::filesystem::path& random_dir,
        const DayCalendar& calendar, int stock_count);
    void write(int record, const StockDays& days);
    void finish();

private:
    void flush();

    std::vector<platform::RecordFile> files_;
    std::vector<bool> written_;
    std::vector<std::string> runs_; // per file: the records from run_first_ on, not written yet
    int run_first_ = 0;
    int run_count_ = 0;
};

// What a build did: the files written, the stocks left with empty days, the rows passed over.
struct PriceBuildReport {
    int files = 0;
    std::vector<std::string> without_csv; // blank-free codes whose CSV file is not there
    std::vector<std::string> bad_rows; // codes whose CSV has a dated row of under six fields or no date or number
    long passed_over = 0; // rows of the other stocks whose date is no day of the calendar
    std::vector<std::string> ended; // the lines that dropped a stock's rows before them (endedrowstext)
    // The end message; "" when every stock had its file, every row its day and no line dropped rows.
    std::string message() const;
};

// A stock that a build leaves with fewer days (or weeks) than the database holds for it now.
struct FewerDays {
    std::string code; // without blanks
    int stored = 0; // days with data now
    int built = 0; // days with data after the build
};

// What a build would replace, worked out before it runs so that the user can be asked first: the files it writes
// that are on disk, the stocks without a CSV file, and the stocks whose CSV gives fewer days than they hold now.
struct BuildLosses {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> without_csv; // blank-free codes
    std::vector<FewerDays> fewer;
};

// The words of a build's question: its task, its files, the values they hold, and the unit of their days.
struct BuildWords {
    std::string_view task; // "Ｖｅｍｏファイル作成"
    std::string_view files; // "株価ファイル"
    std::string_view values; // "株価"
    std::string_view count; // "日数"
    std::string_view unit; // "日"
};
inline constexpr BuildWords kPriceBuildWords { kPriceFileTask, "株価ファイル", "株価", "日数", "日" };

// The question asked before a build: the files it rewrites (first and last name and their count), the stocks
// without a CSV file and the stocks left with fewer days, each list cut after kQuestionCodes; いいえ leaves every
// file as it is.
inline constexpr std::size_t kQuestionCodes = 20;
std::string buildquestion(const BuildWords& words, const BuildLosses& losses);

// The losses of pricefilemake(c, calendar): reads the calendar (refused as the build refuses it), every price file
// of the master's header and every stock's CSV, showing each stock and yielding once (a stop throws RunStopped).
// Writes nothing.
BuildLosses pricebuildlosses(BuildContext& c, const std::filesystem::path& calendar);

// The whole build for the loaded master: the calendar (its dated rows must be the days the master's header counts,
// else BuildRefused before any write), then every stock in master order from csvday_dir/<code>.csv, shown with its
// code and yielding once. Each CSV's dated rows after the last line that ends them (DatedRun: empty lines at the end
// are passed over) are used; every line that dropped rows is named in the report. A stock CSV of another layout (more
// than the six fields date, open, high, low, close and volume in a dated row or in the column line above them) refuses
// the whole build with BuildRefused naming the file. Every file changes in one transaction: a stop, a refusal or a
// failure leaves no file built.
PriceBuildReport pricefilemake(BuildContext& c, const std::filesystem::path& calendar);

} // namespace maintenance
