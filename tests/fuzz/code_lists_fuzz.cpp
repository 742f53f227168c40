// Fuzz target: the code lists the system-maintenance window imports: the code list repair (sysdata/kabucode.dat less
// the lines an error file names), which keeps a subset of the source's lines in their order, and the stock list
// conversion of html/stockhtm.txt into master source lines; a tool that refuses its input writes nothing. Input:
// sysdata/kabucode.dat, the error file, html/stockhtm.txt.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "maintenance/code_lists.h"
#include "maintenance/db_build.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The stock list conversion of html/stockhtm.txt, whose bytes are `text`.
int stocklist(const std::filesystem::path& dir, std::string_view text, fuzzing::QuietDisplay& display)
{
    const std::filesystem::path output = dir / "html" / "vemosysind.txt";
    maintenance::StockListOutcome outcome;
    try {
        outcome = maintenance::stocklistconvert(dir, display);
    } catch (const maintenance::BuildRefused&) {
        fuzzing::require(!std::filesystem::exists(output), "a refused conversion wrote the stock list");
        return 0;
    }
    // The title's first field, then at most one line per stock line after the column line.
    const std::size_t lines = platform::split_lines(text).size();
    const std::vector<std::string> written = platform::read_text_lines(output).value_or(std::vector<std::string>());
    fuzzing::require(
        written.size() <= std::max<std::size_t>(lines, 2) - 1, "the conversion wrote more lines than it read");
    if (!outcome.format_ok)
        fuzzing::require(written.size() <= 1, "a conversion of the wrong format wrote stock lines");
    return 0;
}

} // namespace

static int fuzzinput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("sysdata/kabucode.dat", files[0]);
    fuzzing::Scratch::put("errors.txt", files[1]);
    fuzzing::Scratch::put("html/stockhtm.txt", files[2]);
    fuzzing::QuietDisplay display;

    // A refused repair (a file it cannot read, a line kept that CP932 cannot hold) writes nothing; the conversion
    // is tried all the same.
    try {
        maintenance::kabucoderepair(dir, dir / "errors.txt", display);
    } catch (const maintenance::BuildRefused&) {
        fuzzing::require(!std::filesystem::exists(dir / "kabucode.dat"), "a refused repair wrote the code list");
        return stocklist(dir, files[2], display);
    }
    // The source's lines as the repair reads them (CP932 or UTF-8, a UTF-8 byte-order mark no part of the first
    // line) and writes them again in CP932 (a wave dash as "～"). A line with a character CP932 cannot hold stays as
    // it is: the repair refuses to write it, so no line written can equal it.
    std::vector<std::string> source = platform::read_any_text_lines(dir / "sysdata" / "kabucode.dat").value();
    for (std::string& line : source)
        if (!platform::first_not_cp932(line))
            line = platform::cp932_to_utf8(platform::utf8_to_cp932(line));
    const std::vector<std::string> kept = platform::read_text_lines(dir / "kabucode.dat").value();
    std::size_t at = 0;
    for (const std::string& line : kept) {
        while (at < source.size() && source[at] != line)
            ++at;
        fuzzing::require(at < source.size(), "the repaired code list holds a line the source lacks");
        ++at;
    }
    return stocklist(dir, files[2], display);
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
