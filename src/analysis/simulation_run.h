// The trade simulator: the buy and sell conditions replayed day by day over one stock, the stocks whose code
// begins with a text, or a market group, each completed trade handed to a report.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/simulation_sink.h"
#include "config/settings.h"
#include "indicators/sar.h"
#include "store/database.h"
#include "store/store_options.h"

namespace analysis {

inline constexpr std::string_view kSimulationStatusHead = "売買シミュレーション中の銘柄：";
inline constexpr std::string_view kSimulationNoValueMessage
    = "どの銘柄でも売買条件の値が出ませんでした（式に読めない所がないか確かめて下さい）。";

// How the conditions are evaluated: prepared once and filled over every bar of a stock (the run's path), or
// evaluated afresh on the series cut at each day (kept to check the first against).
enum class SimulationPath {
    WholeSeries,
    PerBar,
};

struct SimulationJob {
    SimulationJob(const store::Database& db_, const store::StoreOptions& options_,
        const config::Settings::VemoSimulation& settings_, SimulationSink& report_)
        : db(db_)
        , options(options_)
        , settings(settings_)
        , report(report_)
    {
    }

    // The program's store: the run copies what it reads into a store of its own (store::runstore), so no stock
    // slot, series, count or trade value of it changes.
    const store::Database& db;
    const store::StoreOptions& options; // random_dir, deleteshow_check, bunkatsu_auto_check
    const config::Settings::VemoSimulation& settings; // the conditions, period, stocks and second stock
    SimulationSink& report;
    // The window's two hidden options: an entry found on day d taken at d's open (its exit side tested on d
    // itself), and an exit taken at d's close or at the value of the true 買い値/売り値 side.
    bool sim_sameday_open = false;
    bool sim_close_exit = false;
    // Shows the status text of the stock about to be simulated and lets pending window events run.
    std::function<void(const std::string&)> status;
    // Asked after each stock; true ends the run there (the report still gets its run end, marked as stopped).
    std::function<bool()> stop_requested;
    std::filesystem::path Vemoinidir; // the ranking history that ランキング順位 terms read
    indicators::SarSettings sar;
    SimulationPath path = SimulationPath::WholeSeries;
    // The threads that simulate the stocks (analysis::workerthreads of the setting). The report gets the same
    // calls in the same order for every count; a run whose stocks may read what the stock before them left (a
    // trade value on the opening side, a simulation keyword) simulates on one thread.
    int threads = 1;
};

// The simulation window's state that outlives a run.
struct SimulationState {
    bool running = false; // a run is under way: a second start is refused
};

struct SimulationResult {
    enum class Outcome {
        Done,
        Stopped, // the user stopped it after `stocks` stocks
        Failed, // `reason` says why (a missing second-stock code, a report that could not write)
        Refused, // a run was already under way; no report call was made
    };
    Outcome outcome = Outcome::Done;
    std::string reason; // in Japanese, for the window's message
    // A run that went through but simulated nothing the user asked for: "銘柄コード：…が見つかりません。" when no
    // stock's code is or begins with the individual text; kSimulationNoValueMessage when days were tested but on
    // none of them did a comparison of the analysis in force have a value on both sides. Empty otherwise.
    std::string notice;
    int stocks = 0; // stocks simulated (each reported with mode 99)
    int trades = 0; // completed trades reported
};

// Runs the simulation that `job.settings` describes. Never throws for a failure of the run: it is returned with
// its reason.
SimulationResult simulationrun(const SimulationJob& job, SimulationState& state);

// The status text of a stock: "売買シミュレーション中の銘柄：" + short name + "（" + blank-free code + "）".
std::string simulationstatus(const SimulatedStock& stock);

} // namespace analysis
