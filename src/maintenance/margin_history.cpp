/*
 * Re-fetches margin balance history from a configured quote-history site and feeds it through the
 * margin update one week at a time. A run first reads the index's history pages to learn the week
 * dates, writing one work file per date that holds only that date. It then reads each margin
 * stock's pages and appends a "code,name,sell,buy" line to the work file of every collected week.
 * Finally each work file is applied by applymarginupdate, newest position last to first, and moved
 * into the archive. A WeekRun carries the job, the date list and the collected set through these
 * steps, and a MarginHistoryReport gathers counts and failures that marginhistorymessage turns
 * into one message.
 */
#include "maintenance/margin_history.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <system_error>

#include "config/index_codes.h"
#include "config/settings.h"
#include "maintenance/margin_update.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/page_pieces.h"
#include "store/text_helpers.h"
#include "update/history_access.h"
#include "update/intraday_quotes.h"
#include "update/page_fetch.h"

namespace fs = std::filesystem;

namespace maintenance {

namespace {

constexpr std::string_view kMarginHistoryWorkFolder = "yahoo";
// Page work files of earlier versions: the pages now stay in memory.
constexpr std::string_view kMarginHistoryOldRawFile = "yahoodayx.txt";
// Only removed at the start of a run, so leftovers from earlier versions do not stay behind.
constexpr std::string_view kMarginHistoryOldTextFile = "yahooday.txt";
// Also sets how many pages are read: marginhistoryrun reads pages 0 through (this year − 1999 +
// 5).
constexpr int kMarginHistoryFirstYear = 1999;
constexpr long kMarginHistoryTimeoutSeconds = 60;
constexpr std::size_t kMarginHistoryCapBytes = 16u * 1024u * 1024u;
// The parts of a page line read at most; a row's cells stand within the first twelve.
constexpr std::size_t kMarginHistoryLineParts = 1000;

// `k` is 1-based, so an index of 0 or past the end gives an empty cell rather than failing. The
// part is the text after a '>'; cutting at the first '<' keeps only the cell's text before the
// next tag.
std::string_view marginhistorycell(const std::vector<std::string_view>& parts, std::size_t k)
{
    if (k < 1 || k > parts.size())
        return {};
    const std::string_view part = parts[k - 1];
    return part.substr(0, part.find('<'));
}

// Accepts both "2024/3/8" and "2024年3月8日": blanks go, the text becomes UTF-8, each 年 and 月 becomes
// "/", and a trailing 日 is dropped, so the second form also becomes "2024/3/8". Any text without
// exactly two slashes afterwards is not a date.
std::optional<double> marginhistorydate(std::string_view cell)
{
    std::string text = platform::cp932_to_utf8(store::removeblanks(cell));
    for (std::string_view mark : { "年", "月" })
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), "/");
    if (text.ends_with("日"))
        text.resize(text.size() - std::string_view("日").size());
    if (std::count(text.begin(), text.end(), '/') != 2)
        return std::nullopt;
    return platform::parsedate(text);
}

// Blanks and thousands commas go ("1,234" → "1234"); an empty or non-numeric result gives "",
// which makes marginhistoryrows skip the row.
std::string marginhistorynumber(std::string_view cell)
{
    std::string value = store::removechar(store::removeblanks(cell), ",");
    return !value.empty() && update::numericvalue(value) ? value : std::string();
}

// The name is "S" followed by the date's formatdate8 text, so each week date has exactly one work
// file, shared by the collecting and appending steps.
fs::path weekfile(const fs::path& program_dir, double date)
{
    return program_dir / kMarginHistoryWorkFolder / ("S" + platform::formatdate8(date) + ".txt");
}

// A failure message of the margin update kept for the report instead of a box per week.
class MarginHistoryPrompter final : public platform::Prompter {
public:
    // Keeps the text and answers with the style's default, so a refused week does not stop the run
    // waiting for a reply; applyweeks joins `said` into the week's reason.
    platform::Answer message(std::string_view text, std::string_view, platform::MessageStyle style) override
    {
        said.emplace_back(text);
        return platform::default_answer(style);
    }
    // No input is ever supplied.
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
    std::vector<std::string> said;
};

// The target is removed first so an earlier archive of the same week is replaced. When the rename
// fails the file is copied and the source removed instead.
void archiveweek(const fs::path& from, const fs::path& to)
{
    fs::remove(to);
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return;
    // The program folder and the system folder may lie on different file systems.
    platform::copy_file_atomically(from, to);
    fs::remove(from);
}

} // namespace

std::vector<MarginHistoryRow> marginhistoryrows(std::string_view page)
{
    std::vector<MarginHistoryRow> rows;
    std::vector<std::string_view> parts;
    // Lines with fewer than twelve parts cannot hold all three cells and are skipped, as are lines
    // whose date or either balance does not parse, so table headings and page chrome fall away.
    for (const std::string_view line : platform::LineViews(page)) {
        store::cutpieces(line, '>', kMarginHistoryLineParts, parts);
        if (parts.size() < 12)
            continue;
        const std::optional<double> date = marginhistorydate(marginhistorycell(parts, 4));
        if (!date)
            continue;
        std::string sell = marginhistorynumber(marginhistorycell(parts, 8));
        std::string buy = marginhistorynumber(marginhistorycell(parts, 12));
        if (sell.empty() || buy.empty())
            continue;
        rows.push_back({ *date, std::move(sell), std::move(buy) });
    }
    return rows;
}

// Months and days are padded to two digits: for today 2024/3/8 and page 2 the query holds
// "f=2024&d=03&e=08" and "y=100", since each page starts 50 rows further on.
std::string marginhistoryurl(std::string_view site, std::string_view code, double today, int page)
{
    const platform::YMD d = platform::dateparts(today);
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return std::string(site) + std::string(kMarginHistoryPath) + "?c=" + std::to_string(kMarginHistoryFirstYear)
        + "&a=01&b=01&f=" + std::to_string(d.year) + "&d=" + two(d.month) + "&e=" + two(d.day)
        + "&g=d&s=" + platform::urlencode(code) + "&y=" + std::to_string(kMarginHistoryRowsPerPage * page) + "&z=";
}

// Non-numeric text and a failed conversion both give "0". The shortest round-trip text of
// value/1000 is used, so "12345" gives "12.345".
std::string marginthousands(std::string_view value)
{
    const std::optional<platform::Currency> v = update::numericvalue(value);
    if (!v)
        return "0";
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, v->to_double() / 1000.0);
    return error == std::errc {} ? std::string(text, end) : std::string("0");
}

std::string marginhistorysite(const fs::path& inifile)
{
    return config::downloadsite(inifile, config::kMarginHistorySiteKey);
}

namespace {

// What the steps of a run share: the job, the pages' end date and last page, and the week dates collected.
struct WeekRun {
    const MarginHistoryJob& job;
    update::RunDisplay& display;
    double today = 0;
    int last_page = 0;
    // Built from the timeout and byte-cap constants; passed to every page fetch of the run.
    platform::HttpOptions options;
    std::vector<double> dates; // in the order the index's pages give them
    // Mirrors `dates` for lookups: stock rows whose date is not here are dropped.
    std::set<double> collected;
};

// Errors are ignored so cleanup after a failure or stop cannot throw over the report.
void removeweeks(const WeekRun& run)
{
    std::error_code ignored;
    for (double date : run.dates)
        fs::remove(weekfile(run.job.program_dir, date), ignored);
}

// The week dates from the index's pages, each with a week file holding its date. False when a page did not arrive
// (the report says why).
bool collectweekdates(WeekRun& run, MarginHistoryReport& report)
{
    const MarginHistoryJob& job = run.job;
    fs::create_directories(job.program_dir / kMarginHistoryWorkFolder);
    const std::string index(config::kDowCode);
    update::RunDisplay& display = run.display;
    const std::function<void()> indexyield = [&display, &index] { display.line(index, 0); };
    // A row whose date is already collected means the site has begun repeating earlier rows, so
    // the page loop ends there rather than going on to last_page.
    for (int k = 0; k <= run.last_page; ++k) {
        indexyield();
        const update::PageFetch page
            = update::pagefetch(job.http, marginhistoryurl(job.site, index, run.today, k), run.options, indexyield);
        if (!page.ok) {
            report.dates_failed = true;
            report.dates_failure = page.reason;
            return false;
        }
        bool repeated = false;
        for (const MarginHistoryRow& row : marginhistoryrows(store::euctosjislong(page.body))) {
            if (!run.collected.insert(row.date).second) {
                repeated = true;
                break;
            }
            run.dates.push_back(row.date);
            // Each new week file holds just its date line; stock lines are appended to it later by
            // appendstockweeks.
            platform::write_file_atomically(weekfile(job.program_dir, row.date),
                platform::formatdate8(row.date) + "\r\n", 0644, platform::Flush::Later);
        }
        if (repeated)
            break;
    }
    return true;
}

// One stock's pages, its lines appended to the week files of the collected dates. True when a page arrived.
bool appendstockweeks(
    const WeekRun& run, const std::string& code, const store::StockRec& stock, int percent, MarginHistoryReport& report)
{
    const MarginHistoryJob& job = run.job;
    // A "," in the code or the name would move the balances into other fields of the week's line.
    const std::string line_code = store::removechar(code, ",");
    const std::string name = store::removechar(store::firstword(stock.name), ",");
    update::RunDisplay& display = run.display;
    // Both the display step before each page and the fetch's own waiting call this, so the window
    // keeps showing the stock and its percent, and a stop can end the fetch.
    const std::function<void()> yield = [&display, &code, percent] { display.line(code, percent); };
    std::set<double> taken;
    bool arrived = false;
    for (int k = 0; k <= run.last_page; ++k) {
        yield();
        const update::PageFetch page
            = update::pagefetch(job.http, marginhistoryurl(job.site, code, run.today, k), run.options, yield);
        if (!page.ok) {
            // Only a missing first page counts as a failure; a later page that does not arrive
            // just ends this stock's pages with what was already appended.
            if (k == 0)
                report.failed.push_back(code + "：" + page.reason);
            break;
        }
        arrived = true;
        int took = 0;
        bool repeated = false;
        for (const MarginHistoryRow& row : marginhistoryrows(store::euctosjislong(page.body))) {
            if (!taken.insert(row.date).second) {
                repeated = true;
                break;
            }
            // `took` counts every new row of this page, including rows of weeks not collected, so
            // a page of only older weeks still lets the loop go on.
            ++took;
            if (!run.collected.contains(row.date))
                continue;
            platform::append_text_lines(weekfile(job.program_dir, row.date),
                { line_code + "," + name + "," + marginthousands(row.sell) + "," + marginthousands(row.buy) });
            ++report.rows;
        }
        // Ends at a repeated date, when no page so far gave any row, or when the second page gave
        // none.
        if (repeated || taken.empty() || (k == 1 && took == 0))
            break;
    }
    return arrived;
}

// Each margin stock's weeks. False when the host is taken as down.
bool collectstockweeks(const WeekRun& run, MarginHistoryReport& report)
{
    const store::Database& db = run.job.db;
    // Clamped so a stock_count larger than the table cannot index past it; records start at index
    // 2.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    int failed_in_a_row = 0;
    for (int i = 2; i <= count; ++i) {
        const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(i)];
        const std::string code = store::removeblanks(stock.code);
        // For example record 50 of 200 shows 25.
        const int percent = static_cast<int>(static_cast<long long>(i) * 100 / count);
        run.display.line(code, percent);
        // Only kinds 4 and 5, and not the codes isnikkeicode names, are fetched; others only move
        // the bar.
        if (!(stock.kind == 4 || stock.kind == 5) || update::isnikkeicode(stock.code))
            continue;
        ++report.stocks;
        const int rows_before = report.rows;
        const bool arrived = appendstockweeks(run, code, stock, percent, report);
        if (arrived && report.rows == rows_before)
            report.rowless.push_back(code);
        // Any stock whose first page arrives resets the count, so only consecutive misses mark the
        // host as down.
        failed_in_a_row = arrived ? 0 : failed_in_a_row + 1;
        if (failed_in_a_row >= kMarginHistoryHostDownAfter) {
            report.host_down = true;
            return false;
        }
    }
    return true;
}

// Every week applied, the last collected first. `applied` counts the weeks done so far (a stop leaves it as it
// stands); `refused` gets the dates' positions of report.not_applied's weeks. Throws update::RunStopped on a stop.
void applyweeks(
    const WeekRun& run, MarginHistoryReport& report, std::size_t& applied, std::vector<std::size_t>& refused)
{
    const MarginHistoryJob& job = run.job;
    const std::vector<double>& dates = run.dates;
    if (job.applying)
        job.applying(true);
    std::set<std::string> missing;
    // Walks the positions from the last down to 0. The percent is positions done over the total:
    // with 4 dates the first week shows 25.
    for (std::size_t n = dates.size(); n-- > 0;) {
        const double date = dates[n];
        run.display.line(platform::formatdate(date), static_cast<int>((dates.size() - n) * 100 / dates.size()));
        MarginHistoryPrompter quiet;
        const MarginUpdateOutcome outcome
            = applymarginupdate(job.db, job.options, quiet, run.display, weekfile(job.program_dir, date), 7);
        if (outcome.end == MarginUpdateEnd::Stopped)
            throw update::RunStopped {};
        if (outcome.end == MarginUpdateEnd::Updated) {
            ++report.applied;
            for (const std::string& code : outcome.missing)
                if (missing.insert(code).second)
                    report.missing.push_back(code);
        } else {
            std::string why;
            for (const std::string& text : quiet.said)
                why += (why.empty() ? "" : " ") + text;
            report.not_applied.push_back(platform::formatdate(date) + "：" + why);
            // Kept in step with not_applied, so entry i of both names the same week; archiveweeks
            // relies on this.
            refused.push_back(n);
        }
        // Set only after the week finishes, so on a stop it counts just the weeks
        // applymarginupdate completed.
        applied = dates.size() - n;
    }
    if (job.applying)
        job.applying(false);
}

// The week files go to the archive, those a stop left unapplied are removed.
void archiveweeks(
    const WeekRun& run, MarginHistoryReport& report, std::size_t applied, const std::vector<std::size_t>& refused)
{
    const std::vector<double>& dates = run.dates;
    const fs::path archive = run.job.options.system_dir / "credit" / "data";
    fs::create_directories(archive);
    std::error_code ignored;
    for (std::size_t n = 0; n < dates.size(); ++n) {
        const fs::path week = weekfile(run.job.program_dir, dates[n]);
        // The weeks done are the last `applied` positions; after a stop the earlier, unapplied
        // positions are removed instead of archived. With 5 dates and 2 applied, positions 3 and 4
        // are archived and 0 to 2 removed.
        if (report.stopped && n + applied < dates.size()) {
            fs::remove(week, ignored);
            continue;
        }
        if (!fs::exists(week))
            continue;
        // Archived as "X" plus the date text, so the archive name differs from the work file's "S"
        // name.
        const std::string name = "X" + platform::formatdate8(dates[n]) + ".txt";
        archiveweek(week, archive / name);
        // A refused week lies in the archive beside the applied ones: the message names its file.
        const auto at = std::find(refused.begin(), refused.end(), n);
        if (at != refused.end())
            report.not_applied[static_cast<std::size_t>(at - refused.begin())] += "（" + name + "に保存しました）";
    }
}

} // namespace

MarginHistoryReport marginhistoryrun(const MarginHistoryJob& job, update::RunDisplay& display)
{
    MarginHistoryReport report;
    report.host = update::sitehost(job.site);
    const fs::path work = job.program_dir / kMarginHistoryWorkFolder;
    std::error_code ignored;
    // Old page work files are removed before the site check, so they go even when no site is set.
    fs::remove(work / kMarginHistoryOldRawFile, ignored);
    fs::remove(work / kMarginHistoryOldTextFile, ignored);
    if (job.site.empty()) {
        report.site_missing = true;
        return report;
    }
    const double today = platform::dateonly(job.clock.now_local());
    // For a run in 2024 this gives 30, so pages 0 to 30 are read at most.
    const int last_page = platform::dateparts(today).year - kMarginHistoryFirstYear + 5;
    WeekRun run { job, display, today, last_page, { kMarginHistoryTimeoutSeconds, kMarginHistoryCapBytes }, {}, {} };
    std::size_t applied = 0;
    std::vector<std::size_t> refused; // the dates' positions of report.not_applied's weeks
    try {
        if (!collectweekdates(run, report)) {
            removeweeks(run);
            return report;
        }
        report.dates = static_cast<int>(run.dates.size());
        if (run.dates.empty())
            return report;
        // Without a single stock line every week would be applied as a date alone: a slot of nothing but zeros
        // in the margin files, and an archive of date-only files over the good ones.
        if (!collectstockweeks(run, report) || (report.stocks > 0 && report.rows == 0)) {
            removeweeks(run);
            return report;
        }
        applyweeks(run, report, applied, refused);
    } catch (const update::RunStopped&) {
        report.stopped = true;
        // The label is switched back here too, since a stop inside applyweeks skips its own
        // closing call.
        if (job.applying)
            job.applying(false);
        // Nothing was applied yet, so no week file is kept or archived.
        if (applied == 0) {
            removeweeks(run);
            return report;
        }
    }
    archiveweeks(run, report, applied, refused);
    return report;
}

MarginHistoryMessage marginhistorymessage(const MarginHistoryReport& report)
{
    // Shows at most ten items; 13 items give ten, then "ほか3件" after the separator.
    const auto listed = [](const std::vector<std::string>& items, std::string_view separator) {
        constexpr std::size_t kShown = 10;
        std::string text;
        for (std::size_t i = 0; i < items.size() && i < kShown; ++i)
            text += (i == 0 ? "" : std::string(separator)) + items[i];
        if (items.size() > kShown)
            text += std::string(separator) + "ほか" + std::to_string(items.size() - kShown) + "件";
        return text;
    };
    // The early returns are checked in order and each ends the message with critical set; only one
    // of them is ever said.
    if (report.site_missing)
        return { "信用残履歴のサイトのアドレスが設定されていません。\r\n設定ファイル（vemo.ini）の[Download]の"
                + std::string(config::kMarginHistorySiteKey) + "に、httpまたはhttpsで始まるアドレスを指定して下さい。",
            true };
    if (report.dates_failed)
        return { "週の日付のページを取得できなかったため、信用残データの再取得を中止しました。信用データは変更していま"
                 "せん。\r\n"
                + report.dates_failure,
            true };
    if (report.host_down)
        return { "信用残履歴のサイトから" + std::to_string(kMarginHistoryHostDownAfter)
                + "銘柄続けてページを取得できなかったため、信用残データの再取得を中止しました。信用データは変更していま"
                  "せん。\r\n"
                + listed(report.failed, "\r\n"),
            true };
    if (report.dates == 0 && !report.stopped)
        return { "信用残履歴のサイト（" + report.host
                + "）のページに週の日付が見つからなかったため、信用残データの再取得を中止しました。信用データは変更して"
                  "いません。",
            true };
    std::string text;
    // The no-row message is the only critical case of the combined text. A stop replaces it, since
    // its text is assigned afterwards.
    const bool rowless = report.stocks > 0 && report.rows == 0 && !report.stopped;
    if (rowless)
        text = "信用残履歴のサイト（" + report.host
            + "）のページに、どの銘柄の信用残の行も見つからなかったため、信用残データの再取得を中止しました。信用"
              "データは変更していません。";
    if (report.stopped)
        text = report.applied == 0
            ? "信用残データの再取得を中止しました。信用データは変更していません。"
            : "信用残データの再取得を中止しました。" + std::to_string(report.applied) + "週分を更新しました。";
    // Each further list is added on its own line after any text built so far.
    if (!report.not_applied.empty())
        text += (text.empty() ? "" : "\r\n") + std::string("更新できなかった週（")
            + std::to_string(report.not_applied.size()) + "件）：\r\n" + listed(report.not_applied, "\r\n");
    if (!report.missing.empty())
        text += (text.empty() ? "" : "\r\n") + std::string("銘柄コード：") + listed(report.missing, ",")
            + "が見つかりません。";
    if (!report.rowless.empty())
        text += (text.empty() ? "" : "\r\n") + std::string("ページに信用残の行がなかった銘柄（")
            + std::to_string(report.rowless.size()) + "件）：" + listed(report.rowless, ",");
    if (!report.failed.empty())
        text += (text.empty() ? "" : "\r\n") + std::string("ページを取得できなかった銘柄（")
            + std::to_string(report.failed.size()) + "件）：\r\n" + listed(report.failed, "\r\n");
    return { text, rowless };
}

} // namespace maintenance
