// formula::Context: what an evaluation reads besides its text — the bar arrays, the run's bar positions, the
// ranking period and the function table; the condition evaluator leaves trade_price here.
#pragma once

#include <array>
#include <filesystem>

#include "formula/rank_history.h"
#include "indicators/sar.h"
#include "indicators/state.h"
#include "platform/currency.h"
#include "store/database.h"

namespace formula {

class FunctionTable;

// The trade that the simulator is playing through: 0 until it first sets them, and its last values after a run.
struct SimulatedTrade {
    platform::Currency buy_price;
    platform::Currency sell_price;
    double buy_date = 0; // day counts
    double sell_date = 0;
};

// One per caller (chart, table, screening run, simulator, ranking run); the caller sets the positions before it
// evaluates. Functions reach further state through the members that their issue adds here.
struct Context {
    Context(store::Database& db_, const FunctionTable& functions_)
        : db(db_)
        , functions(functions_)
    {
    }

    store::Database& db;
    const FunctionTable& functions;

    // 0 daily, 1 weekly, 2 monthly: a weekly or monthly ranking run reads every daily name as its weekly or
    // monthly form.
    int ranking_period = 0;
    // Trading days in the price store: (last_price_file - first_price_file) × 100 + last_file_days.
    int stored_days = 0;

    // Bar indices at which the simulator's buy analyses 1–3 and sell analyses 1–3 fired, by series:
    // [0..2] = simulationbuy1_bar..simulationbuy3_bar, [3..5] = simulationsale1_bar..simulationsale3_bar.
    std::array<int, 6> simulation_bars {};
    std::array<int, 6> wsimulation_bars {};
    std::array<int, 6> msimulation_bars {};

    // The bar of each analysis date 1–7 (element 0 unused) of the stock under analysis, by series, and the
    // series counts saved when the analysis run started.
    std::array<int, 8> ana_day_positions1 {};
    std::array<int, 8> ana_day_positions2 {};
    std::array<int, 8> ana_day_positions3 {};
    int analysis_daily_count = 0;
    int analysis_weekly_count = 0;
    int analysis_monthly_count = 0;

    // Set by the simulator as it buys and sells; 買い値, 売り値, 買い日付 and 売り日付 read it.
    SimulatedTrade trade;

    // What the indicator services leave behind: 最高値出来高 and 最安値出来高 read the volume of the bar found.
    indicators::State indicator_state;
    // ＳＡＲ's acceleration: the caller copies the chart settings sarafinitial, sarafupcount and sarafmax in.
    indicators::SarSettings sar_settings;

    // The user's settings folder, which holds the ranking history copies that the dated ランキング順位 reads
    // (through this cache, which lives as long as the context).
    std::filesystem::path Vemoinidir;
    RankHistoryCache rank_history;

    // The value of the last comparison side naming 買い値 or 売り値 that held in the or-part evaluated last;
    // 0 when none did. The simulator settles an exit at it, so it keeps the side's full Currency value.
    platform::Currency trade_price;
};

} // namespace formula
