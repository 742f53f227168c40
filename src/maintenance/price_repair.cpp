// pricefilerepair: the stored days from the price files' day headers, the CSV's rows placed by date over the stock's
// stored records, and the files that took a row written back in one transaction.
#include "maintenance/price_repair.h"

#include <algorithm>
#include <limits>

#include "maintenance/price_build.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/day_rewrite.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRepairCsvWhat = "修正する銘柄のＣＳＶファイル";
// The date of a slot that holds no stored day: below every date a row can carry.
constexpr double kNoStoredDay = -std::numeric_limits<double>::max();

// The dated rows of the CSV as days, and the lines that dropped rows before them named in `ended`; BuildRefused
// naming the first row that cannot be read.
std::vector<store::Bar> repairrows(const fs::path& csv, std::vector<std::string>& ended)
{
    const DatedText text = readdatedtext(csv, kRepairCsvWhat);
    for (const EndedRows& e : text.ended)
        ended.push_back(endedrowstext(csv, e));
    std::vector<store::Bar> rows;
    for (std::size_t i = 0; i < text.rows.size(); ++i) {
        store::Bar day;
        if (!readday(text.rows[i], day))
            throw BuildRefused(std::string(kRepairCsvWhat) + "（" + csv.string() + "）の"
                + std::to_string(text.numbers[i]) + "行目が読めません：「" + text.rows[i] + "」");
        rows.push_back(day);
    }
    return rows;
}

// The days of price files 1 … last_price_file as one calendar from file 1: each stored day at its file and slot, the
// slots of missing files and the unused slots between stored days holding no date.
DayCalendar storedcalendar(const fs::path& random_dir, store::SysHeader h)
{
    h.first_price_file = 1;
    const std::map<double, update::DaySlot> stored = update::storeddays(random_dir, h);
    std::size_t days = 0;
    for (const auto& [date, at] : stored)
        days = std::max(days, static_cast<std::size_t>(at.file - 1) * store::kDaysPerFile + at.slot);
    std::vector<double> dates(days, kNoStoredDay);
    for (const auto& [date, at] : stored)
        dates[static_cast<std::size_t>(at.file - 1) * store::kDaysPerFile + at.slot - 1] = date;
    return DayCalendar(std::move(dates), 1);
}

} // namespace

std::string repaircode(const fs::path& csv)
{
    const std::string name = csv.filename().string();
    return store::padcode(std::string_view(name).substr(0, name.find('.')));
}

std::string PriceRepairReport::message() const
{
    const std::string stock = "銘柄" + store::removeblanks(code) + "の株価";
    std::string text;
    if (placed == 0)
        text = stock + "は修正していません。"
            + (rows == 0 ? "ＣＳＶファイルに修正に使える日付の行がありません。"
                         : "ＣＳＶファイルの行の日付が株価ファイルにありません。");
    else if (!passed_over.empty() || !ended.empty())
        text = stock + "を" + std::to_string(placed) + "日分修正しました。";
    else
        return "";
    if (!passed_over.empty()) {
        std::string dates;
        for (const std::string& date : passed_over)
            dates += (dates.empty() ? "" : "、") + date;
        text += "\r\n株価ファイルにない日付のため読み飛ばした行：" + dates;
    }
    if (!ended.empty())
        text += "\r\n" + endedrowslist(ended);
    return text;
}

PriceRepairReport pricefilerepair(BuildContext& c, const fs::path& csv)
{
    PriceRepairReport report;
    report.code = repaircode(csv);
    const int position = store::findstockrecord(c.db, report.code, store::CodeMatch::Exact);
    if (position < 2)
        return report;
    const int record = c.db.stock_table[static_cast<std::size_t>(position)].data_record;
    c.display.line(c.db.stock_table[static_cast<std::size_t>(position)].code, 0);

    const std::vector<store::Bar> rows = repairrows(csv, report.ended);
    report.rows = static_cast<int>(rows.size());
    const DayCalendar calendar = storedcalendar(c.options.random_dir, c.db.sys_header);
    StockDays days(calendar);
    // The stock's stored records first: a day without a row keeps its values.
    for (int f = 0; f < calendar.files(); ++f) {
        const fs::path path = c.options.random_dir / store::pricefilename(f + 1);
        if (!platform::isfile(path))
            continue;
        platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
        if (record < 2 || static_cast<std::uint64_t>(record) > file.record_count())
            throw BuildRefused("株価ファイル" + path.string() + "に銘柄" + store::removeblanks(report.code)
                + "のレコードがありません。");
        std::string bytes;
        file.read_span(static_cast<std::uint64_t>(record), 1, bytes);
        days.setrecord(f, bytes);
    }
    for (const store::Bar& row : rows) {
        if (days.place(row))
            ++report.placed;
        else
            report.passed_over.push_back(platform::formatdate(row.date));
    }

    platform::FileTransaction transaction(c.options.system_dir);
    const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * store::kPriceRecordLength;
    for (int f = 0; f < calendar.files(); ++f) {
        if (!days.placed(f))
            continue;
        const fs::path path = c.options.random_dir / store::pricefilename(f + 1);
        transaction.keeprange(path, offset, store::kPriceRecordLength);
        platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::ReadWrite);
        file.write_span(static_cast<std::uint64_t>(record), days.record(f));
        file.close();
    }
    transaction.commit();
    report.record = record;
    return report;
}

} // namespace maintenance
