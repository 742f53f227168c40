// The intraday files and today's bar: the code lists of the polling, the eight market lists, the daily rotation of
// the intraday files, a quote stored as a five-minute bar and as today's bar, and the manual entry of today's bar.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/bar.h"
#include "store/database.h"
#include "update/intraday_quotes.h"
#include "update/market_lists.h"

namespace update {

inline constexpr std::string_view kIntradayFilesMissing = "日中足データ取得ファイルが見つかりません。";
inline constexpr int kMostCodeFields = 100; // a code-file line with more fields is a failure

// Fills get_codes, get_markets and get_names (get_count entries, at most get_max) from a code file or a market
// list: lines whose first field is not a ticker code are skipped. From a code file (`code_file`) each code is
// looked up in the master (its listing code and its name up to the first blank, quoted); a code not there is
// told in one message and left out. From a market list the listing code and the name are fields 2 and 3. Throws
// IntradayError when the file cannot be read or a line has more than kMostCodeFields fields.
void intradaycodecheck(IntradayState& state, const std::filesystem::path& file, bool code_file,
    const store::Database& db, platform::Prompter& prompter);

// Rewrites the eight market lists (line 1 today's US date "yyyymmdd", then one line per stock: code, listing code,
// quoted names and reading cut at the first blank, industry, kind, rank) from index_table in code order: each code
// once, deleted stocks and entries without a master record in none. Sets state.list_files. index_table is sorted
// by code for the walk and by name again after it. `progress` gets 0 to 100. Throws platform::FileError.
void marketlistfiles(IntradayState& state, store::Database& db, const std::filesystem::path& system_dir,
    const platform::Clock& clock, const std::function<void(double)>& progress);

// Rotates the intraday files vemot001.dat .. of `days` (2 or more) days in the intraday folder: day 1 goes, each
// later day moves down one number, and the newest becomes today's (US Eastern) empty file of `stock_count` records
// (the time grid, then empty stock records). Every change goes through one transaction, so a failure or a kill
// leaves the days as they were. Throws IntradayError (kIntradayFilesMissing) when a day file is missing, and
// platform::FileError or std::filesystem::filesystem_error when one cannot be written.
void intradayfilemake(
    int stock_count, const std::filesystem::path& daily_random_dir, int days, const platform::Clock& clock);

// Stores a quote into its five-minute slot of the stock's record (data record `record`, 2 or more) in today's
// intraday file (day `days`): an empty slot opens at the close of the nearest earlier slot with one (at the day's
// open, high and low for the first trade), a filled one keeps its open; high and low widen to the last price, the
// close is the last price, and the volume is the day's cumulative volume less the earlier slots' (never below 0).
// A record past the end of the file is reached through empty records. False, and nothing touched, for a slot
// outside 1..80. Throws IntradayError (kIntradayFilesMissing) when today's file is missing, platform::FileError.
bool intradaystore(int record, const QuoteValue& quote, const std::filesystem::path& daily_random_dir, int days);

// Today's intraday file opened at its first store and held open until the object goes, so that the quotes of a
// batch cost the read and write of their own records alone. Each store does what intradaystore does, its checks
// and failures included.
class IntradaySlotStore {
public:
    IntradaySlotStore(const std::filesystem::path& daily_random_dir, int days);
    bool write(int record, const QuoteValue& quote);

private:
    std::filesystem::path path_;
    platform::RecordFile slots_; // records of one slot: a stock's record is kIntradaySlots of them
    platform::Record record_;
};

// What a store into today's bar did.
enum class DayStore {
    Stored,
    NoRecord, // the stock's record is not in the newest price file: nothing written
};

// Writes the five values into day slot last_file_days of the stock's record (data record `record`) in the newest
// price file, that day's 40 bytes alone. Throws platform::FileError when the file cannot be opened, read or written
// (a missing file included: nothing is created) or its header names no day slot.
DayStore storetodaybar(
    const std::filesystem::path& random_dir, const store::SysHeader& header, int record, const store::Bar& values);
// A quote as today's bar of the stock.
DayStore intradaydaystore(
    int record, const QuoteValue& quote, const std::filesystem::path& random_dir, const store::SysHeader& header);

// The newest price file opened at its first store and held open until the object goes. Each store does what
// storetodaybar (or intradaydaystore) does, its checks and failures included.
class TodayBarStore {
public:
    TodayBarStore(const std::filesystem::path& random_dir, const store::SysHeader& header);
    DayStore write(int record, const store::Bar& values);
    DayStore write(int record, const QuoteValue& quote);

private:
    std::filesystem::path path_;
    int day_ = 0; // the header's last_file_days
    platform::RecordFile days_; // records of one day: a stock's record is kDaysPerFile of them
};

// ---- Manual entry of today's bar ----

inline constexpr std::string_view kRealsetEmptyText = "株価データがセットされていません。";
inline constexpr std::string_view kRealsetNotNumberText = "株価データ欄に数字以外がセットされています。";
inline constexpr std::string_view kRealsetWrongText = "株価データ欄の値が正しくありません。";
inline constexpr std::string_view kRealsetNoRecordText = "株価ファイルにこの銘柄のデータ領域がありません。";

// The five fields (open, high, low, close, volume) as the values to store, or the message that refuses them: an
// empty field, a field that is not a number (blanks alone included), a negative value, a high below the open, low
// or close, or a low above the open or close.
struct RealsetEntry {
    std::optional<store::Bar> values;
    std::string_view refusal;
};
RealsetEntry realsetentry(const std::array<std::string, 5>& fields);

// The fields as the window opens: the newest bar's values when it holds data, else the day before's prices and a
// volume of "0"; empty texts without bars.
std::array<std::string, 5> realsetfields(const store::StockSeries& series);

// "リアル株価更新日付： yyyy/mm/dd（曜日）" of the local date.
std::string realsetdatetext(double local_date);
// The refusal when today's confirmed prices are stored, with the local date.
std::string realsetrefusal(double local_date);

} // namespace update
