// DbBuilder: writes a complete data folder (master, index, lists, price, margin and trend-line files) from a
// compact description, for the tests of every subsystem.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "store/bar.h"
#include "store/master.h"
#include "store/records.h"

namespace testing_support {

struct DbPaths {
    std::filesystem::path system_dir; // vemo.sys, vemo.ind, vemo.del, vemo.add, vemo.lin, text lists
    std::filesystem::path random_dir; // vemoNNN.dat, vemosNNN.dat
};

class DbBuilder;

// One stock of the master. Unless told otherwise a stock has data on every day, in a pattern whose
// consecutive bars always differ (close 100 + (7d + 3r) mod 20, open close − 0.5, high close + 1,
// low close − 1, volume 1000 + d for day d and data record r).
class StockBuilder {
public:
    StockBuilder& market(int listing_code); // 1 NY (default), 2 NA, 3 other
    StockBuilder& kind(int kind_code); // default 1
    StockBuilder& industry(int code); // default 10
    StockBuilder& rank(int value);
    StockBuilder& reading(std::string text); // the name reading (default: the name)
    StockBuilder& record(int data_record); // default: the next free number, in the order stocks are added
    // Days without data unless given below.
    StockBuilder& nodata();
    StockBuilder& nodata(int first_day, int last_day);
    StockBuilder& bar(int day, double open, double high, double low, double close, double volume);
    // Days first_day, first_day + 1, … with open = high = low = close = the value, and this volume.
    StockBuilder& closes(int first_day, const std::vector<double>& values, double volume = 1000);
    StockBuilder& deleted(int counter = 1, int mark = 0); // an entry of vemo.del
    StockBuilder& added(); // an entry of vemo.add
    // Price and margin files numbered below `file` were made before the stock was registered: they end
    // before its record (give such stocks the highest record numbers).
    StockBuilder& since_file(int file);
    StockBuilder& margin(double date, double sell, double buy); // date: one of the builder's margin dates
    StockBuilder& trendline(double start_date, double start_price, double end_date, double end_price);
    StockBuilder& url(std::string address); // a line of 企業url.txt
    StockBuilder& split(double ratio, double last_day_with_rights); // a line of 株式分割.txt

    const std::string& code() const { return code_; }
    int data_record() const { return record_; }

private:
    friend class DbBuilder;
    StockBuilder(std::string code, std::string name)
        : code_(std::move(code))
        , name_(std::move(name))
        , reading_(name_)
    {
    }
    store::Bar day(int d) const; // without the date

    std::string code_;
    std::string name_;
    std::string reading_;
    int market_ = 1;
    int kind_ = 1;
    int industry_ = 10;
    int rank_ = 0;
    int record_ = 0;
    bool empty_ = false;
    std::map<int, std::optional<store::Bar>> days_; // nullopt: no data
    std::optional<std::pair<int, int>> deleted_;
    bool added_ = false;
    int since_file_ = 0;
    std::map<double, std::pair<double, double>> margins_;
    std::vector<store::TrendLine> lines_;
    std::vector<std::string> urls_;
    std::vector<std::pair<double, double>> splits_;
};

class DbBuilder {
public:
    DbBuilder();
    // The trading dates: `count` weekdays from `first` (default 200 weekdays from Monday 2020/01/06).
    DbBuilder& days(int count, double first = platform::makedate(2020, 1, 6));
    DbBuilder& dates(std::vector<double> trading_dates);
    DbBuilder& first_price_file(int n); // default 1
    // Margin reporting dates, filled into slots from 1 of file `first_file` upward, 100 per file. Without
    // them the header names margin file 1 and that file holds no date.
    DbBuilder& margin_dates(std::vector<double> dates, int first_file = 1);
    StockBuilder& stock(const std::string& code, const std::string& name);
    // An entry of vemo.del or vemo.ind that belongs to no stock of the master.
    DbBuilder& deleted_entry(const std::string& code, const std::string& name, int counter = 1, int mark = 0);
    DbBuilder& index_entry(store::IndexRec entry);
    DbBuilder& no_index(); // writes no vemo.ind
    // Any text file of the system folder, CP932 with CR LF.
    DbBuilder& text(const std::string& file_name, std::vector<std::string> lines);

    DbPaths write(const std::filesystem::path& folder); // system and price files in one folder
    DbPaths write(const std::filesystem::path& system_dir, const std::filesystem::path& random_dir);

    // What the files hold, for tests to compare with what the loaders give.
    int day_count() const { return static_cast<int>(dates_.size()); }
    double date(int day) const { return dates_[static_cast<std::size_t>(day - 1)]; }
    std::vector<double> trading_dates() const { return dates_; }
    // The stock's bars as stored, 1-based (element 0 unused), dated; assigns records when not yet written.
    std::vector<store::Bar> bars(const std::string& code);
    int record_of(const std::string& code);
    int stock_count() const { return static_cast<int>(stocks_.size()) + 1; }

private:
    void assign_records();
    StockBuilder& find(const std::string& code);
    int max_record() const;

    std::vector<double> dates_;
    int first_price_file_ = 1;
    std::vector<double> margin_dates_;
    int first_margin_file_ = 1;
    std::deque<StockBuilder> stocks_;
    std::vector<store::DelAddRec> extra_deleted_;
    std::vector<store::IndexRec> extra_index_;
    bool write_index_ = true;
    std::map<std::string, std::vector<std::string>> texts_;
};

// n weekdays (Monday to Friday) from `first` on, skipping Saturdays and Sundays.
std::vector<double> weekdays(double first, int n);

// Loads the deleted list and the master of the data folder that `options` name (system_dir) into `db`, as the
// program does at its start, with no one to answer a question; the master's outcome.
store::LoadOutcome loaddatafolder(store::Database& db, const store::StoreOptions& options);

} // namespace testing_support
