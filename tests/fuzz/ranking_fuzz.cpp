// Fuzz target: the ranking file vemo.rnk against a master, sorted by each key, with the lookups of a stock's
// values and positions. Input: vemo.rnk, vemo.sys, the sort key and direction.
#include <array>

#include "fuzz_support.h"
#include "platform/window_services.h"
#include "store/master.h"
#include "store/rank_file.h"
#include "store/sorts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.rnk", files[0]);
    fuzzing::Scratch::put("vemo.sys", files[1]);
    const unsigned choice = fuzzing::choice(files[2]);
    store::StoreOptions options;
    options.system_dir = options.random_dir = dir;
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    // When vemo.sys does not load, the input ends here, since the rank file and every lookup below
    // read the loaded stock table.
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded)
        return 0;
    // The low three bits pick one of eight sort keys and the fourth bit picks the direction; for
    // example, choice 13 (binary 1101) gives key 5 and direction 1.
    const int key = static_cast<int>(choice % 8);
    const int direction = static_cast<int>(choice >> 3 & 1);
    store::loadrankfile(db, dir, "vemo.rnk", prompter, key, direction);
    // Each of the four markets 0 to 3 is set in db.rank_market before the table is sorted again,
    // so each market's lookups run on that market's sort.
    for (int market = 0; market <= 3; ++market) {
        db.rank_market = market;
        store::sortranktable(db, 0, 0);
        // At most five stocks are looked up, stock_table entries 2 to 6.
        for (int i = 2; i <= db.stock_count && i <= 6; ++i)
            store::findrankrecord(db, 0, db.stock_table[static_cast<std::size_t>(i)].code, market, 0);
    }
    // getrankvalues fills these arrays for each stock in turn; they start at zero.
    std::array<double, 8> values {};
    std::array<int, 8> all {}, ny {}, na {}, other {};
    for (int i = 2; i <= db.stock_count && i <= 6; ++i)
        store::getrankvalues(db, db.stock_table[static_cast<std::size_t>(i)].code, values, all, ny, na, other);
    return 0;
}
