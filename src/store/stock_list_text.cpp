// The stock list text reader and writer.
#include "store/stock_list_text.h"

#include <system_error>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace store {

namespace {

// Positions follow splittext's numbering of fields from 1: a stock line's date is field 4, a
// pair's second code is field 3 and its dates are fields 5 and 6. The counts are the fewest fields
// that reach them.
constexpr std::size_t kCodeField = 1;
constexpr std::size_t kSecondCodeField = 3;
constexpr int kPairMinFields = 4;
constexpr int kStockDateField = 4;
constexpr std::size_t kPairDateField = 5;
constexpr std::size_t kPairDate2Field = 6;
constexpr int kPairDatedFields = 6;

// The field as a ticker code, upper-cased; nothing when it is not one.
std::optional<std::string> tickercode(const std::string& field)
{
    std::string code = field;
    if (!istickercode(code))
        return std::nullopt;
    return platform::ascii_upper(code);
}

std::optional<double> datefield(const std::string& field) { return platform::parsedate(removeblanks(field)); }

// "T:" or "t:" (and "D:" / "d:") at the start of a blank-free first field: the rest of it.
std::optional<std::string> tagged(const std::string& first, char tag)
{
    // tag - 'A' + 'a' is the tag's lower case, so 'T' gives 't'; the rest may be empty, as for a
    // bare "T:".
    if (first.size() < 2 || first[1] != ':' || (first[0] != tag && first[0] != tag - 'A' + 'a'))
        return std::nullopt;
    return first.substr(2);
}

bool known(const Database& db, const std::string& code) { return findstockrecord(db, code) != kNoValue; }

} // namespace

StockListText parsestocklist(const Database& db, const std::vector<std::string>& lines, StockListShape shape)
{
    StockListText out;
    std::vector<std::string> fields;
    // Counts every line, tag lines included, so an entry's line is its place in the text.
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        const int n = splittext(line, ",", fields);
        // A ticker code in the first field makes the line an entry in either shape, never a tag
        // line.
        const std::optional<std::string> code = tickercode(fields[kCodeField]);
        if (code) {
            StockListEntry e;
            e.line = number;
            e.code = *code;
            if (shape == StockListShape::Stocks) {
                if (n >= kStockDateField)
                    e.date = datefield(fields[static_cast<std::size_t>(kStockDateField)]);
                // An unknown code is still kept as an entry, with known false, and is also listed
                // in missing.
                e.known = known(db, e.code);
                if (!e.known)
                    out.missing.push_back({ number, e.code });
                out.entries.push_back(std::move(e));
                continue;
            }
            const std::optional<std::string> second
                = n >= kPairMinFields ? tickercode(fields[kSecondCodeField]) : std::nullopt;
            // In the Pairs shape, a line without a second ticker code is dropped altogether, as
            // neither entry nor tag.
            if (!second)
                continue;
            e.code2 = *second;
            if (n >= kPairDatedFields) {
                std::optional<double> d1 = datefield(fields[kPairDateField]);
                std::optional<double> d2 = datefield(fields[kPairDate2Field]);
                // One unreadable date leaves both unset, so date and date2 are either both present
                // or both absent.
                if (d1 && d2) {
                    e.date = d1;
                    e.date2 = d2;
                }
            }
            const bool first_known = known(db, e.code);
            const bool second_known = known(db, e.code2);
            // Each unknown code of a pair is listed on its own, so one line can add two missing
            // records.
            if (!first_known)
                out.missing.push_back({ number, e.code });
            if (!second_known)
                out.missing.push_back({ number, e.code2 });
            e.known = first_known && second_known;
            out.entries.push_back(std::move(e));
            continue;
        }
        const std::string first = removeblanks(fields[kCodeField]);
        // A later "T:" or "D:" line replaces an earlier one; any other line is ignored.
        if (std::optional<std::string> title = tagged(first, 'T'))
            out.title = *title;
        else if (std::optional<std::string> date = tagged(first, 'D'))
            out.date_text = *date;
    }
    return out;
}

StockListFile readstocklist(const Database& db, const std::filesystem::path& path, StockListShape shape)
{
    std::error_code error;
    // The error_code form keeps a failing check from throwing; such a path then counts as Missing.
    if (!std::filesystem::exists(path, error))
        return { StockListRead::Missing, {} };
    // A path that exists but that platform::isfile rejects, or that cannot be read, is Unreadable.
    std::optional<std::vector<std::string>> lines
        = platform::isfile(path) ? platform::read_text_lines(path) : std::nullopt;
    if (!lines)
        return { StockListRead::Unreadable, {} };
    return { StockListRead::Read, parsestocklist(db, *lines, shape) };
}

StockListLines stocklistlines(
    std::string_view title, std::string_view date_text, const std::vector<StockListLine>& entries)
{
    // The title, the date text and then each entry's four texts are checked before any line is
    // built; the first one holding a comma comes back in refused, with no lines.
    auto comma = [](std::string_view text) { return text.find(',') != std::string_view::npos; };
    StockListLines out;
    if (comma(title)) {
        out.refused = std::string(title);
        return out;
    }
    if (comma(date_text)) {
        out.refused = std::string(date_text);
        return out;
    }
    for (const StockListLine& e : entries)
        for (const std::string* text : { &e.code, &e.name, &e.code2, &e.name2 })
            if (comma(*text)) {
                out.refused = *text;
                return out;
            }
    std::vector<std::string> lines;
    lines.push_back("T:" + std::string(title));
    lines.push_back("D:" + std::string(date_text));
    for (const StockListLine& e : entries) {
        // A stock line leaves the price field empty, giving code, name, nothing and date as four
        // fields, so the date sits where parsestocklist reads it.
        if (e.code2.empty())
            lines.push_back(e.code + "," + e.name + ",," + platform::formatdate(e.date));
        else
            lines.push_back(e.code + "," + e.name + "," + e.code2 + "," + e.name2 + "," + platform::formatdate(e.date)
                + "," + platform::formatdate(e.date2));
    }
    out.lines = std::move(lines);
    return out;
}

} // namespace store
