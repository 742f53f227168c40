// The writers that save one set of files outside the update driver, for the kill tests to stop at each of their file
// changes.
// Usage: saves_kill_driver WHAT ROOT DAY, where ROOT holds data/ (the system and price files), settings/ and
// program/, and DAY is a stored day as a date value. WHAT is
//   ranking: one ranking analysis at DAY, saved alone (vemo.rnk and vemo.ana in settings/, no history rotation);
//   button: the ranking button's daily run at DAY: the analysis saved and the history rotated (vemomNNN.rnk);
//   listing: the new listings of vemo.add registered (vemo.ind, vemo.sys, vemo.add, 企業url.txt and the
//            registration file), the sites' pages served by a stand-in client from the test fixtures;
//   trade: settings/vemo.trn read, its first trade bought again on DAY and the cash set, and saved through a
//          transaction of its own, as the ledger saves it.
// Exits 0 when the files were saved, 3 when the save failed and said so (on stderr), and another code otherwise.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/trade_file.h"
#include "support/fixed_clock.h"
#include "support/quiet_display.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"
#include "update/new_listings.h"
#include "update/ranking.h"
#include "update/update_run.h"

namespace {

namespace fs = std::filesystem;
using namespace update;

int rankingsave(
    store::Database& db, const store::StoreOptions& options, const fs::path& settings, double day, bool button)
{
    RankingSetup setup;
    setup.Vemoinidir = settings;
    setup.rankanalysis[2] = "終値(0)";
    setup.rankkoumoku[2] = "終値";
    setup.rankmaxfilecount = 3;
    testing_support::QuietDisplay display;
    testing_support::ScriptedPrompter prompter;
    RankingJob job { db, options, setup, display, prompter };
    if (button) {
        const RankingButtonResult r = rankingdaterun(job, { platform::formatdate(day), false });
        if (r.failed) {
            std::fprintf(stderr, "failed: %s\n", prompter.shown().empty() ? "" : prompter.shown().back().text.c_str());
            return 3;
        }
        return r.runs == 1 ? 0 : 6;
    }
    try {
        rankinganalysis(job, platform::formatdate(day));
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 3;
    }
    return 0;
}

// The two sites, answered from the fixtures without a network: the listing page and every profile page.
class FixturePages final : public platform::Http {
public:
    platform::HttpResult get(std::string_view url, const platform::HttpOptions&) override
    {
        const fs::path fixtures = fs::path(PORUKANA_FIXTURES_DIR) / "update";
        platform::HttpResult r;
        if (url.ends_with(kNewListingPath))
            r.body = testing_support::read_bytes(fixtures / "conew.htm");
        else if (url.find(kProfilePath) != std::string_view::npos)
            r.body = testing_support::read_bytes(fixtures / "profile_eucjp.html");
        else {
            r.status = 404;
            r.error = "not found";
            r.failure = platform::HttpFailure::BadAnswer;
            return r;
        }
        r.ok = true;
        r.status = 200;
        return r;
    }
};

int listingregister(store::Database& db, const store::StoreOptions& options, double day)
{
    UpdatePaths paths;
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    const platform::YMD ymd = platform::dateparts(day);
    clock.set_local(ymd.year, ymd.month, ymd.day, 12);
    UpdateContext context { db, options, paths, UpdateChoices {}, state, prompter, clock, {}, 0, 0 };
    testing_support::QuietDisplay display;
    FixturePages http;
    const NewListingSources sources { "http://listing.test", "http://profile.test", platform::HttpOptions {} };
    try {
        const NewListingReport report = newlistingregister(context, display, http, sources);
        // A repeat after a registration that went through finds nothing left to register.
        if (!report.not_fetched.empty() || !report.incomplete.empty()) {
            std::fprintf(stderr, "a stock was left unregistered\n");
            return 4;
        }
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 3;
    }
    return 0;
}

int tradesave(store::Database& db, const store::StoreOptions& options, const fs::path& settings, double day)
{
    const fs::path file = settings / "vemo.trn";
    testing_support::ScriptedPrompter prompter;
    store::loadtradefile(db, options, file, day, prompter);
    if (db.trade_header.count < 1) {
        std::fprintf(stderr, "the trade file holds no trade\n");
        return 5;
    }
    // The ledger as the user leaves it: the first trade bought again on DAY and the cash set. Set, not added, so
    // that the save repeated after one that went through gives the same bytes.
    store::TradeRec second = db.trade_table[1];
    second.trade_number = 3;
    second.trade_date = day;
    db.trade_table.resize(3);
    db.trade_table[2] = second;
    db.trade_header.count = 2;
    db.trade_header.last_trade_number = 3;
    db.trade_header.cash = 50000;
    try {
        platform::FileTransaction transaction(settings);
        store::savetradefile(db, file, &transaction);
        transaction.commit();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 3;
    }
    return 0;
}

int run(const std::string& what, const fs::path& root, double day)
{
    store::StoreOptions options;
    options.system_dir = options.random_dir = root / "data";
    options.program_dir = root / "program";
    store::Database db;
    testing_support::ScriptedPrompter prompter;
    testing_support::ScriptedWindows windows;
    store::loaddelfile(db, options.system_dir);
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded) {
        std::fprintf(stderr, "the master did not load\n");
        return 5;
    }
    if (what == "ranking" || what == "button")
        return rankingsave(db, options, root / "settings", day, what == "button");
    if (what == "listing")
        return listingregister(db, options, day);
    if (what == "trade")
        return tradesave(db, options, root / "settings", day);
    std::fprintf(stderr, "no such save: %s\n", what.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: saves_kill_driver ranking|listing|trade ROOT DAY\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2], std::stod(argv[3]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        return 6;
    }
}
