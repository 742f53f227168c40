// pricefilemake: the calendar pass, then each stock's rows placed by date in every price file, in one transaction.
#include "maintenance/price_build.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/files.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "update/csv_files.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCalendarWhat = "カレンダーファイル";

// A list of codes for a message: "A、B、C".
std::string joined(const std::vector<std::string>& codes)
{
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : "、") + code;
    return out;
}

DayCalendar readcalendar(const fs::path& path, int first_file)
{
    const std::string bytes = readsource(path, kCalendarWhat);
    std::vector<double> dates;
    for (std::string_view row : datedrows(bytes)) {
        double date = 0;
        if (!readdate(row, date))
            throw BuildRefused(std::string(kCalendarWhat) + "（" + path.string() + "）の日付を読み取れません：「"
                + std::string(row.substr(0, row.find(','))) + "」");
        dates.push_back(date);
    }
    return DayCalendar(std::move(dates), first_file);
}

// Before any write: the calendar holds the days the master's header counts, and every stock's data record lies in
// the files' records.
void checkbuild(const store::Database& db, const DayCalendar& calendar, const fs::path& path)
{
    const store::SysHeader& h = db.sys_header;
    if (calendar.days() == 0)
        throw BuildRefused(std::string(kCalendarWhat) + "に日付の行がありません：" + path.string());
    if (h.first_price_file < 1 || h.last_file_days < 1 || h.last_file_days > store::kDaysPerFile
        || store::daysinstore(h) != calendar.days())
        throw BuildRefused(std::string(kCalendarWhat) + "（" + path.string() + "）の日付の行は"
            + std::to_string(calendar.days()) + "日分ですが、システムファイルは" + std::to_string(store::daysinstore(h))
            + "日分です。システムファイル作成に使った^DJI.csvと同じ日付のファイルを指定してください。");
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        if (s.data_record < 2 || s.data_record > db.stock_count)
            throw BuildRefused("銘柄" + store::removeblanks(s.code) + "のデータレコード番号"
                + std::to_string(s.data_record) + "が株価ファイルの範囲にありません。");
    }
}

enum class StockFile { Read, Missing, BadRow, Foreign };

// One stock's daily CSV placed by date: Missing when the file is not there, BadRow when a dated row has fewer than
// six fields or a field that is no date or number (the days are then incomplete), Foreign when a dated row has more
// fields than the six of the price update's CSV or the column line just above the dated rows names more, as another
// program's export has ("Date,Open,High,Low,Close,Adj Close,Volume" would put the adjusted close
// in the volume). `fields` is then the foreign line's field count.
StockFile readstock(const fs::path& path, StockDays& days, int& fields)
{
    const std::optional<std::string> bytes = platform::read_file_bytes(path);
    if (!bytes)
        return StockFile::Missing;
    // One pass: a line that is no dated row drops the rows before it, a bad one among them too.
    days.clear();
    bool bad = false;
    fields = 0;
    int above = 0; // the fields of the line above when it is no dated row, else 0
    store::Bar row;
    eachline(*bytes, [&](std::string_view line) {
        if (fields != 0)
            return;
        const int count = static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
        if (!isdatedrow(line)) {
            above = count;
            days.clear();
            bad = false;
            return;
        }
        // Fewer fields are the bad rows' concern; more are another layout, whose columns would land in the wrong
        // places.
        if (count > kDayFields || above > kDayFields) {
            fields = count > kDayFields ? count : above;
            return;
        }
        above = 0;
        if (!bad) {
            if (readday(line, row))
                days.place(row);
            else
                bad = true;
        }
    });
    if (fields != 0)
        return StockFile::Foreign;
    return bad ? StockFile::BadRow : StockFile::Read;
}

} // namespace

DayCalendar::DayCalendar(std::vector<double> dates, int first_file)
    : dates_(std::move(dates))
    , first_file_(first_file)
{
    sorted_.reserve(dates_.size());
    for (std::size_t d = 0; d < dates_.size(); ++d)
        sorted_.emplace_back(dates_[d], static_cast<int>(d));
    std::sort(sorted_.begin(), sorted_.end());
}

int DayCalendar::files() const { return (days() + store::kDaysPerFile - 1) / store::kDaysPerFile; }

int DayCalendar::dayof(double date, int hint) const
{
    if (hint >= 0 && hint < days() && dates_[static_cast<std::size_t>(hint)] == date
        && (hint == 0 || dates_[static_cast<std::size_t>(hint - 1)] < date))
        return hint;
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(date, -1));
    return it != sorted_.end() && it->first == date ? it->second : -1;
}

std::string dayheaderrecord(const DayCalendar& calendar, int file_index)
{
    platform::Record r(store::kPriceRecordLength);
    for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
        const int day = file_index * store::kDaysPerFile + slot - 1;
        if (day >= calendar.days())
            break;
        const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength;
        r.set_f64(at, calendar.date(day));
        r.set_cy(at + 8, platform::Currency(slot));
    }
    return r.bytes();
}

RecordForm pricerecordform()
{
    return { store::kPriceRecordLength, store::kPriceDayLength, store::emptypricerecord() };
}

RecordForm marginrecordform()
{
    return { store::kMarginRecordLength, store::kMarginEntryLength, std::string(store::kMarginRecordLength, '\0') };
}

StockDays::StockDays(const DayCalendar& calendar, RecordForm form)
    : calendar_(calendar)
    , form_(std::move(form))
    , placed_files_(static_cast<std::size_t>(calendar.files()), false)
{
    for (int f = 0; f < calendar.files(); ++f)
        empty_ += form_.empty;
    records_ = empty_;
}

void StockDays::clear()
{
    if (placed_)
        std::memcpy(records_.data(), empty_.data(), empty_.size());
    placed_ = false;
    std::fill(placed_files_.begin(), placed_files_.end(), false);
    passed_over_ = 0;
    next_ = 0;
}

void StockDays::setrecord(int file_index, std::string_view bytes)
{
    const std::size_t at = static_cast<std::size_t>(file_index) * form_.record_length;
    std::memcpy(records_.data() + at, bytes.data(), std::min(bytes.size(), form_.record_length));
    placed_ = true; // clear() puts the empty records back
}

char* StockDays::slotof(double date)
{
    const int day = calendar_.dayof(date, next_);
    if (day < 0) {
        ++passed_over_;
        return nullptr;
    }
    next_ = day + 1;
    placed_ = true;
    const std::size_t file = static_cast<std::size_t>(day / store::kDaysPerFile);
    const std::size_t slot = static_cast<std::size_t>(day % store::kDaysPerFile);
    placed_files_[file] = true;
    return records_.data() + file * form_.record_length + slot * form_.slot_length;
}

bool StockDays::place(const store::Bar& row)
{
    char* at = slotof(row.date);
    if (at)
        store::encodepriceday(row, at);
    return at != nullptr;
}

std::string_view StockDays::record(int file_index) const
{
    return std::string_view(records_).substr(
        static_cast<std::size_t>(file_index) * form_.record_length, form_.record_length);
}

PriceFilesWriter::PriceFilesWriter(
    platform::FileTransaction& transaction, const fs::path& random_dir, const DayCalendar& calendar, int stock_count)
    : written_(static_cast<std::size_t>(std::max(stock_count, 1)) + 1, false)
    , runs_(static_cast<std::size_t>(calendar.files()))
{
    for (int f = 0; f < calendar.files(); ++f) {
        const fs::path path = random_dir / store::pricefilename(calendar.first_file() + f);
        transaction.remove(path);
        transaction.keep(path);
        files_.emplace_back(path, store::kPriceRecordLength, platform::RecordFile::Mode::ReadWrite);
        files_.back().write_span(1, dayheaderrecord(calendar, f));
    }
}

void PriceFilesWriter::write(int record, const StockDays& days)
{
    if (run_count_ > 0 && (record != run_first_ + run_count_ || run_count_ == kRunRecords))
        flush();
    if (run_count_ == 0)
        run_first_ = record;
    for (std::size_t f = 0; f < files_.size(); ++f)
        runs_[f] += days.record(static_cast<int>(f));
    ++run_count_;
    written_[static_cast<std::size_t>(record)] = true;
}

void PriceFilesWriter::flush()
{
    for (std::size_t f = 0; f < files_.size(); ++f) {
        files_[f].write_span(static_cast<std::uint64_t>(run_first_), runs_[f]);
        runs_[f].clear();
    }
    run_count_ = 0;
}

void PriceFilesWriter::finish()
{
    if (run_count_ > 0)
        flush();
    const std::string empty = store::emptypricerecord();
    for (std::size_t r = 2; r < written_.size(); ++r)
        if (!written_[r])
            for (platform::RecordFile& file : files_)
                file.write_span(r, empty);
    for (platform::RecordFile& file : files_)
        file.close();
}

std::string PriceBuildReport::message() const
{
    std::string text;
    if (!without_csv.empty())
        text += "ＣＳＶファイルがないため、株価が空のままの銘柄：" + joined(without_csv) + "\r\n";
    if (!bad_rows.empty())
        text += "ＣＳＶファイルに読めない日付の行（6項目に足りない、日付や数値でない項目）があるため、株価が空のままの"
                "銘柄："
            + joined(bad_rows) + "\r\n";
    if (passed_over > 0)
        text += "カレンダーにない日付のため読み飛ばした行：" + std::to_string(passed_over) + "行\r\n";
    if (text.empty())
        return text;
    return "株価ファイルを" + std::to_string(files) + "個作成しました。\r\n" + text;
}

PriceBuildReport pricefilemake(BuildContext& c, const fs::path& calendar_path)
{
    store::Database& db = c.db;
    const DayCalendar calendar = readcalendar(calendar_path, db.sys_header.first_price_file);
    checkbuild(db, calendar, calendar_path);

    PriceBuildReport report;
    report.files = calendar.files();
    platform::FileTransaction transaction;
    PriceFilesWriter writer(transaction, c.options.random_dir, calendar, db.stock_count);
    StockDays days(calendar);
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        c.display.line(s.code, static_cast<int>(static_cast<long>(i) * 100 / db.stock_count));
        const std::string code = store::removeblanks(s.code);
        const fs::path path = c.csvday_dir / (code + ".csv");
        int fields = 0;
        const StockFile got = readstock(path, days, fields);
        // Another layout read as this one would store wrong prices under the right dates: the whole build stops,
        // and its transaction leaves every file as it was.
        if (got == StockFile::Foreign)
            throw BuildRefused("ＣＳＶファイル（" + path.string() + "）は1行が" + std::to_string(fields)
                + "項目で、読める形式（" + std::string(update::kCsvHeading) + "の" + std::to_string(kDayFields)
                + "項目）と違います。この形式に変換してから作成し直してください。");
        if (got == StockFile::Missing) {
            report.without_csv.push_back(code);
        } else if (got == StockFile::BadRow) {
            report.bad_rows.push_back(code);
        } else {
            report.passed_over += days.passed_over();
            writer.write(s.data_record, days);
        }
    }
    writer.finish();
    transaction.commit();
    return report;
}

} // namespace maintenance
