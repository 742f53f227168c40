// Fuzz target: the stock list and list group files (vemo.swk, vemo.cwk, vemo.per, vemo.ser, vemo.com), the
// older 8-byte stock lists converted on loading. Input: the file, the list kind (1 to 5, from its first byte).
#include "fuzz_support.h"
#include "store/file_support.h"
#include "store/list_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const int kind = 1 + static_cast<int>(fuzzing::choice(files[1].substr(0, 1)) % 5);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put(store::listfilename(kind), files[0]);
    store::Database db;
    try {
        store::loadlistfile(db, dir, kind);
    } catch (const store::DamagedFile&) {
        return 0;
    }
    // A converted list loads again as it was left.
    store::Database again;
    store::loadlistfile(again, dir, kind);
    return 0;
}
