// Fuzz target: the stock master vemo.sys, after the deleted list vemo.del that flags its stocks, and the lookups
// by code on what loaded. Input: vemo.sys, vemo.del.
#include "fuzz_support.h"
#include "platform/window_services.h"
#include "store/file_support.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.sys", files[0]);
    fuzzing::Scratch::put("vemo.del", files[1]);
    store::StoreOptions options;
    options.system_dir = options.random_dir = dir;
    options.deleteshow_check = files[1].size() % 2;
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    try {
        store::loaddelfile(db, dir);
    } catch (const store::DamagedFile&) {
    }
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded)
        return 0;
    for (int i = 2; i <= db.stock_count; ++i) {
        std::string code = db.stock_table[static_cast<std::size_t>(i)].code;
        store::findstockrecord(db, code);
        store::findstockrecord(db, code, store::CodeMatch::Exact);
        std::string name1, name2;
        store::lookupstockname(db, code, name1, name2);
        store::isdeletedcode(db, code);
    }
    return 0;
}
