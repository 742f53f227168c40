#include "company/profiles.h"

#include "company/statements.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"
#include "update/update_run.h"

namespace company {

namespace {

bool isindexcode1001(std::string_view code)
{
    const std::string number = store::numericor(code, {});
    return !number.empty() && std::stod(number) == 1001.0;
}

} // namespace

int profileindustry(std::string_view name)
{
    for (const ProfileIndustry& industry : kProfileIndustries)
        if (industry.name == name)
            return industry.code;
    return kOtherIndustry;
}

int profilemarket(std::string_view name, int listing)
{
    for (const ProfileMarket& market : kProfileMarkets)
        if (name.starts_with(market.head))
            return market.code;
    return name.starts_with(kTokyoMarketHead) ? listing : kOtherMarket;
}

std::optional<ProfileValue> profilevalue(std::string_view line, std::string_view marker)
{
    const std::size_t first = line.find('>');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view part = line.substr(first + 1);
    part = part.substr(0, part.find('>'));
    const std::string collapsed = store::collapseblanks(part);
    if (!std::string_view(collapsed).starts_with(marker))
        return std::nullopt;
    std::string_view raw = std::string_view(collapsed).substr(marker.size());
    raw = raw.substr(0, raw.find('<'));
    return ProfileValue { std::string(raw), store::collapseblanks(raw) };
}

std::string profileunit(const ProfileValue& value)
{
    const std::size_t n = platform::char_count(value.raw);
    const std::string unit = n > 0 ? platform::left_chars(value.value, n - 1) : std::string();
    // Only digits: a sign or a point would be no count of shares.
    if (!unit.empty() && !store::numericor(unit, {}).empty()
        && unit.find_first_not_of("0123456789") == std::string::npos)
        return unit;
    return value.value == "単元株制度なし" ? "1" : "?";
}

std::vector<std::string> profilelines(std::string_view page)
{
    return platform::split_lines(platform::cp932_to_utf8(store::euctosjislong(std::string(page))));
}

UnitListReport unitlistmake(const store::Database& db, const std::filesystem::path& system_dir, ProfileJob& job)
{
    UnitListReport report;
    if (job.site.empty()) {
        report.site_missing = true;
        return report;
    }
    std::vector<std::string> lines;
    const int last = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    const int length = std::max(last - 1, 1);
    int failed_in_row = 0;
    try {
        for (int i = 2; i <= last; ++i) {
            const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(i)];
            const std::string code = store::removeblanks(stock.code);
            if (job.progress)
                job.progress(code, static_cast<float>(i - 1) / static_cast<float>(length) * 100.0f);
            if (code.empty() || isindexcode1001(code))
                continue;
            const std::string url = job.site + std::string(kProfilePath) + platform::urlencode(code) + ".html";
            const update::PageFetch page = update::pagefetch(job.http, url, job.options, job.yield, {}, 1);
            if (!page.ok) {
                report.failed.push_back(code);
                if (++failed_in_row >= update::kHostDownAfter) {
                    report.host_down = true;
                    return report;
                }
                continue;
            }
            failed_in_row = 0;
            for (const std::string& line : profilelines(page.body))
                if (const std::optional<ProfileValue> value = profilevalue(line, kUnitMarker))
                    lines.push_back(code + "," + store::firstword(stock.name) + "," + profileunit(*value));
        }
    } catch (const update::RunStopped&) {
        report.stopped = true;
        return report;
    }
    try {
        platform::write_text_lines(system_dir / kUnitListName, lines);
    } catch (const platform::FileError& e) {
        report.error = e.what();
        return report;
    }
    report.written = true;
    report.lines = static_cast<int>(lines.size());
    return report;
}

bool unitlistfromtable(const store::Database& db, const std::filesystem::path& system_dir)
{
    const int units = std::min(db.unit_count, static_cast<int>(db.unit_table.size()) - 1); // rows 1 on
    if (units <= 0)
        return false;
    std::vector<std::string> lines;
    const int last = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    for (int i = 2; i <= last; ++i) {
        const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(i)];
        std::string code = stock.code;
        const int found = store::findtradeunit(db, code);
        const std::string unit = found != store::kNoValue
            ? std::to_string(db.unit_table[static_cast<std::size_t>(found)].unit)
            : std::string("?");
        lines.push_back(store::removeblanks(stock.code) + "," + store::firstword(stock.name) + "," + unit);
    }
    platform::write_text_lines(system_dir / kUnitListName, lines);
    return true;
}

std::string unitlistreporttext(const UnitListReport& report)
{
    if (report.site_missing)
        return "会社概要のサイトが設定されていません（vemo.ini の [Download] " + std::string(kProfileSiteKey) + "）。";
    if (report.host_down)
        return "会社概要のサイトに続けて接続できませんでした。売買単位.txt は元のままです。";
    if (!report.error.empty())
        return "売買単位.txt を書き込めませんでした。\r\n" + report.error;
    if (report.failed.empty())
        return {};
    return reportlisttext("会社概要を取得できなかった銘柄", report.failed);
}

} // namespace company
