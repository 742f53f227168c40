// The split history download.
#include "update/split_download.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "update/history_pages.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"
#include "update/page_text.h"
#include "update/update_run.h"

namespace update {

namespace fs = std::filesystem;

namespace {

// The entry at index m stands for month m + 1 and is compared with the first three characters of
// the date text.
constexpr std::array<std::string_view, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
    "Oct", "Nov", "Dec" };
constexpr int kRatioDecimals = 2;

// "yyyy/mm" of a date.
std::string yearmonth(double date) { return platform::formatdate(date).substr(0, 7); }

// The date of a page's date text ("Jun10,2022": month abbreviation, day, comma, year; blanks already gone).
std::optional<double> splitdate(std::string_view text)
{
    // The month is written as two digits: "Jun" is index 5, so it becomes "0" + "6". An
    // abbreviation that matches nothing leaves the month empty, and the result is whatever
    // parsedate makes of that text.
    const std::vector<std::string> parts = store::splitfields(text, ",");
    const std::string monthday = store::removeblanks(parts[0]);
    const std::string year = parts.size() > 1 ? parts[1] : std::string();
    std::string month;
    const std::string first3 = platform::left_chars(monthday, 3);
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (first3 == kMonths[m])
            month = (m < 9 ? "0" : "") + std::to_string(m + 1);
    const std::string day = platform::mid_chars(monthday, 4, 2);
    return platform::parsedate(year + "/" + month + "/" + day);
}

// A part of a ratio as a number: nothing when it is not one or is 0 at four decimals.
std::optional<double> ratiopart(const std::string& text)
{
    // Currency parsing only decides whether the text counts, rejecting text that is not a number
    // or that is 0 at four decimals, such as "0.00001". The returned value is read separately with
    // strtod, so it keeps full double precision.
    platform::Currency value;
    if (text.empty() || !platform::Currency::parse(text, value) || value == platform::Currency())
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// The page's lines as a text reader sees them (ended by CR or CR LF; an LF alone stays inside, for htmltotext),
// each turned into its elements.
std::vector<std::string> pageelements(std::string_view page)
{
    // A CR LF pair is skipped as one line end. A CR at the very end moves start to page.size(), so
    // no empty last line is passed to htmltotext.
    std::vector<std::string> elements;
    for (std::size_t start = 0; start < page.size();) {
        const std::size_t cr = page.find('\r', start);
        htmltotext(page.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start), elements);
        if (cr == std::string_view::npos)
            break;
        start = cr + 1 + (cr + 1 < page.size() && page[cr + 1] == '\n' ? 1 : 0);
    }
    return elements;
}

} // namespace

// Only mode Range inserts period1 and period2, given in Unix seconds. The other modes request the
// page with the fixed query alone.
std::string splitpageurl(std::string_view site, std::string_view code, SplitMode mode, const SplitRange& range)
{
    std::string url = std::string(site) + "/quote/" + platform::urlencode(code) + "/history?";
    if (mode == SplitMode::Range)
        url += "period1=" + std::to_string(range.from) + "&period2=" + std::to_string(range.to) + "&";
    return url + std::string(kSplitPageQuery);
}

// std::binary_search needs trading_days in ascending order, which splitdownload ensures by sorting
// and deduplicating. For example, a split dated Monday 2022/06/13 checks 06/12 and 06/11 and stops
// on 06/10 when that Friday is stored. When no trading day is found, the search stops at
// 1987/01/01 itself.
double lastdaywithrights(double split_date, const std::vector<double>& trading_days)
{
    const double earliest = platform::makedate(kEarliestRightsYear, 1, 1);
    double day = split_date - 1;
    while (day > earliest && !std::binary_search(trading_days.begin(), trading_days.end(), day))
        day -= 1;
    return day;
}

// For example, "2:3" gives 0.6666…, which rounds to 0.67. A part that is missing, not a number or
// zero returns "" before any division, so the denominator is never 0 here.
std::string splitratiotext(std::string_view ratio)
{
    const std::vector<std::string> parts = store::splitfields(ratio, ":");
    if (parts.size() < 2)
        return {};
    const std::optional<double> numerator = ratiopart(store::removeblanks(parts[0]));
    const std::optional<double> denominator = ratiopart(store::removeblanks(parts[1]));
    if (!numerator || !denominator)
        return {};
    try {
        return platform::roundcy(platform::Currency::from_double(*numerator / *denominator), kRatioDecimals)
            .to_string();
    } catch (const std::overflow_error&) {
        return {}; // a ratio beyond the currency range is no split
    }
}

// The scan starts at k = 2 so that the date (at k-2) and the ratio (at k-1) always exist. Months
// are compared as fixed-width "yyyy/mm" strings, which sort the same way as the dates they name.
// The month that counts is the rights day's: a split dated 2022/07/01 whose last day with rights
// is 06/30 belongs to June.
std::vector<std::string> splitlines(const std::vector<std::string>& elements, std::string_view code,
    std::string_view name, SplitMode mode, double target, const std::vector<double>& trading_days)
{
    std::vector<std::string> lines;
    const std::string target_month = yearmonth(target);
    for (std::size_t k = 2; k < elements.size(); ++k) {
        if (elements[k] != kSplitMarker)
            continue;
        const std::optional<double> date = splitdate(elements[k - 2]);
        if (!date)
            continue;
        const double rights = lastdaywithrights(*date, trading_days);
        const std::string month = yearmonth(rights);
        if (mode != SplitMode::Range && month != target_month) {
            if (month < target_month)
                break; // the page lists the newest first: the target's month is behind
            continue;
        }
        const std::string ratio = splitratiotext(elements[k - 1]);
        if (ratio.empty())
            continue;
        lines.push_back(std::string(code) + "," + std::string(name) + "," + ratio + "," + platform::formatdate(rights));
    }
    return lines;
}

SplitReport splitdownload(SplitJob& job, SplitMode mode, double target)
{
    SplitReport report;
    const store::Database& db = job.db;
    // The calendar is sorted and duplicate days are removed because lastdaywithrights searches it
    // with binary_search.
    std::vector<double> calendar = storeddays(db, job.options, job.today);
    calendar.insert(calendar.end(), job.later_days.begin(), job.later_days.end());
    std::sort(calendar.begin(), calendar.end());
    calendar.erase(std::unique(calendar.begin(), calendar.end()), calendar.end());
    const fs::path list = job.options.system_dir / kSplitListFile;
    const fs::path page_file = job.options.program_dir / kYahooFolder / kSplitPageFile;
    fs::create_directories(page_file.parent_path());
    // The previous run's page is removed first, so a run in which no page arrives leaves no old
    // page behind.
    fs::remove(page_file);
    std::string last_page;
    bool have_page = false;

    // The upper bound is the smaller of stock_count and the last table index, so the loop never
    // reads past stock_table.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    int failed_in_a_row = 0;
    std::string code;
    int percent = 0;
    // yield is also passed to pagefetch, so a stop requested during a transfer throws RunStopped
    // out of the fetch. The catch below turns it into report.stopped, and the lines already
    // appended stay.
    const std::function<void()> yield = [&] {
        if (job.progress && job.progress(code, percent))
            throw RunStopped {};
    };
    try {
        for (int i = std::max(job.first, 2); i <= count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            code = store::removeblanks(s.code);
            // The share is measured against stock_count. For example, record 50 of 200 gives 25.
            percent = static_cast<int>(100.0f * static_cast<float>(i) / static_cast<float>(db.stock_count));
            yield();
            std::string ticker = code;
            if (!store::istickercode(ticker))
                continue; // a record without a usable code has no page to ask for
            PageFetch page
                = pagefetch(job.http, splitpageurl(job.site, code, mode, job.range), job.http_options, yield);
            // A refused certificate ends the run at once. Other failures end it only after
            // kSplitHostDownAfter failures in a row, since any page that arrives resets the count
            // to 0.
            if (!page.ok) {
                ++report.failed;
                report.last_failure = code + "：" + page.reason;
                if (page.failure == platform::HttpFailure::Certificate) {
                    report.certificate = true;
                    break;
                }
                if (++failed_in_a_row >= kSplitHostDownAfter) {
                    report.host_down = true;
                    break;
                }
                continue;
            }
            failed_in_a_row = 0;
            ++report.fetched;
            // A comma in the name would split the list's line into one field too many.
            const std::string name = store::removechar(store::removeblanks(s.name), ",");
            const std::vector<std::string> lines
                = splitlines(pageelements(page.body), code, name, mode, target, calendar);
            // Appending once per stock means that a stop or an error leaves the list holding
            // complete stocks only.
            if (!lines.empty()) {
                platform::append_text_lines(list, lines);
                report.lines += static_cast<int>(lines.size());
            }
            last_page = std::move(page.body);
            have_page = true;
        }
    } catch (const RunStopped&) {
        report.stopped = true;
    }
    // The last page that arrived is written once, after the loop, even when the run was stopped or
    // ended early.
    if (have_page)
        platform::write_file_atomically(page_file, last_page);
    return report;
}

std::string splitfailuretext(const SplitReport& report, std::string_view site)
{
    const std::string host = sitehost(site);
    // Stopped or failure-free runs return "" before anything else is checked. A refused
    // certificate is reported ahead of a host taken as down.
    if (report.stopped || report.failed == 0)
        return {};
    const std::string kept = report.lines > 0
        ? "\r\n取得済みの分割情報（" + std::to_string(report.lines) + "件）は株式分割.txtに追加しました。"
        : std::string();
    if (report.certificate)
        return "株式分割倍率情報の取得元（" + host + "）の"
            + platform::httpfailuretext(platform::HttpFailure::Certificate)
            + "。安全に接続できないため、株式分割倍率情報の取得を中止しました。" + kept;
    if (report.host_down)
        return "株式分割倍率情報の取得元（" + host + "）から" + std::to_string(kSplitHostDownAfter)
            + "銘柄続けてページを取得できなかったため、株式分割倍率情報の取得を中止しました。\r\n最後の失敗："
            + report.last_failure + kept;
    // Unlike the two messages above, this one does not mention lines kept in the list.
    return "株式分割倍率情報のページを取得できなかった銘柄があります（" + std::to_string(report.failed)
        + "銘柄）。\r\n取得元：" + host + "\r\n最後の失敗：" + report.last_failure;
}

} // namespace update
