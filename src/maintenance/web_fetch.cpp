// The page fetch of the web list tools and what they say at their end.
#include "maintenance/web_fetch.h"

#include "config/settings.h"
#include "update/history_access.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"

namespace maintenance {

WebFetchLoop::WebFetchLoop(
    platform::Http& http, platform::HttpOptions options, int attempts, update::RunDisplay& run, WebFetchReport& report)
    : http_(http)
    , options_(std::move(options))
    , attempts_(attempts)
    , run_(run)
    , report_(report)
{
}

// Stores the code and percent so that the retry callback in fetch can redraw the same line between
// attempts; call show before fetch, or the line names the previous stock.
void WebFetchLoop::show(std::string_view code, int percent)
{
    code_ = std::string(code);
    percent_ = percent;
    run_.line(code_, percent_);
}

std::optional<std::string> WebFetchLoop::fetch(std::string_view code, const std::string& url)
{
    // Each redraw goes through run_.line, which throws update::RunStopped on a stop, so a stop can
    // leave fetch by exception.
    update::PageFetch page = update::pagefetch(
        http_, url, options_, [this] { run_.line(code_, percent_); }, {}, attempts_);
    if (page.ok) {
        // A success resets the count, so only failures in a row lead to host_down.
        failed_in_a_row_ = 0;
        ++report_.fetched;
        return std::move(page.body);
    }
    report_.failed.emplace_back(code);
    report_.last_failure = std::string(code) + "：" + page.reason;
    // The count is not reset once the host is down, so every further failure leaves host_down
    // true.
    if (++failed_in_a_row_ >= kWebHostDownAfter)
        report_.host_down = true;
    return std::nullopt;
}

std::string webfetchmessage(
    const WebFetchReport& report, std::string_view task, std::string_view file, std::string_view site)
{
    const std::string host = update::sitehost(site);
    // A stop is checked first and wins over host_down; the pages asked for are those fetched plus
    // those failed, e.g. 5 + 2 gives 7.
    if (report.stopped)
        return std::string(task) + "を中止しました（"
            + std::to_string(report.fetched + static_cast<int>(report.failed.size())) + "銘柄取得済み）。"
            + std::string(file) + "は変更していません。";
    if (report.host_down)
        return std::string(task) + "の取得元（" + host + "）から" + std::to_string(kWebHostDownAfter)
            + "銘柄続けてページを取得できなかったため、" + std::string(task) + "を中止しました。" + std::string(file)
            + "は変更していません。\r\n最後の失敗：" + report.last_failure;
    // No failures and no stop or host_down means nothing is said.
    if (report.failed.empty())
        return {};
    std::string codes;
    // With 23 failures, the first 20 codes are joined by "、" and "ほか3銘柄" follows.
    for (std::size_t i = 0; i < report.failed.size() && i < kWebFailuresNamed; ++i)
        codes += (i == 0 ? "" : "、") + report.failed[i];
    if (report.failed.size() > kWebFailuresNamed)
        codes += "ほか" + std::to_string(report.failed.size() - kWebFailuresNamed) + "銘柄";
    return "ページを取得できなかった銘柄があります（" + std::to_string(report.failed.size()) + "銘柄）：" + codes
        + "\r\n取得元：" + host + "\r\n最後の失敗：" + report.last_failure;
}

std::string websitemissingtext(std::string_view task, std::string_view key)
{
    return std::string(task) + "の取得元が設定されていません。vemo.iniの[" + std::string(config::kDownloadSection)
        + "]に" + std::string(key) + "=http://…を設定してください。";
}

} // namespace maintenance
