// The dated-row rule of the daily CSV files and the shared parts of the database builds.
#include "maintenance/db_build.h"

#include <ios>
#include <optional>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/files.h"

namespace maintenance {

namespace {

constexpr std::size_t kDateChars = 10;
constexpr std::size_t kShortDateChars = 8;
constexpr int kDayFields = 6;

// CP932 characters in a field's bytes: a lead byte of 0x81–0x9F or 0xE0–0xFC starts a character of two bytes.
std::size_t cp932chars(std::string_view bytes)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i, ++chars) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
            ++i;
    }
    return chars;
}

bool isdatedrow(std::string_view line)
{
    const std::string_view first = line.substr(0, line.find(','));
    // Only a field of 8 to 20 bytes can hold 8 or 10 characters.
    if (first.size() < kShortDateChars || first.size() > 2 * kDateChars)
        return false;
    const std::size_t chars = cp932chars(first);
    return chars == kShortDateChars || chars == kDateChars;
}

// The next comma-separated field of `rest`, which then starts after its comma; false when none is left.
bool nextfield(std::string_view& rest, std::string_view& field, bool& more)
{
    if (!more)
        return false;
    const std::size_t comma = rest.find(',');
    field = rest.substr(0, comma);
    more = comma != std::string_view::npos;
    rest = more ? rest.substr(comma + 1) : std::string_view();
    return true;
}

} // namespace

std::vector<std::string_view> datedrows(std::string_view bytes)
{
    std::vector<std::string_view> rows;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(at, end - at);
        if (isdatedrow(line))
            rows.push_back(line);
        else
            rows.clear();
        at = end;
        if (at < bytes.size() && bytes[at] == '\r')
            ++at;
        if (at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
    return rows;
}

bool readdate(std::string_view row, double& date)
{
    const std::optional<double> d = platform::parsedate(row.substr(0, row.find(',')));
    if (!d)
        return false;
    date = *d;
    return true;
}

bool readday(std::string_view row, store::Bar& day)
{
    std::string_view rest = row;
    std::string_view field;
    bool more = true;
    nextfield(rest, field, more);
    const std::optional<double> date = platform::parsedate(field);
    if (!date)
        return false;
    day.date = *date;
    platform::Currency* values[] = { &day.open, &day.high, &day.low, &day.close, &day.volume };
    for (platform::Currency* v : values)
        if (!nextfield(rest, field, more) || !platform::Currency::parse(field, *v))
            return false;
    static_assert(std::size(values) == kDayFields - 1);
    return true;
}

std::string readsource(const std::filesystem::path& path, std::string_view what)
{
    std::optional<std::string> bytes;
    try {
        bytes = platform::read_file_bytes(path);
    } catch (const std::ios_base::failure&) {
        bytes.reset();
    }
    if (!bytes || !platform::isfile(path))
        throw BuildRefused(std::string(what) + "を読み込めません：" + path.string());
    return std::move(*bytes);
}

} // namespace maintenance
