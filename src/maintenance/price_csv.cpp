// The price CSV export, the overwrite of stored days from CSV files, and the price-file reserve.
#include "maintenance/price_csv.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "analysis/stock_workers.h"
#include "chart/slots.h"
#include "formula/evaluator.h"
#include "formula/series_evaluator.h"
#include "maintenance/day_correction.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/recordfile.h"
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

constexpr std::string_view kPriceCsvTitle = "ポルカナ";
constexpr std::string_view kAllCodes = "*fnallcode";
constexpr std::string_view kPublishCodes = "*fnmakeallcode";
constexpr std::string_view kSampleCodes = "*fnsamplecode";
constexpr std::string_view kBrandFileKeyword = "brandfile";
constexpr std::string_view kBrandFileName = "brandfile.txt";
constexpr std::string_view kIndexCode = "^DJI";
constexpr std::string_view kUpdateDatesFile = "株価更新用日付ファイル.txt";
constexpr std::string_view kMarginDatesFile = "信用データ作成用日付ファイル.txt";
constexpr int kChangeDecimals = 2; // the change and the formula values: two decimals, halves away from zero
constexpr int kFormulaColumns = 3;
constexpr int kCsvMaxFields = 10;
constexpr int kCsvFullVolumeField = 6; // 0-based: the full format's volume follows the change
constexpr int kCsvVolumeField = 5;
constexpr int kRightButtonCsv = 2;
constexpr int kShiftCtrlCsv = 3;

void tellcsv(platform::Prompter& prompter, std::string_view text)
{
    prompter.message(text, kPriceCsvTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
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
    return code != kIndexCode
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
            try {
                formulas_[static_cast<std::size_t>(k)] = std::make_unique<formula::Formula>(text);
            } catch (const std::exception&) {
                // A formula that cannot be read has no value anywhere: its fields stay empty.
            }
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
        bool ok = true;
        Currency v;
        try {
            v = series_[kk] ? series_[kk]->value(j, ok) : formulas_[kk]->value(ctx_, j - count, ok);
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok)
            platform::roundcy(v, kChangeDecimals).append_to(out);
    }

private:
    formula::Context& ctx_;
    CsvPeriod period_;
    std::array<std::unique_ptr<formula::Formula>, kFormulaColumns> formulas_;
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

// One worker of an export: the stocks it is given loaded into its own store and made into their files' bytes.
class CsvExport final : public analysis::StockWorker<std::string> {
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

    std::string work(std::size_t item) override
    {
        std::string bytes = pool_.take();
        filebytes(positions_[item], cut_, bytes);
        return bytes;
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
            Currency low = b.low;
            Currency high = b.high;
            if (period == CsvPeriod::Daily) {
                // An inconsistent day is written with its low and high widened to its open and close.
                low = std::min({ low, b.open, high, b.close });
                high = std::max({ high, b.open, low, b.close });
            }
            appenddate(out, j, b.date);
            for (const Currency v : { b.open, high, low, b.close }) {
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

struct CsvRow {
    store::Bar bar;
};

// What one stock's import left undone, for the message at the end.
struct NotApplied {
    std::string code;
    double first_date = 0;
    int rows = 0;
};

enum class ImportOutcome { Done, Partial, NoFile, Skipped };

// The data rows of a price CSV after its last line that is no data row; nothing (after a message) for a weekly or
// monthly file or a data row that cannot be read.
std::optional<std::vector<CsvRow>> readrows(platform::Prompter& prompter, const fs::path& path)
{
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
    if (!lines) {
        tellcsv(prompter, "株価修正用ファイルを読み込めません：" + path.string());
        return std::nullopt;
    }
    std::vector<CsvRow> rows;
    int volume_field = kCsvVolumeField;
    int number = 0;
    for (const std::string& line : *lines) {
        ++number;
        std::vector<std::string> f = store::splitfields(line, ",");
        if (f.size() > static_cast<std::size_t>(kCsvMaxFields))
            f.resize(static_cast<std::size_t>(kCsvMaxFields));
        const std::size_t first = platform::char_count(f[0]);
        if (first != 8 && first != 10) {
            rows.clear();
            if (line.starts_with(fullheaderstart(CsvPeriod::Daily)))
                volume_field = kCsvFullVolumeField;
            else if (line.starts_with(kFourPricesHeader))
                volume_field = kCsvVolumeField;
            else if (line.starts_with(fullheaderstart(CsvPeriod::Weekly))
                || line.starts_with(fullheaderstart(CsvPeriod::Monthly))) {
                tellcsv(prompter, "週足・月足のファイルでは株価を修正できません：" + path.string());
                return std::nullopt;
            }
            continue;
        }
        CsvRow row;
        const std::optional<double> date = platform::parsedate(f[0]);
        bool ok = date.has_value() && f.size() > static_cast<std::size_t>(volume_field);
        if (ok) {
            row.bar.date = *date;
            Currency* values[] = { &row.bar.open, &row.bar.high, &row.bar.low, &row.bar.close };
            for (std::size_t i = 0; i < 4 && ok; ++i)
                ok = Currency::parse(store::removeblanks(f[i + 1]), *values[i]);
            ok = ok && Currency::parse(store::removeblanks(f[static_cast<std::size_t>(volume_field)]), row.bar.volume);
        }
        if (!ok) {
            tellcsv(prompter,
                "株価修正用ファイルの" + std::to_string(number) + "行目が読めません：" + path.string() + "\n" + line);
            return std::nullopt;
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows written into the stock's record r, matched in order against the day headers; the number applied.
int applyrows(const PriceImportContext& c, int r, const std::vector<CsvRow>& rows)
{
    const store::SysHeader h = store::diskheader(c.options.system_dir);
    std::size_t k = 0;
    for (int n = h.first_price_file; n <= h.last_price_file && k < rows.size(); ++n) {
        const fs::path path = c.options.random_dir / store::pricefilename(n);
        if (!platform::isfile(path))
            continue;
        platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::ReadWrite);
        if (file.record_count() < static_cast<std::uint64_t>(r))
            continue;
        const platform::Record headers = file.read(1);
        platform::Record record = file.read(static_cast<std::uint64_t>(r));
        bool changed = false;
        for (int slot = 1; slot <= store::kDaysPerFile && k < rows.size(); ++slot) {
            if (headers.f64(static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength) != rows[k].bar.date)
                continue;
            store::encodepriceday(
                rows[k].bar, record.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
            changed = true;
            ++k;
        }
        if (changed)
            file.write(static_cast<std::uint64_t>(r), record);
    }
    return static_cast<int>(k);
}

fs::path importpath(const PriceImportContext& c, std::string_view code)
{
    return pricecsvpath(c.options.system_dir, code, CsvPeriod::Daily);
}

// One stock's import. A single-code run (`alone`) says a missing file at once; a list run leaves it to the end.
ImportOutcome importone(const PriceImportContext& c, std::string code, bool alone, NotApplied& left)
{
    code = store::removeblanks(code);
    if (code.empty()) {
        tellcsv(c.prompter, "銘柄コードが指定されていません。");
        return ImportOutcome::Skipped;
    }
    const fs::path path = importpath(c, code);
    if (!platform::isfile(path)) {
        if (alone)
            tellcsv(c.prompter,
                "株価修正用ファイルが見つかりません。\n" + (path.parent_path() / "").string() + "ディレクトリに\n"
                    + code + ".csvファイルが必要です。");
        return ImportOutcome::NoFile;
    }
    const int p = store::findstockrecord(c.db, code);
    if (p == store::kNoValue) {
        chart::reportcodenotfound(c.prompter, code);
        return ImportOutcome::Skipped;
    }
    const int r = c.db.stock_table[static_cast<std::size_t>(p)].data_record;
    const std::optional<std::vector<CsvRow>> rows = readrows(c.prompter, path);
    if (!rows)
        return ImportOutcome::Skipped;
    if (rows->empty() || r < 2)
        return ImportOutcome::Done;
    pricefilereserve(c);
    const int applied = applyrows(c, r, *rows);
    if (applied == static_cast<int>(rows->size()))
        return ImportOutcome::Done;
    left = { code, (*rows)[static_cast<std::size_t>(applied)].bar.date, static_cast<int>(rows->size()) - applied };
    return ImportOutcome::Partial;
}

// The message at the end of an import: codes without a file, rows not applied, and how far a stopped run got.
void importreport(const PriceImportContext& c, const std::vector<std::string>& missing,
    const std::vector<NotApplied>& left, const std::string& stopped)
{
    std::string text = stopped;
    auto para = [&text](const std::string& s) {
        if (!text.empty())
            text += "\n\n";
        text += s;
    };
    if (!missing.empty()) {
        std::string s
            = "株価修正用ファイルが見つからない銘柄（" + (c.options.system_dir / kExportFolder / "").string() + "）：";
        for (std::size_t i = 0; i < missing.size(); ++i)
            s += (i ? "、" : "") + missing[i];
        para(s);
    }
    if (!left.empty()) {
        std::string s = "株価データにない日付の行から後は修正していません：";
        for (const NotApplied& n : left)
            s += "\n" + n.code + "：" + platform::formatdate(n.first_date) + "から" + std::to_string(n.rows) + "行";
        para(s);
    }
    if (!text.empty())
        tellcsv(c.prompter, text);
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

bool exportpricecsv(const PriceCsvJob& job, update::RunDisplay& display, std::string_view target)
{
    const platform::Answer answer = job.prompter.message(
        kFourPricesQuestion, kPriceCsvTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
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
    std::vector<std::unique_ptr<analysis::StockWorker<std::string>>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<CsvExport>(job, full, positions, cut, pool));
    CsvExport& first = static_cast<CsvExport&>(*workers.front());
    int done = 0;
    std::string last;
    try {
        if (publish) {
            const int index = store::findstockrecord(job.db, kIndexCode);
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
        fs::create_directories(job.options.system_dir / kExportFolder);
        const int last_position = all || publish || samples ? job.db.stock_count : visit.back();
        bool unwritten = false;
        analysis::OrderedSteps<std::string> steps;
        steps.before = [&](std::size_t i) {
            display.line(
                codes[i], static_cast<int>(static_cast<double>(positions[i]) / std::max(last_position, 1) * 100));
            return true;
        };
        steps.take = [&](std::size_t i, std::string&& bytes) {
            const fs::path path = pricecsvpath(job.options.system_dir, codes[i], job.period);
            try {
                // Each file whole, the folder flushed once at the end: a flush per file cost more than the export,
                // and the files can be made again.
                platform::write_file_atomically(path, bytes, 0644, platform::Flush::Later);
            } catch (const std::exception&) {
                tellcsv(job.prompter,
                    "ファイルに書き込めないため出力を中止しました：" + path.string() + "\n" + progresstext(done, last));
                unwritten = true;
            }
            pool.give(std::move(bytes));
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
        tellcsv(job.prompter, platform::failuretext(e) + "\n" + progresstext(done, last));
        return false;
    }
    return true;
}

bool importpricecsv(const PriceImportContext& c, update::RunDisplay& display, std::string_view text)
{
    std::vector<std::string> missing;
    std::vector<NotApplied> left;
    try {
        if (text != kBrandFileKeyword) {
            NotApplied n;
            const ImportOutcome o = importone(c, std::string(text), true, n);
            if (o == ImportOutcome::Partial)
                left.push_back(n);
            importreport(c, missing, left, {});
            return o == ImportOutcome::Done;
        }
        const fs::path list = c.options.system_dir / kBrandFileName;
        const std::optional<std::vector<std::string>> lines
            = platform::isfile(list) ? platform::read_text_lines(list) : std::nullopt;
        if (!lines) {
            tellcsv(c.prompter,
                "株価修正用銘柄ファイルが見つかりません。\n" + (c.options.system_dir / "").string()
                    + "ディレクトリに\nbrandfile.txtファイルが必要です。");
            return false;
        }
        std::vector<std::string> codes;
        for (const std::string& line : *lines) {
            std::string code = line;
            if (store::istickercode(code) && store::findstockrecord(c.db, code) != store::kNoValue)
                codes.push_back(code);
        }
        int done = 0;
        std::string last;
        bool whole = true;
        try {
            for (const std::string& code : codes) {
                const int p = store::findstockrecord(c.db, code);
                display.line(store::removeblanks(c.db.stock_table[static_cast<std::size_t>(p)].code),
                    static_cast<int>(static_cast<double>(done + 1) / static_cast<double>(codes.size()) * 100));
                NotApplied n;
                const ImportOutcome o = importone(c, code, false, n);
                if (o == ImportOutcome::NoFile)
                    missing.push_back(code);
                else if (o == ImportOutcome::Partial)
                    left.push_back(n);
                whole = whole && o == ImportOutcome::Done;
                ++done;
                last = code;
            }
        } catch (const update::RunStopped&) {
            importreport(c, missing, left,
                "株価の一括修正を中止しました。\n" + progresstext(done, last) + "（全" + std::to_string(codes.size())
                    + "銘柄）");
            return false;
        }
        importreport(c, missing, left, {});
        return whole;
    } catch (const std::exception& e) {
        importreport(c, missing, left, platform::failuretext(e));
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
    if (button != kRightButtonCsv || shift != kShiftCtrlCsv)
        return false;
    if (c.prompter.message(kReserveQuestion, kPriceCsvTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        != platform::Answer::Yes)
        return false;
    try {
        pricefilereserve(c);
        return true;
    } catch (const std::exception& e) {
        tellcsv(c.prompter, platform::failuretext(e));
        return false;
    }
}

} // namespace maintenance
