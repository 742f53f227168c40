// The trade simulator's report: the result list, the signal file and one profit file per traded stock, with the
// run's statistics.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/report_columns.h"
#include "ledger/trade_math.h"
#include "platform/currency.h"
#include "platform/file_transaction.h"

namespace analysis {

using platform::Currency;

// The report's moments, as the engine names them.
inline constexpr int kReportRunStart = 0;
inline constexpr int kReportBuyFirstTrade = 1;
inline constexpr int kReportSellFirstTrade = 2;
inline constexpr int kReportStockEnd = 99;
inline constexpr int kReportRunEnd = 999;

// The level the equity curve starts from, for the drawdown.
inline constexpr std::int64_t kEquityStart = 100000000;

// The result list in the settings folder, the signal file under the program folder's patrol/ (where the daily
// chart reads it) and the profit files in the system folder.
std::filesystem::path simresultpath(const std::filesystem::path& settings_dir);
std::filesystem::path simsignalpath(const std::filesystem::path& program_dir);
// The profit file's name: the short name, "(", the code without blanks and ")の損益データ.csv", made safe as one
// file name: path separators and control characters become "_", and a leading "." becomes "_", so a registered
// name can never reach another folder or hide the file.
std::string profitfilename(std::string_view short_name, std::string_view code);

// One completed trade as the engine hands it over.
struct ReportTrade {
    std::string code; // as stored: 8 characters, blank-padded
    std::string name; // the registered name as stored: 16 characters, blank-padded
    std::string short_name; // the name up to its first blank
    std::int64_t shares = 0; // the stock's unit shares
    Currency entry_price;
    double entry_date = 0;
    Currency exit_price;
    double exit_date = 0;
};

// A position the engine could not close: still open when the stock's days ended, or dropped when a "not" part of
// the condition came true. Written after the stock's trades and kept out of every total and statistic.
struct ReportPosition {
    bool dropped = false; // false: still open at the end
    bool buy_first = true;
    std::string code; // as stored
    Currency entry_price;
    double entry_date = 0;
    double end_date = 0; // the day it was dropped, or the last simulated day
};

// The statistics of a run, named as the window keeps them. Counts are trades; amounts whole Currency units.
struct SimulationStats {
    Currency sim_total_buy, sim_total_sell;
    Currency sim_stock_buy, sim_stock_sell;
    std::int64_t sim_wins = 0, sim_losses = 0, sim_draws = 0;
    std::int64_t sim_stock_wins = 0, sim_stock_losses = 0, sim_stock_draws = 0;
    std::int64_t sim_win_run = 0, sim_loss_run = 0;
    std::int64_t sim_max_win_run = 0, sim_max_loss_run = 0;
    Currency sim_max_profit, sim_max_loss;
    Currency sim_equity = Currency::from_units(kEquityStart);
    Currency sim_equity_peak = Currency::from_units(kEquityStart);
    Currency sim_max_drawdown;
    Currency sim_gross_profit, sim_gross_loss;
    double sim_first_date = 0; // set at run start: 2100/01/01
    double sim_last_date = 0; // set at run start: 1900/01/01
    std::int64_t sim_days_held = 0;
    Currency sim_profit_total;
};

// What the run hands the report besides the trades: the cost and proceeds terms (the default commission plan and
// the [Tax] settings) and where the three outputs go.
struct ReportSetup {
    ledger::Terms terms;
    std::filesystem::path result_path; // simresultpath
    std::filesystem::path signal_path; // simsignalpath
    std::filesystem::path profit_dir; // the system folder
    double today = 0; // the run's local date, for the signal file
};

// Builds the three outputs as the engine calls it, and writes them so that a failure leaves every file as it
// was: the profit files as each stock ends, the result list and the signal file at the run's end, all inside
// one file transaction committed by the run end. The first output that cannot be written ends the report: later
// calls write nothing and failure() names the file.
class SimulationReport {
public:
    explicit SimulationReport(ReportSetup setup);

    void runstart(); // mode 0
    void trade(int mode, const ReportTrade& trade); // modes 1 and 2; any other mode writes nothing
    void position(const ReportPosition& position); // an open or dropped position of the current stock
    void stockend(); // mode 99
    void runend(); // mode 999: writes and commits every file
    // The engine's call by mode number; modes other than 0, 1, 2, 99 and 999 write nothing.
    void report(int mode, const ReportTrade& trade);

    const SimulationStats& stats() const { return stats_; }
    const ColumnLines& resultlist() const { return result_; }
    const std::vector<std::string>& signallines() const { return signal_; }
    // The file that could not be written and the message for the user; nothing while every write succeeded.
    const std::optional<std::string>& failure() const { return failure_; }
    // True once runend() has committed every file.
    bool written() const { return written_; }

private:
    void fail(const std::filesystem::path& file);
    void writeprofitfile();
    void writestatistics(std::int64_t w, std::int64_t l, std::int64_t d);

    ReportSetup setup_;
    SimulationStats stats_;
    ColumnLines result_;
    std::vector<std::string> signal_;
    std::string last_code_; // blank-free code of the stock reported last
    std::string signal_text_; // the current stock's signal line
    std::vector<std::string> stock_notes_; // the current stock's open and dropped positions
    std::filesystem::path profit_path_;
    std::vector<std::string> profit_lines_; // the current stock's profit file; empty when it has not traded
    platform::FileTransaction files_;
    std::optional<std::string> failure_;
    bool written_ = false;
};

} // namespace analysis
