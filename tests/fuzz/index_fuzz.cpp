// Fuzz target: the name index vemo.ind in both modes (mode 1 drops the entries the master lacks and rewrites
// the file), with the lookups by name. Input: vemo.ind, vemo.sys, the mode (its first byte's low bit).
#include "fuzz_support.h"
#include "platform/window_services.h"
#include "store/lookups.h"
#include "store/master.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.ind", files[0]);
    fuzzing::Scratch::put("vemo.sys", files[1]);
    store::StoreOptions options;
    options.system_dir = options.random_dir = dir;
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    auto now = [&] { return options; };
    store::loadsysfile(db, now, prompter, windows);
    int mode = static_cast<int>(fuzzing::choice(files[2]) & 1);
    if (store::loadindfile(db, mode, now, prompter, windows) != store::LoadOutcome::Loaded)
        return 0;
    for (int i = 1; i <= db.index_count; ++i) {
        const store::IndexRec& e = db.index_table[static_cast<std::size_t>(i)];
        store::findindexcode(db, e.code);
        store::findindexname(db, e.reading);
        store::findindexname(db, e.name.substr(0, 3));
    }
    return 0;
}
