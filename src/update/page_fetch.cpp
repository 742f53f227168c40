// The page fetch shared by the downloads.
#include "update/page_fetch.h"

#include <algorithm>
#include <system_error>

#include "platform/file_error.h"
#include "platform/files.h"
#include "update/yielding_get.h"

namespace update {

namespace {

// A time-out, an oversized answer or an unverified certificate ends the attempts; every other
// failure is asked for again.
bool worthrepeating(platform::HttpFailure failure)
{
    return failure != platform::HttpFailure::TimedOut && failure != platform::HttpFailure::TooLarge
        && failure != platform::HttpFailure::Certificate;
}

} // namespace

PageFetch pagefetch(platform::Http& http, std::string_view url, const platform::HttpOptions& options,
    const std::function<void()>& yield, const std::filesystem::path& work_file, int attempts)
{
    if (!work_file.empty()) {
        // A missing file is no error here; any other failure to remove it throws before anything
        // is fetched.
        std::error_code error;
        std::filesystem::remove(work_file, error);
        if (error)
            throw platform::FileError("作業ファイルを削除できません：" + work_file.string());
    }
    PageFetch page;
    platform::HttpResult answer;
    // An `attempts` of 0 or less still makes one request.
    const int most = std::max(attempts, 1);
    while (page.attempts < most) {
        if (yield)
            yield();
        ++page.attempts;
        answer = yieldingget(http, url, options, yield);
        if (answer.ok || !worthrepeating(answer.failure))
            break;
    }
    // After the loop, `answer` is the last attempt's, whether the loop broke early or ran out.
    page.status = answer.status;
    if (!answer.ok) {
        page.failure = answer.failure;
        page.reason = platform::httpfailuretext(answer.failure);
        // Only a bad answer that carries a status names it, e.g. 404 adds "（HTTP 404）".
        if (answer.status != 0 && answer.failure == platform::HttpFailure::BadAnswer)
            page.reason += "（HTTP " + std::to_string(answer.status) + "）";
        return page;
    }
    page.ok = true;
    page.body = std::move(answer.body);
    if (!work_file.empty())
        platform::write_file_atomically(work_file, page.body);
    return page;
}

std::string sitehost(std::string_view site)
{
    // Without "://" the whole text is taken, up to its first "/": "host:8080/x" gives "host:8080".
    const std::size_t scheme = site.find("://");
    std::string_view rest = scheme == std::string_view::npos ? site : site.substr(scheme + 3);
    return std::string(rest.substr(0, rest.find('/')));
}

} // namespace update
