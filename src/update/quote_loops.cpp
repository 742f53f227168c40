// The download window's fetch loops and the small readers around its quote pages.
#include "update/quote_loops.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "config/index_codes.h"
#include "formula/function_terms.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "update/download_run.h"
#include "update/history_pages.h"
#include "update/internet_update.h"
#include "update/intraday_quotes.h"
#include "update/page_text.h"

namespace update {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

fs::path loopfile(const fs::path& program_dir, std::string_view name) { return program_dir / kYahooFolder / name; }

// Lists here are read from position 1, so entry 0 is never handed out. A position below 1 or past
// the end gives a shared empty string rather than touching the vector, which lets callers index
// freely with positions from kabugetcount.
const std::string& listentry(const std::vector<std::string>& list, int i)
{
    static const std::string none;
    return i >= 1 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : none;
}

// True only when the entry reads as a number equal to `code`. An empty or non-numeric industry
// matches neither this nor industryisother, so such an entry is skipped by both Hong Kong passes.
bool industryis(const DownloadState& state, int i, int code)
{
    const std::optional<Currency> value = numericvalue(listentry(state.kabugetindustry, i));
    return value && *value == Currency(code);
}

bool industryisother(const DownloadState& state, int i, int code)
{
    const std::optional<Currency> value = numericvalue(listentry(state.kabugetindustry, i));
    return value && *value != Currency(code);
}

// A file that is not there is no error for std::filesystem::remove with an error code, so only a
// file that exists but cannot be removed throws.
void removeworkfile(const fs::path& path)
{
    std::error_code error;
    fs::remove(path, error);
    if (error)
        throw platform::FileError("作業ファイルを削除できません：" + path.string());
}

// A pass of a loop over the download list: the entries `wanted` takes, in groups of up to kQuoteGroupSize, each
// handed to `flush` with its positions and quote symbols (percent-encoded, joined by ","), after the progress and
// the caption were shown and the window's events had their turn. A pass with no entry pending at its last
// position fetches nothing.
void grouppass(QuoteJob& job, const DownloadState& state, const std::function<bool(int)>& wanted,
    const std::function<void(const std::vector<int>&, const std::string&)>& flush)
{
    // `group` holds list positions and `symbols` their encoded quote symbols in the same order;
    // both are cleared after each flush.
    std::vector<int> group;
    std::string symbols;
    for (int i = 1; i <= state.kabugetcount; ++i) {
        if (wanted(i)) {
            if (!group.empty())
                symbols += ",";
            symbols += platform::urlencode(listentry(state.kabugetsymbol, i));
            group.push_back(i);
        }
        // A group is flushed when it is full or when the last position is reached with something
        // pending. Were the group size 3 and positions 1 to 7 all wanted, flushes would come at 3,
        // 6 and 7.
        if (group.empty() || (group.size() < static_cast<std::size_t>(kQuoteGroupSize) && i < state.kabugetcount))
            continue;
        if (job.display.progress)
            job.display.progress(static_cast<double>(i) / state.kabugetcount * 100.0);
        if (job.display.caption)
            job.display.caption(
                listentry(state.kabugetcode, group.front()) + "－" + listentry(state.kabugetcode, group.back()));
        if (job.yield)
            job.yield();
        flush(group, symbols);
        group.clear();
        symbols.clear();
    }
}

void showstatus(QuoteJob& job, std::string_view text)
{
    if (job.display.status)
        job.display.status(text);
}

// One US group: fetched and parsed until fewer than `zero_limit` of its lines are all zeros, at most
// kUsQuoteAttempts times; the accepted attempt's lines are appended.
void usgroup(QuoteJob& job, DownloadState& state, const std::string& symbols, bool index_pass, int zero_limit,
    std::vector<std::string>& unknown)
{
    // Each attempt starts with zerolinecount at 0 and ends with it set to that attempt's zero
    // count, so after the loop it holds the accepted attempt's count.
    for (int attempt = 1; attempt <= kUsQuoteAttempts; ++attempt) {
        state.zerolinecount = 0;
        kabugetuspage(job, symbols);
        if (index_pass)
            kabugetdjicheck(job.program_dir);
        UsQuoteLines got = usquotelines(state, job.db, job.program_dir);
        state.zerolinecount = got.zeros;
        // The last attempt is taken whatever its zeros. Lines and unknown codes of rejected
        // attempts are dropped, so nothing is appended twice.
        if (got.zeros < zero_limit || attempt == kUsQuoteAttempts) {
            if (!got.lines.empty())
                platform::append_text_lines(loopfile(job.program_dir, kYahooHtmFile), got.lines);
            state.quotelinecount += static_cast<int>(got.lines.size());
            unknown.insert(unknown.end(), got.unknown.begin(), got.unknown.end());
            return;
        }
    }
}

// The text between the third and the fourth ">" of a page line, up to its first "<"; "" when the line has fewer.
std::string fourthpiece(const std::string& line)
{
    // Piece 3 is the text after the third ">". With no "<" in it, find gives npos and the whole
    // piece is kept.
    const std::vector<std::string> pieces = store::splitfields(line, ">");
    if (pieces.size() < 4)
        return {};
    return pieces[3].substr(0, pieces[3].find('<'));
}

} // namespace

void kabugetnewlist(QuoteJob& job)
{
    showstatus(job, kNewListingText);
    const fs::path list_file = loopfile(job.program_dir, kNewListingsFile);
    std::vector<std::pair<std::string, std::string>> earlier;
    // Earlier entries are kept only when their first field is a ticker code, with the second field
    // as the name or "" when there is none.
    if (fs::exists(list_file)) {
        // A list that is there but cannot be read stops here: rebuilt from the page alone it would lose listings.
        std::optional<std::vector<std::string>> lines;
        try {
            lines = platform::read_text_lines(list_file);
        } catch (const platform::FileError&) {
            lines.reset();
        }
        if (!lines)
            throw platform::FileError("ファイルを読めません：" + list_file.string());
        for (const std::string& line : *lines) {
            const std::vector<std::string> f = store::splitfields(line, ",");
            // Field 0 is read without a size check, so this relies on splitfields giving at least
            // one field for any line.
            std::string code = f[0];
            if (store::istickercode(code))
                earlier.emplace_back(code, f.size() > 1 ? f[1] : std::string());
        }
    }
    const fs::path raw = loopfile(job.program_dir, kNewListingRawFile);
    const fs::path converted = loopfile(job.program_dir, kNewListingPageFile);
    // Both work files are removed before the fetch so that neither can hold an earlier page if
    // this one fails.
    removeworkfile(raw);
    removeworkfile(converted);
    const std::string page = platform::cp932_to_utf8(
        quotepageconverted(job, job.sites.new_listing + std::string(kNewListingPagePath), raw, converted));

    std::vector<std::string> out { std::string(kNewListingHeader) };
    const std::vector<std::string> lines = store::splitfields(std::string_view(page).substr(0, page.find('\r')), "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string code = fourthpiece(lines[i]);
        if (!store::istickercode(code))
            continue;
        // A code is followed by its name two lines below. A code too near the end stops the scan,
        // while a code whose name piece is empty is just passed over.
        if (i + 2 >= lines.size())
            break;
        const std::string name = fourthpiece(lines[i + 2]);
        if (name.empty())
            continue;
        out.push_back(code + "," + name);
        // Clearing the code marks an earlier entry as seen on the page, so the loop below appends
        // only listings the page no longer shows. Page entries come first, in page order, and a
        // code that appears twice on the page gets two lines.
        for (auto& e : earlier)
            if (e.first == code)
                e.first.clear();
    }
    for (const auto& [code, name] : earlier)
        if (!code.empty())
            out.push_back(code + "," + name);
    // The list is rewritten whole from `out`, which always begins with kNewListingHeader.
    platform::write_text_lines(list_file, out);
}

// `first` and `last` are list positions used only for the caption and the progress. `code` alone
// chooses the page, percent-encoded into the query.
void kabugetquotepage(QuoteJob& job, const DownloadState& state, std::string_view code, int first, int last)
{
    if (job.display.caption)
        job.display.caption(listentry(state.kabugetcode, first) + "-" + listentry(state.kabugetcode, last));
    if (job.display.progress && state.kabugetcount > 0)
        job.display.progress(static_cast<double>(last) / state.kabugetcount * 100.0);
    if (job.yield)
        job.yield();
    const fs::path raw = loopfile(job.program_dir, kQuoteDataRawFile);
    const fs::path converted = loopfile(job.program_dir, kQuoteDataFile);
    removeworkfile(raw);
    removeworkfile(converted);
    const std::string url = job.sites.japanese_quote + "/q?s=" + platform::urlencode(code) + "&d=t";
    const std::string sjis = store::euctosjislong(quotepagefetch(job, url, raw));
    // The window's events have one more turn after the attempts.
    if (job.yield)
        job.yield();
    // The Shift_JIS page replaces the converted file atomically; the raw file is left as
    // quotepagefetch wrote it.
    platform::write_file_atomically(converted, sjis);
}

void kabugethkloop(QuoteJob& job, DownloadState& state)
{
    const auto flush = [&](const std::vector<int>& group, const std::string& symbols) {
        kabugethkpage(job, symbols);
        // The cell position restarts at 1 for each fetched page before the group's entries are
        // parsed against it in order.
        state.hkcellpos = 1;
        for (int i : group) {
            std::string code = listentry(state.kabugetcode, i);
            kabugethkparse(state, job.program_dir, code, listentry(state.kabugetmarket, i),
                listentry(state.kabugetindustry, i), listentry(state.kabugetname, i),
                listentry(state.kabugetsymbol, i));
        }
    };
    showstatus(job, kIndexQuotesText);
    // Index entries are fetched first, then every entry whose industry reads as a number other
    // than the index industry.
    grouppass(
        job, state, [&](int i) { return industryis(state, i, kHongKongIndexIndustry); }, flush);
    showstatus(job, kStockQuotesText);
    grouppass(
        job, state, [&](int i) { return industryisother(state, i, kHongKongIndexIndustry); }, flush);
}

std::vector<std::string> kabugetusloop(QuoteJob& job, DownloadState& state)
{
    std::vector<std::string> unknown;
    showstatus(job, kIndexQuotesText);
    grouppass(
        job, state, [&](int i) { return industryis(state, i, kUsIndexIndustry); },
        [&](const std::vector<int>& group, const std::string& symbols) {
            // For the index pass the limit is the group's size, so a group is fetched again only
            // when its zero lines reach that size.
            usgroup(job, state, symbols, true, static_cast<int>(group.size()), unknown);
        });
    showstatus(job, kStockQuotesText);
    grouppass(
        job, state, [&](int i) { return listentry(state.kabugetindustry, i) != std::to_string(kUsIndexIndustry); },
        [&](const std::vector<int>&, const std::string& symbols) {
            usgroup(job, state, symbols, false, kUsStockZeroLines, unknown);
        });
    return unknown;
}

void kabugetpagedate(DownloadState& state, const fs::path& file, const platform::Clock& clock)
{
    // A file that cannot be read yields no lines, so the date falls back to today.
    state.pagedate.clear();
    std::optional<std::string> bytes;
    try {
        bytes = platform::read_file_bytes(file);
    } catch (const platform::FileError&) {
        bytes.reset();
    }
    const auto isdigits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    for (const std::string_view piece : platform::LineViews(bytes ? std::string_view(*bytes) : std::string_view())) {
        if (piece.size() < 10)
            continue;
        const std::string_view head = piece.substr(0, 10);
        // The eight digits are taken from the fixed places of a yyyy?mm?dd head, skipping the two
        // separators.
        const std::string digits
            = std::string(head.substr(0, 4)) + std::string(head.substr(5, 2)) + std::string(head.substr(8, 2));
        const std::optional<double> date = platform::parsedate(head);
        // Only a date written year, month and day in that order reads as its eight digits.
        if (date && isdigits(digits) && platform::parsedate(digits) == date) {
            state.pagedate = digits;
            return;
        }
    }
    // With no usable line, the page date is today's local date, its time of day dropped, as
    // yyyymmdd.
    state.pagedate = platform::formatdate8(std::floor(clock.now_local()));
}

void kabugetquotedates(QuoteJob& job, DownloadState& state)
{
    quotesnormalize(job.program_dir);
    // Every index starts with no date, and only lines below that pass all the checks set one. A
    // later line for the same index overwrites an earlier one.
    state.indexlastdates.fill(kNoDownloadDate);
    const double last_day = neweststoredday(job.db, job.options, job.clock);
    const std::optional<std::string> bytes = platform::read_file_bytes(loopfile(job.program_dir, kQuotesFile));
    for (const std::string_view line : platform::LineViews(bytes ? std::string_view(*bytes) : std::string_view())) {
        // An empty line names no index: it is passed over before it is cut into fields.
        if (line.empty())
            continue;
        const std::vector<std::string> f = store::splitfields(line, ",");
        const auto slot
            = std::find(config::kIndexCodes.begin(), config::kIndexCodes.end(), store::removechar(f[0], "\""));
        // A date field of fewer than two characters has no quotes to take off: no date.
        if (slot == config::kIndexCodes.end() || f.size() < 7 || f[6].size() < 2)
            continue;
        Currency volume;
        // Field 6 is quoted; the first and last characters are taken off before it is read as a
        // date.
        const std::optional<double> date = quotedate(f[6].substr(1, f[6].size() - 2));
        // A date is kept only when its volume parses and is above zero, and it is newer than the
        // newest stored day.
        if (Currency::parse(f[5], volume) && date && *date > last_day && volume > Currency(0))
            state.indexlastdates[static_cast<std::size_t>(slot - config::kIndexCodes.begin())] = *date;
    }
}

std::string kabugetfirstnumber(std::string_view text, std::string_view fallback)
{
    // Blanks and thousands commas go first, so "1,234株" is scanned as "1234株".
    const std::string t = store::removechar(store::removeblanks(text), ",");
    const std::size_t digit = t.find_first_of("0123456789");
    if (digit == std::string::npos)
        return std::string(fallback);
    // A minus sign is kept only when it stands right before the first digit.
    const std::size_t start = digit > 0 && t[digit - 1] == '-' ? digit - 1 : digit;
    std::size_t length = digit - start + 1;
    // The number grows one character at a time and stops at the first character that makes it
    // non-numeric. In "残り-12個", if isnumerictext accepts "-12" but not "-12個", the result is
    // "-12".
    while (start + length < t.size() && formula::isnumerictext(std::string_view(t).substr(start, length + 1)))
        ++length;
    return t.substr(start, length);
}

std::string kabugetpricode(const DownloadState& state, std::string& code)
{
    // The caller's code is left with its blanks removed, whatever the result.
    code = store::removeblanks(code);
    // Entries 1 to yahoopri_count are searched, clamped so that no index passes the table's end;
    // entry 0 is never looked at.
    const int count = std::min(state.yahoopri_count, static_cast<int>(state.yahoopri_table.size()) - 1);
    for (int k = 1; k <= count; ++k) {
        const SuffixLetter& entry = state.yahoopri_table[static_cast<std::size_t>(k)];
        // The first entry whose code matches with its blanks removed supplies the suffix: code, a
        // dot, then its letter.
        if (store::removeblanks(entry.code) == code)
            return code + "." + entry.letter;
    }
    return code;
}

} // namespace update
