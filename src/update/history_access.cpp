// The price-history access check and its query.
#include "update/history_access.h"

#include <cstdio>

#include "config/index_codes.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "store/usdate.h"
#include "update/history_pages.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"

namespace update {

namespace {

// Counts line ends as LF, or as a CR that is not followed by LF, so a CR LF pair counts once.
// Example: "a\r\nb\rc" counts the LF, then the lone CR, then the unended "c", giving 3.
std::size_t linecount(std::string_view text)
{
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    // A last line with no line end still counts. Empty text gives 0.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        ++lines;
    return lines;
}

} // namespace

// Example: a date of 5 January 2024 with keys "a", "b", "c" gives "a=0&b=05&c=2024". The month is
// zero-based, while the day and year are not.
std::string datefields(std::string_view month_key, std::string_view day_key, std::string_view year_key, double date)
{
    const platform::YMD d = platform::dateparts(date);
    char day[8];
    // The day is zero-padded to two digits, and the modulo keeps it to two, well inside the
    // eight-byte buffer.
    std::snprintf(day, sizeof day, "%02d", static_cast<int>(d.day) % 100);
    return std::string(month_key) + "=" + std::to_string(d.month - 1) + "&" + std::string(day_key) + "=" + day + "&"
        + std::string(year_key) + "=" + std::to_string(d.year);
}

HistorySources historysources(const std::filesystem::path& inifile)
{
    // A default QuoteSource supplies the HTTP options that both bases share.
    const QuoteSource quotes;
    return { config::downloadsite(inifile, config::kHistoryPageSiteKey) + std::string(kHistoryPagePath),
        config::downloadsite(inifile, config::kHistoryTableSiteKey) + std::string(kHistoryTablePath), quotes.options };
}

std::string historyquery(std::string_view code, double from, double to, int offset)
{
    // The `from` fields come first under a, b, c, then the `to` fields under d, e, f.
    return datefields("a", "b", "c", from) + "&" + datefields("d", "e", "f", to) + "&g=d&s=" + platform::urlencode(code)
        + "&y=" + std::to_string(offset);
}

bool historyget(HistoryQuery& query, std::string_view base, std::string_view code, std::string& failure)
{
    const std::filesystem::path answer_file = query.program_dir / kYahooFolder / kHistoryAnswerFile;
    // The folder is created first so that the fetch can write the answer file even on a first run.
    std::filesystem::create_directories(answer_file.parent_path());
    // The range runs from the newest stored day to today, at offset 0, the table's first page.
    const std::string url = std::string(base) + historyquery(code, query.newest, query.today);
    const PageFetch page = pagefetch(query.http, url, query.options, query.yield, answer_file);
    if (!page.ok) {
        failure = page.reason;
        return false;
    }
    const std::size_t lines = linecount(page.body);
    // The count must exceed kPriceListLines: an answer of exactly 10 lines is not a price list,
    // while one of 11 is.
    if (lines > static_cast<std::size_t>(kPriceListLines))
        return true;
    failure = "株価の一覧ではありませんでした（" + std::to_string(lines) + "行）";
    return false;
}

HistoryCheck historyaccesscheck(const store::Database& db, const store::StoreOptions& options,
    const platform::Clock& clock, platform::Http& http, const HistorySources& sources,
    const std::function<void()>& yield)
{
    // With no stored day, newest is 0.
    const std::vector<double> stored = storeddays(db, options, store::ustoday(clock));
    HistoryQuery query { http, sources.options, options.program_dir, stored.empty() ? 0 : stored.back(),
        platform::dateonly(clock.now_local()), yield };
    HistoryCheck check;
    std::string failure;
    // The Dow code is the probe. A price list at the first base ends the check without trying the
    // second.
    if (historyget(query, sources.first, config::kDowCode, failure)) {
        check.access = HistoryAccess::First;
        return check;
    }
    // The first reason is copied because the second call overwrites `failure`.
    const std::string first_failure = failure;
    if (historyget(query, sources.second, config::kDowCode, failure)) {
        check.access = HistoryAccess::Second;
        return check;
    }
    // Each base is followed by its own reason, and the two are joined by CR LF.
    check.failure = sources.first + "：" + first_failure + "\r\n" + sources.second + "：" + failure;
    return check;
}

} // namespace update
