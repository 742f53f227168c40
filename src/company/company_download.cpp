#include "company/company_download.h"

#include "chart/slots.h"
#include "company/statements.h"
#include "platform/files.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace company {

namespace {

constexpr std::string_view kDownloadProgramTitle = "ポルカナ";
constexpr platform::MessageStyle kDownloadWarning { platform::Buttons::Ok, platform::Icon::Exclamation };

bool readsasnumber(std::string_view text) { return !store::numericor(text, {}).empty(); }

// One code of the run: found in the master, else named; a page that failed is kept for the closing message.
void downloadcode(const store::Database& db, std::string_view code, int position, int count, int kind,
    CompanyDownloadJob& job, CompanyDownloadReport& report)
{
    const int stock = store::findstockrecord(db, code);
    if (stock == store::kNoValue) {
        chart::reportcodenotfound(job.prompter, code);
        return;
    }
    const CompanyPageResult result = account(db, stock, position, count, kind, job);
    if (result.ok)
        ++report.fetched;
    else
        report.failed.push_back(store::removeblanks(std::string(code)) + "：" + result.reason);
}

} // namespace

CompanyPageResult account(
    const store::Database& db, int stock, int position, int count, int kind, CompanyDownloadJob& job)
{
    if (job.progress) {
        const std::string code = store::removeblanks(db.stock_table.at(static_cast<std::size_t>(stock)).code);
        job.progress(code, static_cast<float>(position) / static_cast<float>(count) * 100.0f);
    }
    return noteinfoget(db, stock, kind, job.page);
}

CompanyDownloadReport download(const store::Database& db, std::string_view field, int kind, CompanyDownloadJob& job)
{
    CompanyDownloadReport report;
    if (field == kAccountFileKeyword) {
        const std::filesystem::path list = job.page.program_dir / "nikkei" / kAccountFileName;
        const std::optional<std::vector<std::string>> lines
            = std::filesystem::is_regular_file(list) ? platform::read_text_lines(list) : std::nullopt;
        if (!lines) {
            job.prompter.message(
                "銘柄コードの一覧がありません：" + list.string(), kDownloadProgramTitle, kDownloadWarning);
            report.refused = true;
            return report;
        }
        const int count = static_cast<int>(lines->size());
        int position = 0;
        for (const std::string& line : *lines) {
            ++position;
            if (readsasnumber(line))
                downloadcode(db, line, position, count, kind, job, report);
        }
    } else {
        if (field.empty()) {
            job.prompter.message("必要なデータが設定されていません", kDownloadProgramTitle, kDownloadWarning);
            report.refused = true;
            return report;
        }
        if (!readsasnumber(field)) {
            job.prompter.message("銘柄コードが設定されていません", kDownloadProgramTitle, kDownloadWarning);
            report.refused = true;
            return report;
        }
        downloadcode(db, field, 1, 1, kind, job, report);
    }
    if (!report.failed.empty())
        job.prompter.message(
            reportlisttext("会社情報を取得できなかった銘柄", report.failed), kDownloadProgramTitle, kDownloadWarning);
    return report;
}

} // namespace company
