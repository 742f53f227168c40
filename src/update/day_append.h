// randomupdate: appending an update file's trading day to the price database as a new day slot, with the
// stock lines' master changes (stocklineregister) and the master write at the end (appendedmastermerge).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_transaction.h"
#include "update/update_run.h"

namespace update {

// The fields a stock line may have: code, listing code, quoted name, open, high, low, close, volume, industry
// and one more that is not read.
inline constexpr int kStockLineMinFields = 8;
inline constexpr int kStockLineMaxFields = 10;
// The change log beside the master: "C" + the run's date as yyyymmdd + ".txt".
std::string changelogname(double today);

// Refuses a stock line's fields as stocklineregister does before it writes anything: more than
// kStockLineMaxFields fields, or a listing code, or an industry code when one is given, that is no 16-bit whole
// number. Throws std::invalid_argument naming the line or the field. `f`: the line split at ",".
void checkstockfields(const std::vector<std::string>& f, std::string_view line);

// The master as the day's stock lines change it, for one day update. Every file it writes is kept by the
// transaction first, so a rollback puts all of them back.
class StockLines {
public:
    // day_file: the price file that holds the day being written; today: the run's date, for the change log.
    StockLines(UpdateRun& run, platform::FileTransaction& transaction, int day_file, double today);

    // One stock line: the stock's data record number, or nothing when the line is skipped. A line with fewer
    // than 8 fields or a code longer than 8 characters is skipped before the lookup and named to the run's
    // report. Throws std::invalid_argument for a line of more than 10 fields or a listing or industry code that
    // is no 16-bit whole number (nothing of the line is written then).
    std::optional<int> stocklineregister(std::string_view line);

    // Writes the master back when stocks were appended or a record reused: vemo.add and vemo.del as the day's
    // listings left them (writelists), the appended stocks merged in code order, vemo.sys replaced whole, then
    // the master and the name index reloaded (the index drops the codes that left the master). Does nothing when
    // neither happened.
    void appendedmastermerge();
    // Writes vemo.add and vemo.del, each once and only when a listing changed it: the lines change the lists in
    // memory only.
    void writelists();

    int reuse_count() const { return reuse_count_; }
    // A stored day rewritten changes the master as an appended one does, but keeps no change log.
    void writenochangelog() { log_changes_ = false; }

private:
    std::optional<int> newlisting(const std::vector<std::string>& f, const std::string& name);
    void knownstock(int idx, const std::vector<std::string>& f, const std::string& name);
    void writestock(int idx);
    void logchange(const std::string& line);
    // One file whose record `record` is made blank (see blank()).
    struct Blanking {
        std::filesystem::path path;
        std::size_t length = 0;
        bool only_when_held = false;
    };
    void blank(const std::vector<Blanking>& files, int record);
    int lastpricefile() const;
    void blankreused(int record);
    void blanknew(int record);
    void addlisting(const std::string& code, const std::string& name);
    void moveintoorder(int idx);

    UpdateRun& run_;
    UpdateContext& c_;
    platform::FileTransaction& tx_;
    int day_file_;
    std::filesystem::path change_log_;
    int reuse_count_ = 0;
    bool log_changes_ = true;
    bool added_changed_ = false;
    bool deleted_changed_ = false;
};

// The append step of the update driver. The whole day is the run's transaction (UpdateRun::transaction): the
// restore of a day already appended, the backup set in systemsave_dir, a new price file, the day header, every
// stock line, the day count, the master write and the margin week date stand or fall together with the day's
// follow-ups; a run that ends early (an error or a stop) leaves every file, and the run's store, as they were. A date
// that is not after the newest stored day (after any restore) is refused before anything is written: days are only
// added at the newest end. The chart stock and the second stock are not moved; last_data_date becomes the file's date.
void randomupdate(UpdateRun& run);

} // namespace update
