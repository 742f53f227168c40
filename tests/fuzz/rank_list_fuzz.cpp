// Fuzz target: a rank file (CP932 or UTF-8 lines "code,rank"), its ranks set in a generated master. A refused file
// leaves vemo.sys as it was; a file taken leaves a master on disk whose ranks are the ones in memory. Either way the
// folder still loads. Input: the rank file.
#include "fuzz_support.h"
#include "maintenance/ranks.h"
#include "platform/window_services.h"

namespace {

constexpr int kStocks = 8;
constexpr int kDays = 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 1);
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    fuzzing::Scratch::put("in/ranks.txt", files[0]);

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    store::Database db;
    fuzzing::loadfolder(db, options);
    const std::string master = fuzzing::filebytes(folder / "vemo.sys");
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    fuzzing::QuietDisplay display;
    const maintenance::RankContext context { db, options, prompter, windows };
    const bool written = maintenance::vemosysrankchange(context, display, (dir / "in" / "ranks.txt").string());
    fuzzing::require(written == (prompter.shown == 0), "a rank file was refused without a word, or taken with one");
    if (!written)
        fuzzing::require(fuzzing::filebytes(folder / "vemo.sys") == master, "a refused rank file changed the master");
    fuzzing::requirefolderloads(options, kDays);
    store::Database again;
    fuzzing::loadfolder(again, options);
    fuzzing::require(again.stock_count == db.stock_count, "the master on disk holds another number of stocks");
    for (int i = 2; i <= db.stock_count; ++i)
        fuzzing::require(
            again.stock_table[static_cast<std::size_t>(i)].rank == db.stock_table[static_cast<std::size_t>(i)].rank,
            "the ranks on disk are not the ones in memory");
    return 0;
}
