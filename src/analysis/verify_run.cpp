// The verification of screening results: each stock of a result file bought at the close of its analysis day and
// replayed against a target-profit and a loss-cut rate, one report beside the file; a date list verified in one
// batch with its summary.
#include "analysis/verify_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "analysis/report_columns.h"
#include "analysis/stock_workers.h"
#include "chart/slots.h"
#include "config/index_codes.h"
#include "indicators/extremes.h"
#include "ledger/rounding.h"
#include "platform/date.h"
#include "platform/exclusive_run.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/staged_files.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/run_store.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/stock_list_text.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

namespace fs = std::filesystem;

constexpr double kNewestDay = 1e9; // loads end at the newest stored day
constexpr std::size_t kUnitSharesValue = 8; // the ninth company value of a stock slot
constexpr std::size_t kStopLines = 2; // an empty line and the stop line
constexpr std::int64_t kHundredPercent = 100 * Currency::kScale; // 100 as a raw Currency value

// The report's columns (from 1, in CP932 bytes).
constexpr int kDateColumn = 1;
constexpr int kPriceColumn = 12;
constexpr int kFeeColumn = 22;
constexpr int kTaxColumn = 34;
constexpr int kAmountColumn = 47;
constexpr int kProfitColumn = 58;
constexpr int kRateColumn = 68;
constexpr std::array<int, 6> kDashColumns { kPriceColumn, kFeeColumn, kTaxColumn, kAmountColumn, kProfitColumn,
    kRateColumn };

constexpr std::string_view kBuyTitle = "　　　買い（分析値）　　　　";
constexpr std::string_view kTargetTitle = "　　　売り（目標値）　　　　";
constexpr std::string_view kLosscutTitle = "　　　ロスカット値　　　　　";
constexpr std::string_view kNoExitTitle = "　　　目標値未達成　　　　　";
constexpr std::string_view kHighTitle = "　　　売り（最高値）　　　　";
constexpr std::string_view kLowTitle = "　　　売り（最安値）　　　　";
constexpr std::string_view kLatestTitle = "　　　売り（現在値）　　　　";
constexpr std::string_view kFileTotalTitle = "　　　　ＴＯＴＡＬ　　　　　";
constexpr std::string_view kAllTotalTitle = "　　ＡＬＬ　ＴＯＴＡＬ　　　";

std::string stars(std::size_t n) { return std::string(n, '*'); }

std::string titleline(std::string_view field) { return stars(22) + "  " + std::string(field) + "  " + stars(23); }

void frame(ColumnLines& out)
{
    const std::string blank_band = stars(22) + std::string(32, ' ') + stars(23);
    out.line(stars(77)).line(blank_band);
    out.line(stars(22) + std::string(7, ' ') + "株式検証結果リスト" + std::string(7, ' ') + stars(23));
    out.line(blank_band).line(stars(77));
}

// The headings are the same in every block: each is laid out once. Each follows an ended line, where a new
// ColumnLines starts too.
std::string laidout(void (*layout)(ColumnLines&))
{
    ColumnLines out;
    layout(out);
    return out.lines().front();
}

void buyhead(ColumnLines& out)
{
    static const std::string line = laidout(
        [](ColumnLines& o) { o.at(4, "日付").at(16, "株価").at(22, "手数料").at(33, "税金").at(42, "精算額").end(); });
    out.line(line);
}

void salehead(ColumnLines& out)
{
    static const std::string line = laidout([](ColumnLines& o) {
        o.at(4, "日付").at(16, "株価").at(22, "手数料").at(33, "税金").at(42, "評価額").at(52, "損益");
        o.at(58, "損益率").end();
    });
    out.line(line);
}

void stockhead(ColumnLines& out)
{
    static const std::string line = laidout([](ColumnLines& o) { o.at(1, "銘柄コード").at(12, "銘柄名").end(); });
    out.line(line);
}

void dashrow(ColumnLines& out)
{
    out.at(kDateColumn, "----------");
    for (int column : kDashColumns)
        out.at(column, r10("-"));
    out.end();
}

std::string whole(std::int64_t n) { return r10(std::to_string(n)); }

// The rate of return of proceeds on an investment, shown to one decimal by the reports' rule.
std::string ratetext(Currency proceeds, Currency invest)
{
    return r10(plaintext(ledger::roundrate((proceeds.to_double() / invest.to_double() - 1) * 100)));
}

void totalsection(ColumnLines& out, std::string_view title, Currency invest, Currency proceeds)
{
    out.end();
    out.line(titleline(title));
    out.at(51, "投資額").at(61, "損益").at(67, "損益率").end();
    if (invest == Currency(0)) {
        out.at(kAmountColumn, r10("-")).at(kProfitColumn, r10("-")).at(kRateColumn, r10("-")).end();
        return;
    }
    out.at(kAmountColumn, r10(plaintext(invest)))
        .at(kProfitColumn, r10(plaintext(proceeds - invest)))
        .at(kRateColumn, ratetext(proceeds, invest))
        .end();
}

std::string stoppedline(int stocks) { return "株価検証を中止しました（" + std::to_string(stocks) + "銘柄まで）。"; }

std::size_t charcount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string basename(const fs::path& file)
{
    const std::string name = file.filename().string();
    return name.substr(0, name.find('.'));
}

__int128 floordiv(__int128 n, __int128 d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0); }
__int128 ceildiv(__int128 n, __int128 d) { return -floordiv(-n, d); }

Currency clampedraw(__int128 raw)
{
    constexpr __int128 lo = std::numeric_limits<std::int64_t>::min();
    constexpr __int128 hi = std::numeric_limits<std::int64_t>::max();
    return Currency::from_raw(static_cast<std::int64_t>(std::clamp(raw, lo, hi)));
}

// A date list line "yyyy/mm/dd" as the name of its result file; nothing for a line of another form.
std::optional<std::string> listedname(const std::string& line)
{
    constexpr std::size_t kLength = 10;
    if (line.size() != kLength || line[4] != '/' || line[7] != '/')
        return std::nullopt;
    std::string digits = line.substr(0, 4) + line.substr(5, 2) + line.substr(8, 2);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return "k" + digits + ".txt";
}

struct VerifyFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The stock lines of a result file: the code and the name as the file gives them, and the stock.
struct Listed {
    std::string code;
    std::string name;
    int position = 0;
};

// What a stock's series gives for one analysis day: every price and date its report block shows.
struct Scan {
    double day = 0;
    bool priced = false; // the day has a bar with data and a positive close
    double buy_date = 0;
    Currency buy_price;
    double exit_date = 0;
    Currency exit_close = store::kNoValueCurrency;
    double high_date = 0;
    Currency high = store::kNoValueCurrency;
    double low_date = 0;
    Currency low = store::kNoValueCurrency;
    bool sold_latest = false; // a day with data after the analysis day
    double latest_date = 0;
    Currency latest_close;
};

// What the stock verifiers of a run share: the file being verified and the scans made so far. The file's part is
// set before its stocks are handed out and only read while they are worked; the scans are kept under a lock.
struct VerifyShared {
    double analysis_day = 0;
    std::vector<double> planned_days; // a date list's analysis days
    const std::vector<Listed>* stocks = nullptr; // the file's
    std::mutex scans_lock;
    std::unordered_map<int, std::vector<Scan>> scans; // by stock position
};

// A stock's block of the report: its lines and their bytes, and what it adds to the file's totals.
struct StockBlock {
    std::vector<std::string> lines;
    std::string bytes;
    Currency invest;
    Currency proceeds;
};

// Verifies the stocks of a file, one at a time, on a store and readers of its own: one per thread of the run.
class StockVerifier final : public StockWorker<StockBlock> {
public:
    StockVerifier(const VerifyJob& job, VerifyShared& shared)
        : job_(job)
        , shared_(shared)
        , run_(store::runstore(job.db))
        , reader_(job.options.random_dir)
    {
    }

    StockBlock work(std::size_t item) override
    {
        StockBlock block;
        ColumnLines out;
        stock(out, (*shared_.stocks)[item], block.invest, block.proceeds);
        block.lines = out.takelines();
        encoder_.append(block.lines, block.bytes);
        return block;
    }

private:
    // The analysis day's bar in the loaded series; 0 when the series has no bar of that date.
    int analysisbar(double day) const
    {
        for (int d = run_.chart.daily_count; d >= 1; --d) {
            const double date = run_.chart.daily_bars[static_cast<std::size_t>(d)].date;
            if (date == day)
                return d;
            if (date < day)
                break;
        }
        return 0;
    }

    // Scans the loaded series for one analysis day.
    Scan scan(double day) const
    {
        Scan sc;
        sc.day = day;
        const int a = analysisbar(day);
        if (a == 0 || !bar(a).hasdata() || bar(a).close <= Currency(0))
            return sc;
        sc.priced = true;
        sc.buy_date = bar(a).date;
        sc.buy_price = bar(a).close;
        const int n = run_.chart.daily_count - a; // the days after the analysis day
        const ExitPrices exit = exitprices(sc.buy_price, job_.target_rate, job_.losscut_rate);
        indicators::verifyexitpricedaily(
            run_, exit.target, exit.losscut, sc.exit_date, sc.exit_close, n, 0, store::kNoValue);
        indicators::State st;
        sc.high = indicators::highmaxdaily(run_, st, n, 0, store::kNoValue);
        sc.high_date = st.highmax_date;
        sc.low = indicators::lowmindaily(run_, st, n, 0, store::kNoValue);
        sc.low_date = st.lowmin_date;
        // The latest close is that of the newest day with data: a day without data holds no price to sell at.
        int latest = run_.chart.daily_count;
        while (latest > a && !bar(latest).hasdata())
            --latest;
        if (latest != a) {
            sc.sold_latest = true;
            sc.latest_date = bar(latest).date;
            sc.latest_close = bar(latest).close;
        }
        return sc;
    }

    // The stock's scan for the analysis day: its bars are loaded at its first use in the run and scanned then for
    // every planned day as well.
    Scan stockscan(const store::StockRec& rec, int position)
    {
        const double day = shared_.analysis_day;
        {
            const std::lock_guard lock(shared_.scans_lock);
            const auto known = shared_.scans.find(position);
            if (known != shared_.scans.end())
                for (const Scan& sc : known->second)
                    if (sc.day == day)
                        return sc;
        }
        store::loaddailybars(run_, job_.options, rec.data_record, kNewestDay, &reader_);
        std::vector<Scan> scans;
        scans.push_back(scan(day));
        for (double planned : shared_.planned_days)
            if (planned != day)
                scans.push_back(scan(planned));
        const Scan first = scans.front();
        const std::lock_guard lock(shared_.scans_lock);
        shared_.scans[position] = std::move(scans);
        return first;
    }

    const store::Bar& bar(int d) const { return run_.chart.daily_bars[static_cast<std::size_t>(d)]; }

    void salerow(ColumnLines& out, double date, Currency price, std::int64_t shares, Currency invest,
        const std::function<void(const ledger::SaleProceeds&)>& counted = {})
    {
        std::int16_t plan = job_.terms.fee_header.fee_default_plan;
        const ledger::SaleProceeds sale = ledger::sellproceeds(job_.terms, price, shares, plan, ledger::kWithheldMode);
        const Currency net = Currency::from_units(sale.net);
        out.at(kDateColumn, platform::formatdate(date))
            .at(kPriceColumn, r10(plaintext(price)))
            .at(kFeeColumn, whole(sale.fee))
            .at(kTaxColumn, whole(sale.taxes))
            .at(kAmountColumn, r10(plaintext(net)))
            .at(kProfitColumn, r10(plaintext(net - invest)))
            .at(kRateColumn, ratetext(net, invest))
            .end();
        if (counted)
            counted(sale);
    }

    void stock(ColumnLines& out, const Listed& s, Currency& file_invest, Currency& file_proceeds)
    {
        out.end();
        stockhead(out);
        out.at(4, s.code).at(17, s.name).end();

        const store::StockRec& rec = run_.stock_table[static_cast<std::size_t>(s.position)];
        Scan sc;
        std::int64_t shares = 0;
        if (rec.data_record >= 2 && chart::findworkmeigararaw(run_, rec.code) != store::kNoValue) {
            run_.cur_slot = run_.work_slot;
            shares = ledger::roundtoeven(run_.cur_slot.fin[kUnitSharesValue]);
            sc = stockscan(rec, s.position);
        }
        if (!sc.priced) {
            out.line(
                "分析日（" + platform::formatdate(shared_.analysis_day) + "）の株価データがないため、検証できません。");
            out.end().line(std::string(77, '+'));
            return;
        }
        const Currency buy_price = sc.buy_price;
        std::int16_t plan = job_.terms.fee_header.fee_default_plan;
        const ledger::BuyCost cost = ledger::buycost(job_.terms, buy_price, shares, plan);
        const Currency invest = Currency::from_units(cost.total);
        if (cost.total <= 0) {
            out.line("投資額が0のため、検証できません（売買単位：" + std::to_string(shares) + "）。");
            out.end().line(std::string(77, '+'));
            return;
        }
        out.line(titleline(kBuyTitle));
        buyhead(out);
        out.at(kDateColumn, platform::formatdate(sc.buy_date))
            .at(kPriceColumn, r10(plaintext(buy_price)))
            .at(kFeeColumn, whole(cost.fee))
            .at(kTaxColumn, whole(cost.tax))
            .at(kAmountColumn, r10(plaintext(invest)))
            .end();

        const ExitPrices exit = exitprices(buy_price, job_.target_rate, job_.losscut_rate);
        if (sc.exit_close == store::kNoValueCurrency) {
            out.line(titleline(kNoExitTitle));
            salehead(out);
            dashrow(out);
        } else {
            out.line(titleline(sc.exit_close > exit.target ? kTargetTitle : kLosscutTitle));
            salehead(out);
            salerow(out, sc.exit_date, sc.exit_close, shares, invest, [&](const ledger::SaleProceeds& sale) {
                file_invest = file_invest + invest;
                file_proceeds = file_proceeds + Currency::from_units(sale.net);
            });
        }

        out.line(titleline(kHighTitle));
        salehead(out);
        if (sc.high == store::kNoValueCurrency)
            dashrow(out);
        else
            salerow(out, sc.high_date, sc.high, shares, invest);

        out.line(titleline(kLowTitle));
        salehead(out);
        if (sc.low == store::kNoValueCurrency)
            dashrow(out);
        else
            salerow(out, sc.low_date, sc.low, shares, invest);

        out.line(titleline(kLatestTitle));
        salehead(out);
        if (sc.sold_latest)
            salerow(out, sc.latest_date, sc.latest_close, shares, invest);
        else
            dashrow(out);

        out.end().line(std::string(77, '+'));
    }

    const VerifyJob& job_;
    VerifyShared& shared_;
    store::Database run_;
    store::SeriesReader reader_;
    ReportEncoder encoder_;
};

// A run's stock verifier lent to one file's work, which takes as many of them as the file can share.
class Lent final : public StockWorker<StockBlock> {
public:
    explicit Lent(StockWorker<StockBlock>& worker)
        : worker_(worker)
    {
    }
    StockBlock work(std::size_t item) override { return worker_.work(item); }

private:
    StockWorker<StockBlock>& worker_;
};

// One run's verifications on a store of its own: the checks and the reports here, the stocks on the run's
// stock verifiers.
class Verifier {
public:
    explicit Verifier(const VerifyJob& job)
        : job_(job)
        , run_(store::runstore(job.db))
        , reader_(job.options.random_dir)
        , staged_(job.options.system_dir)
    {
    }

    // Makes the first load of each stock also scan it for the analysis day of this date (a date list's), so
    // that a batch reads each stock's bars once rather than once per date. A date that cannot be verified is
    // left out here: its own file's checks say why.
    void plan(double date)
    {
        try {
            tradingday(date);
        } catch (const VerifyFailed&) {
            return;
        }
        std::vector<double>& planned = shared_.planned_days;
        if (std::find(planned.begin(), planned.end(), shared_.analysis_day) == planned.end())
            planned.push_back(shared_.analysis_day);
    }

    // A batch keeps only each report's frame and its end in VerifyFileResult::lines (all that its summary reads
    // of them): a date's stock lines would be as many as its report's, made only to be dropped.
    void keepstocklines(bool keep) { keep_stock_lines_ = keep; }

    // The reports staged so far, each under its path once (a date listed twice keeps its newest): put in place
    // together at the run's end, never one by one.
    platform::StagedFiles& staged() { return staged_; }
    // The bytes of the last report staged: its frame's and its whole length.
    std::uint64_t framesize() const { return frame_size_; }
    std::uint64_t reportsize() const { return report_size_; }

    VerifyFileResult file(const fs::path& result_file)
    {
        VerifyFileResult r;
        r.report = verifyreportpath(result_file);
        try {
            verify(result_file, r);
        } catch (const VerifyFailed& f) {
            r.outcome = VerifyFileResult::Outcome::Failed;
            r.reason = f.what();
            r.lines.clear();
        } catch (const std::overflow_error&) {
            r.outcome = VerifyFileResult::Outcome::Failed;
            r.reason = "金額が計算できる範囲を超えました（銘柄コード：" + code_ + "）。";
            r.lines.clear();
        }
        return r;
    }

private:
    void verify(const fs::path& result_file, VerifyFileResult& r)
    {
        const std::optional<std::vector<std::string>> lines = platform::read_text_lines(result_file);
        if (!platform::isfile(result_file) || !lines)
            throw VerifyFailed(std::string(kVerifyFileMissing));
        const std::optional<double> date = verifydate(result_file);
        if (!date)
            throw VerifyFailed(
                "株価検証用ファイル名：" + result_file.filename().string() + "から分析日付が読めません。");
        tradingday(*date);
        const std::vector<Listed> stocks = listed(*lines);

        // The blocks come with their bytes, converted on the threads that made them, and go to the report's staged
        // file as they are taken: a report is never held whole, and the memory of a block taken serves the next.
        ColumnLines out;
        frame(out);
        const std::string frame_bytes = reportbytes(out.lines());
        Currency invest, proceeds;
        bool stopped = false;
        shared_.stocks = &stocks;
        if (workers_.empty())
            for (int t = 0; t < std::max(1, job_.threads); ++t)
                workers_.push_back(std::make_unique<StockVerifier>(job_, shared_));
        OrderedSteps<StockBlock> steps;
        steps.before = [&](std::size_t i) {
            code_ = stocks[i].code;
            stopped = job_.progress && job_.progress(stocks[i].code);
            return !stopped;
        };
        std::uint64_t size = 0;
        try {
            staged_.stage(r.report, [&](platform::StagedFiles::Output& o) {
                o.write(frame_bytes);
                steps.take = [&](std::size_t, StockBlock&& block) {
                    if (keep_stock_lines_)
                        out.append(std::move(block.lines));
                    invest = invest + block.invest;
                    proceeds = proceeds + block.proceeds;
                    ++r.stocks;
                    o.write(std::move(block.bytes));
                };
                // The threads pay only for the stocks whose bars are loaded and scanned here: a stock an earlier
                // file of the batch scanned is only its report's lines, which the threads would hand over as slowly
                // as one thread writes them. Fewer such stocks than two runs of a worker are worked on one thread.
                const std::size_t runs = (unscanned(stocks) + kWorkerRun - 1) / kWorkerRun;
                std::vector<std::unique_ptr<StockWorker<StockBlock>>> lent;
                for (std::size_t k = 0; k < std::clamp<std::size_t>(runs, 1, workers_.size()); ++k)
                    lent.push_back(std::make_unique<Lent>(*workers_[k]));
                orderedwork(stocks.size(), lent, steps);
                shared_.stocks = nullptr;
                const std::size_t tail = out.lines().size();
                totalsection(out, kFileTotalTitle, invest, proceeds);
                if (stopped)
                    out.end().line(stoppedline(r.stocks));
                o.write(reportbytes({ out.lines().begin() + static_cast<std::ptrdiff_t>(tail), out.lines().end() }));
                size = o.written();
            });
        } catch (const platform::FileError&) {
            throw VerifyFailed("ファイル「" + r.report.string() + "」を書き込めませんでした。");
        } catch (const fs::filesystem_error&) {
            throw VerifyFailed("ファイル「" + r.report.string() + "」を書き込めませんでした。");
        }
        frame_size_ = frame_bytes.size();
        report_size_ = size;
        r.lines = out.takelines();
        r.invest = invest;
        r.proceeds = proceeds;
        r.outcome = stopped ? VerifyFileResult::Outcome::Stopped : VerifyFileResult::Outcome::Done;
    }

    // The listed stocks without a scan for the analysis day yet (no thread is working when this is asked).
    std::size_t unscanned(const std::vector<Listed>& stocks)
    {
        const std::lock_guard lock(shared_.scans_lock);
        return static_cast<std::size_t>(std::count_if(stocks.begin(), stocks.end(), [&](const Listed& s) {
            const auto known = shared_.scans.find(s.position);
            return known == shared_.scans.end()
                || std::none_of(known->second.begin(), known->second.end(),
                    [&](const Scan& sc) { return sc.day == shared_.analysis_day; });
        }));
    }

    // Sets the analysis day to the trading day on or before the date (the first stored day for an earlier date).
    void tradingday(double date)
    {
        if (index_dates_.empty()) {
            const int p = store::findstockrecord(run_, config::kDowCode);
            if (p == store::kNoValue)
                throw VerifyFailed("銘柄コード：" + std::string(config::kDowCode) + "が見つかりません。");
            const store::StockRec& index = run_.stock_table[static_cast<std::size_t>(p)];
            if (index.data_record < 2 || chart::findworkmeigararaw(run_, index.code) == store::kNoValue)
                throw VerifyFailed("株価データがないため、検証日付を決められません。");
            run_.cur_slot = run_.work_slot;
            store::loaddailybars(run_, job_.options, index.data_record, kNewestDay, &reader_);
            for (int i = 1; i <= run_.chart.daily_count; ++i)
                index_dates_.push_back(run_.chart.daily_bars[static_cast<std::size_t>(i)].date);
            if (index_dates_.empty())
                throw VerifyFailed("株価データがないため、検証日付を決められません。");
        }
        if (index_dates_.back() < date)
            throw VerifyFailed(std::string(kVerifyDateAfterLastDay));
        std::size_t i = index_dates_.size() - 1;
        while (index_dates_[i] > date && i != 0)
            --i;
        if (i == index_dates_.size() - 1)
            throw VerifyFailed(std::string(kVerifyDateIsLastDay));
        shared_.analysis_day = index_dates_[i];
    }

    std::vector<Listed> listed(const std::vector<std::string>& lines) const
    {
        const store::StockListText text = store::parsestocklist(run_, lines, store::StockListShape::Stocks);
        std::vector<Listed> stocks;
        std::string unknown;
        for (const store::StockListEntry& e : text.entries) {
            const std::vector<std::string> fields
                = store::splitfields(lines[static_cast<std::size_t>(e.line - 1)], ",");
            if (!e.known) {
                unknown += (unknown.empty() ? "" : "、") + fields[0];
                continue;
            }
            stocks.push_back(
                { fields[0], fields.size() > 1 ? fields[1] : std::string(), store::findstockrecord(run_, e.code) });
        }
        if (!unknown.empty())
            throw VerifyFailed("銘柄コード：" + unknown + "が見つかりません。");
        return stocks;
    }

    const VerifyJob& job_;
    store::Database run_;
    store::SeriesReader reader_;
    std::vector<double> index_dates_; // the trading days, loaded once per run
    VerifyShared shared_;
    std::vector<std::unique_ptr<StockWorker<StockBlock>>> workers_; // made at the first file, kept for the run
    std::string code_; // the stock being verified, for a failure's message
    bool keep_stock_lines_ = true;
    platform::StagedFiles staged_;
    std::uint64_t frame_size_ = 0;
    std::uint64_t report_size_ = 0;
};

} // namespace

std::optional<Currency> verifyrate(std::string_view text)
{
    Currency rate;
    if (!Currency::parse(text, rate))
        return std::nullopt;
    return rate < Currency(0) ? -rate : rate;
}

bool verifyratecheck(std::string_view text)
{
    Currency value;
    if (!Currency::parse(text, value))
        return false;
    const std::int64_t whole_value = ledger::roundtoeven(value);
    return whole_value >= std::numeric_limits<std::int16_t>::min()
        && whole_value <= std::numeric_limits<std::int16_t>::max();
}

ExitPrices exitprices(Currency buy_price, Currency target_rate, Currency losscut_rate)
{
    const __int128 buy = buy_price.raw();
    const __int128 t = target_rate < Currency(0) ? -static_cast<__int128>(target_rate.raw()) : target_rate.raw();
    const __int128 l = losscut_rate < Currency(0) ? -static_cast<__int128>(losscut_rate.raw()) : losscut_rate.raw();
    // A close (four decimals) is above the exact target exactly when it is above the target taken down to four
    // decimals, and below the exact loss-cut price exactly when it is below that price taken up.
    return { clampedraw(floordiv(buy * (kHundredPercent + t), kHundredPercent)),
        clampedraw(ceildiv(buy * (kHundredPercent - l), kHundredPercent)) };
}

std::optional<double> verifydate(const fs::path& result_file)
{
    const std::string base = basename(result_file);
    std::string text;
    if (charcount(base) > 8)
        text = platform::mid_chars(base, 2, 4) + "/" + platform::mid_chars(base, 6, 2) + "/"
            + platform::mid_chars(base, 8, 2);
    else
        text = platform::mid_chars(base, 2, 2) + "/" + platform::mid_chars(base, 4, 2) + "/"
            + platform::mid_chars(base, 6, 2);
    return platform::parsedate(text);
}

fs::path verifyreportpath(const fs::path& result_file)
{
    return result_file.parent_path() / (basename(result_file) + ".ver");
}

bool isverifydaylist(const fs::path& file) { return basename(file) == kVerifyDayListName; }

namespace {

// Puts the run's staged files in place; the reason when one cannot be, naming it.
std::optional<std::string> putinplace(platform::StagedFiles& staged, const std::vector<fs::path>& files)
{
    try {
        staged.putinplace();
        return std::nullopt;
    } catch (const std::runtime_error& e) {
        // The file the failure names (the journal's own failure names none: the last file stands for the run).
        const std::string what = e.what();
        const auto named = std::find_if(
            files.begin(), files.end(), [&](const fs::path& f) { return what.find(f.string()) != std::string::npos; });
        const fs::path& failed = named != files.end() ? *named : files.back();
        return "ファイル「" + failed.string() + "」を書き込めませんでした。";
    }
}

// One result file verified and its report written.
VerifyFileResult verifyandwrite(Verifier& verifier, const fs::path& result_file)
{
    VerifyFileResult r = verifier.file(result_file);
    if (r.outcome == VerifyFileResult::Outcome::Failed)
        return r;
    if (const std::optional<std::string> fault = putinplace(verifier.staged(), { r.report })) {
        r.outcome = VerifyFileResult::Outcome::Failed;
        r.reason = *fault;
        r.lines.clear();
    }
    return r;
}

} // namespace

VerifyFileResult verifyfile(const VerifyJob& job, const fs::path& result_file)
{
    Verifier verifier(job);
    return verifyandwrite(verifier, result_file);
}

namespace {

// A single result file verified on its own: the run's outcome is the file's.
VerifyRunResult verifysingle(Verifier& verifier, const fs::path& chosen)
{
    using Outcome = VerifyRunResult::Outcome;
    VerifyRunResult result;
    const VerifyFileResult r = verifyandwrite(verifier, chosen);
    result.stocks = r.stocks;
    result.reason = r.reason;
    result.outcome = r.outcome == VerifyFileResult::Outcome::Done ? Outcome::Done
        : r.outcome == VerifyFileResult::Outcome::Stopped         ? Outcome::Stopped
                                                                  : Outcome::Failed;
    return result;
}

// Every listed date's analysis day, so that the first load of each stock scans it for all of them.
void planbatch(Verifier& verifier, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const std::optional<std::string> name = listedname(store::removeblanks(line));
        const std::optional<double> date = name ? verifydate(*name) : std::nullopt;
        if (date)
            verifier.plan(*date);
    }
}

// What the verified dates of a batch give its summary: each date's report bytes up to its stop lines, and the
// totals over them.
struct BatchReports {
    struct Part {
        fs::path report;
        std::uint64_t begin; // the bytes after its frame …
        std::uint64_t end; // … up to its stop lines
    };
    std::vector<Part> parts;
    Currency invest, proceeds;
    bool stopped = false; // a date's verification was stopped: the dates after it are not verified
};

// Verifies each listed date's result file beside the list, in the list's order. A line that is not a date and a
// date whose file fails go to result.failed_dates; the stocks verified are counted into result.stocks.
BatchReports verifydates(
    Verifier& verifier, const std::vector<std::string>& lines, const fs::path& folder, VerifyRunResult& result)
{
    BatchReports reports;
    for (const std::string& line : lines) {
        const std::string date = store::removeblanks(line);
        if (date.empty())
            continue;
        const std::optional<std::string> name = listedname(date);
        if (!name) {
            result.failed_dates.push_back({ line, "日付が yyyy/mm/dd の形ではありません。" });
            continue;
        }
        const VerifyFileResult r = verifier.file(folder / *name);
        if (r.outcome == VerifyFileResult::Outcome::Failed) {
            result.failed_dates.push_back({ date, r.reason });
            continue;
        }
        // A stopped date's report ends with an empty line and its stop line; the summary says so once, at its end.
        const bool date_stopped = r.outcome == VerifyFileResult::Outcome::Stopped;
        BatchReports::Part part { r.report, verifier.framesize(), verifier.reportsize() };
        if (date_stopped)
            part.end -= reportbytes({ r.lines.end() - static_cast<std::ptrdiff_t>(kStopLines), r.lines.end() }).size();
        reports.parts.push_back(std::move(part));
        reports.invest = reports.invest + r.invest;
        reports.proceeds = reports.proceeds + r.proceeds;
        result.stocks += r.stocks;
        if (date_stopped) {
            reports.stopped = true;
            break;
        }
    }
    return reports;
}

// The summary staged: the frame, each verified date's report bytes between its frame and its stop lines, and the
// grand total. The reports' bytes are copied from their staged files as written, not converted or held again.
void stagesummary(platform::StagedFiles& staged, const fs::path& summary, const BatchReports& reports, int stocks)
{
    ColumnLines head;
    frame(head);
    const std::string frame_bytes = head.bytes();
    ColumnLines tail;
    totalsection(tail, kAllTotalTitle, reports.invest, reports.proceeds);
    if (reports.stopped)
        tail.end().line(stoppedline(stocks));
    const std::string tail_bytes = tail.bytes();
    staged.stage(summary, [&](platform::StagedFiles::Output& o) {
        o.write(frame_bytes);
        for (const BatchReports::Part& p : reports.parts)
            o.copy(staged.temp(p.report), p.begin, p.end - p.begin);
        o.write(tail_bytes);
    });
}

// A date list: every listed date verified, then the reports and the summary beside the list put in place together.
VerifyRunResult verifybatch(Verifier& verifier, const fs::path& chosen)
{
    using Outcome = VerifyRunResult::Outcome;
    VerifyRunResult result;
    result.batch = true;
    result.summary = chosen.parent_path() / kVerifySummaryName;
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(chosen);
    if (!lines) {
        result.outcome = Outcome::Failed;
        result.reason = kVerifyFileMissing;
        return result;
    }
    verifier.keepstocklines(false);
    planbatch(verifier, *lines);
    const BatchReports reports = verifydates(verifier, *lines, chosen.parent_path(), result);
    std::vector<fs::path> files;
    for (const BatchReports::Part& p : reports.parts)
        files.push_back(p.report);
    files.push_back(result.summary);
    std::optional<std::string> fault;
    try {
        stagesummary(verifier.staged(), result.summary, reports, result.stocks);
    } catch (const std::runtime_error&) {
        fault = "ファイル「" + result.summary.string() + "」を書き込めませんでした。";
    }
    if (!fault)
        fault = putinplace(verifier.staged(), files);
    if (fault) {
        result.outcome = Outcome::Failed;
        result.reason = *fault;
        return result;
    }
    result.outcome = reports.stopped ? Outcome::Stopped : Outcome::Done;
    return result;
}

} // namespace

VerifyRunResult verifyrun(const VerifyJob& job, VerifyState& state, const fs::path& chosen)
{
    using Outcome = VerifyRunResult::Outcome;
    VerifyRunResult result;
    const platform::ExclusiveRun exclusive(state.running);
    if (exclusive.refused()) {
        result.outcome = Outcome::Refused;
        return result;
    }
    if (!platform::isfile(chosen)) {
        result.outcome = Outcome::Failed;
        result.reason = kVerifyFileMissing;
        return result;
    }
    Verifier verifier(job);
    return isverifydaylist(chosen) ? verifybatch(verifier, chosen) : verifysingle(verifier, chosen);
}

std::string verifyfailedmessage(const std::vector<VerifyRunResult::FailedDate>& failed)
{
    std::string text = "次の日付は株価検証ができませんでした。";
    for (const VerifyRunResult::FailedDate& f : failed)
        text += "\n" + f.date + "：" + f.reason;
    return text;
}

} // namespace analysis
