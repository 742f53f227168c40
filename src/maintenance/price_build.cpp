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

// Names the calendar in every message it causes.
constexpr std::string_view kCalendarWhat = "カレンダーファイル";

// A list of codes for a message: "A、B、C".
std::string joined(const std::vector<std::string>& codes)
{
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : "、") + code;
    return out;
}

// Every dated row must start with a readable date. The message quotes the row up to its first
// comma. The rows that were dropped go back through `ended` for later messages.
DayCalendar readcalendar(const fs::path& path, int first_file, std::vector<EndedRows>& ended)
{
    const DatedText text = readdatedtext(path, kCalendarWhat);
    ended = text.ended;
    std::vector<double> dates;
    for (std::string_view row : text.rows) {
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
void checkbuild(
    const store::Database& db, const DayCalendar& calendar, const fs::path& path, const std::vector<EndedRows>& ended)
{
    const store::SysHeader& h = db.sys_header;
    // The lines that dropped rows of the calendar, which may be why its days fall short.
    std::vector<std::string> why;
    for (const EndedRows& e : ended)
        why.push_back(endedrowstext(path, e));
    // Lines that dropped calendar rows are added to both refusals below, since they may be why the
    // days fall short.
    const std::string named = why.empty() ? std::string() : "\r\n" + endedrowslist(why);
    if (calendar.days() == 0)
        throw BuildRefused(std::string(kCalendarWhat) + "に日付の行がありません：" + path.string() + named);
    // The calendar's dated rows must equal the days the header counts across its files. Otherwise
    // the price files would be cut where the master does not expect.
    if (h.first_price_file < 1 || h.last_file_days < 1 || h.last_file_days > store::kDaysPerFile
        || store::daysinstore(h) != calendar.days())
        throw BuildRefused(std::string(kCalendarWhat) + "（" + path.string() + "）の日付の行は"
            + std::to_string(calendar.days()) + "日分ですが、システムファイルは" + std::to_string(store::daysinstore(h))
            + "日分です。システムファイル作成に使った^DJI.csvと同じ日付のファイルを指定してください。" + named);
    // Every data record must lie from 2 to `stock_count`. These are the records the writer covers
    // and the indexes `written_` and `stored` hold.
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
// in the volume). `fields` is then the foreign line's field count. The lines that dropped rows go to `ended`.
StockFile readstock(const fs::path& path, StockDays& days, int& fields, std::vector<EndedRows>& ended)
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
    DatedRun run;
    // Once a foreign line is found, the rest of the file is ignored and the result is `Foreign`.
    eachtextline(*bytes, path, [&](std::string_view line) {
        if (fields != 0)
            return;
        // Fields are counted as commas plus 1, so a comma inside quotes counts as well.
        const int count = static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
        const bool dated = isdatedtext(line);
        // When `run.next` drops the rows read so far, the placed days and any bad-row mark are
        // dropped with them, and reading starts again from this line.
        if (run.next(dated, line)) {
            days.clear();
            bad = false;
        }
        if (!dated) {
            above = count;
            return;
        }
        // Fewer fields are the bad rows' concern; more are another layout, whose columns would land in the wrong
        // places.
        if (count > kDayFields || above > kDayFields) {
            fields = count > kDayFields ? count : above;
            return;
        }
        // Only the line directly above a run of dated rows is checked. A heading further up is
        // not.
        above = 0;
        // After the first bad row no more rows are placed, but the lines are still scanned for a
        // foreign layout and for dropped runs.
        if (!bad) {
            if (readday(line, row))
                days.place(row);
            else
                bad = true;
        }
    });
    ended = run.ended();
    if (fields != 0)
        return StockFile::Foreign;
    return bad ? StockFile::BadRow : StockFile::Read;
}

[[noreturn]] void refuseforeign(const fs::path& path, int fields)
{
    throw BuildRefused("ＣＳＶファイル（" + path.string() + "）は1行が" + std::to_string(fields)
        + "項目で、読める形式（" + std::string(update::kCsvHeading) + "の" + std::to_string(kDayFields)
        + "項目）と違います。この形式に変換してから作成し直してください。");
}

} // namespace

// `sorted_` pairs each date with its index. Searching with (date, −1) finds the lowest index
// holding that date.
DayCalendar::DayCalendar(std::vector<double> dates, int first_file)
    : dates_(std::move(dates))
    , first_file_(first_file)
{
    sorted_.reserve(dates_.size());
    for (std::size_t d = 0; d < dates_.size(); ++d)
        sorted_.emplace_back(dates_[d], static_cast<int>(d));
    std::sort(sorted_.begin(), sorted_.end());
}

// Rounded up: 250 days give 3 files.
int DayCalendar::files() const { return (days() + store::kDaysPerFile - 1) / store::kDaysPerFile; }

// The hint is the day after the one placed last, so rows in calendar order skip the search. When
// the calendar ascends, both paths give the first day holding the date. A hint at the second of
// two equal dates fails the `hint − 1` test, so the search is used instead. A date not in the
// calendar gives −1.
int DayCalendar::dayof(double date, int hint) const
{
    if (hint >= 0 && hint < days() && dates_[static_cast<std::size_t>(hint)] == date
        && (hint == 0 || dates_[static_cast<std::size_t>(hint - 1)] < date))
        return hint;
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(date, -1));
    return it != sorted_.end() && it->first == date ? it->second : -1;
}

// With 250 days, `file_index` 2 fills slots 1 to 50 with days 200 to 249. Each slot gets its date
// and, at +8, its slot number. Slots after the last day are left as the new `Record` holds them.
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

// `empty_` holds one empty record per file, placed end to end, and `records_` starts as a copy of
// it. `records_` never changes size, so views from `record()` keep pointing at it.
StockDays::StockDays(const DayCalendar& calendar, RecordForm form)
    : calendar_(calendar)
    , form_(std::move(form))
    , placed_files_(static_cast<std::size_t>(calendar.files()), false)
{
    for (int f = 0; f < calendar.files(); ++f)
        empty_ += form_.empty;
    records_ = empty_;
}

// The copy is skipped when nothing has been placed since the last clear. That saves rewriting
// every file's records for a stock whose rows never landed.
void StockDays::clear()
{
    if (placed_)
        std::memcpy(records_.data(), empty_.data(), empty_.size());
    placed_ = false;
    std::fill(placed_files_.begin(), placed_files_.end(), false);
    passed_over_ = 0;
    next_ = 0;
}

// Bytes past `record_length` are dropped. A shorter input leaves the rest of the record as it was.
void StockDays::setrecord(int file_index, std::string_view bytes)
{
    const std::size_t at = static_cast<std::size_t>(file_index) * form_.record_length;
    std::memcpy(records_.data() + at, bytes.data(), std::min(bytes.size(), form_.record_length));
    placed_ = true; // clear() puts the empty records back
}

// A date outside the calendar counts toward `passed_over_` and places nothing. For a hit at day
// 137, the slot is in file 1 at slot 37, at `record_length` + 37 × `slot_length`. The next row's
// hint becomes 138.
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

// A date given twice lands on the same slot, and the later row wins.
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

// `written_` is indexed by record number from 0 to `stock_count`. Each file is passed to the
// transaction with `remove` and then `keep`, then opened, and its record 1 is written with the
// calendar's day headers before any stock.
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

// Consecutive records are batched. Records 5, 6 and 7 followed by 9 write 5 to 7 as one span at
// record 5, then start a new run at 9. A run is also flushed when it reaches `kRunRecords`.
// `record` must lie within `written_`, which `checkbuild` makes sure of.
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

// Records from 2 that no stock wrote, because of a missing CSV or bad rows, get the empty price
// record in every file. The files are closed before the caller commits.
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

// Empty when there is nothing to report. Otherwise the file count comes first.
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
    if (!ended.empty())
        text += "データの行でない行があるため、それより前の行を使っていないＣＳＶファイル：\r\n" + endedrowslist(ended);
    if (text.empty())
        return text;
    return "株価ファイルを" + std::to_string(files) + "個作成しました。\r\n" + text;
}

std::string buildquestion(const BuildWords& words, const BuildLosses& losses)
{
    // Shows at most `kQuestionCodes` entries and then adds the rest as a count. With 3 more
    // entries than the limit, "ほか3銘柄" follows the shown entries.
    const auto cut = [](const std::vector<std::string>& codes) {
        std::string out;
        for (std::size_t i = 0; i < codes.size() && i < kQuestionCodes; ++i)
            out += (out.empty() ? "" : "、") + codes[i];
        if (codes.size() > kQuestionCodes)
            out += "ほか" + std::to_string(codes.size() - kQuestionCodes) + "銘柄";
        return out;
    };
    const std::string files(words.files);
    const std::string unit(words.unit);
    std::string text = std::string(words.task) + "をすると、" + files + "を全銘柄分作り直します。";
    if (!losses.files.empty()) {
        text += "元に戻すことはできません。\r\n作り直す" + files + "：" + losses.files.front().filename().string();
        if (losses.files.size() > 1)
            text += "～" + losses.files.back().filename().string();
        text += "（" + std::to_string(losses.files.size()) + "ファイル）";
    }
    if (!losses.without_csv.empty())
        text += "\r\nＣＳＶファイルがないため、" + std::string(words.values) + "が空になる銘柄（"
            + std::to_string(losses.without_csv.size()) + "銘柄）：" + cut(losses.without_csv);
    if (!losses.fewer.empty()) {
        std::vector<std::string> fewer;
        for (const FewerDays& f : losses.fewer)
            fewer.push_back(
                f.code + "（" + std::to_string(f.stored) + unit + "→" + std::to_string(f.built) + unit + "）");
        text += "\r\nＣＳＶファイルの" + std::string(words.count) + "がデータベースより少ない銘柄（"
            + std::to_string(fewer.size()) + "銘柄）：" + cut(fewer);
    }
    return text + "\r\n\r\n作成してもいいですか？";
}

// Uses the same calendar read and checks as `pricefilemake`, so a build that would be refused is
// refused before the question.
BuildLosses pricebuildlosses(BuildContext& c, const fs::path& calendar_path)
{
    store::Database& db = c.db;
    const store::SysHeader& h = db.sys_header;
    std::vector<EndedRows> calendar_ended;
    const DayCalendar calendar = readcalendar(calendar_path, h.first_price_file, calendar_ended);
    checkbuild(db, calendar, calendar_path, calendar_ended);

    BuildLosses losses;
    // The days with data each record holds now, over the stored days of every file.
    std::vector<int> stored(static_cast<std::size_t>(std::max(db.stock_count, 1)) + 1, 0);
    // Files that cannot be read are skipped. A file enters `losses.files` only if its number lies
    // within the calendar's range of files.
    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        const fs::path path = c.options.random_dir / store::pricefilename(n);
        c.display.line(path.filename().string(), 0);
        const std::optional<std::string> bytes
            = platform::isfile(path) ? platform::read_file_bytes(path) : std::nullopt;
        if (!bytes)
            continue;
        if (n < calendar.first_file() + calendar.files())
            losses.files.push_back(path);
        const int days = store::daysinfile(h, n);
        // Records start at 2. Record r starts at (r − 1) × `kPriceRecordLength`, so for r 2, slot
        // 3 starts at `kPriceRecordLength` + 3 × `kPriceDayLength`. Slots past what was read are
        // not counted.
        for (std::size_t r = 2; r < stored.size(); ++r)
            for (int slot = 0; slot < days; ++slot) {
                const std::size_t at
                    = (r - 1) * store::kPriceRecordLength + static_cast<std::size_t>(slot) * store::kPriceDayLength;
                if (at + store::kPriceDayLength <= bytes->size() && store::decodepriceday(bytes->data() + at).hasdata())
                    ++stored[r];
            }
    }
    StockDays days(calendar);
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        c.display.line(s.code, static_cast<int>(static_cast<long>(i) * 100 / db.stock_count));
        const std::string code = store::removeblanks(s.code);
        int fields = 0;
        std::vector<EndedRows> ended;
        const fs::path path = c.csvday_dir / (code + ".csv");
        const StockFile got = readstock(path, days, fields, ended);
        if (got == StockFile::Foreign)
            refuseforeign(path, fields);
        if (got == StockFile::Missing) {
            losses.without_csv.push_back(code);
            continue;
        }
        int built = 0;
        // A stock with bad rows keeps `built` at 0, matching the empty record `finish` writes for
        // it. Every day it holds now counts as lost.
        if (got == StockFile::Read)
            for (int d = 0; d < calendar.days(); ++d)
                if (store::decodepriceday(days.record(d / store::kDaysPerFile).data()
                        + static_cast<std::size_t>(d % store::kDaysPerFile) * store::kPriceDayLength)
                        .hasdata())
                    ++built;
        // `data_record` lies within `stored`, as `checkbuild` makes sure.
        const int now = stored[static_cast<std::size_t>(s.data_record)];
        if (built < now)
            losses.fewer.push_back({ code, now, built });
    }
    return losses;
}

PriceBuildReport pricefilemake(BuildContext& c, const fs::path& calendar_path)
{
    store::Database& db = c.db;
    std::vector<EndedRows> calendar_ended;
    const DayCalendar calendar = readcalendar(calendar_path, db.sys_header.first_price_file, calendar_ended);
    checkbuild(db, calendar, calendar_path, calendar_ended);

    PriceBuildReport report;
    report.files = calendar.files();
    platform::FileTransaction transaction;
    // The writer opens every price file and writes its day headers before any stock is read.
    PriceFilesWriter writer(transaction, c.options.random_dir, calendar, db.stock_count);
    StockDays days(calendar);
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        c.display.line(s.code, static_cast<int>(static_cast<long>(i) * 100 / db.stock_count));
        const std::string code = store::removeblanks(s.code);
        const fs::path path = c.csvday_dir / (code + ".csv");
        int fields = 0;
        std::vector<EndedRows> ended;
        const StockFile got = readstock(path, days, fields, ended);
        for (const EndedRows& e : ended)
            report.ended.push_back(endedrowstext(path, e));
        // Another layout read as this one would store wrong prices under the right dates: the whole build stops,
        // and its transaction leaves every file as it was.
        if (got == StockFile::Foreign)
            refuseforeign(path, fields);
        if (got == StockFile::Missing) {
            report.without_csv.push_back(code);
        } else if (got == StockFile::BadRow) {
            report.bad_rows.push_back(code);
        } else {
            // Rows passed over are counted only for stocks that are written.
            report.passed_over += days.passed_over();
            writer.write(s.data_record, days);
        }
    }
    // The last run is flushed, the unwritten records are filled and the files are closed before
    // the commit makes them stand.
    writer.finish();
    transaction.commit();
    return report;
}

} // namespace maintenance
