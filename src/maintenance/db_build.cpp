// The dated-row rule of the daily CSV files and the shared parts of the database builds.
#include "maintenance/db_build.h"

#include <cstdint>
#include <cstring>
#include <ios>
#include <optional>

#include "maintenance/margin_week.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace maintenance {

namespace {

constexpr std::size_t kDateChars = 10;
constexpr std::size_t kShortDateChars = 8;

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

// The field from `p` up to the next comma or `end`, and `p` moved past that comma; false when the row has ended.
bool nextfield(const char*& p, const char* end, std::string_view& field)
{
    if (!p)
        return false;
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
    field = std::string_view(p, static_cast<std::size_t>((comma ? comma : end) - p));
    p = comma ? comma + 1 : nullptr;
    return true;
}

bool digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// A number field read in one pass: the plain forms the price files' CSV rows hold (an optional "-", digits, and up
// to four decimals) directly, any other form through Currency::parse. Moves `p` past the field's comma (nullptr at
// the row's end).
bool readnumber(const char*& p, const char* end, platform::Currency& out)
{
    if (!p)
        return false;
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    std::int64_t whole = 0;
    int digits = 0;
    while (q < end && digit(*q) && digits < 14) {
        whole = whole * 10 + (*q++ - '0');
        ++digits;
    }
    std::int64_t fraction = 0;
    int decimals = 0;
    if (q < end && *q == '.')
        for (++q; q < end && digit(*q) && decimals < 4; ++q, ++decimals)
            fraction = fraction * 10 + (*q - '0');
    if ((q == end || *q == ',') && digits + decimals > 0) {
        for (int i = decimals; i < 4; ++i)
            fraction *= 10;
        const std::int64_t raw = whole * 10000 + fraction;
        out = platform::Currency::from_raw(negative ? -raw : raw);
        p = q == end ? nullptr : q + 1;
        return true;
    }
    std::string_view field;
    nextfield(p, end, field);
    return platform::Currency::parse(field, out);
}

// Dates of the form yyyy/mm/dd read without the general conversion: the rows of a file run through the days of a
// month, so the month's first day is kept.
struct MonthCache {
    int year = 0;
    int month = 0;
    double first = 0;
    int days = 0;
};

bool readdatefield(std::string_view f, double& date)
{
    thread_local MonthCache cache;
    if (f.size() == kDateChars && f[4] == '/' && f[7] == '/' && digit(f[0]) && digit(f[1]) && digit(f[2]) && digit(f[3])
        && digit(f[5]) && digit(f[6]) && digit(f[8]) && digit(f[9])) {
        const int y = (f[0] - '0') * 1000 + (f[1] - '0') * 100 + (f[2] - '0') * 10 + (f[3] - '0');
        const int m = (f[5] - '0') * 10 + (f[6] - '0');
        const int d = (f[8] - '0') * 10 + (f[9] - '0');
        if (y != cache.year || m != cache.month) {
            // The calendar dates' range and the Gregorian months, as isvaliddate has them.
            static constexpr int kMonthDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
            if (y < 100 || y > 9999 || m < 1 || m > 12)
                return false;
            const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
            cache = { y, m, platform::makedate(y, m, 1), m == 2 && leap ? 29 : kMonthDays[m - 1] };
        }
        if (d < 1 || d > cache.days)
            return false;
        date = cache.first + (d - 1);
        return true;
    }
    const std::optional<double> parsed = platform::parsedate(f);
    if (!parsed)
        return false;
    date = *parsed;
    return true;
}

} // namespace

bool isdatedrow(std::string_view line)
{
    const std::string_view first = line.substr(0, line.find(','));
    // Only a field of 8 to 20 bytes can hold 8 or 10 characters.
    if (first.size() < kShortDateChars || first.size() > 2 * kDateChars)
        return false;
    const std::size_t chars = cp932chars(first);
    return chars == kShortDateChars || chars == kDateChars;
}

bool isdatedtext(std::string_view line)
{
    const std::string_view first = line.substr(0, line.find(','));
    if (first.size() < kShortDateChars || first.size() > 4 * kDateChars)
        return false;
    const std::size_t chars = platform::char_count(first);
    return chars == kShortDateChars || chars == kDateChars;
}

std::string endedrowstext(const std::filesystem::path& file, const EndedRows& e)
{
    const bool empty = e.text.find_first_not_of(" \t") == std::string::npos;
    return file.string() + "：" + std::to_string(e.first) + "行目から" + std::to_string(e.last) + "行目の"
        + std::to_string(e.rows) + "行は、後の" + std::to_string(e.line) + "行目（"
        + (empty ? std::string("空行") : "「" + e.text + "」") + "）がデータの行でないため使っていません";
}

std::string endedrowslist(const std::vector<std::string>& texts)
{
    std::string out;
    for (std::size_t i = 0; i < texts.size() && i < kEndedShown; ++i)
        out += texts[i] + "\r\n";
    if (texts.size() > kEndedShown)
        out += "ほか" + std::to_string(texts.size() - kEndedShown) + "件\r\n";
    return out;
}

bool DatedRun::end(std::size_t line, std::string_view text)
{
    if (rows_ == 0)
        return false;
    ended_.push_back({ first_, last_, rows_, line, std::string(text) });
    rows_ = 0;
    return true;
}

bool DatedRun::next(bool dated, std::string_view text)
{
    ++number_;
    bool drop = false;
    if (!dated && text.find_first_not_of(" \t") == std::string_view::npos) {
        if (held_ == 0)
            held_ = number_;
        return false;
    }
    // A line after held empty lines: the first of them ends the rows.
    if (held_ != 0) {
        drop = end(held_, "");
        held_ = 0;
    }
    if (!dated)
        return end(number_, text) || drop;
    if (rows_ == 0)
        first_ = number_;
    last_ = number_;
    ++rows_;
    return drop;
}

std::vector<std::string_view> datedrows(std::string_view bytes)
{
    std::vector<std::string_view> rows;
    eachline(bytes, [&rows](std::string_view line) {
        if (isdatedrow(line))
            rows.push_back(line);
        else
            rows.clear();
    });
    return rows;
}

DatedText readdatedtext(const std::filesystem::path& path, std::string_view what)
{
    const std::string bytes = readsource(path, what);
    DatedText out;
    DatedRun run;
    std::size_t number = 0;
    eachtextline(bytes, path, [&](std::string_view line) {
        ++number;
        const bool dated = isdatedtext(line);
        if (run.next(dated, line)) {
            out.rows.clear();
            out.numbers.clear();
        }
        if (dated) {
            out.rows.emplace_back(line);
            out.numbers.push_back(number);
        }
    });
    out.ended = run.ended();
    return out;
}

bool readdate(std::string_view row, double& date) { return readdatefield(row.substr(0, row.find(',')), date); }

bool readday(std::string_view row, store::Bar& day)
{
    const char* p = row.data();
    const char* end = p + row.size();
    std::string_view field;
    nextfield(p, end, field);
    if (!readdatefield(field, day.date))
        return false;
    platform::Currency* values[] = { &day.open, &day.high, &day.low, &day.close, &day.volume };
    static_assert(std::size(values) == kDayFields - 1);
    for (platform::Currency* v : values)
        if (!readnumber(p, end, *v))
            return false;
    return true;
}

bool readmarginweek(std::string_view row, double& date, platform::Currency& sell, platform::Currency& buy)
{
    const char* p = row.data();
    const char* end = p + row.size();
    std::string_view field;
    nextfield(p, end, field);
    return readdatefield(field, date) && readnumber(p, end, sell) && readnumber(p, end, buy) && marginbalanceok(sell)
        && marginbalanceok(buy);
}

std::string readsource(const std::filesystem::path& path, std::string_view what)
{
    if (const std::optional<std::uintmax_t> size = platform::oversized_text_file(path))
        throw BuildRefused(platform::too_large_text(what, *size, platform::kMostTextFileBytes) + "：" + path.string());
    std::optional<std::string> bytes;
    try {
        bytes = platform::read_file_bytes(path);
    } catch (const platform::FileError&) {
        bytes.reset();
    }
    if (!bytes || !platform::isfile(path))
        throw BuildRefused(std::string(what) + "を読み込めません：" + path.string());
    return std::move(*bytes);
}

} // namespace maintenance
