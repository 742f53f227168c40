// Fuzz target: the deleted and added lists vemo.del and vemo.add, and the removal of a deleted entry, which
// rewrites vemo.del. Input: vemo.del, vemo.add.
#include <algorithm>

#include "fuzz_support.h"
#include "store/file_support.h"
#include "store/lists.h"
#include "store/master.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.del", files[0]);
    fuzzing::Scratch::put("vemo.add", files[1]);
    store::Database db;
    try {
        store::loadaddfile(db, dir);
    } catch (const store::DamagedFile&) {
    }
    try {
        store::loaddelfile(db, dir);
    } catch (const store::DamagedFile&) {
        return 0;
    }
    int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        std::string code = db.deleted_table[static_cast<std::size_t>(i)].code;
        store::isdeletedexact(db, code);
        store::isdeletedcode(db, code);
    }
    if (n >= 1) {
        std::string first = db.deleted_table[1].code;
        store::removedeleted(db, dir, first);
        store::Database again;
        store::loaddelfile(again, dir);
    }
    return 0;
}
