// The company page run over one code or the code list.
#include "company/company_download.h"

#include <optional>

#include "chart/slots.h"
#include "company/statements.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"

namespace company {

namespace {

constexpr platform::MessageStyle kDownloadWarning { platform::Buttons::Ok, platform::Icon::Exclamation };

// A line or field is taken as a code only when store::numericor yields a non-empty result for it;
// both callers pass over or refuse anything else before any lookup or fetch.
bool readsasnumber(std::string_view text) { return !store::numericor(text, {}).empty(); }

// One code of the run: found in the master, else named (nothing asked: no result); a page that failed is kept for
// the closing message.
std::optional<bool> downloadcode(const store::Database& db, std::string_view code, int position, int count, int kind,
    CompanyDownloadJob& job, CompanyDownloadReport& report)
{
    const int stock = store::findstockrecord(db, code);
    // The empty result keeps an unknown code out of `fetched`, `failed` and the caller's run of
    // failures in a row, so it can neither stop the run nor appear in the closing list.
    if (stock == store::kNoValue) {
        chart::reportcodenotfound(job.prompter, code);
        return std::nullopt;
    }
    const CompanyPageResult result = account(db, stock, position, count, kind, job);
    if (result.ok)
        ++report.fetched;
    else
        report.failed.push_back(store::removeblanks(std::string(code)) + "：" + result.reason);
    return result.ok;
}

// The closing message: the pages not fetched, after why the run ended when it gave the host up.
std::string downloadreporttext(const CompanyDownloadReport& report, std::string_view host)
{
    const std::string list = reportlisttext("会社情報を取得できなかった銘柄", report.failed);
    // The codes actually tried, for the too-many message; for example, 40 fetched and 10 failed
    // give 50.
    const int tried = report.fetched + static_cast<int>(report.failed.size());
    // The give-up reasons are checked before the plain list; the download loop never sets too_many
    // when host_down holds, so only one of the two explanations is used.
    if (report.host_down)
        return "会社情報の取得元（" + std::string(host) + "）から" + std::to_string(update::kHostDownAfter)
            + "銘柄続けてページを取得できなかったため、取得を中止しました。\r\n" + list;
    if (report.too_many)
        return "会社情報の取得元（" + std::string(host) + "）から、取得を試みた" + std::to_string(tried) + "銘柄のうち"
            + std::to_string(report.failed.size())
            + "銘柄のページを取得できなかったため、取得を中止しました（取得できない銘柄が"
            + std::to_string(update::kRunFailureFloor) + "銘柄以上、かつ" + std::to_string(update::kRunFailureShare)
            + "銘柄に1銘柄以上になると中止します）。\r\n" + list;
    return list;
}

} // namespace

CompanyPageResult account(
    const store::Database& db, int stock, int position, int count, int kind, CompanyDownloadJob& job)
{
    if (job.progress) {
        // at() throws std::out_of_range for a stock index outside the table, before noteinfoget
        // makes its own range checks.
        const std::string code = store::removeblanks(db.stock_table.at(static_cast<std::size_t>(stock)).code);
        // For example, position 25 of count 200 shows 12.5 percent.
        job.progress(code, static_cast<float>(position) / static_cast<float>(count) * 100.0f);
    }
    return noteinfoget(db, stock, kind, job.page);
}

CompanyDownloadReport download(const store::Database& db, std::string_view field, int kind, CompanyDownloadJob& job)
{
    CompanyDownloadReport report;
    if (field == kAccountFileKeyword) {
        const std::filesystem::path list = job.page.program_dir / "nikkei" / kAccountFileName;
        // A path that is not a regular file is treated like a list that cannot be read: both
        // refuse the run with one message.
        const std::optional<std::vector<std::string>> lines
            = std::filesystem::is_regular_file(list) ? platform::read_text_lines(list) : std::nullopt;
        if (!lines) {
            job.prompter.message(
                "銘柄コードの一覧がありません：" + list.string(), platform::kProductTitle, kDownloadWarning);
            report.refused = true;
            return report;
        }
        // The count includes lines that are not codes, and position advances before they are
        // skipped, so the bar still reaches 100 on the last line.
        const int count = static_cast<int>(lines->size());
        int position = 0;
        int failed_in_a_row = 0;
        for (const std::string& line : *lines) {
            ++position;
            if (!readsasnumber(line))
                continue;
            const std::optional<bool> ok = downloadcode(db, line, position, count, kind, job, report);
            if (!ok)
                continue;
            // Any fetched page resets the run of failures, so only kHostDownAfter failures with no
            // success between them give the host up.
            failed_in_a_row = *ok ? 0 : failed_in_a_row + 1;
            // A host that does not answer would cost every code its time-out.
            report.host_down = failed_in_a_row >= update::kHostDownAfter;
            // Judged on the totals after each code, so the run can stop partway through the list.
            report.too_many = !report.host_down
                && update::toomanyfailures(
                    static_cast<int>(report.failed.size()), report.fetched + static_cast<int>(report.failed.size()));
            if (report.host_down || report.too_many)
                break;
        }
    } else {
        if (field.empty()) {
            job.prompter.message("必要なデータが設定されていません", platform::kProductTitle, kDownloadWarning);
            report.refused = true;
            return report;
        }
        if (!readsasnumber(field)) {
            job.prompter.message("銘柄コードが設定されていません", platform::kProductTitle, kDownloadWarning);
            report.refused = true;
            return report;
        }
        // Position 1 of 1 shows 100 percent at once; a single code never sets host_down or
        // too_many.
        downloadcode(db, field, 1, 1, kind, job, report);
    }
    // The closing message is shown only when some page failed; the host it names comes from the
    // page address built for `kind` with an empty code.
    if (!report.failed.empty())
        job.prompter.message(downloadreporttext(report, update::sitehost(companypageurl(job.page.sites, kind, ""))),
            platform::kProductTitle, kDownloadWarning);
    return report;
}

} // namespace company
