#include "maintenance/margin_pages.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "store/page_pieces.h"
#include "store/text_helpers.h"
#include "update/history_access.h"
#include "update/intraday_quotes.h"
#include "update/page_fetch.h"

namespace fs = std::filesystem;

namespace maintenance {

namespace {

constexpr std::string_view kMarginPageRowStart = "<tr bgcolor=#ffffff";
// The parts of a page line read at most; the balances stand within the first thirty.
constexpr std::size_t kMarginPageLineParts = 1000;

// Part k (1-based) of a line cut at ">": "" when the line has fewer.
std::string_view marginpagepart(const std::vector<std::string_view>& parts, std::size_t k)
{
    return k >= 1 && k <= parts.size() ? parts[k - 1] : std::string_view {};
}

// The text of a part up to its first "<", without blanks and commas.
std::string marginpagecell(std::string_view part)
{
    return store::removechar(store::removeblanks(part.substr(0, part.find('<'))), ",");
}

std::string marginpagevalue(std::string_view part)
{
    std::string value = marginpagecell(part);
    return value == "--" ? "0" : value;
}

bool marginpagenumber(const std::string& value) { return !value.empty() && update::numericvalue(value).has_value(); }

// The stock lines of the day's earlier file by their code, when its first line is the day's date: a stock that fails
// in a second run of the day keeps the line that the first run fetched.
std::map<std::string, std::string, std::less<>> earliermarginlines(const fs::path& file, std::string_view date)
{
    std::map<std::string, std::string, std::less<>> lines;
    const std::optional<std::string> bytes = platform::isfile(file) ? platform::read_file_bytes(file) : std::nullopt;
    if (!bytes)
        return lines;
    const std::vector<std::string_view> views = platform::split_line_views(*bytes);
    if (views.empty() || views.front() != date)
        return lines;
    for (std::size_t i = 1; i < views.size(); ++i) {
        const std::string_view line = views[i];
        if (std::count(line.begin(), line.end(), ',') == 3)
            lines.emplace(std::string(line.substr(0, line.find(','))), std::string(line));
    }
    return lines;
}

} // namespace

bool ismarginpagestock(const store::StockRec& stock)
{
    return stock.kind == 4 || (stock.kind == 5 && !update::isnikkeicode(stock.code));
}

std::optional<MarginPageRow> marginpagerow(std::string_view page)
{
    std::vector<std::string_view> parts;
    for (const std::string_view line : platform::LineViews(page)) {
        // An empty line holds no row: it is passed over before any cut, so a page of line ends costs little a line.
        if (line.empty())
            continue;
        store::cutpieces(line, '>', kMarginPageLineParts, parts);
        if (store::collapseblanks(marginpagepart(parts, 1)) != kMarginPageRowStart)
            continue;
        // A row whose 21st part opens a <font> element holds its balances two parts further on.
        const bool font = store::collapseblanks(marginpagepart(parts, 21)).starts_with("<font");
        MarginPageRow row { marginpagevalue(marginpagepart(parts, font ? 28 : 26)),
            marginpagevalue(marginpagepart(parts, font ? 29 : 27)) };
        if (!marginpagenumber(row.sell) || !marginpagenumber(row.buy))
            row = { marginpagevalue(marginpagepart(parts, 25)), marginpagevalue(marginpagepart(parts, 26)) };
        if (marginpagenumber(row.sell) && marginpagenumber(row.buy))
            return row;
    }
    return std::nullopt;
}

std::string marginpagesite(const fs::path& inifile)
{
    return config::downloadsite(inifile, config::kMarginQuoteSiteKey);
}

MarginPageReport marginpagerun(const MarginPageJob& job, update::RunDisplay& display)
{
    MarginPageReport report;
    const fs::path folder = job.system_dir / "credit" / "data";
    const std::string date = platform::formatdate8(platform::dateonly(job.clock.now_local()));
    report.file = folder / ("S" + date + ".txt");
    report.host = update::sitehost(job.site);
    if (job.site.empty()) {
        report.site_missing = true;
        return report;
    }
    const store::Database& db = job.db;
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    const platform::HttpOptions options { kMarginPageTimeoutSeconds, kMarginPageCapBytes };
    std::string text = date + "\r\n";
    const std::map<std::string, std::string, std::less<>> earlier = earliermarginlines(report.file, date);
    // A stock without a line now: its earlier line of the day, when there is one, in its place in master order.
    const auto missing = [&](const std::string& code) {
        report.missing.push_back(code);
        const auto line = earlier.find(store::removechar(code, ","));
        if (line == earlier.end())
            return;
        text += line->second + "\r\n";
        report.carried.push_back(code);
    };
    int failed_in_a_row = 0;
    // The pages stay in memory; the last one asked for is kept in the work file when the run ends.
    std::string last_page;
    bool have_last_page = false;
    auto keeplastpage = [&] {
        if (report.requested == 0)
            return;
        fs::create_directories(folder);
        fs::remove(folder / kMarginPageWorkFile);
        if (have_last_page)
            platform::write_file_atomically(folder / kMarginPageWorkFile, last_page);
    };
    try {
        for (int k = 2; k <= count; ++k) {
            const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(k)];
            const std::string code = store::removeblanks(stock.code);
            const int percent = count > 0 ? static_cast<int>(static_cast<long long>(k) * 100 / count) : 100;
            display.line(code, percent);
            if (!ismarginpagestock(stock))
                continue;
            ++report.requested;
            const std::function<void()> yield = [&display, &code, percent] { display.line(code, percent); };
            const update::PageFetch page = update::pagefetch(
                job.http, job.site + std::string(kMarginPagePath) + platform::urlencode(code), options, yield);
            have_last_page = false;
            if (!page.ok) {
                missing(code);
                report.failed.push_back(code + "：" + page.reason);
                if (++failed_in_a_row >= kMarginPageHostDownAfter) {
                    report.host_down = true;
                    keeplastpage();
                    return report;
                }
                continue;
            }
            failed_in_a_row = 0;
            last_page = page.body;
            have_last_page = true;
            const std::optional<MarginPageRow> row = marginpagerow(last_page);
            if (!row) {
                missing(code);
                continue;
            }
            text += store::removechar(code, ",") + "," + store::removechar(store::firstword(stock.name), ",") + ","
                + row->sell + "," + row->buy + "\r\n";
            ++report.written;
        }
    } catch (const update::RunStopped&) {
        report.stopped = true;
        keeplastpage();
        return report;
    }
    keeplastpage();
    // A day's file without a stock line would replace a good one of the same day with nothing, and applied it
    // would only add an empty margin date.
    if (report.written == 0 && (report.requested > 0 || platform::isfile(report.file))) {
        report.nothing_written = true;
        report.kept_earlier = platform::isfile(report.file);
        report.carried.clear();
        return report;
    }
    fs::create_directories(folder);
    platform::write_file_atomically(report.file, text);
    return report;
}

std::vector<MarginPageMessage> marginpagemessages(const MarginPageReport& report)
{
    if (report.site_missing)
        return { { "信用残データのサイトのアドレスが設定されていません。\r\n設定ファイル（vemo.ini）の[Download]の"
                + std::string(config::kMarginQuoteSiteKey) + "に、httpまたはhttpsで始まるアドレスを指定して下さい。",
            true } };
    if (report.stopped)
        return { { "信用残データの取得を中止しました。" + report.file.filename().string() + "は変更していません。" } };
    const std::string last_failure = report.failed.empty()
        ? std::string()
        : "\r\n取得元：" + report.host + "\r\n最後の失敗：" + report.failed.back();
    if (report.host_down)
        return { { "信用残データのサイト（" + report.host + "）から" + std::to_string(kMarginPageHostDownAfter)
                + "銘柄続けてページを取得できなかったため、取得を中止しました。" + report.file.filename().string()
                + "は変更していません。\r\n最後の失敗：" + report.failed.back(),
            true } };
    std::string first = "信用残データを" + std::to_string(report.written) + "／" + std::to_string(report.requested)
        + "銘柄取得しました。";
    if (report.nothing_written)
        first += "\r\n1銘柄も取得できなかったため、" + report.file.filename().string()
            + (report.kept_earlier ? "は以前のまま変更していません。" : "は作成していません。");
    std::vector<MarginPageMessage> messages { { first, report.nothing_written } };
    if (report.written != report.requested) {
        const auto joined = [](const std::vector<std::string>& codes) {
            std::string list;
            for (const std::string& code : codes)
                list += (list.empty() ? "" : ",") + code;
            return list;
        };
        const std::string carried = report.carried.empty() ? std::string()
                                                           : "\r\nこのうち" + joined(report.carried) + "は、"
                + report.file.filename().string() + "にあった以前の行を残しました。";
        messages.push_back(
            { "銘柄コード：" + joined(report.missing) + "は、信用残データ未取得です。" + carried + last_failure });
    }
    return messages;
}

} // namespace maintenance
