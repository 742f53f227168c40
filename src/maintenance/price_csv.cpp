// The price CSV export, the overwrite of stored days from CSV files, and the price-file reserve.
#include "maintenance/price_csv.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "analysis/stock_workers.h"
#include "chart/slots.h"
#include "config/index_codes.h"
#include "formula/evaluator.h"
#include "formula/no_value.h"
#include "formula/series_evaluator.h"
#include "maintenance/day_correction.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "platform/shift_keys.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/price_files.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/text_helpers.h"
#include "update/index_prices.h"

namespace maintenance {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

constexpr std::string_view kAllCodes = "*fnallcode";
constexpr std::string_view kPublishCodes = "*fnmakeallcode";
constexpr std::string_view kSampleCodes = "*fnsamplecode";
constexpr std::string_view kBrandFileKeyword = "brandfile";
constexpr std::string_view kBrandFileName = "brandfile.txt";
constexpr std::string_view kUpdateDatesFile = "株価更新用日付ファイル.txt";
constexpr std::string_view kMarginDatesFile = "信用データ作成用日付ファイル.txt";
constexpr int kChangeDecimals = 2; // the change and the formula values: two decimals, halves away from zero
constexpr int kFormulaColumns = 3;
constexpr int kCsvFullVolumeField = 6; // 0-based: the full format's volume follows the change
constexpr int kCsvVolumeField = 5;

void tellcsv(platform::Prompter& prompter, std::string_view text)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

std::string_view periodword(CsvPeriod period)
{
    return period == CsvPeriod::Weekly ? "前週比" : period == CsvPeriod::Monthly ? "前月比" : "前日比";
}
std::string fullheaderstart(CsvPeriod period)
{
    return "年月日,始値,高値,安値,終値," + std::string(periodword(period)) + ",出来高";
}

bool issample(std::string_view code)
{
    // The exports list the sample stocks without the index.
    return code != config::kDowCode
        && std::find(sample_stock_codes.begin(), sample_stock_codes.end(), code) != sample_stock_codes.end();
}

// How far an export or import got, for the message that ends it early.
std::string progresstext(int done, const std::string& last)
{
    std::string text = "処理済み：" + std::to_string(done) + "銘柄";
    if (!last.empty())
        text += "（最後：" + last + "）";
    return text;
}

// ---- The export ----

// A day as the daily export writes it: an inconsistent day with its low and then its high widened to its open and
// close (the stored day is not changed).
store::Bar exportedday(store::Bar b)
{
    b.low = std::min({ b.low, b.open, b.high, b.close });
    b.high = std::max({ b.high, b.open, b.low, b.close });
    return b;
}

// The three formula columns of a stock, as the format writes them.
class FormulaColumns {
public:
    FormulaColumns(formula::Context& ctx, const CsvColumns& columns, CsvPeriod period, int first, int last)
        : ctx_(ctx)
        , period_(period)
    {
        for (int k = 0; k < kFormulaColumns; ++k) {
            const std::string& text = columns.formulas[static_cast<std::size_t>(k)];
            if (store::removeblanks(text).empty())
                continue;
            // A formula that cannot be read has no value anywhere: its fields stay empty.
            formulas_[static_cast<std::size_t>(k)] = formula::novalueon(
                [&] { return std::make_unique<formula::Formula>(text); }, [] { return FormulaPtr(); });
        }
        if (period_ != CsvPeriod::Daily || last < first)
            return;
        bool any = false;
        for (const auto& f : formulas_)
            any = any || f != nullptr;
        if (!any)
            return;
        cache_ = std::make_unique<formula::TermCache>(ctx_, first, last);
        for (std::size_t k = 0; k < formulas_.size(); ++k)
            if (formulas_[k])
                series_[k] = std::make_unique<formula::FormulaSeries>(*cache_, *formulas_[k]);
    }

    // Column k's field at bar j of a series of `count` bars, appended to the line.
    void appendfield(std::string& out, int k, int j, int count)
    {
        const std::size_t kk = static_cast<std::size_t>(k);
        if (!formulas_[kk])
            return;
        // Only the formula language's own failures leave the field empty; a file that cannot be read goes on to the
        // export's trap, which says so, rather than into the file as a day without a value.
        bool ok = true;
        const Currency v = formula::novalueon(
            [&] { return series_[kk] ? series_[kk]->value(j, ok) : formulas_[kk]->value(ctx_, j - count, ok); },
            [&] {
                ok = false;
                return Currency();
            });
        if (ok)
            platform::roundcy(v, kChangeDecimals).append_to(out);
    }

private:
    formula::Context& ctx_;
    CsvPeriod period_;
    using FormulaPtr = std::unique_ptr<formula::Formula>;
    std::array<FormulaPtr, kFormulaColumns> formulas_;
    std::unique_ptr<formula::TermCache> cache_;
    std::array<std::unique_ptr<formula::FormulaSeries>, kFormulaColumns> series_;
};

// The run of one export: its own store and formula context, one reader for every load.
// The byte buffers of an export's files, handed back once a file is written and taken again for a later file: a
// buffer made and freed per file was mapped and unmapped by the allocator each time, which stalled every thread.
class BytesPool {
public:
    std::string take()
    {
        std::lock_guard lock(m_);
        if (free_.empty())
            return {};
        std::string bytes = std::move(free_.back());
        free_.pop_back();
        return bytes;
    }
    void give(std::string&& bytes)
    {
        std::lock_guard lock(m_);
        free_.push_back(std::move(bytes));
    }

private:
    std::mutex m_;
    std::vector<std::string> free_;
};

// The entries of a stock's split list that a load applies: each whose ratio is above 0 and whose last day with rights
// is before the newest stored day, newest first as the list holds them.
std::vector<store::Split> appliedsplits(const store::SplitRec& rec, double newest)
{
    std::vector<store::Split> applied;
    for (int j = 1; j <= rec.count && j < static_cast<int>(rec.splits.size()); ++j) {
        const store::Split& s = rec.splits[static_cast<std::size_t>(j)];
        if (s.date < newest && s.ratio > Currency(0))
            applied.push_back(s);
    }
    return applied;
}

// One stock's export: the file's bytes, and the bytes of its split record (empty when the load scaled no day).
struct CsvFile {
    std::string bytes;
    std::string splits;
};

// The split record of a daily file: the entries of the split list that the load applied to its rows, newest first.
std::string splitrecordbytes(const std::vector<store::Split>& splits)
{
    if (splits.empty())
        return {};
    std::string text(kSplitRecordHeader);
    text += "\r\n";
    for (const store::Split& s : splits)
        text += s.ratio.to_string() + "," + platform::formatdate(s.date) + "\r\n";
    return platform::utf8_to_cp932(text);
}

// One worker of an export: the stocks it is given loaded into its own store and made into their files' bytes.
class CsvExport final : public analysis::StockWorker<CsvFile> {
public:
    // `positions` and `cut` are the run's: item i is the stock at master position positions[i].
    CsvExport(const PriceCsvJob& job, bool full, const std::vector<int>& positions, const int& cut, BytesPool& pool)
        : job_(job)
        , full_(full)
        , positions_(positions)
        , cut_(cut)
        , pool_(pool)
        , long_(job.db, job.run)
        , reader_(job.options.random_dir)
    {
    }

    CsvFile work(std::size_t item) override
    {
        CsvFile file { pool_.take(), {} };
        filebytes(positions_[item], cut_, file.bytes);
        if (job_.period == CsvPeriod::Daily)
            file.splits = splitrecordbytes(exportedsplits(positions_[item]));
        return file;
    }

    // The split entries that the last load, of the stock at master position p, applied: with the automatic
    // adjustment on, each entry of the stock whose ratio is above 0 and whose last day with rights is before the
    // newest stored day.
    std::vector<store::Split> exportedsplits(int p)
    {
        std::string code = job_.db.stock_table[static_cast<std::size_t>(p)].code;
        const int e = store::findsplit(job_.db, code);
        const std::vector<double>& dates = reader_.dayplan().dates;
        if (job_.options.bunkatsu_auto_check != 1 || e == store::kNoValue || dates.size() < 2
            || job_.db.stock_table[static_cast<std::size_t>(p)].data_record < 2)
            return {};
        return appliedsplits(job_.db.split_table[static_cast<std::size_t>(e)], dates.back());
    }

    // The stock at master position p loaded up to today into the run's store; false when it has no data record.
    bool load(int p, store::SeriesSpan span)
    {
        store::Database& run = long_.store();
        const store::StockRec& s = job_.db.stock_table[static_cast<std::size_t>(p)];
        run.cur_slot = {};
        run.cur_slot.index = p;
        run.cur_slot.record = s.data_record;
        run.cur_slot.code = s.code;
        run.cur_slot.market = s.market;
        run.chart = {};
        if (s.data_record < 2)
            return false;
        if (span == store::SeriesSpan::Daily)
            store::loaddailybars(run, job_.options, s.data_record, job_.today, &reader_);
        else if (span == store::SeriesSpan::DayWeek)
            store::loadpricedayweek(run, job_.options, s.data_record, job_.today, &reader_);
        else
            store::loadpriceseries(run, job_.options, s.data_record, job_.today, &reader_);
        return true;
    }

    // The file of the stock at master position p, as CP932 bytes with CR LF line ends (what write_text_lines writes
    // of its lines) in `out`; daily bars up to `cut` (0: all of them). The data lines are ASCII, so they are built
    // straight into the bytes: a string per line or value cost more than the load.
    void filebytes(int p, int cut, std::string& out)
    {
        const store::StockRec& s = job_.db.stock_table[static_cast<std::size_t>(p)];
        const CsvPeriod period = job_.period;
        const store::SeriesSpan span = period == CsvPeriod::Daily ? store::SeriesSpan::Daily
            : period == CsvPeriod::Weekly                         ? store::SeriesSpan::DayWeek
                                                                  : store::SeriesSpan::Full;
        const bool loaded = load(p, span);
        out.clear();
        out += platform::utf8_to_cp932(store::removeblanks(s.code) + ",\"" + store::firstword(s.name) + "\"");
        out += "\r\n";
        if (header_.empty()) {
            std::string header;
            if (full_) {
                header = fullheaderstart(period);
                for (const std::string& caption : job_.columns.captions)
                    header += "," + caption;
            } else {
                header = kFourPricesHeader;
            }
            header_ = platform::utf8_to_cp932(header) + "\r\n";
        }
        out += header_;
        if (!loaded)
            return;
        store::StockSeries& series = long_.store().chart;
        const std::vector<store::Bar>& bars = period == CsvPeriod::Daily ? series.daily_bars
            : period == CsvPeriod::Weekly                                ? series.weekly_bars
                                                                         : series.monthly_bars;
        const int count = period == CsvPeriod::Daily ? series.daily_count
            : period == CsvPeriod::Weekly            ? series.weekly_count
                                                     : series.monthly_count;
        const int last = cut > 0 ? std::min(cut, count) : cut < 0 ? 0 : count;
        std::optional<FormulaColumns> columns;
        if (full_)
            columns.emplace(long_.context(), job_.columns, period, 1, last);
        for (int j = 1; j <= last; ++j) {
            const store::Bar& b = bars[static_cast<std::size_t>(j)];
            if (!b.hasdata())
                continue;
            const store::Bar written = period == CsvPeriod::Daily ? exportedday(b) : b;
            appenddate(out, j, b.date);
            for (const Currency v : { b.open, written.high, written.low, b.close }) {
                out += ',';
                v.append_to(out);
            }
            if (full_) {
                Currency change;
                if (j > 1 && bars[static_cast<std::size_t>(j - 1)].hasdata())
                    change = platform::roundcy(b.close - bars[static_cast<std::size_t>(j - 1)].close, kChangeDecimals);
                out += ',';
                change.append_to(out);
            }
            out += ',';
            b.volume.append_to(out);
            if (full_) {
                for (int k = 0; k < kFormulaColumns; ++k) {
                    out += ',';
                    columns->appendfield(out, k, j, count);
                }
            }
            out += "\r\n";
        }
    }

    store::Database& store() { return long_.store(); }

private:
    // The date of bar j: the stocks of a run share their days, so the text made for bar j of one stock serves the
    // next stock's bar j of the same date.
    void appenddate(std::string& out, int j, double date)
    {
        if (static_cast<std::size_t>(j) >= dates_.size())
            dates_.resize(static_cast<std::size_t>(j) + 1);
        DateText& d = dates_[static_cast<std::size_t>(j)];
        if (d.text.empty() || d.date != date) {
            d.date = date;
            d.text.clear();
            platform::appendformatdate(d.text, date);
        }
        out += d.text;
    }

    struct DateText {
        double date = 0;
        std::string text;
    };

    const PriceCsvJob& job_;
    bool full_;
    const std::vector<int>& positions_;
    const int& cut_;
    BytesPool& pool_;
    formula::LongRun long_;
    store::SeriesReader reader_;
    std::string header_; // the caption line's bytes, the same for every file of the run
    std::vector<DateText> dates_;
};

// The two date files of the data set for publishing, from ^DJI's load: the dated days T + 2 .. T + 100 and the
// dated weeks up to day T + 100.
void writedatefiles(const PriceCsvJob& job, const store::StockSeries& index, int t)
{
    const int end = std::min(t + kMinDaysForPublishing, index.daily_count);
    std::vector<std::string> days;
    for (int j = t + 2; j <= end; ++j)
        if (index.daily_bars[static_cast<std::size_t>(j)].hasdata())
            days.push_back(platform::formatdate(index.daily_bars[static_cast<std::size_t>(j)].date));
    const double last_date = end >= 1 ? index.daily_bars[static_cast<std::size_t>(end)].date : 0;
    std::vector<std::string> weeks;
    for (int w = 1; w <= index.weekly_count; ++w) {
        const store::Bar& b = index.weekly_bars[static_cast<std::size_t>(w)];
        if (b.hasdata() && b.date <= last_date)
            weeks.push_back(platform::formatdate(b.date));
    }
    platform::write_text_lines(job.options.system_dir / kUpdateDatesFile, days);
    platform::write_text_lines(job.options.system_dir / kMarginDatesFile, weeks);
}

// ---- The import ----

// An import file is read as a stream, a share at a time; past this size no file is one stock's daily prices (a
// century of days is some 3 MB).
constexpr std::uintmax_t kMostImportBytes = std::uintmax_t { 256 } << 20;
constexpr std::size_t kImportChunk = std::size_t { 1 } << 20;
constexpr std::size_t kFourPricesFields = 6;
constexpr std::size_t kFullFields = 10;
constexpr std::string_view kCaptionStart = "年月日,";
constexpr std::string_view kImportWhat = "株価修正用ファイル";
constexpr std::string_view kSplitRecordWhat = "株価修正用ファイルの株式分割調整の記録";

// A file the import does not use: the text names the file and the line for the message.
class ImportRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A data row of an import file and the file's line that gave it.
struct CsvRow {
    store::Bar bar;
    std::size_t line = 0;
};

// An import file as the run reads it: its rows, and its lines that were passed over, said at the end.
struct ImportRows {
    std::vector<CsvRow> rows;
    std::vector<std::string> notes;
};

std::string importlineof(const fs::path& path, std::size_t number)
{
    return std::string(kImportWhat) + "（" + path.string() + "）の" + std::to_string(number) + "行目";
}

// The lines of an import file, one at a time, into its rows: a data row (a first field of 8 or 10 characters) is
// read by the layout of the caption before it, or by its own fields where no caption came (6 the four prices, 10
// the full format, whose volume follows the change); any other line empties the rows before it (the exported
// file's code and caption lines stand before its rows), which is noted.
class ImportLines {
public:
    explicit ImportLines(const fs::path& path)
        : path_(path)
    {
    }

    void line(std::string_view bytes)
    {
        ++number_;
        const std::optional<std::string_view> text = decoder_.decode(bytes, buffer_);
        if (!text)
            throw ImportRefused(platform::UndecodedText(path_, number_, decoder_.refusal()).what());
        const std::string_view line = *text;
        // The fields as views of the line, in a table kept from line to line: a market's import reads millions.
        std::vector<std::string_view>& f = fields_;
        f.clear();
        store::appendcommafields(line, f);
        const std::size_t first = platform::char_count(f[0]);
        if (first != 8 && first != 10) {
            other(line);
            return;
        }
        const std::size_t fields = caption_fields_ ? caption_fields_ : f.size();
        if (f.size() != fields || (fields != kFourPricesFields && fields != kFullFields))
            throw ImportRefused(importlineof(path_, number_) + "の項目の数（" + std::to_string(f.size()) + "）が"
                + (caption_fields_ ? "見出しの行の形式（" + std::to_string(caption_fields_) + "項目）と合いません"
                                   : std::string("四本値の6項目でも全項目の10項目でもありません"))
                + "：「" + std::string(line) + "」");
        const std::size_t volume = fields == kFullFields ? kCsvFullVolumeField : kCsvVolumeField;
        CsvRow row;
        row.line = number_;
        const std::optional<double> date = platform::parsedate(f[0]);
        bool ok = date.has_value();
        if (ok) {
            row.bar.date = *date;
            Currency* values[] = { &row.bar.open, &row.bar.high, &row.bar.low, &row.bar.close };
            for (std::size_t i = 0; i < 4 && ok; ++i)
                ok = Currency::parse(store::removeblanks(f[i + 1]), *values[i]);
            ok = ok && Currency::parse(store::removeblanks(f[volume]), row.bar.volume);
        }
        if (!ok)
            throw ImportRefused(std::string(kImportWhat) + "の" + std::to_string(number_) + "行目が読めません："
                + path_.string() + "\n" + std::string(line));
        // A price is never negative, and a volume below −1 (a day without data) is none: such a row is no day's
        // prices, and the stock is refused before anything of it is written.
        constexpr std::string_view names[] = { "始値", "高値", "安値", "終値" };
        const Currency prices[] = { row.bar.open, row.bar.high, row.bar.low, row.bar.close };
        for (std::size_t i = 0; i < 4; ++i)
            if (prices[i] < Currency(0))
                throw ImportRefused(importlineof(path_, number_) + "の" + std::string(names[i])
                    + "がマイナスの値です：「" + std::string(line) + "」");
        if (row.bar.volume < Currency(-1))
            throw ImportRefused(importlineof(path_, number_) + "の出来高が−1（データなし）より小さい値です：「"
                + std::string(line) + "」");
        rows_.rows.push_back(row);
    }

    // The rows after the last line that is no data row, and the notes.
    ImportRows end()
    {
        if (rows_.rows.empty())
            rows_.notes.push_back(path_.string() + "：修正に使える行がありません");
        return std::move(rows_);
    }

private:
    void other(std::string_view line)
    {
        if (!rows_.rows.empty()) {
            const std::size_t from = rows_.rows.front().line;
            const std::size_t to = rows_.rows.back().line;
            rows_.notes.push_back(path_.string() + "：" + std::to_string(from) + "行目から" + std::to_string(to)
                + "行目の" + std::to_string(rows_.rows.size()) + "行は、後の" + std::to_string(number_) + "行目（"
                + (line.empty() ? std::string("空行") : "「" + std::string(line) + "」")
                + "）がデータの行でないため使っていません");
            rows_.rows.clear();
        }
        if (!line.starts_with(kCaptionStart))
            return;
        if (line.starts_with(fullheaderstart(CsvPeriod::Daily)))
            caption_fields_ = kFullFields;
        else if (line.starts_with(kFourPricesHeader))
            caption_fields_ = kFourPricesFields;
        else if (line.starts_with(fullheaderstart(CsvPeriod::Weekly))
            || line.starts_with(fullheaderstart(CsvPeriod::Monthly)))
            throw ImportRefused("週足・月足のファイルでは株価を修正できません：" + path_.string());
        else
            throw ImportRefused(importlineof(path_, number_) + "の見出しが日足の株価ＣＳＶのものではありません：「"
                + std::string(line) + "」");
    }

    const fs::path& path_;
    platform::TextDecoder decoder_;
    std::string buffer_;
    std::vector<std::string_view> fields_;
    std::size_t number_ = 0;
    std::size_t caption_fields_ = 0; // the fields a row has after the caption line; 0 before any caption
    ImportRows rows_;
};

// An import file read as a stream, `progress` told the share read (0 to 1) after each share but the last. Throws
// ImportRefused for a file that cannot be read, is too large, or holds a line that cannot be used.
ImportRows readimportfile(const fs::path& path, const std::function<void(double)>& progress)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        throw ImportRefused(std::string(kImportWhat) + "を読み込めません：" + path.string());
    if (size > kMostImportBytes)
        throw ImportRefused(platform::too_large_text(kImportWhat, size, kMostImportBytes) + "：" + path.string());
    ImportLines lines(path);
    std::string chunk(kImportChunk, '\0');
    std::string carry; // the start of a line that the share read did not end
    std::uintmax_t read = 0;
    bool cr = false; // the last share ended with CR, whose LF may start the next
    for (;;) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) {
            if (in.bad())
                throw ImportRefused(std::string(kImportWhat) + "を読み込めません：" + path.string());
            break;
        }
        read += got;
        std::string_view bytes(chunk.data(), got);
        if (cr && bytes.front() == '\n')
            bytes.remove_prefix(1);
        cr = false;
        std::size_t at = 0;
        // The next CR and the next LF, each found by one fast search and kept until a line passes it (a search for
        // either of two bytes tests the set at every byte).
        std::size_t next_cr = bytes.find('\r');
        std::size_t next_lf = bytes.find('\n');
        for (;;) {
            const std::size_t end = std::min(next_cr, next_lf);
            if (end == std::string_view::npos)
                break;
            if (carry.empty()) {
                lines.line(bytes.substr(at, end - at));
            } else {
                carry.append(bytes.substr(at, end - at));
                lines.line(carry);
                carry.clear();
            }
            at = end + 1;
            if (bytes[end] == '\r') {
                if (at == bytes.size())
                    cr = true;
                else if (bytes[at] == '\n')
                    ++at;
            }
            if (next_cr < at)
                next_cr = bytes.find('\r', at);
            if (next_lf < at)
                next_lf = bytes.find('\n', at);
        }
        carry.append(bytes.substr(at));
        if (read < size)
            progress(static_cast<double>(read) / static_cast<double>(size));
    }
    if (!carry.empty())
        lines.line(carry);
    return lines.end();
}

// What one stock's import left undone, for the message at the end.
struct NotApplied {
    std::string code;
    double first_date = 0;
    std::size_t line = 0;
    int rows = 0;
};

enum class ImportOutcome { Done, Partial, NoFile, Skipped };

bool samevalues(const store::Bar& a, const store::Bar& b)
{
    return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume;
}

// The stock's days as the daily export writes them with a set of split entries applied, by date, and the last days
// with rights of the entries the load applied.
struct SplitLevel {
    std::map<double, store::Bar> days;
    std::vector<double> splits;

    // The day at this level when the entries scale it (it differs from the stored day as exported), else null.
    const store::Bar* scaled(double date, const store::Bar& shown) const
    {
        const auto a = days.find(date);
        return a != days.end() && !samevalues(a->second, shown) ? &a->second : nullptr;
    }
    // The days between two of the entries' last days with rights share one level: the number of entries that scale
    // the day tells them apart.
    int segment(double date) const
    {
        return static_cast<int>(std::count_if(splits.begin(), splits.end(), [&](double d) { return date <= d; }));
    }
};

// The stock at master position p (data record r) loaded with `entries` as its only split entries, through a master
// that holds the stock and those entries alone, so that the days are scaled as an export's load scales them.
SplitLevel splitlevel(const PriceImportContext& c, int p, int r, const store::SplitRec& entries)
{
    store::Database scratch;
    scratch.sys_header = c.db.sys_header;
    scratch.day_added = c.db.day_added;
    scratch.stock_count = 2;
    scratch.stock_table.resize(3);
    scratch.stock_table[2] = c.db.stock_table[static_cast<std::size_t>(p)];
    store::SplitRec rec = entries;
    rec.code = store::removeblanks(scratch.stock_table[2].code);
    scratch.split_table = { store::SplitRec {}, rec };
    scratch.split_count = 1;
    store::StoreOptions options = c.options;
    options.bunkatsu_auto_check = 1;
    store::StockSeries series;
    store::loadstockseries(scratch, options,
        store::StockLoad { r, 2, store::SeriesSpan::Daily, store::kDailyOnly, false },
        std::numeric_limits<double>::max(), series);
    SplitLevel level;
    for (int j = 1; j <= series.daily_count; ++j)
        level.days.emplace(series.daily_bars[static_cast<std::size_t>(j)].date,
            exportedday(series.daily_bars[static_cast<std::size_t>(j)]));
    if (series.daily_count >= 1)
        for (const store::Split& s :
            appliedsplits(rec, series.daily_bars[static_cast<std::size_t>(series.daily_count)].date))
            level.splits.push_back(s.date);
    return level;
}

// The level of today's split list: empty for a stock the list does not name.
SplitLevel todaylevel(const PriceImportContext& c, int p, int r)
{
    std::string code = c.db.stock_table[static_cast<std::size_t>(p)].code;
    const int e = store::findsplit(c.db, code);
    if (e == store::kNoValue)
        return {};
    return splitlevel(c, p, r, c.db.split_table[static_cast<std::size_t>(e)]);
}

// The level of a split record's entries.
SplitLevel recordlevel(const PriceImportContext& c, int p, int r, const std::vector<store::Split>& splits)
{
    store::SplitRec rec;
    rec.splits.insert(rec.splits.end(), splits.begin(), splits.end());
    rec.count = static_cast<int>(splits.size());
    return splitlevel(c, p, r, rec);
}

// The split record beside an import file: nothing when there is none (the export scaled no day, or the file is older
// than the records); ImportRefused for one that cannot be read.
std::optional<std::vector<store::Split>> readsplitrecord(const fs::path& path)
{
    std::optional<std::vector<std::string>> lines;
    try {
        lines = platform::read_any_text_lines(path);
    } catch (const platform::UndecodedText& e) {
        throw ImportRefused(std::string(kSplitRecordWhat) + e.what());
    }
    if (!lines) {
        if (platform::isfile(path))
            throw ImportRefused(std::string(kSplitRecordWhat) + "を読み込めません：" + path.string());
        return std::nullopt;
    }
    std::vector<store::Split> splits;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (i > 0 && line.empty() && i + 1 == lines->size())
            continue;
        const std::vector<std::string> f = store::splitfields(line, ",");
        store::Split s;
        std::optional<double> date;
        const bool ok = i == 0 ? line == kSplitRecordHeader
                               : f.size() == 2 && Currency::parse(f[0], s.ratio) && s.ratio > Currency(0)
                && (date = platform::parsedate(f[1])).has_value();
        if (!ok)
            throw ImportRefused(std::string(kSplitRecordWhat) + "（" + path.string() + "）の" + std::to_string(i + 1)
                + "行目が読めません：「" + line + "」");
        if (i == 0)
            continue;
        s.date = *date;
        splits.push_back(s);
    }
    if (splits.empty())
        throw ImportRefused(std::string(kSplitRecordWhat) + "に株式分割の行がありません：" + path.string());
    return splits;
}

// The ratio by which a row holds the stored day (as exported) scaled the way a split adjustment scales it, prices
// divided and the volume multiplied, when that ratio is not 1: the row of a file exported under another split list.
// The row's values are rounded to four decimals, so each is compared within what that rounding leaves.
std::optional<double> splitscale(const store::Bar& row, const store::Bar& shown)
{
    if (!(row.close > Currency(0)) || !(shown.close > Currency(0)))
        return std::nullopt;
    const double ratio = shown.close.to_double() / row.close.to_double();
    if (std::abs(ratio - 1) < 1e-3)
        return std::nullopt;
    const double close = shown.close.to_double();
    const auto near = [&](Currency written, Currency stored) {
        return std::abs(written.to_double() * ratio - stored.to_double())
            <= 1e-4 * ratio * (1 + stored.to_double() / close) + 1e-9;
    };
    if (!near(row.open, shown.open) || !near(row.high, shown.high) || !near(row.low, shown.low))
        return std::nullopt;
    if (!shown.hasdata())
        return row.volume == shown.volume ? std::optional<double>(ratio) : std::nullopt;
    const double volume = shown.volume.to_double() * ratio;
    if (std::abs(row.volume.to_double() - volume) > 1e-4 * (1 + volume / row.close.to_double()))
        return std::nullopt;
    return ratio;
}

constexpr std::size_t kHeldBackBytes = std::size_t { 32 } << 20;
constexpr std::uintmax_t kWholeFileShare = 8;

// One run of the import: every stock's changes in one transaction journalled in the system folder and committed at
// the end, so that a failure, a stop or a kill leaves every price file as before the run.
class ImportRun {
public:
    ImportRun(const PriceImportContext& c, update::RunDisplay& display)
        : c_(c)
        , display_(display)
        , header_(store::diskheader(c.options.system_dir))
    {
    }

    // One stock's import, its share of the progress from `from` to `to` (0 to 100). A single-code run (`alone`) says a
    // missing file at once; a list run leaves it to the end.
    ImportOutcome stock(std::string code, bool alone, NotApplied& left, double from, double to);

    // A run over `stocks` stocks keeps each price file whole once, rather than every changed record's old bytes, when
    // the stocks hold an eighth of a file's records or more: a copy of the file costs less than a journal that large.
    void liststocks(std::size_t stocks)
    {
        std::error_code error;
        const std::uintmax_t size
            = fs::file_size(c_.options.random_dir / store::pricefilename(header_.first_price_file), error);
        whole_files_ = !error && stocks * kWholeFileShare * store::kPriceRecordLength >= size;
    }

    void commit()
    {
        flush();
        if (transaction_)
            transaction_->commit();
    }
    // The price files put back as they were before the run; the files that could not be (the next start puts them
    // back from the journal).
    std::vector<fs::path> rollback() { return transaction_ ? transaction_->rollback() : std::vector<fs::path> {}; }
    const std::vector<std::string>& notes() const { return notes_; }
    // The rows to be written whose high is below their low named in a question (No the default), as the one-day
    // correction asks; true when there are none or the answer is Yes.
    bool oddrowsagreed();

private:
    platform::FileTransaction& transaction()
    {
        if (!transaction_)
            transaction_.emplace(c_.options.system_dir);
        return *transaction_;
    }
    void apply(int p, int r, const std::vector<CsvRow>& rows, const fs::path& path,
        const std::optional<std::vector<store::Split>>& record, std::size_t& applied);
    // The records held back written, their old bytes journalled first in one entry: a journal flush per stock cost a
    // whole market's import more than its reads and writes.
    void flush();

    const PriceImportContext& c_;
    update::RunDisplay& display_;
    const store::SysHeader header_;
    std::optional<platform::FileTransaction> transaction_;
    bool reserved_ = false;
    std::vector<std::string> notes_;
    std::vector<std::string> odd_;
    // Changed records not written yet, by price file: record number → bytes; flushed past kHeldBackBytes, before a
    // stock whose record is among them is read again, and at the commit.
    std::map<fs::path, std::map<int, std::string>> held_;
    std::set<int> held_records_;
    std::size_t held_bytes_ = 0;
    bool whole_files_ = false;
    std::set<fs::path> kept_; // the price files kept whole
};

void ImportRun::flush()
{
    if (held_.empty())
        return;
    std::vector<platform::FileTransaction::FileRanges> ranges;
    for (const auto& [file, records] : held_) {
        platform::FileTransaction::FileRanges f { file, {} };
        for (const auto& [r, bytes] : records)
            f.ranges.emplace_back(static_cast<std::uint64_t>(r - 1) * store::kPriceRecordLength, bytes.size());
        ranges.push_back(std::move(f));
    }
    std::erase_if(ranges, [this](const platform::FileTransaction::FileRanges& f) {
        if (!whole_files_)
            return false;
        if (kept_.insert(f.file).second)
            transaction().keepmost(f.file);
        return true;
    });
    if (!ranges.empty())
        transaction().keepranges(ranges);
    for (const auto& [file, records] : held_) {
        platform::RecordFile f(file, store::kPriceRecordLength, platform::RecordFile::Mode::ReadWrite);
        platform::Record record(store::kPriceRecordLength);
        for (const auto& [r, bytes] : records) {
            record.bytes() = bytes;
            f.write(static_cast<std::uint64_t>(r), record);
        }
    }
    held_.clear();
    held_records_.clear();
    held_bytes_ = 0;
}

// The rows written into the stock's record r, matched in order against the day headers; `applied` the number matched.
// A row that holds what the daily export writes of its day puts back the stored day unchanged, so a file exported and
// read back changes no byte: the day as stored, or scaled by the split entries the export recorded beside the file, or
// by today's split list. A changed row on a day that the file's split level scales is refused, and so is one that
// holds its stored day scaled by a ratio no entry accounts for: the stock is refused (ImportRefused) before anything
// of it is written. Without a record (an export that scaled nothing, or a file older than the records) the file's
// level on the days that today's list scales is read from its unchanged rows, per stretch between two splits: a
// changed row there is applied only where the stretch shows the stored prices and not the adjusted ones.
void ImportRun::apply(int p, int r, const std::vector<CsvRow>& rows, const fs::path& path,
    const std::optional<std::vector<store::Split>>& record, std::size_t& applied)
{
    platform::FileTransaction& t = transaction();
    if (!reserved_) {
        // Every stock of the master gets its record in every price file first, once a run.
        update::datafileextend(
            c_.options.random_dir, header_.first_price_file, header_.last_price_file, c_.db.stock_count, &t);
        reserved_ = true;
    }
    if (held_records_.contains(r))
        flush(); // the stock is read again as its earlier changes left it
    const SplitLevel today = todaylevel(c_, p, r);
    const SplitLevel exported = record ? recordlevel(c_, p, r, *record) : SplitLevel {};
    struct Changed {
        fs::path file;
        std::string record;
    };
    std::vector<Changed> changed;
    // What the rows of one stretch of today's level show, for a file without a record.
    struct Stretch {
        bool stored = false; // a row of a scaled day holds the stored prices
        bool adjusted = false; // … the adjusted ones
        const CsvRow* changed = nullptr; // the first changed row
    };
    std::map<int, Stretch> stretches;
    const CsvRow* unsure = nullptr; // the first changed row on a day the file's level scales
    const CsvRow* rescaled = nullptr; // the first row that holds its day scaled by another ratio
    double ratio = 0;
    std::vector<std::string> odd; // the rows written whose high is below their low
    std::size_t k = 0;
    for (int n = header_.first_price_file; n <= header_.last_price_file && k < rows.size(); ++n) {
        const fs::path file_path = c_.options.random_dir / store::pricefilename(n);
        if (!platform::isfile(file_path))
            continue;
        platform::RecordFile file(file_path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
        if (file.record_count() < static_cast<std::uint64_t>(r))
            continue;
        const platform::Record headers = file.read(1);
        platform::Record record_bytes = file.read(static_cast<std::uint64_t>(r));
        bool differs = false;
        for (int slot = 1; slot <= store::kDaysPerFile && k < rows.size(); ++slot) {
            const store::Bar& row = rows[k].bar;
            if (headers.f64(static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength) != row.date)
                continue;
            char* day = record_bytes.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength;
            const store::Bar stored = store::decodepriceday(day);
            const store::Bar shown = exportedday(stored);
            const store::Bar* now = today.scaled(row.date, shown);
            const store::Bar* then = exported.scaled(row.date, shown);
            const bool as_stored = samevalues(row, shown);
            const bool as_now = now && samevalues(row, *now);
            const bool as_then = then && samevalues(row, *then);
            const bool kept = as_stored || as_now || as_then;
            if (!record && now) {
                Stretch& s = stretches[today.segment(row.date)];
                s.stored = s.stored || as_stored;
                s.adjusted = s.adjusted || as_now;
                if (!kept && !s.changed)
                    s.changed = &rows[k];
            }
            if (!kept) {
                if (record && then && !unsure)
                    unsure = &rows[k];
                if (!(record ? then : now) && !rescaled)
                    if (const std::optional<double> scale = splitscale(row, shown)) {
                        rescaled = &rows[k];
                        ratio = *scale;
                    }
                store::encodepriceday(row, day);
                differs = differs || !samevalues(row, stored);
                if (row.high < row.low)
                    odd.push_back(importlineof(path, rows[k].line) + "（始値 " + row.open.to_string() + "、高値 "
                        + row.high.to_string() + "、安値 " + row.low.to_string() + "、終値 " + row.close.to_string()
                        + "）");
            }
            ++k;
        }
        if (differs)
            changed.push_back({ file_path, std::move(record_bytes.bytes()) });
    }
    applied = k;
    for (const auto& [segment, s] : stretches)
        if (s.changed && (s.adjusted || !s.stored) && (!unsure || s.changed->line < unsure->line))
            unsure = s.changed;
    if (unsure)
        throw ImportRefused(importlineof(path, unsure->line) + "は株式分割前の日（"
            + platform::formatdate(unsure->bar.date)
            + "）の株価を変えていますが、ファイルの株価が分割で調整された値か調整前の値かを決められないため、この銘柄は"
              "修正しません。分割前の日を修正するには、株式分割の自動調整を外して出力したファイルを使ってください。");
    if (rescaled)
        throw ImportRefused(importlineof(path, rescaled->line) + "（" + platform::formatdate(rescaled->bar.date)
            + "）の株価は、保存されている株価を株式分割（分割倍率" + Currency::from_double(ratio).to_string()
            + "）で調整した値と見られますが、今の株式分割の一覧ではこの日を調整しないため、この銘柄は修正しません。株式"
              "分割の一覧が変わった後は、出力し直したファイルを使ってください。");
    odd_.insert(odd_.end(), odd.begin(), odd.end());
    for (Changed& ch : changed) {
        held_bytes_ += ch.record.size();
        held_[ch.file][r] = std::move(ch.record);
    }
    if (!changed.empty())
        held_records_.insert(r);
    if (held_bytes_ >= kHeldBackBytes)
        flush();
}

bool ImportRun::oddrowsagreed()
{
    if (odd_.empty())
        return true;
    constexpr std::size_t kMostNamed = 20;
    std::string text = "次の行は高値が安値より低くなっています。";
    for (std::size_t i = 0; i < odd_.size() && i < kMostNamed; ++i)
        text += "\n" + odd_[i];
    if (odd_.size() > kMostNamed)
        text += "\nほか" + std::to_string(odd_.size() - kMostNamed) + "行";
    text += "\nこのまま修正してもいいですか？";
    return c_.prompter.message(text, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        == platform::Answer::Yes;
}

ImportOutcome ImportRun::stock(std::string code, bool alone, NotApplied& left, double from, double to)
{
    code = store::removeblanks(code);
    if (code.empty()) {
        tellcsv(c_.prompter, "銘柄コードが指定されていません。");
        return ImportOutcome::Skipped;
    }
    const fs::path path = pricecsvpath(c_.options.system_dir, code, CsvPeriod::Daily);
    if (!platform::isfile(path)) {
        if (alone)
            tellcsv(c_.prompter,
                "株価修正用ファイルが見つかりません。\n" + (path.parent_path() / "").string() + "ディレクトリに\n"
                    + code + ".csvファイルが必要です。");
        return ImportOutcome::NoFile;
    }
    const int p = store::findstockrecord(c_.db, code);
    if (p == store::kNoValue) {
        chart::reportcodenotfound(c_.prompter, code);
        return ImportOutcome::Skipped;
    }
    const int r = c_.db.stock_table[static_cast<std::size_t>(p)].data_record;
    try {
        ImportRows read = readimportfile(
            path, [&](double share) { display_.line(code, static_cast<int>(from + (to - from) * share)); });
        notes_.insert(notes_.end(), read.notes.begin(), read.notes.end());
        // Lines passed over leave the stock not imported whole.
        const ImportOutcome whole = read.notes.empty() ? ImportOutcome::Done : ImportOutcome::Partial;
        const std::vector<CsvRow>& rows = read.rows;
        if (rows.empty() || r < 2)
            return whole;
        std::size_t applied = 0;
        apply(p, r, rows, path, readsplitrecord(splitrecordpath(c_.options.system_dir, code)), applied);
        if (applied == rows.size())
            return whole;
        left = { code, rows[applied].bar.date, rows[applied].line, static_cast<int>(rows.size() - applied) };
        return ImportOutcome::Partial;
    } catch (const ImportRefused& e) {
        tellcsv(c_.prompter, e.what());
        return ImportOutcome::Skipped;
    }
}

// The message at the end of an import: how a failed or stopped run ended, codes without a file, lines passed over,
// and rows not applied.
void importreport(const PriceImportContext& c, const std::vector<std::string>& unlisted,
    const std::vector<std::string>& missing, const std::vector<std::string>& notes, const std::vector<NotApplied>& left,
    const std::string& stopped)
{
    std::string text = stopped;
    auto para = [&text](const std::string& s) {
        if (!text.empty())
            text += "\n\n";
        text += s;
    };
    if (!unlisted.empty()) {
        std::string s = "株価修正用銘柄ファイルの銘柄マスターにない銘柄コードの行：";
        for (const std::string& n : unlisted)
            s += "\n" + n;
        para(s);
    }
    if (!missing.empty()) {
        std::string s
            = "株価修正用ファイルが見つからない銘柄（" + (c.options.system_dir / kExportFolder / "").string() + "）：";
        for (std::size_t i = 0; i < missing.size(); ++i)
            s += (i ? "、" : "") + missing[i];
        para(s);
    }
    if (!notes.empty()) {
        std::string s = "株価修正用ファイルの使わなかった行：";
        for (const std::string& n : notes)
            s += "\n" + n;
        para(s);
    }
    if (!left.empty()) {
        std::string s = "株価データにない日付の行から後は修正していません：";
        for (const NotApplied& n : left)
            s += "\n" + n.code + "：" + platform::formatdate(n.first_date) + "（" + std::to_string(n.line)
                + "行目）から" + std::to_string(n.rows) + "行";
        para(s);
    }
    if (!text.empty())
        tellcsv(c.prompter, text);
}

// How a run that ended early left the price files.
std::string putbacktext(const std::vector<fs::path>& failed)
{
    if (failed.empty())
        return "株価ファイルは一括修正の前に戻しました。";
    std::string text = "次の株価ファイルは次回の起動時に一括修正の前に戻します：";
    for (const fs::path& f : failed)
        text += "\n" + f.string();
    return text;
}

} // namespace

CsvColumns csvcolumns(const config::Settings::ChartDisplay& s, CsvPeriod period)
{
    if (period == CsvPeriod::Weekly)
        return { { s.weekkoumoku1, s.weekkoumoku2, s.weekkoumoku3 },
            { s.weekanalysis1, s.weekanalysis2, s.weekanalysis3 } };
    if (period == CsvPeriod::Monthly)
        return { { s.monthkoumoku1, s.monthkoumoku2, s.monthkoumoku3 },
            { s.monthanalysis1, s.monthanalysis2, s.monthanalysis3 } };
    return { { s.daykoumoku1, s.daykoumoku2, s.daykoumoku3 }, { s.dayanalysis1, s.dayanalysis2, s.dayanalysis3 } };
}

fs::path pricecsvpath(const fs::path& system_dir, std::string_view code, CsvPeriod period)
{
    const std::string suffix = period == CsvPeriod::Weekly ? "_週足" : period == CsvPeriod::Monthly ? "_月足" : "";
    return system_dir / kExportFolder / fs::path(std::string(code) + suffix + ".csv");
}

fs::path splitrecordpath(const fs::path& system_dir, std::string_view code)
{
    return system_dir / kExportFolder / fs::path(std::string(code) + "_分割調整.txt");
}

bool exportpricecsv(const PriceCsvJob& job, update::RunDisplay& display, std::string_view target)
{
    const platform::Answer answer = job.prompter.message(
        kFourPricesQuestion, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
    const bool full = answer != platform::Answer::Yes;
    if (target.empty()) {
        tellcsv(job.prompter, kFieldsMissing);
        return false;
    }
    const bool daily = job.period == CsvPeriod::Daily;
    const bool all = target == kAllCodes;
    const bool publish = daily && target == kPublishCodes;
    const bool samples = daily && target == kSampleCodes;
    const std::string typed(target);
    std::vector<int> visit;
    if (all || publish || samples) {
        for (int p = 2; p <= job.db.stock_count; ++p)
            visit.push_back(p);
    } else {
        std::string code = typed;
        if (target == kPublishCodes || target == kSampleCodes || !store::istickercode(code)) {
            tellcsv(job.prompter, kNoStockCode);
            return false;
        }
        const int p = store::findstockrecord(job.db, code);
        if (p == store::kNoValue) {
            chart::reportcodenotfound(job.prompter, code);
            return false;
        }
        visit.push_back(p);
    }

    // The stocks to export, in master order.
    std::vector<int> positions;
    std::vector<std::string> codes;
    for (int p : visit) {
        std::string code = store::removeblanks(job.db.stock_table[static_cast<std::size_t>(p)].code);
        if (samples && !issample(code))
            continue;
        positions.push_back(p);
        codes.push_back(std::move(code));
    }
    int cut = 0;
    // The stocks are loaded and made into bytes by the run's workers, each on a store of its own; the calling thread
    // shows the progress and writes the files in order, so a stop or a failure leaves the files before it whole.
    const int threads = std::clamp(job.threads, 1, std::max(1, static_cast<int>(positions.size())));
    BytesPool pool;
    std::vector<std::unique_ptr<analysis::StockWorker<CsvFile>>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<CsvExport>(job, full, positions, cut, pool));
    CsvExport& first = static_cast<CsvExport&>(*workers.front());
    int done = 0;
    std::string last;
    try {
        if (publish) {
            const int index = store::findstockrecord(job.db, config::kDowCode);
            if (index == store::kNoValue) {
                tellcsv(job.prompter, "公開用データの作成には^DJIの株価データが必要です。");
                return false;
            }
            first.load(index, store::SeriesSpan::DayWeek);
            const store::StockSeries& dji = first.store().chart;
            if (dji.daily_count < kMinDaysForPublishing) {
                tellcsv(job.prompter,
                    "公開用データの作成には" + std::to_string(kMinDaysForPublishing)
                        + "日以上の株価データが必要です（^DJIは" + std::to_string(dji.daily_count) + "日）。");
                return false;
            }
            cut = (dji.daily_count - kMinDaysForPublishing) / 100 * 100;
            writedatefiles(job, dji, cut);
            // Days 1 to 0: every file holds its opening lines only.
            if (cut == 0)
                cut = -1;
        }
        const fs::path folder = job.options.system_dir / kExportFolder;
        std::error_code error;
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder)) {
            tellcsv(job.prompter, "出力先のフォルダを作れません：" + folder.string());
            return false;
        }
        const int last_position = all || publish || samples ? job.db.stock_count : visit.back();
        bool unwritten = false;
        analysis::OrderedSteps<CsvFile> steps;
        steps.before = [&](std::size_t i) {
            display.line(
                codes[i], static_cast<int>(static_cast<double>(positions[i]) / std::max(last_position, 1) * 100));
            return true;
        };
        steps.take = [&](std::size_t i, CsvFile&& file) {
            const fs::path path = pricecsvpath(job.options.system_dir, codes[i], job.period);
            fs::path at = path;
            try {
                // Each file whole, the folder flushed once at the end: a flush per file cost more than the export,
                // and the files can be made again. A daily file's split record is taken away before the file is
                // replaced and written after it, so that no record ever stands beside rows it does not describe.
                if (daily) {
                    at = splitrecordpath(job.options.system_dir, codes[i]);
                    std::error_code gone;
                    if (!fs::remove(at, gone) && gone)
                        throw platform::FileError(
                            "ファイルを削除できません：" + at.string() + "（" + platform::reasontext(gone) + "）");
                    at = path;
                }
                platform::write_file_atomically(path, file.bytes, 0644, platform::Flush::Later);
                if (!file.splits.empty()) {
                    at = splitrecordpath(job.options.system_dir, codes[i]);
                    platform::write_file_atomically(at, file.splits, 0644, platform::Flush::Later);
                }
            } catch (const platform::FileError&) {
                tellcsv(job.prompter,
                    "ファイルに書き込めないため出力を中止しました：" + at.string() + "\n" + progresstext(done, last));
                unwritten = true;
            }
            pool.give(std::move(file.bytes));
        };
        steps.after = [&](std::size_t i) {
            if (unwritten)
                return false;
            ++done;
            last = codes[i];
            return true;
        };
        analysis::orderedwork(positions.size(), workers, steps);
        if (unwritten)
            return false;
        platform::sync_folder(job.options.system_dir / kExportFolder);
    } catch (const update::RunStopped&) {
        tellcsv(job.prompter, "株価ＣＳＶ出力を中止しました。\n" + progresstext(done, last));
        return false;
    } catch (const std::exception& e) {
        // The export's trap: a file error or a fault of any step ends the run with how far it came.
        tellcsv(job.prompter, platform::failuretext(e) + "\n" + progresstext(done, last));
        return false;
    }
    return true;
}

bool importpricecsv(const PriceImportContext& c, update::RunDisplay& display, std::string_view text)
{
    std::vector<std::string> unlisted;
    std::vector<std::string> missing;
    std::vector<NotApplied> left;
    ImportRun run(c, display);
    int done = 0;
    std::size_t total = 1;
    std::string last;
    const auto howfar = [&] {
        return progresstext(done, last) + "（全" + std::to_string(total) + "銘柄）\n" + putbacktext(run.rollback());
    };
    // No to the question about rows that make no bar: nothing of the run stays, and only a price file that could not
    // be put back is said.
    const auto declined = [&] {
        const std::vector<fs::path> failed = run.rollback();
        if (!failed.empty())
            tellcsv(c.prompter, putbacktext(failed));
        return false;
    };
    try {
        if (text != kBrandFileKeyword) {
            NotApplied n;
            const ImportOutcome o = run.stock(std::string(text), true, n, 0, 100);
            if (!run.oddrowsagreed())
                return declined();
            run.commit();
            if (!n.code.empty())
                left.push_back(n);
            importreport(c, unlisted, missing, run.notes(), left, {});
            return o == ImportOutcome::Done;
        }
        const fs::path list = c.options.system_dir / kBrandFileName;
        std::optional<std::vector<std::string>> lines;
        try {
            lines = platform::read_any_text_lines(list);
        } catch (const platform::UndecodedText& e) {
            tellcsv(c.prompter, "株価修正用銘柄ファイル" + std::string(e.what()));
            return false;
        }
        if (!lines) {
            tellcsv(c.prompter,
                "株価修正用銘柄ファイルが見つかりません。\n" + (c.options.system_dir / "").string()
                    + "ディレクトリに\nbrandfile.txtファイルが必要です。");
            return false;
        }
        // A code is taken in capitals, as the code field takes it; a line that is no code of the master is named at the
        // end, and a list that names none is refused. Blank lines are passed over.
        std::vector<std::string> codes;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            std::string code = platform::ascii_upper((*lines)[i]);
            if (store::removeblanks(code).empty())
                continue;
            if (store::istickercode(code) && store::findstockrecord(c.db, code) != store::kNoValue)
                codes.push_back(code);
            else
                unlisted.push_back(list.string() + "：" + std::to_string(i + 1) + "行目（「" + (*lines)[i] + "」）");
        }
        if (codes.empty()) {
            std::string s
                = "株価修正用銘柄ファイル（" + list.string() + "）に銘柄マスターにある銘柄コードがありません。";
            for (const std::string& n : unlisted)
                s += "\n" + n;
            tellcsv(c.prompter, s);
            return false;
        }
        total = codes.size();
        run.liststocks(codes.size());
        bool whole = true;
        for (const std::string& code : codes) {
            const int p = store::findstockrecord(c.db, code);
            const double from = static_cast<double>(done) / static_cast<double>(total) * 100;
            const double to = static_cast<double>(done + 1) / static_cast<double>(total) * 100;
            display.line(store::removeblanks(c.db.stock_table[static_cast<std::size_t>(p)].code), static_cast<int>(to));
            NotApplied n;
            const ImportOutcome o = run.stock(code, false, n, from, to);
            if (o == ImportOutcome::NoFile)
                missing.push_back(code);
            else if (!n.code.empty())
                left.push_back(n);
            whole = whole && o == ImportOutcome::Done;
            ++done;
            last = code;
        }
        if (!run.oddrowsagreed())
            return declined();
        run.commit();
        importreport(c, unlisted, missing, run.notes(), left, {});
        return whole && unlisted.empty();
    } catch (const update::RunStopped&) {
        importreport(c, unlisted, missing, run.notes(), left, "株価の一括修正を中止しました。\n" + howfar());
        return false;
    } catch (const std::exception& e) {
        // The import's trap, for a file that cannot be written (a full disk), a journal that cannot be kept or a fault
        // of any step: nothing of the run stays.
        importreport(c, unlisted, missing, run.notes(), left,
            "株価の一括修正を中止しました：" + platform::failuretext(e) + "\n" + howfar());
        return false;
    }
}

void pricefilereserve(const PriceImportContext& c)
{
    const store::SysHeader h = store::diskheader(c.options.system_dir);
    update::datafileextend(c.options.random_dir, h.first_price_file, h.last_price_file, c.db.stock_count);
}

bool reservegesture(const PriceImportContext& c, int button, int shift)
{
    if (button != platform::kRightButton || shift != platform::kShiftCtrl)
        return false;
    if (c.prompter.message(
            kReserveQuestion, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        != platform::Answer::Yes)
        return false;
    try {
        pricefilereserve(c);
        return true;
    } catch (const std::exception& e) {
        // The reserve tool's trap: a missing master, a file that cannot be grown or a fault ends the tool, said.
        tellcsv(c.prompter, platform::failuretext(e));
        return false;
    }
}

} // namespace maintenance
