// Fuzz target: the trade file vemo.trn, whose entries take their stocks' names from the master and their
// latest closes from the price files; then saved and loaded again. Input: vemo.trn, vemo.sys, vemo001.dat.
#include "fuzz_support.h"
#include "platform/date.h"
#include "platform/window_services.h"
#include "store/file_support.h"
#include "store/master.h"
#include "store/trade_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.trn", files[0]);
    fuzzing::Scratch::put("vemo.sys", files[1]);
    fuzzing::Scratch::put("vemo001.dat", files[2]);
    store::StoreOptions options;
    options.system_dir = options.random_dir = options.program_dir = dir;
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    store::loadsysfile(
        db, [&] { return options; }, prompter, windows);
    try {
        store::loadtradefile(db, options, dir / "vemo.trn", platform::makedate(2024, 1, 31), prompter);
    } catch (const store::DamagedFile&) {
        return 0;
    }
    store::savetradefile(db, dir / "vemo.trn");
    store::Database again;
    again.stock_table = db.stock_table;
    again.stock_count = db.stock_count;
    again.sys_header = db.sys_header;
    store::loadtradefile(again, options, dir / "vemo.trn", platform::makedate(2024, 1, 31), prompter);
    return 0;
}
