// A simulation report of a few stocks written and committed, for the kill tests to stop at each of its file changes.
// Usage: simulation_report_kill_driver ROOT [pieces], where ROOT holds settings/, program/ and system/; with
// "pieces" each stock's trades are laid out ahead, as the engine's workers lay them out, and the result list goes out
// in pieces of a few hundred bytes as the run goes. Exits 0 once every file is written; 3 when the report failed
// and said so (its message on stderr).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/simulation_report.h"
#include "platform/date.h"
#include "store/database.h"
#include "store/fee_file.h"

namespace {

namespace fs = std::filesystem;
using namespace analysis;

SimulatedStock stock(const std::string& code, const std::string& name, int shares)
{
    SimulatedStock s;
    s.code = code + std::string(8 - code.size(), ' ');
    s.name = name + std::string(16 - name.size(), ' ');
    s.short_name = name;
    s.shares = shares;
    return s;
}

SimulatedTradeRecord trade(const SimulatedStock& s, double entry, double entry_date, double exit, double exit_date)
{
    SimulatedTradeRecord t;
    t.entry_code = s.code;
    t.entry_name = s.name;
    t.entry_price = platform::Currency::from_double(entry);
    t.entry_date = entry_date;
    t.exit_price = platform::Currency::from_double(exit);
    t.exit_date = exit_date;
    return t;
}

// Pieces smaller than one trade's block: the list goes out as each stock's trades come.
constexpr std::size_t kSmallPiece = 300;

void report(const fs::path& root, bool pieces)
{
    store::Database db;
    db.fee_header.plan_count = 1;
    db.fee_header.fee_default_plan = 1;
    db.fee_table = { store::FeeRec {}, store::defaultfeeplan() };
    config::Settings::Tax tax;
    tax.syouhi_zeiritu = platform::Currency(5);
    ReportSetup setup { ledger::Terms { db.fee_header, db.fee_table, tax, 0 }, simresultpath(root / "settings"),
        simsignalpath(root / "program"), root / "system", platform::makedate(2006, 4, 3) };
    if (pieces)
        setup.piece_bytes = kSmallPiece;
    SimulationReport r(setup);
    r.runstart(SimulationSide::BuyFirst);
    // Alpha replaces its profit file, Beta and Delta make theirs, Gamma trades nothing (its earlier file stays).
    const std::vector<SimulatedStock> stocks { stock("ABC", "Alpha", 1000), stock("BET", "Beta", 500),
        stock("GAM", "Gamma", 100), stock("DEL", "Delta", 200) };
    double day = platform::makedate(2005, 1, 4);
    for (const SimulatedStock& s : stocks) {
        std::vector<SimulatedTradeRecord> trades;
        if (s.short_name != "Gamma")
            for (int k = 0; k < 2; ++k, day += 30)
                trades.push_back(trade(s, 10 + k, day, 11 - k, day + 10));
        if (pieces && !trades.empty()) {
            r.trades(s, trades, r.prepare(s, trades));
        } else {
            for (const SimulatedTradeRecord& t : trades)
                r.trade(s, t);
        }
        r.stockend(s, {});
    }
    r.runend(false);
}

} // namespace

int main(int argc, char** argv)
{
    const bool pieces = argc == 3 && std::string(argv[2]) == "pieces";
    if (argc != 2 && !pieces) {
        std::fprintf(stderr, "usage: simulation_report_kill_driver ROOT [pieces]\n");
        return 2;
    }
    try {
        report(argv[1], pieces);
    } catch (const SimulationReportFailed& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        return 6;
    }
    return 0;
}
