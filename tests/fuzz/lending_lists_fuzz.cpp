// Fuzz target: the exchanges' lending lists: one list marking the lending stocks of a generated master (kind 4) and
// unmarking the others, then the Tokyo and Osaka lists merged into one. After the marking the folder must still load
// and hold the master the store holds in memory; the merged list keeps only lines of the two lists. Input: the list
// of the marking, the Tokyo list, the Osaka list.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "maintenance/db_build.h"
#include "maintenance/lending_flags.h"
#include "platform/date.h"
#include "platform/files.h"

namespace {

constexpr int kStocks = 8;
constexpr int kDays = 20;

} // namespace

static int fuzzinput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    fuzzing::Scratch::put("in/lending.csv", files[0]);
    fuzzing::Scratch::put(std::string("lists/") + std::string(maintenance::kTokyoLendingFile), files[1]);
    fuzzing::Scratch::put(std::string("lists/") + std::string(maintenance::kOsakaLendingFile), files[2]);
    const std::filesystem::path program = dir / "program";
    std::filesystem::create_directories(program);

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    options.program_dir = program;
    store::Database db;
    fuzzing::loadfolder(db, options);
    fuzzing::QuietDisplay display;
    maintenance::BuildContext context { db, options, dir / "csvday", display };
    maintenance::lendingflags(context, program, dir / "in" / "lending.csv", platform::makedate(2015, 6, 10));
    fuzzing::requirefolderloads(options, kDays);
    store::Database again;
    fuzzing::loadfolder(again, options);
    fuzzing::require(again.stock_count == db.stock_count, "the master on disk holds another number of stocks");
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& held = db.stock_table[static_cast<std::size_t>(i)];
        const store::StockRec& read = again.stock_table[static_cast<std::size_t>(i)];
        fuzzing::require(held.code == read.code && held.kind == read.kind && held.market == read.market,
            "the master on disk is not the one in memory");
    }

    maintenance::lendingmerge(db, dir / "lists");
    std::vector<std::string> lines = platform::split_lines(files[1]);
    const std::vector<std::string> osaka = platform::split_lines(files[2]);
    lines.insert(lines.end(), osaka.begin(), osaka.end());
    std::sort(lines.begin(), lines.end());
    for (const std::string& line :
        platform::split_lines(fuzzing::filebytes(dir / "lists" / std::string(maintenance::kMergedLendingFile))))
        fuzzing::require(
            std::binary_search(lines.begin(), lines.end(), line), "the merged list holds a line of neither list");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A file the tools cannot decode (UTF-16, mixed text) is refused by its line before anything is written.
    try {
        return fuzzinput(data, size);
    } catch (const maintenance::BuildRefused&) {
        return 0;
    }
}
