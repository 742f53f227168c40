// Fuzz target: the stock-information file that the maintenance tool imports, read whole and checked before anything
// is written: it passes, or is refused with a message that names it; nothing else may come of it.
// Input: the stock-information file.
#include <string>

#include "fuzz_support.h"
#include "maintenance/db_build.h"
#include "maintenance/stock_info.h"
#include "store/database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("info.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    store::Database db;
    try {
        maintenance::checkstockinfofile(db, dir / "info.txt");
    } catch (const maintenance::BuildRefused& e) {
        fuzzing::require(std::string(e.what()).find((dir / "info.txt").string()) != std::string::npos,
            "a refusal did not name the file");
    }
    return 0;
}
