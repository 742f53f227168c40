// Fuzz target: a margin-balance report converted through the code map into the day's margin update file
// credit/data/S<yyyymmdd>.txt, by either variant. A conversion that wrote its file removed the report and wrote the
// date line and one line of four fields or more per stock line counted; any other end wrote nothing and kept the
// report. Input: the report, kabucode.csv, choices (the variant; the map in the data folder or the program folder).
#include "fuzz_support.h"
#include "maintenance/margin_week.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"
#include "update/margin_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const unsigned choice = fuzzing::choice(files[2].substr(0, 1));
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("program/credit/data/credit.txt", files[0]);
    fuzzing::Scratch::put((choice & 2) ? "program/credit/kabucode.csv" : "data/credit/kabucode.csv", files[1]);
    const std::filesystem::path report = dir / "program" / "credit" / "data" / "credit.txt";
    const update::CreditFolders folders { dir / "data", dir / "program" };
    fuzzing::FixedClock clock;
    const update::CreditVariant variant
        = (choice & 1) ? update::CreditVariant::KnownOnly : update::CreditVariant::WithUnknown;

    const update::CreditOutcome outcome = update::creditconvertwith(variant, folders, report, clock);
    const std::filesystem::path output = dir / "data" / "credit" / "data" / "S20150610.txt";
    if (outcome.end != update::CreditEnd::Converted) {
        fuzzing::require(platform::isfile(report), "a conversion that wrote nothing removed the report");
        fuzzing::require(!platform::isfile(output), "a conversion that failed wrote its file");
        return 0;
    }
    fuzzing::require(outcome.output == output, "the conversion wrote another file than the day's");
    fuzzing::require(!platform::isfile(report), "a conversion kept its report");
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(output);
    fuzzing::require(lines && !lines->empty(), "the day's margin file does not read back");
    fuzzing::require(maintenance::margindateline(lines->front()) == platform::makedate(2015, 6, 10),
        "the day's margin file does not begin with the day's date line");
    fuzzing::require(static_cast<int>(lines->size()) == outcome.lines + 1, "the margin file holds other stock lines");
    for (std::size_t i = 1; i < lines->size(); ++i)
        fuzzing::require(store::splitfields((*lines)[i], ",").size() >= 4, "a stock line of fewer than four fields");
    return 0;
}
