// The price CSV files of the user-maintenance window: the daily, weekly and monthly export of stored prices to
// system_dir/export/, the overwrite of stored days from those files (one stock, or every stock of brandfile.txt),
// and the reserve of price-file records for stocks added to the master.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/index_codes.h"
#include "config/settings.h"
#include "formula/long_run.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kPriceCsvTask = "株価ＣＳＶ出力";
inline constexpr std::string_view kPriceImportTask = "株価の一括修正";
inline constexpr std::string_view kFourPricesQuestion
    = "四本値（年月日、始値、高値、安値、終値、出来高）のみ出力しますか？";
inline constexpr std::string_view kReserveQuestion = "追加銘柄のvemo001.dat等にデータ格納場所を確保しますか？";
inline constexpr std::string_view kFourPricesHeader = "年月日,始値,高値,安値,終値,出来高";
inline constexpr std::string_view kExportFolder = "export";
inline constexpr int kMinDaysForPublishing = 100;

// The sample stocks of the master list texts and the CSV exports, compared with a code without its blanks.
inline constexpr std::array<std::string_view, 30> sample_stock_codes { "1001", "1332", "1601", "1661", "1803", "1812",
    "1924", "1928", "2810", "2871", "3101", "3105", "3861", "3865", "4501", "4502", "5405", "5406", config::kDowCode,
    "6702", "7012", "7013", "7201", "7267", "8001", "8002", "9062", "9064", "9694", "9719" };

enum class CsvPeriod { Daily, Weekly, Monthly };

// The captions and formulas of the three formula columns of a period's full format.
struct CsvColumns {
    std::array<std::string, 3> captions;
    std::array<std::string, 3> formulas;
};
CsvColumns csvcolumns(const config::Settings::ChartDisplay& settings, CsvPeriod period);

// system_dir/export/<code>.csv, with "_週足" or "_月足" before the extension for the weekly and monthly files.
std::filesystem::path pricecsvpath(const std::filesystem::path& system_dir, std::string_view code, CsvPeriod period);

// system_dir/export/<code>_分割調整.txt: beside a daily file whose rows a split adjustment scaled, the entries of the
// split list that scaled them ("分割倍率,権利付最終日", then one "ratio,yyyy/mm/dd" line per entry, newest first), so
// that the import knows the level of the rows whatever the list holds by then. A daily export takes it away before it
// writes the file and writes it again after the file when the load scaled a day.
inline constexpr std::string_view kSplitRecordHeader = "分割倍率,権利付最終日";
std::filesystem::path splitrecordpath(const std::filesystem::path& system_dir, std::string_view code);

// What an export reads: the program's store (only read: the run loads each stock into a store of its own), where
// the files are, the day the loads end, and the columns of the full format.
struct PriceCsvJob {
    const store::Database& db;
    store::StoreOptions options;
    platform::Prompter& prompter;
    double today = 0;
    CsvPeriod period = CsvPeriod::Daily;
    CsvColumns columns;
    formula::LongRunSettings run;
    // The threads that load the stocks and make their files (analysis::workerthreads of the long runs' setting); the
    // files are written in master order whatever the count.
    int threads = 1;
};

// コンバート: asks kFourPricesQuestion (Yes: six fields a row; No: the full format with the change and the three
// formula columns), then exports the target of the code field: a code, "*fnallcode" (every stock of the master),
// "*fnsamplecode" (the sample stocks, daily only) or "*fnmakeallcode" (every stock's days 1 to T, T the day count
// of ^DJI's load cut down to whole hundreds after leaving 100 days, with the two date files in system_dir; daily
// only). Each stock's bars are its own load up to job.today; each file is written whole. An empty target, a text
// that is no code, an unknown code, or "*fnmakeallcode" with under 100 days or without ^DJI is refused with a
// message and nothing is written. A file that cannot be written, or a stop asked through `display`, ends the run
// with a message saying how far it got; the files written before stay whole. True when the run went to its end.
bool exportpricecsv(const PriceCsvJob& job, update::RunDisplay& display, std::string_view target);

// What the import and the reserve read and tell.
struct PriceImportContext {
    const store::Database& db;
    store::StoreOptions options;
    platform::Prompter& prompter;
};

// ファイルで一括修正: the stored days of the stock named by `text` overwritten from export/<code>.csv, or, for the
// keyword "brandfile", those of every listed stock of system_dir/brandfile.txt that the master holds (codes taken in
// capitals, counted first for the progress; lines that are no code of the master are named at the end, and a list
// that names none is refused). Both files may be CP932 or UTF-8 (with or without its mark); UTF-16 or text of neither
// is refused naming the file and the line. A file is read as a stream (its share read shown on `display` for a large
// one), and one past 256 MB is refused. The rows after the file's last line that is no data row are matched in
// order against the day headers of the price files first_price_file .. last_price_file (a missing file is skipped,
// none made); each file's record is written at most once. A row's layout is that of the caption line before it (the
// four prices, or the full format whose volume follows the change), or, without a caption, that of its own 6 or 10
// fields; a weekly or monthly caption, any other caption, a row of another count of fields, or one that is no date
// and numbers, a negative price or a volume below −1 refuses the stock (nothing of it written). A row that holds
// what the daily export writes of its day (its low and high widened; as stored, or scaled by the split entries
// recorded beside the file, or by today's split list) puts back the stored day unchanged, so an export read back
// changes no byte whatever the split list became meanwhile; a changed row on a day the file's split level scales,
// or a row that holds its day scaled by a ratio no entry accounts for, refuses the stock. Without a record the
// level is that which the file's unchanged rows show between two splits. Rows to be written whose high is below
// their low are named in a question (No the default: nothing written). Lines passed
// over, rows not applied and, in a list run, codes without a file are named in one
// message at the end. The whole run is one transaction journalled in system_dir: a failure or a stop puts every
// price file back and says how far the run got, and a kill leaves the next start to put them back. True when every
// stock asked for was imported whole.
bool importpricecsv(const PriceImportContext& c, update::RunDisplay& display, std::string_view text);

// The price files first_price_file .. last_price_file of vemo.sys given the records up to the master's
// stock_count that they lack, as days without data; no file is made. A missing master is said with a message.
void pricefilereserve(const PriceImportContext& c);

// The press on ファイルで一括修正 (`button` 1 left, 2 right; `shift` 1 Shift, 2 Ctrl, 4 Alt): the right button with
// exactly Shift and Ctrl asks kReserveQuestion and reserves on Yes. True when it reserved.
bool reservegesture(const PriceImportContext& c, int button, int shift);

} // namespace maintenance
