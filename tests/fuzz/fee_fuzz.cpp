// Fuzz target: the commission plans vemo.fee, loaded, registered (saved) and loaded again. Input: vemo.fee.
#include "fuzz_support.h"
#include "store/fee_file.h"
#include "store/file_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 1);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.fee", files[0]);
    store::Database db;
    try {
        store::loadfeefile(db, dir);
    } catch (const store::DamagedFile&) {
        return 0;
    }
    store::savefeefile(db, dir);
    store::Database again;
    store::loadfeefile(again, dir);
    return 0;
}
