// The analysis dates: the index's trading days read on the side, the date dialog's checks and list, the first
// price file of analyses and the per-slot date lists.
#include "analysis/analysis_dates.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "analysis/definition_file.h"
#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace analysis {

namespace fs = std::filesystem;

std::optional<std::vector<double>> indexdailydates(
    const store::Database& db, const store::StoreOptions& options, double end_date, int first_file)
{
    // A missing code is expected to come back as kNoValue, which fails the first test here along
    // with records 0 and 1.
    const int position = store::findstockrecord(db, config::kDowCode);
    if (position < 2 || position >= static_cast<int>(db.stock_table.size()))
        return std::nullopt;
    store::StockLoad stock;
    stock.record = db.stock_table[static_cast<std::size_t>(position)].data_record;
    stock.index = position;
    stock.span = store::SeriesSpan::Daily;
    stock.first_price_file = first_file;
    // The bars go into this local series, not db's chart, so the loaded stock and its counts stay
    // as they were.
    store::StockSeries side;
    store::loadstockseries(db, options, stock, end_date, side);
    std::vector<double> dates;
    // Bars are 1-based with element 0 unused, so the count is capped at size − 1 and a count
    // larger than the vector is never read past.
    const int count = std::min(side.daily_count, static_cast<int>(side.daily_bars.size()) - 1);
    dates.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i)
        dates.push_back(side.daily_bars[static_cast<std::size_t>(i)].date);
    return dates;
}

void analysisdayleave(AnalysisDayFields& fields, DayField which, double first, double last, double today)
{
    std::string& own = which == DayField::Start ? fields.start : fields.end;
    std::optional<double> date = platform::parsedate(own);
    if (!date) {
        // Text that is not a date becomes today's date, date part only, and is written back
        // formatted.
        date = platform::dateonly(today);
        own = platform::formatdate(*date);
    }
    const std::optional<double> start = platform::parsedate(fields.start);
    const std::optional<double> end = platform::parsedate(fields.end);
    // The other field may still hold an unchecked text: only this field can be held to the series then.
    if (start && end && *start > *end) {
        fields.start = platform::formatdate(last);
        fields.end = fields.start;
        return;
    }
    // Otherwise only this field is held to [first, last]; an in-range date keeps its text as
    // typed.
    if (*date < first)
        own = platform::formatdate(first);
    else if (*date > last)
        own = platform::formatdate(last);
}

std::vector<std::string> analysisdayok(AnalysisDayFields& fields, const std::vector<double>& dates, double today)
{
    std::vector<std::string> lines;
    // With no trading days the list is empty and the fields are left untouched.
    if (dates.empty())
        return lines;
    // Start is checked before end; after both calls each field parses, because each is either its
    // own date, today, or first or last, so the dereferences below hold.
    analysisdayleave(fields, DayField::Start, dates.front(), dates.back(), today);
    analysisdayleave(fields, DayField::End, dates.front(), dates.back(), today);
    const double start = *platform::parsedate(fields.start);
    const double end = *platform::parsedate(fields.end);
    // The dates are ascending, so the loop stops at the first day past end; days are compared by
    // date part only.
    for (const double day : dates) {
        if (platform::dateonly(day) > end)
            break;
        if (platform::dateonly(day) >= start)
            lines.push_back(platform::formatdate(day));
    }
    return lines;
}

void analysisdaywrite(const fs::path& program_dir, const std::vector<std::string>& lines)
{
    std::string bytes;
    // Each line ends in CR LF; an empty list writes an empty file.
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    platform::write_file_atomically(program_dir / kAnalysisDayWorkFile, bytes);
}

// With newest 10 and kMinAnalysisPriceFiles 4, chosen may be 1 to 7 (7 to 10 is four files); 8 is
// refused, as is anything below 1.
bool firstfilerefused(int chosen, int newest) { return chosen < 1 || chosen > newest - (kMinAnalysisPriceFiles - 1); }

std::string firstfilemessage(int n, double first, double last)
{
    return "先頭ファイルの番号を大きくすると株価分析のスピードが速くなりますが、株価分析に必要なデータがないと、\r\n"
           "正しく株価分析ができません。\r\n\r\n先頭ファイルの番号が"
        + std::to_string(n) + "の場合、有効な株価データ日付は、" + platform::formatdate(first) + "　～　"
        + platform::formatdate(last)
        + "までです。\r\nこの日付以前のデータを使用して株価分析する必要がある場合、先頭ファイルの番号を小さくして下さい"
          "。";
}

std::vector<PriceFileDates> filedatetable(const std::vector<double>& dates, int newest, int last_file_days)
{
    // Returns 0.0 for bar numbers outside the series, which marks a file the series does not
    // reach.
    const auto at = [&dates](long long bar) { // 1-based; 0 beyond the series
        return bar >= 1 && bar <= static_cast<long long>(dates.size()) ? dates[static_cast<std::size_t>(bar - 1)] : 0.0;
    };
    store::SysHeader h;
    h.last_price_file = newest;
    h.last_file_days = last_file_days;
    std::vector<PriceFileDates> table;
    table.reserve(static_cast<std::size_t>(std::max(newest, 0)));
    for (int k = 1; k <= newest; ++k) {
        // File k starts at bar (k − 1) × kDaysPerFile + 1 and spans daysinfile days, taken from a
        // header carrying only newest and last_file_days; long long keeps the product from
        // overflowing int.
        const long long base = static_cast<long long>(k - 1) * store::kDaysPerFile;
        const long long days = store::daysinfile(h, k);
        table.push_back({ at(base + 1), at(base + days) });
    }
    return table;
}

int datelistfirstfile(
    const std::vector<PriceFileDates>& table, double date, int newest_at_start, int analysis_first, int current)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PriceFileDates& file = table[i];
        // Files the series does not reach are skipped.
        if (file.first == 0 || file.last == 0)
            continue;
        if (file.first <= date && date <= file.last)
            return std::max(1, static_cast<int>(i) + 1 - (newest_at_start - analysis_first));
    }
    return current;
}

std::optional<std::vector<DateListLine>> readdatelist(const fs::path& analysis_file)
{
    const std::optional<std::vector<std::string>> lines
        = platform::read_text_lines(analysis_file.parent_path() / kDateListFileName);
    if (!lines)
        return std::nullopt;
    std::vector<DateListLine> list;
    int number = 0;
    for (const std::string& text : *lines) {
        ++number;
        // Blank lines are dropped, but number still counts them, so each line keeps its number in
        // the file.
        if (store::removeblanks(text).empty())
            continue;
        // The date is parsed from the blank-stripped text, while text keeps the line as read.
        list.push_back({ number, text, platform::parsedate(store::removeblanks(text)) });
    }
    return list;
}

DateListSpread spreaddatelist(const fs::path& program_dir, const std::vector<fs::path>& analysis_files)
{
    DateListSpread spread;
    const fs::path work = program_dir / kAnalysisDayWorkFile;
    // No work file: listed stays false and nothing is copied or removed.
    if (!platform::isfile(work))
        return spread;
    spread.listed = true;
    for (const fs::path& file : analysis_files) {
        const fs::path list = file.parent_path() / kDateListFileName;
        try {
            platform::copy_file_atomically(work, list);
            ++spread.copied;
        } catch (const std::runtime_error& e) { // filesystem_error is one
            spread.failures.push_back(list.string() + "：" + e.what());
        }
    }
    std::error_code ignored;
    // The work file is removed whatever the copies did; a failure to remove it is ignored.
    fs::remove(work, ignored);
    return spread;
}

} // namespace analysis
