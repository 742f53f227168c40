// Fuzz target: the key bindings vemo.key, loaded, saved and loaded again. Input: vemo.key.
#include "fuzz_support.h"
#include "store/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 1);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.key", files[0]);
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    store::loadkeyfile(db, dir, prompter);
    store::savekeyfile(db, dir);
    store::Database again;
    store::loadkeyfile(again, dir, prompter);
    return 0;
}
