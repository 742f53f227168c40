// The code list repair and the stock list conversion of the system-maintenance window.
#include "maintenance/code_lists.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "maintenance/db_build.h"
#include "maintenance/user_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace {

constexpr int kStockListColumns = 19;
// A stock line needs fields 1 to 5, since field 5 gives the code and the display text; a shorter
// line goes to skipped.
constexpr int kStockListFieldsUsed = 5;
constexpr std::string_view kStockListReading = "ﾒｲｶﾞﾗﾖﾐ";

// An empty result from usertextlines means the file could not be read, and that refuses the whole
// run before anything is written.
std::vector<std::string> codeListLines(const std::filesystem::path& path)
{
    std::optional<std::vector<std::string>> lines = usertextlines(path);
    if (!lines)
        throw BuildRefused("ファイル（" + path.string() + "）が見つかりません。");
    return std::move(*lines);
}

// The whole value, a fraction rounded to the nearest whole number (halves to even). No range limit: codes beyond
// 16 bits compare as they are written.
std::optional<double> codeListWhole(std::string_view text)
{
    const std::optional<double> value = listnumber(text);
    return value ? std::optional<double>(std::nearbyint(*value)) : std::nullopt;
}

// The shortest decimal text of a number (5 → "5", 35.0 → "35", 3.5 → "3.5").
std::string codeListDecimal(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string stockListQuoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

// Blanks go first, then numericor must accept what is left; a leading "+" is cut because
// from_chars does not take one. Example: " +12.5 " becomes "12.5", which gives 12.5.
std::optional<double> listnumber(std::string_view text)
{
    std::string n = store::removeblanks(text);
    if (n.empty() || store::numericor(n, "").empty())
        return std::nullopt;
    if (n.front() == '+')
        n.erase(0, 1);
    double value = 0;
    std::from_chars(n.data(), n.data() + n.size(), value); // never the locale's decimal sign
    return value;
}

void kabucoderepair(
    const std::filesystem::path& system_dir, const std::filesystem::path& errors, update::RunDisplay& display)
{
    const std::filesystem::path source_path = system_dir / kCodeListSourceFolder / kCodeListFile;
    const std::vector<std::string> source = codeListLines(source_path);
    // Each error line as its key: field 2, field 3 (numbers) and field 4; a line whose numbers are no numbers
    // can match nothing and is left out.
    std::set<std::tuple<double, double, std::string>> dropped;
    // One parts vector is refilled by every split; fields are read from index 1, so parts[2] is
    // field 2.
    std::vector<std::string> parts;
    for (const std::string& line : codeListLines(errors)) {
        const int n = store::splittext(line, ",", parts);
        const std::optional<double> kind = n >= 2 ? codeListWhole(parts[2]) : std::nullopt;
        const std::optional<double> code = n >= 3 ? codeListWhole(parts[3]) : std::nullopt;
        // An error line is kept only when both its field 2 and its field 3 are whole numbers;
        // example "x,01,1301.4,abc" gives the key (1, 1301, "abc").
        if (kind && code)
            dropped.emplace(*kind, *code, n >= 4 ? parts[4] : std::string());
    }
    std::vector<std::string> out;
    for (std::size_t k = 0; k < source.size(); ++k) {
        const int n = store::splittext(source[k], ",", parts);
        display.line(parts[1], static_cast<int>((k + 1) * 100 / source.size()));
        const std::optional<double> code = codeListWhole(parts[1]);
        const std::optional<double> kind = n >= 2 ? codeListWhole(parts[2]) : std::nullopt;
        const std::string text = n >= 4 ? parts[4] : std::string();
        const std::size_t chars = platform::char_count(text);
        // The error file's text is compared against field 4 less its last character, so "abc*"
        // matches "abc"; an empty field compares as "".
        const std::string compared = platform::left_chars(text, chars == 0 ? 0 : chars - 1);
        if (code && kind && dropped.contains({ *kind, *code, compared }))
            continue;
        // Every kept line is checked before it is stored, so a line CP932 cannot hold throws
        // before any file is written.
        requirewritable(source_path, k + 1, source[k]);
        out.push_back(source[k]);
    }
    // The file is written only once all lines have been checked.
    platform::write_text_lines(system_dir / kCodeListFile, out);
}

StockListOutcome stocklistconvert(const std::filesystem::path& program_dir, update::RunDisplay& display)
{
    const std::filesystem::path folder = program_dir / kStockListFolder;
    const std::filesystem::path source = folder / kStockListSource;
    const std::vector<std::string> lines = codeListLines(source);
    StockListOutcome outcome;
    std::vector<std::string> out;
    std::vector<std::string> parts;
    if (!lines.empty()) {
        // Field 1 of the title line is written first, and it is also written when the column line
        // is wrong.
        store::splittext(lines[0], ",", parts);
        requirewritable(source, 1, parts[1]);
        out.push_back(parts[1]);
    }
    if (lines.size() < 2 || store::splittext(lines[1], ",", parts) != kStockListColumns) {
        outcome.format_ok = false;
        platform::append_text_lines(folder / kStockListOutput, out);
        return outcome;
    }
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const int n = store::splittext(lines[i], ",", parts);
        display.line(n >= kStockListFieldsUsed ? parts[5] : parts[1], static_cast<int>((i + 1) * 100 / lines.size()));
        if (n < kStockListFieldsUsed) {
            outcome.skipped.push_back(std::to_string(i + 1) + "行目：" + lines[i]);
            continue;
        }
        const std::string& market_text = parts[2];
        // Field 2 selects the market: "01" gives 1, "02" gives 2, "09" or "99" gives 3, and
        // anything else gives 99.
        int market = 99;
        if (market_text == "01")
            market = 1;
        else if (market_text == "02")
            market = 2;
        else if (market_text == "09" || market_text == "99")
            market = 3;
        // This override moves a line out of market 3 even when field 2 said "09" or "99".
        if (codeListWhole(parts[1]) == 99.0 && codeListWhole(platform::left_chars(parts[5], 4)) == 1001.0)
            market = 1;
        if (market != 3)
            continue;
        // Field 3 is written times ten in its shortest form: 3.5 gives "35" and 12 gives "120".
        const std::optional<double> industry = listnumber(parts[3]);
        if (!industry) {
            outcome.skipped.push_back(std::to_string(i + 1) + "行目：" + lines[i]);
            continue;
        }
        const std::string name = store::removeblanks(parts[4]);
        // The line holds the first 4 characters of field 5 without blanks, market 3, the name's
        // first 4 characters and the whole name, each quoted, the fixed reading, the industry
        // number, and then ",3,10".
        std::string line = store::removeblanks(platform::left_chars(parts[5], 4)) + ",3,"
            + stockListQuoted(platform::left_chars(name, 4)) + "," + stockListQuoted(name) + ","
            + stockListQuoted(kStockListReading) + "," + codeListDecimal(*industry * 10) + ",3,10";
        requirewritable(source, i + 1, line);
        out.push_back(std::move(line));
    }
    // The output is appended in one call at the end, so a refusal part way through writes none of
    // it.
    platform::append_text_lines(folder / kStockListOutput, out);
    return outcome;
}

} // namespace maintenance
