// What the trade simulator hands its report: the run start, each completed trade, each stock's end with the
// positions that were never closed, and the run end.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/currency.h"

namespace analysis {

// The report's mode numbers, one per moment of a run.
enum class SimulationMode : int {
    RunStart = 0,
    BuyFirstTrade = 1,
    SellFirstTrade = 2,
    StockEnd = 99,
    RunEnd = 999,
};

// Which side opens a position. The value is also the kind written in the signal file's stock line.
enum class SimulationSide : int {
    BuyFirst = 1, // long trades: the buy conditions open, the sell conditions close
    SellFirst = 2, // short trades: the sell conditions open, the buy conditions close
};

// The mode of a completed trade of that side: 1 or 2.
constexpr SimulationMode trademode(SimulationSide side)
{
    return side == SimulationSide::BuyFirst ? SimulationMode::BuyFirstTrade : SimulationMode::SellFirstTrade;
}

// The stock being simulated, as the master holds it.
struct SimulatedStock {
    int master_index = 0; // element of stock_table
    int data_record = 0;
    std::string code; // as stored: 8 characters, blank-padded
    std::string name; // the registered name as stored (16 characters, blank-padded)
    // The name up to, not including, its first blank; its first 8 characters when it holds no blank; empty when
    // it begins with one.
    std::string short_name;
    // Shares of one trade: the stock's trading unit (1000 without a company entry), rounded to the nearest whole
    // number with ties to even.
    int shares = 0;
};

// One completed trade. The entry is the buy in buy-first runs and the sell in sell-first runs.
struct SimulatedTradeRecord {
    SimulationSide side = SimulationSide::BuyFirst;
    std::string entry_code; // as stored, 8 characters
    std::string entry_name; // as stored, 16 characters
    platform::Currency entry_price; // full Currency precision
    double entry_date = 0; // day count
    platform::Currency exit_price;
    double exit_date = 0;
};

// Why a position of a stock, or a signal to open one, never became a trade.
enum class UnclosedReason : int {
    OpenAtEnd = 1, // still open when the stock's day loop ended (no exit found, or one found on the store's last
                   // day without the same-day close option)
    Dropped = 2, // a "not" part of the exit condition turned true while it was open
    // The signal found no day with data after it, up to the newest stored day, to be traded at: an entry that
    // never opened (no price) or an exit that could not settle the position.
    EntryUnpriced = 3,
    ExitUnpriced = 4,
};

// A position that opened but produced no trade, or an entry signal that could not open one; these are outside
// every statistic of the run.
struct UnclosedPosition {
    UnclosedReason reason = UnclosedReason::OpenAtEnd;
    SimulationSide side = SimulationSide::BuyFirst;
    platform::Currency entry_price; // EntryUnpriced: 0
    double entry_date = 0; // day count; EntryUnpriced: the day the entry signal fired
    // Dropped: the day the "not" part held. OpenAtEnd: the last simulated day of the stock. EntryUnpriced and
    // ExitUnpriced: the day the signal fired.
    double end_date = 0;
};

// A report could not write its output: the engine makes no further report call and ends the run with this
// message (in Japanese, naming the file).
class SimulationReportFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The report that a run writes to. The engine calls, in this order: runstart once (mode 0); for each stock that
// passes the filters, its completed trades together through trades() (mode 1 or 2 for each, as trademode(side);
// they were handed to prepare() first on the thread that simulated the stock) and then stockend once
// (mode 99, whether it traded or not, with its unclosed positions in the order they arose); runend once (mode
// 999), also after a stop. A run refused before its start (a second start, a missing second-stock code) makes no
// call at all. Any call may throw SimulationReportFailed; the engine then stops at once and calls nothing more,
// not even runend.
class SimulationSink {
public:
    // What a report makes of a stock's trades ahead of their turn (the layout of their text): its own kind.
    class Prepared {
    public:
        virtual ~Prepared() = default;
    };

    virtual ~SimulationSink() = default;

    // Mode 0: the run's statistics start afresh; every stock of the run trades on this side.
    virtual void runstart(SimulationSide side) = 0;
    // Mode 1 or 2: a completed trade of `stock`.
    virtual void trade(const SimulatedStock& stock, const SimulatedTradeRecord& trade) = 0;
    // The work on a stock's completed trades that no stock before it changes, done on the thread that simulated
    // the stock, beside other stocks' on other threads and ahead of the calls in order; it may read only what
    // runstart and the report's construction left. What it makes is handed back to trades() with the same trades.
    // The default makes nothing.
    virtual std::unique_ptr<Prepared> prepare(
        const SimulatedStock& /*stock*/, const std::vector<SimulatedTradeRecord>& /*trades*/) const
    {
        return nullptr;
    }
    // Modes 1 and 2 for each of a stock's completed trades, in their order, with what prepare() made of them (or
    // nothing). The default calls trade() for each.
    virtual void trades(const SimulatedStock& stock, const std::vector<SimulatedTradeRecord>& trades,
        std::unique_ptr<Prepared> /*prepared*/)
    {
        for (const SimulatedTradeRecord& t : trades)
            trade(stock, t);
    }
    // Mode 99: the end of `stock`'s day loop.
    virtual void stockend(const SimulatedStock& stock, const std::vector<UnclosedPosition>& unclosed) = 0;
    // Mode 999: `stopped` is true when the user stopped the run before its last stock.
    virtual void runend(bool stopped) = 0;
};

} // namespace analysis
