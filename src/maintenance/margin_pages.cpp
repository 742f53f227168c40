#include "maintenance/margin_pages.h"

#include <algorithm>
#include <functional>

#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"
#include "update/history_access.h"
#include "update/intraday_quotes.h"
#include "update/page_fetch.h"

namespace fs = std::filesystem;

namespace maintenance {

namespace {

constexpr std::string_view kMarginPageRowStart = "<tr bgcolor=#ffffff";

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

} // namespace

bool ismarginpagestock(const store::StockRec& stock)
{
    return stock.kind == 4 || (stock.kind == 5 && !update::isnikkeicode(stock.code));
}

std::optional<MarginPageRow> marginpagerow(std::string_view page)
{
    std::vector<std::string_view> parts;
    for (std::string_view line : platform::split_line_views(page)) {
        parts.clear();
        std::size_t from = 0;
        for (std::size_t at = line.find('>'); at != std::string_view::npos; at = line.find('>', from)) {
            parts.push_back(line.substr(from, at - from));
            from = at + 1;
        }
        parts.push_back(line.substr(from));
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
                report.missing.push_back(code);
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
                report.missing.push_back(code);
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
        std::string list;
        for (const std::string& code : report.missing)
            list += (list.empty() ? "" : ",") + code;
        messages.push_back({ "銘柄コード：" + list + "は、信用残データ未取得です。" + last_failure });
    }
    return messages;
}

} // namespace maintenance
