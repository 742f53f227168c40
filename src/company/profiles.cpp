/*
 * Writes the trading-unit list and the profile list into the system folder. unitlistmake sends the
 * master's stocks from position 2 on through update::profilewalk and turns each line of a stock's
 * page that holds kUnitMarker into "code,name,unit", writing the list only when the walk returns
 * true. unitlistfromtable writes the same kind of line from unit_table without any request, "?"
 * for a stock with no unit found. The report functions turn a run's report into the one message
 * the caller shows.
 */
#include "company/profiles.h"

#include <vector>

#include "company/statements.h"
#include "config/download_keys.h"
#include "platform/files.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace company {

UnitListReport unitlistmake(const store::Database& db, const std::filesystem::path& system_dir, ProfileJob& job)
{
    // The last position is held to both stock_count and the table's size; codes[item] belongs to
    // stock_table[item + 2], which the read callback relies on.
    const int last = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    std::vector<std::string> codes;
    for (int i = 2; i <= last; ++i)
        codes.push_back(store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code));

    UnitListReport report;
    std::vector<std::string> lines;
    // Called with one stock's page lines: each line carrying the marker adds a list line, so a
    // stock may give several lines or none; returning true lets the walk go on.
    const auto read = [&](std::size_t item, const std::vector<std::string>& page) {
        const std::string name = store::firstword(db.stock_table[item + 2].name);
        for (const std::string& line : page)
            if (const std::optional<ProfileValue> value = profilevalue(line, kUnitMarker))
                lines.push_back(codes[item] + "," + name + "," + profileunit(*value));
        return true;
    };
    if (update::profilewalk(job, codes, {}, read, report))
        update::profilelistwrite(system_dir / kUnitListName, lines, 0, report);
    return report;
}

bool unitlistfromtable(const store::Database& db, const std::filesystem::path& system_dir)
{
    // Row 0 is left out; with no unit rows nothing is written and false is returned.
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

ProfileListReport profilelistrun(
    const store::Database& db, const std::filesystem::path& system_dir, double today, ProfileJob& job)
{
    return update::profilelistmake(db, system_dir, today, job, {});
}

std::string profilereporttext(const update::ProfileRunReport& report, std::string_view list_name)
{
    // A missing site, a host taken as down and a write error each give a single message and end
    // the text; otherwise the failed and the unreadable lists are joined by CR LF, and "" means
    // nothing needs saying.
    if (report.site_missing)
        return "会社概要のサイトが設定されていません（vemo.ini の [Download] "
            + std::string(config::kCompanyProfileSiteKey) + "）。";
    if (report.host_down)
        return "会社概要のサイトに続けて接続できませんでした。" + std::string(list_name) + " は元のままです。";
    if (!report.error.empty())
        return std::string(list_name) + " を書き込めませんでした。\r\n" + report.error;
    std::string text;
    if (!report.failed.empty())
        text = reportlisttext("会社概要を取得できなかった銘柄", report.failed);
    if (!report.unreadable.empty())
        text
            += (text.empty() ? "" : "\r\n") + reportlisttext("会社概要が大きすぎて読めなかった銘柄", report.unreadable);
    return text;
}

std::string unitlistreporttext(const UnitListReport& report) { return profilereporttext(report, kUnitListName); }

} // namespace company
