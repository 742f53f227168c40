/*
 * Builds the profile list by fetching each indexed stock's company-profile page and reading its
 * industry, market and, when asked, its company name; it also reads one new listing's profile
 * alone. profilelistmake joins indexbycode's entries to the master and hands their codes to
 * profilewalk. profilewalk fetches each page once, converts it to Shift_JIS and passes only its
 * candidate lines to a reader, which runs profilefacts and overwrites the entry's master values.
 * The list is written only when the walk reaches the end: a stop, a file error, an unset site or
 * too many failures in a row write nothing. kabugetprofile reads one code's industry and market
 * into the caller's state.
 */
#include "update/profile_download.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "update/history_pages.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"
#include "update/update_run.h"

namespace update {

namespace fs = std::filesystem;

namespace {

// The page's own index stock 1001 is never asked for; a code that is no number (a ticker) is.
bool isprofilecode1001(std::string_view code)
{
    // A code that numericor turns into "" (a ticker) is never 1001, so it is fetched.
    const std::string number = store::numericor(code, {});
    return !number.empty() && std::stod(number) == 1001.0;
}

// The n-th (1-based) ">"-separated piece of a line; "" when the line has fewer.
std::string_view profilepiece(std::string_view line, int n)
{
    // Skips n-1 pieces and cuts the rest at its next ">": for "a>b>c", n=2 gives "b", n=3 gives
    // "c" and n=4 gives "".
    for (int i = 1; i < n; ++i) {
        const std::size_t gt = line.find('>');
        if (gt == std::string_view::npos)
            return {};
        line.remove_prefix(gt + 1);
    }
    return line.substr(0, line.find('>'));
}

// The name the company-name line gives, or nothing when the line is none; `tooshort` when the piece carries the
// code but cannot hold a name.
std::optional<std::string> profilename(std::string_view line, std::string_view code, bool& tooshort)
{
    // With fewer than two ">" there is no third piece to hold a name.
    if (std::count(line.begin(), line.end(), '>') < 2)
        return std::nullopt;
    const std::string_view piece = profilepiece(line, 3);
    // The code must be the first four of the piece's last eight characters once blanks are
    // collapsed; any other piece is not this code's name line.
    if (platform::left_chars(platform::right_chars(store::collapseblanks(piece), 8), 4) != code)
        return std::nullopt;
    const std::size_t length = platform::char_count(piece);
    // The length counts the piece as it stands, blanks included; a piece of 8 characters or fewer
    // has no room for a name, and tooshort makes profilefacts refuse the whole page.
    if (length < 9) {
        tooshort = true;
        return std::nullopt;
    }
    // The last 9 characters are dropped: a 15-character piece keeps its first 6, which then lose
    // their blanks and one "(株)" before being cut to kProfileNameChars.
    std::string name = store::removeblanks(platform::left_chars(piece, length - 9));
    constexpr std::string_view company = "(株)";
    if (name.starts_with(company))
        name.erase(0, company.size());
    else if (name.ends_with(company))
        name.erase(name.size() - company.size());
    return platform::left_chars(name, kProfileNameChars);
}

// A line of more ">"-separated pieces than a page may hold.
bool profilelongline(std::string_view line)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '>')) >= kProfileLinePieces;
}

std::string profilequoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// True when the page (Shift_JIS) keeps within the line limits. The counts of the whole page settle nearly every
// page at once; only a page that could pass a limit is walked line by line.
bool profilewithinlimits(std::string_view sjis)
{
    // One pass with narrow counters (a page holds at most a few megabytes), which the compiler vectorises.
    std::uint32_t breaks = 0;
    std::uint32_t closings = 0;
    for (const char c : sjis) {
        breaks += static_cast<std::uint32_t>(c == '\n') + static_cast<std::uint32_t>(c == '\r');
        closings += static_cast<std::uint32_t>(c == '>');
    }
    const bool few_pieces = closings < kProfileLinePieces;
    // CR and LF each count as a break, so a CR LF page counts two per line. A page holds at most
    // breaks plus one lines, so when both totals are under their limits no line can pass either
    // limit and no walk is needed.
    if (breaks < kProfilePageLines && few_pieces)
        return true;
    // The lines are walked as views, the walk ending at the first line past a limit: a page of millions of line
    // ends keeps no view of each.
    std::size_t count = 0;
    // The piece check runs only when the whole page holds enough ">" for one line to reach the
    // limit.
    for (const std::string_view line : platform::LineViews(sjis))
        if (++count > kProfilePageLines || (!few_pieces && profilelongline(line)))
            return false;
    return true;
}

// The lines of a page (its Shift_JIS bytes) that may carry a marker or the company name of `code`, as UTF-8, in
// page order; nothing when the page is past the working limits. Every marker begins with "【" and a name line holds
// the code, so only the lines holding those bytes are converted: the others cannot match, and splitting and
// converting them cost most of a run.
std::optional<std::vector<std::string>> profilecandidates(
    std::string_view received, std::string_view sjis, std::string_view code)
{
    // The size limit applies to the bytes as received, before the conversion; returning nothing
    // makes the walk list the code as unreadable.
    if (received.size() > kProfilePageBytes || !profilewithinlimits(sjis))
        return std::nullopt;
    constexpr std::string_view bracket = "\x81\x79"; // 【 in Shift_JIS
    constexpr std::size_t none = std::string_view::npos;
    std::vector<std::string> candidates;
    std::size_t at_bracket = sjis.find(bracket);
    // With an empty code only lines holding "【" are kept.
    std::size_t at_code = code.empty() ? none : sjis.find(code);
    for (;;) {
        // The nearer of the two hits is taken, and its whole line, from the last CR or LF before
        // it to the next one, is converted.
        const std::size_t hit = std::min(at_bracket, at_code);
        if (hit == none)
            break;
        const std::size_t before = sjis.find_last_of("\r\n", hit);
        const std::size_t start = before == none ? 0 : before + 1;
        const std::size_t end = std::min(sjis.find_first_of("\r\n", hit), sjis.size());
        candidates.push_back(platform::cp932_to_utf8(sjis.substr(start, end - start)));
        // A search moves past the line only when its hit lies inside it, so a line holding both a
        // marker and the code is kept once.
        if (at_bracket < end)
            at_bracket = sjis.find(bracket, end);
        if (at_code < end)
            at_code = sjis.find(code, end);
    }
    return candidates;
}

} // namespace

// Names must match exactly; the first matching table entry wins, and an unknown name gives
// kOtherIndustry.
int profileindustry(std::string_view name)
{
    for (const ProfileIndustry& industry : kProfileIndustries)
        if (industry.name == name)
            return industry.code;
    return kOtherIndustry;
}

// Market heads match as prefixes in table order. A name starting with kTokyoMarketHead that no
// entry matched keeps the caller's `listing`; any other unmatched name gives kOtherMarket.
int profilemarket(std::string_view name, int listing)
{
    for (const ProfileMarket& market : kProfileMarkets)
        if (name.starts_with(market.head))
            return market.code;
    return name.starts_with(kTokyoMarketHead) ? listing : kOtherMarket;
}

std::optional<ProfileValue> profilevalue(std::string_view line, std::string_view marker)
{
    if (line.find('>') == std::string_view::npos)
        return std::nullopt;
    // The marker is looked for at the start of the line's second ">" piece with its blanks
    // collapsed; `raw` runs from after the marker to the first "<", and `value` is that text
    // collapsed again.
    const std::string collapsed = store::collapseblanks(profilepiece(line, 2));
    if (!std::string_view(collapsed).starts_with(marker))
        return std::nullopt;
    std::string_view raw = std::string_view(collapsed).substr(marker.size());
    raw = raw.substr(0, raw.find('<'));
    return ProfileValue { std::string(raw), store::collapseblanks(raw) };
}

std::string profileunit(const ProfileValue& value)
{
    const std::size_t n = platform::char_count(value.raw);
    // The last character is dropped, counted on raw: "100株" has 4 characters and leaves "100",
    // which passes as plain digits.
    const std::string unit = n > 0 ? platform::left_chars(value.value, n - 1) : std::string();
    // Only digits: a sign or a point would be no count of shares.
    if (!unit.empty() && !store::numericor(unit, {}).empty()
        && unit.find_first_not_of("0123456789") == std::string::npos)
        return unit;
    return value.value == "単元株制度なし" ? "1" : "?";
}

std::vector<std::string> profilelines(std::string_view page)
{
    // One line past the limit is enough for profilereadable to refuse the page; the rest are not kept.
    const std::string text = platform::cp932_to_utf8(store::euctosjislong(page));
    std::vector<std::string> lines;
    for (const std::string_view line : platform::LineViews(text)) {
        lines.emplace_back(line);
        if (lines.size() > kProfilePageLines)
            break;
    }
    return lines;
}

bool profilereadable(const std::vector<std::string>& lines)
{
    // The same two limits as profilewithinlimits, checked again on the lines given.
    if (lines.size() > kProfilePageLines)
        return false;
    return std::none_of(lines.begin(), lines.end(), [](const std::string& line) { return profilelongline(line); });
}

ProfileFacts profilefacts(const std::vector<std::string>& lines, std::string_view name_code)
{
    ProfileFacts facts;
    if (!profilereadable(lines)) {
        facts.readable = false;
        return facts;
    }
    // A name_code of any length but 4, "" included, turns name reading off.
    const bool names = platform::char_count(name_code) == 4;
    for (const std::string& line : lines) {
        if (names) {
            bool tooshort = false;
            // Later matching lines overwrite earlier ones, for the name, the industry and the
            // market alike.
            if (std::optional<std::string> name = profilename(line, name_code, tooshort))
                facts.name = std::move(name);
            if (tooshort) {
                // The facts read so far go back with readable false; profilelistmake then keeps
                // the entry's master values.
                facts.readable = false;
                return facts;
            }
        }
        if (const std::optional<ProfileValue> v = profilevalue(line, kIndustryMarker))
            facts.industry = profileindustry(v->value);
        if (std::optional<ProfileValue> v = profilevalue(line, kMarketMarker))
            facts.market = std::move(v->value);
    }
    return facts;
}

std::string profileurl(std::string_view site, std::string_view code)
{
    return std::string(site) + std::string(kCompanyProfilePath) + platform::urlencode(code) + ".html";
}

bool profilewalk(ProfileJob& job, const std::vector<std::string>& codes, const fs::path& page_file,
    const ProfileReader& read, ProfileRunReport& report)
{
    if (job.site.empty()) {
        report.site_missing = true;
        return false;
    }
    // At least 1, so an empty list never divides by zero; with 4 codes the progress shows 25, 50,
    // 75 and 100, skipped codes included.
    const float length = static_cast<float>(std::max<std::size_t>(codes.size(), 1));
    int failed_in_row = 0;
    try {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string& code = codes[i];
            if (job.progress)
                job.progress(code, static_cast<float>(i + 1) / length * 100.0f);
            if (code.empty() || isprofilecode1001(code))
                continue;
            if (!page_file.empty()) {
                std::error_code ignored;
                // Removed before each fetch, so after a failed fetch the file never holds an
                // earlier code's page.
                fs::remove(page_file, ignored);
            }
            // One attempt per code: the walk counts failures in a row itself.
            const PageFetch page = pagefetch(job.http, profileurl(job.site, code), job.options, job.yield, {}, 1);
            if (!page.ok) {
                report.failed.push_back(code);
                // kHostDownAfter failures in a row end the walk as host_down; any fetched page
                // resets the count, even one that turns out unreadable.
                if (++failed_in_row >= kHostDownAfter) {
                    report.host_down = true;
                    return false;
                }
                continue;
            }
            failed_in_row = 0;
            const std::string sjis = store::euctosjislong(page.body);
            if (!page_file.empty())
                platform::write_file_atomically(page_file, sjis, 0644, platform::Flush::Later);
            const std::optional<std::vector<std::string>> lines = profilecandidates(page.body, sjis, code);
            // `read` gets the position in `codes`, so the caller's table must be in the same
            // order; a false return or a page past the limits lists the code as unreadable.
            if (!lines || !read(i, *lines))
                report.unreadable.push_back(code);
        }
    } catch (const RunStopped&) {
        report.stopped = true;
        return false;
    } catch (const platform::FileError& e) {
        report.error = e.what();
        return false;
    }
    return true;
}

void profilelistwrite(
    const fs::path& path, const std::vector<std::string>& lines, int heading, ProfileRunReport& report)
{
    // On a write failure the error is reported, while written and lines keep their earlier values.
    try {
        platform::write_text_lines(path, lines);
    } catch (const platform::FileError& e) {
        report.error = e.what();
        return;
    }
    report.written = true;
    // The `heading` lines are not counted: a date line and 120 stock lines with heading 1 give
    // 120.
    report.lines = static_cast<int>(lines.size()) - heading;
}

ProfileRunReport profilelistmake(const store::Database& db, const fs::path& system_dir, double today, ProfileJob& job,
    const ProfileListOptions& options)
{
    // bycode lives to the end of the function, because each Entry points into its index table.
    const store::Database bycode = indexbycode(db);

    struct Entry {
        std::string code;
        const store::StockRec* stock;
        const store::IndexRec* index;
        int market;
        int industry;
        std::string name; // quoted
    };
    std::vector<Entry> entries;
    // Index entries start at 1; an entry for which indexstock finds no master record is left out
    // of the list entirely.
    for (int i = 1; i <= bycode.index_count; ++i) {
        const store::IndexRec& e = bycode.index_table[static_cast<std::size_t>(i)];
        if (const store::StockRec* s = indexstock(db, e))
            entries.push_back({ store::removeblanks(e.code), s, &e, s->market, s->industry,
                profilequoted(store::firstword(s->name)) });
    }
    std::vector<std::string> codes;
    codes.reserve(entries.size());
    for (const Entry& e : entries)
        codes.push_back(e.code);

    ProfileRunReport report;
    const auto read = [&](std::size_t item, const std::vector<std::string>& lines) {
        Entry& e = entries[item];
        // Names are read only with name_line set; "" turns them off in profilefacts.
        const ProfileFacts facts = profilefacts(lines, options.name_line ? std::string_view(e.code) : "");
        if (!facts.readable)
            return false;
        if (facts.industry)
            e.industry = *facts.industry;
        if (facts.market)
            e.market = profilemarket(*facts.market, e.market);
        if (facts.name)
            e.name = profilequoted(*facts.name);
        return true;
    };
    const bool whole = profilewalk(job, codes, options.page_file, read, report);
    // The page file is removed whether or not the walk reached the end.
    if (!options.page_file.empty()) {
        std::error_code ignored;
        fs::remove(options.page_file, ignored);
    }
    if (!whole)
        return report;

    // The date line comes first; deleted codes are dropped only here, after their pages were
    // fetched.
    std::vector<std::string> lines { platform::formatdate8(today) };
    for (const Entry& e : entries) {
        std::string code = e.code;
        if (store::isdeletedcode(db, code))
            continue;
        // Company and reading are the index entry's first words, quoted; kind and rank always come
        // from the master.
        lines.push_back(e.code + "," + std::to_string(e.market) + "," + e.name + ","
            + profilequoted(store::firstword(e.index->name)) + "," + profilequoted(store::firstword(e.index->reading))
            + "," + std::to_string(e.industry) + "," + std::to_string(e.stock->kind) + ","
            + std::to_string(e.stock->rank));
    }
    profilelistwrite(system_dir / kProfileListName, lines, 1, report);
    return report;
}

ProfileRunReport kabugetprofileall(
    const store::Database& db, const fs::path& system_dir, double today, ProfileJob& job, const StatusLine& status)
{
    if (status)
        status(kProfileListText);
    // The full run reads names and keeps each page in system_dir's page file until the walk ends.
    return profilelistmake(db, system_dir, today, job, { true, system_dir / kProfilePageName });
}

bool kabugetprofile(NewListingProfile& state, std::string& code, ProfileJob& job, const fs::path& program_dir)
{
    // The defaults are set first, so every false return leaves the other market and the other
    // industry.
    state.newlistmarket = std::to_string(kOtherMarket);
    state.newlistindustry = std::to_string(kOtherIndustry);
    // The caller's code is made blank-free in place.
    code = store::removeblanks(code);
    if (job.site.empty() || code.empty())
        return false;
    const fs::path folder = program_dir / kYahooFolder;
    fs::create_directories(folder);
    const fs::path page_file = folder / kProfilePageName;
    std::error_code ignored;
    fs::remove(page_file, ignored);
    const PageFetch page = pagefetch(job.http, profileurl(job.site, code), job.options, job.yield, {}, 1);
    if (!page.ok)
        return false;
    const std::string sjis = store::euctosjislong(page.body);
    platform::write_file_atomically(page_file, sjis);
    // With no code only "【" lines are kept, and profilefacts then reads no name.
    const std::optional<std::vector<std::string>> lines = profilecandidates(page.body, sjis, "");
    if (!lines)
        return false;
    const ProfileFacts facts = profilefacts(*lines, "");
    if (facts.industry)
        state.newlistindustry = std::to_string(*facts.industry);
    if (facts.market)
        state.newlistmarket = std::to_string(profilemarket(*facts.market, kOtherMarket));
    // Returns true once the page is fetched and within limits, even when it gave no facts and the
    // defaults stand.
    return true;
}

} // namespace update
