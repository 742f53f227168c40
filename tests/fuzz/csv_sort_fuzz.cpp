// Fuzz target: the stock CSV texts of the program folder sorted by code against a generated master's deleted list (a
// Stockdat price text and a 50-sound master source text), then the full-data index walked over the two sample-first
// texts. The sample-first text holds the sorted text's lines in another order, the header first; the index holds
// only lines of the 50-sound sample-first text. Input: the Stockdat text, the 50-sound text.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "maintenance/csv_sort.h"
#include "platform/files.h"

namespace {

constexpr int kStocks = 8;
constexpr int kDays = 20;

std::vector<std::string> sortedlines(std::string_view text)
{
    std::vector<std::string> lines = platform::split_lines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

void sort(const store::Database& db, const std::filesystem::path& program, const std::filesystem::path& input,
    const maintenance::CsvSortFiles& kind, std::string_view text)
{
    fuzzing::QuietDisplay display;
    const maintenance::CsvSortTexts texts = maintenance::csvsorttexts(db, input, kind, display);
    fuzzing::require(sortedlines(texts.sorted) == sortedlines(texts.sample_first),
        "the sample-first text is not the sorted text's lines");
    const std::vector<std::string> first = platform::split_lines(texts.sample_first);
    fuzzing::require(!first.empty() && first.front() == platform::split_lines(texts.sorted).front(),
        "the sample-first text does not begin with the header");
    fuzzing::require(first.size() <= std::max<std::size_t>(platform::split_lines(text).size(), 1),
        "the sorted text holds more rows than the text");
    maintenance::writecsvsorttexts(program, kind, texts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("in/stockdat.txt", files[0]);
    fuzzing::Scratch::put("in/fifty.txt", files[1]);
    const std::filesystem::path program = dir / "program";
    std::filesystem::create_directories(program);
    store::StoreOptions options;
    options.system_dir = options.random_dir = sample;
    store::Database db;
    fuzzing::loadfolder(db, options);

    sort(db, program, dir / "in" / "stockdat.txt", maintenance::kStockdatSort, files[0]);
    sort(db, program, dir / "in" / "fifty.txt", maintenance::kFiftySoundSort, files[1]);
    fuzzing::QuietDisplay display;
    maintenance::fulldataindex(program, display);
    const std::vector<std::string> fifty
        = sortedlines(fuzzing::filebytes(program / std::string(maintenance::kFiftySoundSort.sample_first)));
    for (const std::string& line : platform::read_text_lines(program / std::string(maintenance::kFullIndexFile))
                                       .value_or(std::vector<std::string>()))
        fuzzing::require(std::binary_search(fifty.begin(), fifty.end(), platform::utf8_to_cp932(line)),
            "the full-data index holds a line of no sample-first text");
    return 0;
}
