// The trade simulator's report: the result list, the signal file and one profit file per traded stock, with the
// run's statistics.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/report_columns.h"
#include "analysis/simulation_sink.h"
#include "ledger/trade_math.h"
#include "platform/currency.h"
#include "platform/file_transaction.h"
#include "platform/piece_file.h"

namespace analysis {

using platform::Currency;

// The level the equity curve starts from, for the drawdown.
inline constexpr std::int64_t kEquityStart = 100000000;

// The result list in the settings folder, the signal file under the program folder's patrol/ (where the daily
// chart reads it) and the profit files in the system folder.
std::filesystem::path simresultpath(const std::filesystem::path& settings_dir);
std::filesystem::path simsignalpath(const std::filesystem::path& program_dir);
// The name field of the signal file's stock line: the short name up to its first ",", as the screening hit line
// cuts it, so that the chart's marker reader finds the side and the dates in their fields.
std::string signalname(std::string_view short_name);

// The last line of a stopped run's result list, after its totals: how many stocks it simulated.
std::string simulationstoppedline(int stocks);

// The run total's line of the signals that found no day with data to be traded at, written when there are any.
inline constexpr std::string_view kUnpricedHead = "株価のある日がなく見送ったシグナル数：";

// The profit file's name: the short name, "(", the code without blanks and ")の損益データ.csv", made safe as one
// file name: path separators and control characters become "_", and a leading "." becomes "_", so a registered
// name can never reach another folder or hide the file.
std::string profitfilename(std::string_view short_name, std::string_view code);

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

// The size of the pieces in which a long result list reaches its file as the run goes: large enough that the writes
// cost no more than one of the whole list, small enough that a market's list is never held whole.
inline constexpr std::size_t kResultPiece = std::size_t { 4 } << 20;

// What the run hands the report besides the trades: the cost and proceeds terms (the default commission plan and
// the [Tax] settings) and where the three outputs go.
struct ReportSetup {
    ledger::Terms terms;
    std::filesystem::path result_path; // simresultpath
    std::filesystem::path signal_path; // simsignalpath
    std::filesystem::path profit_dir; // the system folder
    double today = 0; // the run's local date, for the signal file
    std::size_t piece_bytes = kResultPiece; // the result list is written once this much of it waits
};

// The files of one run, kept together in one transaction: each is written whole (a temporary file renamed over
// it) after its old content is journalled, so that undoing, or the next start after a kill, puts every file back as
// it was. The journal goes into a folder that the start-up of the data's owner recovers.
class ReportFiles {
public:
    explicit ReportFiles(std::filesystem::path journal_dir);
    // Throws std::filesystem::filesystem_error when a folder has the file's name: it is never replaced.
    static void checkfile(const std::filesystem::path& file);
    // Journals the old contents of files that writekept() will replace, all in one entry and one flush. Throws
    // std::runtime_error (platform::FileError and std::filesystem::filesystem_error among them).
    void keepahead(const std::vector<std::filesystem::path>& files);
    // Throws std::runtime_error as keepahead when the file cannot be written; a folder of that name is never
    // replaced.
    void write(const std::filesystem::path& file, std::string_view bytes);
    // Replaces the file with a complete temporary file beside it (PieceFile::finish), as write() replaces it. Throws
    // as write(); the temporary file is then removed.
    void place(const std::filesystem::path& temp, const std::filesystem::path& file);
    // write() for a file of a batch that checkfile() passed and keepahead() kept (a profit file, which the next run
    // makes again): no flush of its own; its folder is flushed by commit().
    void writekept(const std::filesystem::path& file, std::string_view bytes);
    // Flushes the files written and drops the journal. Throws platform::FileError when a flush fails; the files can
    // still be undone then.
    void commit();
    // Removes the files written and puts the old ones back; never throws.
    void undo();

private:
    platform::FileTransaction transaction_;
};

// Builds the three outputs as the engine calls it, and writes them so that a failure leaves every file as it
// was: each stock's profit file is made as the stock ends and kept in memory, so the run's stocks never wait on the
// disk; at the run's end the profit files are written as one batch (journalled in one entry, none flushed on its
// own), then the result list and the signal file, all kept together until the run end commits them. A result list
// longer than a piece goes out in pieces as the run makes it, into a temporary file of its own that the run's end
// renames over the list (a market's list would not fit in memory); the list itself is untouched until then. An
// output that cannot be written undoes every file written so far, removes the temporary file and throws
// SimulationReportFailed with a message naming it; the report then writes nothing more. A report destroyed before
// its run end leaves every file as it was.
//
// The text of a stock's trades is laid out by prepare() on the engine's workers and only joined in order here.
class SimulationReport final : public SimulationSink {
public:
    explicit SimulationReport(ReportSetup setup);

    void runstart(SimulationSide side) override;
    void trade(const SimulatedStock& stock, const SimulatedTradeRecord& trade) override;
    std::unique_ptr<Prepared> prepare(
        const SimulatedStock& stock, const std::vector<SimulatedTradeRecord>& trades) const override;
    void trades(const SimulatedStock& stock, const std::vector<SimulatedTradeRecord>& trades,
        std::unique_ptr<Prepared> prepared) override;
    void stockend(const SimulatedStock& stock, const std::vector<UnclosedPosition>& unclosed) override;
    // Writes and commits every file, after a stop too: the files then hold the stocks simulated so far, and the
    // result list ends with the stop line.
    void runend(bool stopped) override;

    const SimulationStats& stats() const { return stats_; }
    // The result list's lines so far while it is shorter than a piece (a longer one keeps none: its pieces are on
    // the disk).
    const ColumnLines& resultlist() const { return kept_; }
    const std::vector<std::string>& signallines() const { return signal_; }
    // True once runend() has committed every file.
    bool written() const { return written_; }

private:
    [[noreturn]] void fail(const std::filesystem::path& file);
    void checkusable() const;
    void keepprofitfile();
    // The trade's amounts in the statistics.
    void tally(const SimulatedTradeRecord& trade, Currency entry_total, Currency exit_total, Currency profit);
    // The lines laid out since the last call into the bytes waiting for the file, and a piece out when it is due.
    void pour();
    void writepiece();
    void writeresultlist();
    void writeprofitfiles();
    void writestatistics(std::int64_t w, std::int64_t l, std::int64_t d);

    ReportSetup setup_;
    SimulationStats stats_;
    ColumnLines result_; // the lines laid out in the current call
    ColumnLines kept_; // every line of the list while it is shorter than a piece
    // Whether the workers' prepare() still lays out lines for kept_ beside the bytes (set off by the first piece).
    std::atomic<bool> keep_lines_ = true;
    ReportEncoder encoder_;
    std::string pending_; // the list's bytes not yet written
    platform::PieceFile result_file_; // the pieces written so far
    std::vector<std::string> signal_;
    std::string last_code_; // blank-free code of the stock reported last
    std::string signal_text_; // the current stock's signal line
    std::filesystem::path profit_path_;
    std::string profit_bytes_; // the current stock's profit file as the file holds it; empty when it has not traded
    // The profit files made so far, in the order first made, each with its bytes; a file made twice (two stocks of
    // one name) holds the later bytes, as writing it twice would leave it.
    std::vector<std::pair<std::filesystem::path, std::string>> profits_;
    std::unordered_map<std::string, std::size_t> profit_index_;
    ReportFiles files_;
    bool failed_ = false;
    bool written_ = false;
    int stocks_ = 0; // stocks ended so far
    std::int64_t unpriced_ = 0; // signals of the run that found no day with data to trade at
};

} // namespace analysis
