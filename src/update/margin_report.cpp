// The margin report conversion into the day's margin file.
#include "update/margin_report.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "formula/function_terms.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace fs = std::filesystem;

namespace update {

namespace {

// Each report line is cut into five columns of six positions, counted by mid_chars from position
// 1: column i starts at 1 + 6·i, so the third column (i = 2) takes positions 13 to 18, and each
// column is stripped of blanks.
constexpr std::size_t kColumns = 5;
constexpr std::size_t kColumnChars = 6;
// kNamesCell marks a names line, and is itself skipped as a stock name; kYCell is skipped as a
// name by WithUnknown only; kACell is the prefix that balance strips before reading a number.
constexpr std::string_view kNamesCell = "銘柄";
constexpr std::string_view kYCell = "Ｙ";
constexpr std::string_view kACell = "Ａ";

// First columns of the report's adverts and notices.
constexpr std::array<std::string_view, 13> kAdvertCells { "好評発", "ハード、ソフ", "東証１", "（株", "テレモカブ",
    "パッケージ", "情報料", "売残、", "文字放", "（株）ソ", "（情報料", "売残買", "ビックリ価" };

// A failure that ends the conversion with its message.
struct CreditFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CodeMap {
    std::vector<std::string> codes;
    std::vector<std::string> names;
};

// Looks for the map in system_dir first and falls back to program_dir. codes and names stay
// parallel by index, and a line without a comma gives an empty name. Each failure throws
// CreditFailure, which the caller turns into a Failed outcome before anything is written.
CodeMap loadcodemap(const CreditFolders& folders)
{
    fs::path file = folders.system_dir / "credit" / "kabucode.csv";
    if (!platform::isfile(file))
        file = folders.program_dir / "credit" / "kabucode.csv";
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(file);
    if (!lines)
        throw CreditFailure(std::string(kCreditMissingText));
    // Exactly kCreditMapLines (5000) lines still pass; 5001 fail.
    if (lines->size() > static_cast<std::size_t>(kCreditMapLines))
        throw CreditFailure("銘柄コード表が" + std::to_string(kCreditMapLines) + "行を超えています（"
            + std::to_string(lines->size()) + "行）：" + file.string());
    CodeMap map;
    for (const std::string& line : *lines) {
        const std::vector<std::string> f = store::splitfields(line, ",");
        map.codes.push_back(f[0]);
        map.names.push_back(f.size() > 1 ? f[1] : std::string());
    }
    return map;
}

// A row is an advert when its first cell starts with "【", equals one of kAdvertCells exactly, or
// when its first two cells are the pair "コンパ" and "クトな".
bool isadvert(const std::array<std::string, kColumns>& c)
{
    if (c[0].starts_with("【") || (c[0] == "コンパ" && c[1] == "クトな"))
        return true;
    for (std::string_view cell : kAdvertCells)
        if (c[0] == cell)
            return true;
    return false;
}

// The report's table lines, each as its five columns joined by ",": from each "銘柄" line on, until the report's
// title line, without empty lines and adverts. Every line is examined, the first one too.
std::vector<std::string> tablelines(const std::vector<std::string>& report)
{
    std::vector<std::string> kept;
    bool in_table = false;
    for (const std::string& line : report) {
        std::array<std::string, kColumns> c;
        for (std::size_t i = 0; i < kColumns; ++i)
            c[i] = store::removeblanks(platform::mid_chars(line, 1 + i * kColumnChars, kColumnChars));
        // The "銘柄" line itself is kept, so it reaches the conversion as a names row. The title
        // line turns the table off before the filled test, so it is dropped.
        if (c[0] == kNamesCell)
            in_table = true;
        else if (c[0] == "銘" && c[1] == "柄別信")
            in_table = false;
        // Only the first three columns count here: a line whose text lies only in columns 4 and 5
        // is dropped even inside the table.
        const bool filled = !c[0].empty() || !c[1].empty() || !c[2].empty();
        if (in_table && filled && !isadvert(c))
            kept.push_back(c[0] + "," + c[1] + "," + c[2] + "," + c[3] + "," + c[4]);
    }
    return kept;
}

std::string wholenumber(const std::string& text, const std::string& cell)
{
    // Rewrites the number as plain digits, so "Ａ1200" gives "1200". A parse failure or an overflow
    // becomes a CreditFailure that quotes the whole cell.
    try {
        return std::to_string(formula::tolong(text));
    } catch (const std::invalid_argument&) {
    } catch (const std::overflow_error&) {
    }
    throw CreditFailure("信用データファイルの残高「" + cell + "」を数値に変換できません。");
}

// A balance cell: "Ａ" and a number, or a number, as plain whole digits; anything else (empty, a label) unchanged.
std::string balance(const std::string& cell)
{
    if (cell.starts_with(kACell))
        return wholenumber(cell.substr(kACell.size()), cell);
    if (formula::isnumerictext(cell))
        return wholenumber(cell, cell);
    return cell;
}

} // namespace

CreditOutcome creditconvertwith(
    CreditVariant variant, const CreditFolders& folders, const fs::path& report, const platform::Clock& clock)
{
    // The outcome starts as Failed, so any path that leaves without setting end reports failure.
    CreditOutcome outcome;
    try {
        const CodeMap map = loadcodemap(folders);
        const std::optional<std::vector<std::string>> lines = platform::read_text_lines(report);
        if (!lines || lines->empty())
            throw CreditFailure(std::string(kCreditMissingText));
        const std::vector<std::string> kept = tablelines(*lines);
        // An empty table returns before the output folder is touched, and the report stays.
        if (kept.empty()) {
            outcome.end = CreditEnd::NoTable;
            return outcome;
        }
        // The first output line is the local date as yyyymmdd; lines later leaves it out of the
        // count.
        const std::string date = platform::formatdate8(platform::dateonly(clock.now_local()));
        std::vector<std::string> out { date };
        std::vector<std::string> names, sell, buy;
        // Kept lines come in threes: names, then sell, then buy. For example, six kept lines make
        // two groups. One or two trailing lines write nothing, and only the sell and buy rows pass
        // through balance.
        int counter = 0;
        for (const std::string& line : kept) {
            std::vector<std::string> cells = store::splitfields(line, ",");
            // The field limit is checked on every kept line, the names rows too, before any cell
            // is converted.
            if (cells.size() > static_cast<std::size_t>(kCreditLineFields))
                throw CreditFailure(
                    "信用データファイルの行の項目が" + std::to_string(kCreditLineFields) + "を超えています：" + line);
            ++counter;
            if (counter == 1) {
                names = std::move(cells);
                continue;
            }
            for (std::string& cell : cells)
                cell = balance(cell);
            if (counter == 2) {
                sell = std::move(cells);
                continue;
            }
            buy = std::move(cells);
            counter = 0;
            // Padding with empty strings lets every name index into sell and buy; a missing
            // balance is written as an empty field.
            sell.resize(std::max(sell.size(), names.size()));
            buy.resize(std::max(buy.size(), names.size()));
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string& name = names[i];
                if (name == kNamesCell || name.empty() || (variant == CreditVariant::WithUnknown && name == kYCell))
                    continue;
                // With an empty map nothing is written for any name: no "0000" line, and no name
                // in unmapped.
                if (map.names.empty())
                    continue;
                // The first exact name match wins. The code is written without blanks, the name as
                // the map holds it.
                std::size_t k = 0;
                while (k < map.names.size() && map.names[k] != name)
                    ++k;
                if (k < map.names.size()) {
                    out.push_back(
                        store::removeblanks(map.codes[k]) + "," + map.names[k] + "," + sell[i] + "," + buy[i]);
                    continue;
                }
                // Both variants list the name as unmapped, once per occurrence; only WithUnknown
                // also writes it under kCreditUnknownCode.
                outcome.unmapped.push_back(name);
                if (variant == CreditVariant::WithUnknown)
                    out.push_back(std::string(kCreditUnknownCode) + "," + name + "," + sell[i] + "," + buy[i]);
            }
        }
        const fs::path data = folders.system_dir / "credit" / "data";
        fs::create_directories(data);
        outcome.output = data / ("S" + date + ".txt");
        platform::write_text_lines(outcome.output, out);
        outcome.lines = static_cast<int>(out.size()) - 1;
        // The report is removed only after the S file has been written, so a write that throws
        // leaves it in place.
        fs::remove(report);
        outcome.end = CreditEnd::Converted;
    } catch (const CreditFailure& e) {
        // Clearing drops any partial lines, unmapped names or output path, and sets end back to
        // Failed.
        outcome = {};
        outcome.failure = e.what();
    } catch (const std::runtime_error& e) {
        // Files that cannot be written or removed (a full disk, a folder without permission).
        outcome = {};
        outcome.failure = std::string("信用データファイルを変換できません。\r\n") + e.what();
    }
    return outcome;
}

// The two entry points differ only in the variant they pass.
CreditOutcome creditconvert(const CreditFolders& folders, const fs::path& report, const platform::Clock& clock)
{
    return creditconvertwith(CreditVariant::WithUnknown, folders, report, clock);
}

CreditOutcome creditconvert2(const CreditFolders& folders, const fs::path& report, const platform::Clock& clock)
{
    return creditconvertwith(CreditVariant::KnownOnly, folders, report, clock);
}

} // namespace update
