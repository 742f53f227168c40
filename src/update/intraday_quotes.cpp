// The intraday quote requests and the parsers of the quotes CSV and of a quote page.
#include "update/intraday_quotes.h"

#include <algorithm>
#include <cstdlib>
#include <ios>

#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "store/usdate.h"

namespace update {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

constexpr int kCsvSlotBase = -5;
constexpr int kPageSlotBase = 1;
// What a quote page asks for in place of the Nikkei average's code.
constexpr std::string_view kNikkeiPageCode = "998407.o";

// Deletes the old answer, then fetches the address into a new one.
QuoteRequest request(
    const std::string& address, platform::Http& http, const QuoteSource& source, const fs::path& system_dir)
{
    const fs::path answer = system_dir / kAnswerFile;
    std::error_code ignored;
    fs::remove(answer, ignored);
    if (platform::isfile(answer))
        return { false, "ファイルを削除できません：" + answer.string() };
    platform::HttpResult got = http.get(address, source.options);
    if (!got.ok)
        return { false, got.error.empty() ? platform::httpfailuretext(got.failure) : got.error, got.failure };
    // The answer is scratch, read back at once and removed when the window closes: a flush to the disk per request
    // (the file's and the folder's) would cost more than the request, and a file whose blocks were never written
    // back is also deleted without the disk's help at the next request.
    try {
        platform::write_file_atomically(answer, got.body, 0644, platform::Flush::Later);
    } catch (const platform::FileError& e) {
        return { false, e.what() };
    }
    return { true, {} };
}

double percent(int reached, int count) { return count > 0 ? static_cast<double>(reached) / count * 100.0 : 0; }

const std::string& entry(const std::vector<std::string>& list, int i)
{
    static const std::string none;
    return i >= 1 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : none;
}

} // namespace

std::vector<std::string> quoteanswerlines(const fs::path& system_dir)
{
    const fs::path path = system_dir / kAnswerFile;
    std::optional<std::string> bytes;
    try {
        bytes = platform::read_file_bytes(path);
    } catch (const platform::FileError&) {
        bytes.reset();
    }
    if (!bytes)
        throw IntradayError("ファイルを読めません：" + path.string());
    // The lines are counted before any is kept: an answer of millions of line ends is refused without a string each.
    std::size_t count = 0;
    for ([[maybe_unused]] const std::string_view line : platform::LineViews(*bytes))
        if (++count > static_cast<std::size_t>(kMostAnswerLines))
            throw IntradayError("回答の行数が多すぎます：" + path.string());
    return platform::split_lines(*bytes);
}

// The work files are scratch, rewritten by every parse and removed when the polling window closes, so they are
// written without the syncs of a whole-file write: two syncs per quote would cost more than the request of a batch.
// An existing file is written over from its start and only cut when the new text is shorter: opening it truncated
// makes the file system wait for its last write to reach the disk, half a millisecond a file, and a new file each
// time costs the making of one.
QuoteWorkFiles::QuoteWorkFiles(const fs::path& system_dir)
    : paths_ { system_dir / kSlotWorkFile, system_dir / kDayWorkFile }
{
}

void QuoteWorkFiles::write(
    const std::optional<std::pair<std::string, std::string>>& firsts, const std::string& quote_line)
{
    for (std::size_t k = 0; k < paths_.size(); ++k) {
        std::string bytes;
        if (firsts)
            bytes = platform::utf8_to_cp932(k == 0 ? firsts->first : firsts->second) + "\r\n"
                + platform::utf8_to_cp932(quote_line) + "\r\n";
        platform::RecordFile& file = files_[k];
        try {
            if (!file.is_open())
                file.open(paths_[k], 1, platform::RecordFile::Mode::ReadWrite);
            const std::uint64_t old_size = file.size_bytes();
            if (!bytes.empty())
                file.write_span(1, bytes);
            if (old_size > bytes.size())
                fs::resize_file(paths_[k], bytes.size());
        } catch (const platform::FileError&) {
            throw IntradayError("作業ファイルに書き込めません：" + paths_[k].string());
        } catch (const fs::filesystem_error&) {
            throw IntradayError("作業ファイルに書き込めません：" + paths_[k].string());
        }
    }
}

namespace {

// A whole number from its text, or nothing when the text is not a number.
std::optional<int> wholenumber(std::string_view text)
{
    Currency value;
    if (!Currency::parse(text, value) || value > Currency(100000) || value < Currency(-100000))
        return std::nullopt;
    return static_cast<int>(value.round_even());
}

// The minute cut down to a multiple of five from its text: the tens from a two-character text's first digit, and
// 0 or 5 from its last digit.
int cutminute(std::string_view text)
{
    if (text.empty())
        return 0;
    const char last = text.back();
    const int five = last >= '5' && last <= '9' ? 5 : 0;
    if (text.size() == 2 && text.front() >= '0' && text.front() <= '9')
        return (text.front() - '0') * 10 + five;
    return five;
}

// The code as the quote line starts it: a numeric code padded to four digits, any other unchanged.
std::string formatcode(const std::string& code)
{
    if (!code.empty() && code.size() < 4 && code.find_first_not_of("0123456789") == std::string::npos)
        return std::string(4 - code.size(), '0') + code;
    return code;
}

// The five values as read, each a number or not.
struct QuoteTexts {
    std::string open, high, low, last, volume;
};

struct ParsedValues {
    Currency open, high, low, last, volume;
};

std::optional<ParsedValues> parsevalues(const QuoteTexts& t)
{
    ParsedValues v;
    if (!Currency::parse(t.open, v.open) || !Currency::parse(t.high, v.high) || !Currency::parse(t.low, v.low)
        || !Currency::parse(t.last, v.last) || !Currency::parse(t.volume, v.volume))
        return std::nullopt;
    return v;
}

void correct(ParsedValues& v) { rangerepair(v.open, v.high, v.low, v.last); }

// Writes the quote to both work files and returns it as a value.
QuoteValue writequote(IntradayState& state, QuoteWorkFiles& work, const std::string& code_text, int entry_pos, int slot,
    double today, const ParsedValues& v)
{
    QuoteValue q;
    q.slot = slot;
    q.date = today;
    q.open = v.open;
    q.high = v.high;
    q.low = v.low;
    q.close = v.last;
    q.volume = v.volume / 1000;
    const std::string line = code_text + "," + entry(state.get_markets, entry_pos) + ","
        + entry(state.get_names, entry_pos) + "," + q.open.to_string() + "," + q.high.to_string() + ","
        + q.low.to_string() + "," + q.close.to_string() + "," + q.volume.to_string();
    work.write(std::make_pair(std::to_string(slot), platform::formatdate8(today)), line);
    state.quote_ok = -1;
    return q;
}

std::string stripped(std::string_view text) { return store::removechar(store::removeblanks(text), "\""); }

// The quote of the CSV answer's line for the code at position `entry_pos`, searched from line `first` (1-based);
// the matching line's number in `found` (0 when none). Writes nothing.
std::optional<std::pair<int, ParsedValues>> csvquote(const IntradayState& state, const std::vector<std::string>& lines,
    int entry_pos, int first, int& found, double today)
{
    found = 0;
    const std::string& code = entry(state.get_codes, entry_pos);
    std::vector<std::string> fields;
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 1)); i <= lines.size(); ++i) {
        fields = store::splitfields(lines[i - 1], ",");
        if (stripped(fields[0]) == code) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found == 0)
        return std::nullopt;
    fields.resize(std::max<std::size_t>(fields.size(), 8));
    const auto value = [&](std::size_t i) { return store::removechar(store::removeblanks(fields[i]), ","); };
    QuoteTexts t { value(1), value(2), value(3), value(4), value(5) };
    const std::string date_text = stripped(fields[6]);
    const std::string time_text = stripped(fields[7]);

    const std::optional<double> date = quotedate(date_text);
    if (!date || *date != today || time_text.size() < 2)
        return std::nullopt;
    const std::string half = time_text.substr(time_text.size() - 2);
    const std::vector<std::string> hm = store::splitfields(time_text.substr(0, time_text.size() - 2), ":");
    std::optional<int> hour = wholenumber(hm[0]);
    if (hm.size() < 2 || !hour || !wholenumber(hm[1]))
        return std::nullopt;
    if ((half == "PM" || half == "pm") && *hour < 12)
        *hour += 12;
    const int slot = quoteslot(*hour, cutminute(hm[1]), kCsvSlotBase);
    if (config::isindexcode(code))
        t.volume = "0";
    std::optional<ParsedValues> v = parsevalues(t);
    if (!v)
        return std::nullopt;
    correct(*v);
    return std::make_pair(slot, *v);
}

// The CSV parse of one code: the quote value and both work files, or nothing and both work files empty.
std::optional<QuoteValue> parsecsv(IntradayState& state, const std::vector<std::string>& lines, int entry_pos,
    int first, int& found, QuoteWorkFiles& work, const platform::Clock& clock)
{
    const double today = store::ustoday(clock);
    const auto quote = csvquote(state, lines, entry_pos, first, found, today);
    if (!quote) {
        work.write(std::nullopt, {});
        return std::nullopt;
    }
    return writequote(
        state, work, formatcode(entry(state.get_codes, entry_pos)), entry_pos, quote->first, today, quote->second);
}

// ---- Quote pages ----

// A page line cut at ">" into cells, 1-based; a cell's value is its text before the next "<", blanks and ","
// removed. A cell past the row's end has no value.
struct PageRow {
    std::vector<std::string> cells;
    explicit PageRow(std::string_view line)
        : cells(store::splitfields(line, ">"))
    {
    }
    int size() const { return static_cast<int>(cells.size()); }
    bool has(int k) const { return k >= 1 && k <= size(); }
    const std::string& cell(int k) const { return cells[static_cast<std::size_t>(k - 1)]; }
    std::optional<std::string> value(int k) const
    {
        if (!has(k))
            return std::nullopt;
        const std::string& c = cell(k);
        return store::removechar(store::removeblanks(c.substr(0, c.find('<'))), ",");
    }
    bool begins(int k, std::string_view text) const { return has(k) && cell(k).starts_with(text); }
    // The values that are not empty, in order (a row of the block layout).
    std::vector<std::string> values() const
    {
        std::vector<std::string> out;
        for (int k = 1; k <= size(); ++k)
            if (std::optional<std::string> v = value(k); v && !v->empty())
                out.push_back(*v);
        return out;
    }
};

constexpr int kLeastRowCells = 100;

bool istablerow(const PageRow& row)
{
    return row.size() >= kLeastRowCells && store::collapseblanks(row.cell(1)) == "<tr align=center";
}

// The time, last price, volume, open, high and low of a table row; nothing when a cell is past the row's end.
struct PageQuote {
    std::string time;
    QuoteTexts values;
};

std::optional<PageQuote> tablerowquote(const PageRow& row)
{
    const int b = row.begins(26, "<td nowrap colspan=2") ? 0 : 2;
    const int e = row.begins(b + 33, "<font") ? 2 : 0;
    const auto time = row.value(b + 28), last = row.value(b + 29), volume = row.value(b + 39 + e),
               open = row.value(b + 80 + e), high = row.value(b + 83 + e), low = row.value(b + 86 + e);
    if (!time || !last || !volume || !open || !high || !low)
        return std::nullopt;
    return PageQuote { *time, { *open, *high, *low, *last, *volume } };
}

// The row-block layout: the first block's 3rd following line holds the time and the last price, its 10th the
// volume; the second block's 3rd, 6th and 9th following lines the open, high and low.
std::optional<PageQuote> blockquote(const std::vector<std::string>& lines)
{
    std::vector<std::size_t> blocks;
    for (std::size_t i = 0; i < lines.size() && blocks.size() < 2; ++i)
        if (lines[i].starts_with("<tr align=center valign=center"))
            blocks.push_back(i);
    if (blocks.size() < 2)
        return std::nullopt;
    const auto nth = [&](std::size_t block, std::size_t ahead, std::size_t which) -> std::optional<std::string> {
        const std::size_t i = blocks[block] + ahead;
        if (i >= lines.size())
            return std::nullopt;
        std::vector<std::string> v = PageRow(lines[i]).values();
        if (which >= v.size())
            return std::nullopt;
        return v[which];
    };
    const auto time = nth(0, 3, 0), last = nth(0, 3, 1), volume = nth(0, 10, 0), open = nth(1, 3, 0),
               high = nth(1, 6, 0), low = nth(1, 9, 0);
    if (!time || !last || !volume || !open || !high || !low)
        return std::nullopt;
    return PageQuote { *time, { *open, *high, *low, *last, *volume } };
}

// The page's quote of the code at `entry_pos` as a value and in both work files; nothing, with both work files
// empty, when there is none or its time or a value cannot be read.
std::optional<QuoteValue> writepagequote(IntradayState& state, int entry_pos, const std::optional<PageQuote>& quote,
    const fs::path& system_dir, const platform::Clock& clock)
{
    QuoteWorkFiles work(system_dir);
    const auto unusable = [&] {
        work.write(std::nullopt, {});
        return std::nullopt;
    };
    if (!quote)
        return unusable();
    const std::vector<std::string> hm = store::splitfields(quote->time, ":");
    const std::optional<int> hour = wholenumber(hm[0]);
    if (hm.size() < 2 || !hour || !wholenumber(hm[1]))
        return unusable();
    QuoteTexts t = quote->values;
    const std::string code = store::removeblanks(entry(state.get_codes, entry_pos));
    if (isnikkeicode(code))
        t.volume = "0";
    const std::optional<ParsedValues> v = parsevalues(t);
    if (!v)
        return unusable();
    return writequote(
        state, work, code, entry_pos, quoteslot(*hour, cutminute(hm[1]), kPageSlotBase), store::ustoday(clock), *v);
}

} // namespace

int quoteslot(int hour, int minute, int base) { return minute / 5 + (hour - 9) * 12 + base; }

std::optional<Currency> numericvalue(std::string_view text)
{
    Currency value;
    if (!Currency::parse(text, value))
        return std::nullopt;
    return value;
}

bool isnikkeicode(std::string_view code)
{
    const std::optional<Currency> value = numericvalue(code);
    return value && *value == Currency(1001);
}

void rangerepair(Currency& open, Currency& high, Currency& low, Currency& last)
{
    if (high >= low && open >= low && last >= low && open <= high && last <= high)
        return;
    low = std::min({ low, open, high, last });
    high = std::max({ high, open, low, last });
}

std::optional<double> quotedate(std::string_view text)
{
    if (std::optional<double> d = platform::parsedate(text))
        return d;
    std::vector<std::string> parts = store::splitfields(text, "/");
    if (parts.size() != 3 || parts[2].size() != 4)
        return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        if (parts[static_cast<std::size_t>(i)].empty() || parts[static_cast<std::size_t>(i)].size() > 4
            || parts[static_cast<std::size_t>(i)].find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        v[i] = std::atoi(parts[static_cast<std::size_t>(i)].c_str());
    }
    if (!platform::isvaliddate(v[2], v[0], v[1]))
        return std::nullopt;
    return platform::makedate(v[2], v[0], v[1]);
}

QuoteRequest quotesget(IntradayState& state, platform::Http& http, const QuoteSource& source,
    const fs::path& system_dir, const QuoteProgress& progress)
{
    const std::string& code = entry(state.get_codes, state.get_pos);
    if (progress)
        progress(code, percent(state.get_pos, state.get_count));
    return request(source.site + std::string(kQuotesPath) + platform::urlencode(code) + std::string(kQuotesColumns),
        http, source, system_dir);
}

QuoteRequest quotesgetbatch(IntradayState& state, platform::Http& http, const QuoteSource& source,
    const fs::path& system_dir, const QuoteProgress& progress)
{
    const int last = std::min(state.get_pos + state.batch_span, state.get_count);
    if (progress)
        progress(entry(state.get_codes, state.get_pos) + "-" + entry(state.get_codes, last),
            percent(state.get_pos + state.batch_span, state.get_count));
    std::string codes;
    for (int i = state.get_pos; i <= last; ++i) {
        if (i > state.get_pos)
            codes += ",";
        codes += platform::urlencode(entry(state.get_codes, i));
    }
    return request(
        source.site + std::string(kQuotesPath) + codes + std::string(kQuotesColumns), http, source, system_dir);
}

std::optional<QuoteValue> quotesparse(IntradayState& state, const fs::path& system_dir, const platform::Clock& clock)
{
    int found = 0;
    QuoteWorkFiles work(system_dir);
    return parsecsv(state, quoteanswerlines(system_dir), state.get_pos, 1, found, work, clock);
}

std::optional<QuoteValue> quotesparse2(
    IntradayState& state, int j, const fs::path& system_dir, const platform::Clock& clock)
{
    QuoteWorkFiles work(system_dir);
    return quotesparse2(state, j, quoteanswerlines(system_dir), work, clock);
}

std::optional<QuoteValue> quotesparse2(IntradayState& state, int j, const std::vector<std::string>& lines,
    QuoteWorkFiles& work, const platform::Clock& clock)
{
    int found = 0;
    std::optional<QuoteValue> q = parsecsv(state, lines, j, state.search_line, found, work, clock);
    state.search_line = found != 0 && found < static_cast<int>(lines.size()) ? found : 1;
    return q;
}

std::optional<QuoteValue> quoteshtmlparse(
    IntradayState& state, const fs::path& system_dir, const platform::Clock& clock)
{
    const std::vector<std::string> lines = quoteanswerlines(system_dir);
    std::optional<PageQuote> quote;
    for (const std::string& line : lines) {
        const PageRow row(line);
        if (istablerow(row)) {
            quote = tablerowquote(row);
            break;
        }
    }
    if (!quote)
        quote = blockquote(lines);
    return writepagequote(state, state.get_pos, quote, system_dir, clock);
}

std::optional<QuoteValue> quoteshtmlparse2(
    IntradayState& state, int j, const fs::path& system_dir, const platform::Clock& clock)
{
    const std::vector<std::string> lines = quoteanswerlines(system_dir);
    const std::string code = store::removeblanks(entry(state.get_codes, j));
    const std::string wanted = isnikkeicode(code) ? std::string(kNikkeiPageCode) : code;
    int found = 0;
    std::optional<PageQuote> quote;
    for (std::size_t i = static_cast<std::size_t>(std::max(state.search_line, 1)); i <= lines.size(); ++i) {
        const PageRow row(lines[i - 1]);
        // A row names its code in its first cell that holds a value.
        if (!istablerow(row) || row.values().empty() || row.values().front() != wanted)
            continue;
        found = static_cast<int>(i);
        quote = tablerowquote(row);
        break;
    }
    state.search_line = found != 0 && found < static_cast<int>(lines.size()) ? found : 1;
    return writepagequote(state, j, quote, system_dir, clock);
}

} // namespace update
