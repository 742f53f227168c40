// Fuzz target: the side lists the system-maintenance window imports: the date list of the update-file list (one
// line written or passed over per line read), the double-listing list vemodata2.csv, the code list Stockdat.txt with
// the list it filters (a subset of that list's lines kept), and the code file of the New York or Nasdaq list text
// against a generated master (the date line and at most one stock line per code); a list refused writes nothing.
// Input: the date list, vemodata2.csv, Stockdat.txt, the list filtered, the code file, a choice (Nasdaq or New York).
#include <vector>

#include "fuzz_support.h"
#include "maintenance/db_build.h"
#include "maintenance/list_texts.h"
#include "maintenance/side_lists.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "update/market_lists.h"
#include "update/update_window.h"

namespace {

constexpr int kStocks = 8;
constexpr int kDays = 20;

std::vector<std::string> linesof(const std::filesystem::path& path)
{
    return platform::read_text_lines(path).value_or(std::vector<std::string>());
}

// The New York or Nasdaq list text of the code file, whose bytes are `codes`, against the sample master.
int codelisttext(const std::filesystem::path& dir, const std::filesystem::path& sample, std::string_view codes,
    bool nasdaq, fuzzing::QuietDisplay& display)
{
    store::Database db;
    store::StoreOptions options;
    options.system_dir = options.random_dir = sample;
    fuzzing::loadfolder(db, options);
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    maintenance::writecodelisttext(db, out, platform::makedate(2015, 6, 10), dir / "in" / "codes.txt", nasdaq, display);
    const std::vector<std::string> text
        = linesof(out / (nasdaq ? update::kNasdaqNationalListFile : update::kNewYorkListFile));
    fuzzing::require(!text.empty() && text.front() == "20150610", "the list text does not begin with its date line");
    fuzzing::require(
        text.size() <= platform::split_lines(codes).size() + 1, "the list text holds more stocks than codes");
    return 0;
}

} // namespace

static int fuzzinput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 6);
    const bool nasdaq = fuzzing::choice(files[5].substr(0, 1)) & 1;
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("in/dates.txt", files[0]);
    fuzzing::Scratch::put("program/vemodata2.csv", files[1]);
    fuzzing::Scratch::put("program/Stockdat.txt", files[2]);
    fuzzing::Scratch::put("in/list.txt", files[3]);
    fuzzing::Scratch::put("in/codes.txt", files[4]);
    const std::filesystem::path program = dir / "program";
    fuzzing::QuietDisplay display;

    const maintenance::PassedOver skipped = maintenance::updatefilelist(dir, dir / "in" / "dates.txt", display);
    const std::vector<std::string> dates = linesof(dir / "in" / "dates.txt");
    const std::vector<std::string> named
        = linesof(dir / std::string(maintenance::kUpdateListFolder) / std::string(update::kListFileName));
    fuzzing::require(named.size() + skipped.size() == dates.size(), "the update-file list lost or added a line");

    // A list refused (a file it cannot read, a line to be written that CP932 cannot hold) writes nothing; the next
    // list is tried all the same.
    try {
        maintenance::doublelisted(program, display);
    } catch (const maintenance::BuildRefused&) {
        fuzzing::require(!std::filesystem::exists(program / maintenance::kDoubleListedName),
            "a refused double-listing list was written");
    }

    try {
        maintenance::nonlisted(program, dir / "in" / "list.txt", display);
    } catch (const maintenance::BuildRefused&) {
        fuzzing::require(
            !std::filesystem::exists(program / maintenance::kNonListedName), "a refused filtered list was written");
        return codelisttext(dir, sample, files[4], nasdaq, display);
    }
    // The list's lines as the filter reads them (CP932 or UTF-8, a UTF-8 byte-order mark no part of the first line)
    // and writes them again in CP932 (a wave dash as "～"). A line with a character CP932 cannot hold stays as it is:
    // the filter refuses to write it, so no line written can equal it.
    std::vector<std::string> list = platform::read_any_text_lines(dir / "in" / "list.txt").value();
    for (std::string& line : list)
        if (!platform::first_not_cp932(line))
            line = platform::cp932_to_utf8(platform::utf8_to_cp932(line));
    std::size_t at = 0;
    for (const std::string& line : linesof(program / maintenance::kNonListedName)) {
        while (at < list.size() && list[at] != line)
            ++at;
        fuzzing::require(at < list.size(), "the filtered list holds a line the list lacks");
        ++at;
    }

    return codelisttext(dir, sample, files[4], nasdaq, display);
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
