// Fuzz target: the company data files vemo.fin and vemo.acc, with the lookups by code on what loaded.
// Input: vemo.fin, vemo.acc.
#include "fuzz_support.h"
#include "store/company_files.h"
#include "store/file_support.h"
#include "store/lookups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put(store::kFinFileName, files[0]);
    fuzzing::Scratch::put(store::kAccFileName, files[1]);
    store::Database db;
    try {
        store::loadfinfile(db, dir);
        for (std::size_t i = 1; i < db.fin_table.size(); ++i) {
            std::string code = db.fin_table[i].code;
            store::findfinrecord(db, code);
        }
    } catch (const store::DamagedFile&) {
    }
    try {
        store::loadaccfile(db, dir);
        for (std::size_t i = 1; i < db.acc_table.size(); ++i) {
            std::string code = db.acc_table[i].code;
            store::findaccrecord(db, code);
        }
    } catch (const store::DamagedFile&) {
    }
    return 0;
}
