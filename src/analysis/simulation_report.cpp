// The trade simulator's report: the result list, the signal file and one profit file per traded stock, with the
// run's statistics.
#include "analysis/simulation_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "ledger/rounding.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

// kStars frames the title block at the start of the list, and kPluses closes each stock's total
// block.
constexpr std::string_view kStars = "*****************************************************************************";
constexpr std::string_view kPluses = "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++";
constexpr std::string_view kEmptyBanner
    = "**********************                                ***********************";
constexpr std::string_view kTitleBanner
    = "**********************   シミュレーション結果リスト   ***********************";
constexpr std::string_view kBuyBanner
    = "**********************               買い              ***********************";
constexpr std::string_view kSellBanner
    = "**********************               売り              ***********************";
constexpr std::string_view kSellBackBanner
    = "**********************   　　　売り（反対売買）　　    ***********************";
constexpr std::string_view kBuyBackBanner
    = "**********************   　　　買い（反対売買）　　    ***********************";
constexpr std::string_view kStockTotalBanner
    = "**********************　　　ＴＯＴＡＬ（個別銘柄）　  ***********************";
constexpr std::string_view kRunTotalBanner
    = "**********************　　　ＴＯＴＡＬ（全銘柄）　    ***********************";

// The signal file opens with this title and a "D:" line holding the report date, followed by one
// line per stock that traded.
constexpr std::string_view kSignalTitle = "T:シミュレーション結果";
constexpr std::string_view kProfitHeader = "売買日付,損益,総損益";

// The banners and headings above the values: the column of each item.
constexpr int kDateColumn = 1;
// kWinRateColumn equals kTaxColumn, so total lines put the win rate under the position where trade
// lines put the tax.
constexpr int kPriceColumn = 12;
constexpr int kFeeColumn = 22;
constexpr int kTaxColumn = 34;
constexpr int kTotalColumn = 47;
constexpr int kProfitColumn = 58;
constexpr int kRateColumn = 68;
constexpr int kWinRateColumn = 34;

// A date as yyyy年mm月dd日, the three words given in the text's encoding.
std::string japanesedate(double date, std::string_view year, std::string_view month, std::string_view day)
{
    // The year is zero-padded to 4 digits and the month and day to 2. For example, 2024-03-05
    // becomes "2024年03月05日".
    const auto p = platform::dateparts(date);
    char digits[16];
    std::string out;
    std::snprintf(digits, sizeof digits, "%04d", p.year);
    (out += digits) += year;
    std::snprintf(digits, sizeof digits, "%02d", p.month);
    (out += digits) += month;
    std::snprintf(digits, sizeof digits, "%02d", p.day);
    (out += digits) += day;
    return out;
}

std::string japanesedate(double date) { return japanesedate(date, "年", "月", "日"); }

// The same in CP932, for the profit file's line of each of a market's trades: the words converted once.
std::string japanesedatecp932(double date)
{
    // Function statics are converted on first use, only once, and C++ makes that initialisation
    // safe even if first calls happen at the same time.
    static const std::string year = platform::utf8_to_cp932("年");
    static const std::string month = platform::utf8_to_cp932("月");
    static const std::string day = platform::utf8_to_cp932("日");
    return japanesedate(date, year, month, day);
}

// Rates are rounded by the ledger's roundrate before they become text, so every rate in the report
// rounds the same way.
std::string rtext(double x) { return plaintext(ledger::roundrate(x)); }

std::string count(std::int64_t n) { return std::to_string(n); }

// The exit heading labels its total 評価額 and adds profit and rate columns. The entry heading labels
// its total 精算額 and stops there.
void tradeheading(ColumnLines& out, bool exit)
{
    out.at(4, "日付").at(16, "株価").at(22, "手数料").at(33, "税金").at(42, exit ? "評価額" : "精算額");
    if (exit)
        out.at(52, "損益").at(58, "損益率");
    out.end();
}

// A trade's two headings and a stock's, laid out once: every trade repeats them, and measuring their full-width
// words in CP932 was the largest part of laying out a market's trades.
const std::string& headingline(int which)
{
    // Each line is laid out once through ColumnLines, and only its first line is kept. Index 0 is
    // the entry heading, 1 the exit heading and 2 the stock heading.
    static const std::array<std::string, 3> lines = [] {
        std::array<std::string, 3> made;
        for (int i = 0; i < 3; ++i) {
            ColumnLines out;
            if (i < 2)
                tradeheading(out, i == 1);
            else
                out.at(1, "銘柄コード").at(12, "銘柄名").end();
            made[static_cast<std::size_t>(i)] = out.lines().front();
        }
        return made;
    }();
    return lines[static_cast<std::size_t>(which)];
}
constexpr int kEntryHeading = 0;
constexpr int kExitHeading = 1;
constexpr int kStockHeading = 2;

void totalheading(ColumnLines& out) { out.at(40, "勝率").at(49, "投資額").at(59, "損益").at(65, "損益率").end(); }

// One side of a trade: what the ledger charges at the price.
struct Side {
    std::int64_t fee = 0;
    std::int64_t taxes = 0;
    Currency total;
};

// Costs are always computed with the fee header's default plan, whichever plan a real trade might
// use.
Side buyside(const ledger::Terms& terms, Currency price, std::int64_t shares)
{
    std::int16_t plan = terms.fee_header.fee_default_plan;
    const auto cost = ledger::buycost(terms, price, shares, plan);
    return { cost.fee, cost.tax, Currency::from_units(cost.total) };
}

Side sellside(const ledger::Terms& terms, Currency price, std::int64_t shares)
{
    std::int16_t plan = terms.fee_header.fee_default_plan;
    const auto sale = ledger::sellproceeds(terms, price, shares, plan, terms.tax.capitalgain_tax);
    return { sale.fee, sale.taxes, Currency::from_units(sale.net) };
}

// A trade's two sides as the ledger costs them, and what they make of it.
struct TradeFigures {
    Side entry;
    Side exit;
    Currency profit; // sell net proceeds minus buy total
    double rate = 0; // the profit rate as written, 0 when the buy total is 0
};

// Buy-first trades buy at entry and sell at exit, and sell-first trades do the reverse. Profit is
// always the sell side's net minus the buy side's total. For example, net 110,000 against a total
// of 100,000 gives a profit of 10,000 and a rate of 10.
TradeFigures figuresof(const ledger::Terms& terms, const SimulatedStock& stock, const SimulatedTradeRecord& t)
{
    const bool buy_first = t.side == SimulationSide::BuyFirst;
    const std::int64_t shares = stock.shares;
    TradeFigures f;
    f.entry = buy_first ? buyside(terms, t.entry_price, shares) : sellside(terms, t.entry_price, shares);
    f.exit = buy_first ? sellside(terms, t.exit_price, shares) : buyside(terms, t.exit_price, shares);
    const Currency sell_net = buy_first ? f.exit.total : f.entry.total;
    const Currency buy_total = buy_first ? f.entry.total : f.exit.total;
    f.profit = sell_net - buy_total;
    f.rate
        = buy_total == Currency(0) ? 0.0 : ledger::roundrate((sell_net.to_double() / buy_total.to_double() - 1) * 100);
    return f;
}

// The lines that open a stock's first trade in the result list.
void stockheader(ColumnLines& out, const std::string& code, const std::string& entry_name)
{
    // A blank line, the stock heading, then the code at column 4 and the name at column 17.
    out.end();
    out.line(headingline(kStockHeading));
    out.at(4, code).at(17, entry_name).end();
}

// A trade's entry and exit blocks in the result list.
void tradeblocks(ColumnLines& out, const SimulatedTradeRecord& t, const TradeFigures& f)
{
    const bool buy_first = t.side == SimulationSide::BuyFirst;
    out.line(buy_first ? kBuyBanner : kSellBanner).line(headingline(kEntryHeading));
    out.at(kDateColumn, platform::formatdate(t.entry_date))
        .at(kPriceColumn, r10(plaintext(t.entry_price)))
        .at(kFeeColumn, r10(count(f.entry.fee)))
        .at(kTaxColumn, r10(count(f.entry.taxes)))
        .at(kTotalColumn, r10(plaintext(f.entry.total)))
        .end();
    out.line(buy_first ? kSellBackBanner : kBuyBackBanner).line(headingline(kExitHeading));
    out.at(kDateColumn, platform::formatdate(t.exit_date))
        .at(kPriceColumn, r10(plaintext(t.exit_price)))
        .at(kFeeColumn, r10(count(f.exit.fee)))
        .at(kTaxColumn, r10(count(f.exit.taxes)))
        .at(kTotalColumn, r10(plaintext(f.exit.total)))
        .at(kProfitColumn, r10(plaintext(f.profit)))
        .at(kRateColumn, r10(plaintext(f.rate)))
        .end();
}

// The start of a stock's signal line, and a trade's dates on it.
std::string signalhead(const std::string& code, const SimulatedStock& stock, const SimulatedTradeRecord& first)
{
    // ",1" marks a buy-first stock and ",2" a sell-first one, taken from the stock's first trade.
    // The name is cut before its first comma so that it cannot add a field.
    return code + "," + signalname(stock.short_name) + (first.side == SimulationSide::BuyFirst ? ",1" : ",2");
}

void signaldates(std::string& line, const SimulatedTradeRecord& t)
{
    // Each trade appends its entry and exit dates, so the line grows by two fields for each trade.
    line += "," + platform::formatdate(t.entry_date) + "," + platform::formatdate(t.exit_date);
}

// The profit file's first line, and a trade's line after it, in CP932 with CR LF.
std::string profitheader() { return platform::utf8_to_cp932(kProfitHeader) + "\r\n"; }

// The second field is this trade's profit and the third is the stock's running total. For example,
// profits 1000 and −300 give totals 1000 and 700.
void profitline(std::string& bytes, double exit_date, Currency profit, Currency total)
{
    bytes += japanesedatecp932(exit_date);
    bytes += ',';
    profit.append_to(bytes);
    bytes += ',';
    total.append_to(bytes);
    bytes += "\r\n";
}

// What prepare() makes of a stock's trades, each part as the calls one trade at a time would make it for a stock
// whose first trade opens its block: its header, signal line and profit file start afresh.
struct PreparedStock final : SimulationSink::Prepared {
    std::vector<TradeFigures> figures; // by trade
    std::string bytes; // the stock's part of the result list as the file holds it
    // Emptied by prepare once the report has stopped keeping lines, that is, after its first piece
    // has been written.
    std::vector<std::string> lines; // the same as lines, while the report keeps its lines
    std::string signal; // the stock's signal line
    std::filesystem::path profit_path;
    std::string profit; // the profit file's bytes
};

} // namespace

std::filesystem::path simresultpath(const std::filesystem::path& settings_dir) { return settings_dir / "vemosim.ver"; }

std::filesystem::path simsignalpath(const std::filesystem::path& program_dir)
{
    return program_dir / "patrol" / "シミュレーション結果.txt";
}

// When the name has no comma, find returns npos, and substr keeps the whole name.
std::string signalname(std::string_view short_name) { return std::string(short_name.substr(0, short_name.find(','))); }

std::string simulationstoppedline(int stocks)
{
    return "シミュレーションを中止しました（" + std::to_string(stocks) + "銘柄まで）。";
}

// Path separators and control characters become '_'. For example, name "A/B" with code " 1234 "
// gives "A_B(1234)の損益データ.csv".
std::string profitfilename(std::string_view short_name, std::string_view code)
{
    std::string name = std::string(short_name) + "(" + store::removeblanks(code) + ")の損益データ.csv";
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    // name is never empty because of its fixed suffix, so front() is always valid. A leading '.'
    // is replaced so the name cannot begin with a dot.
    if (name.front() == '.')
        name.front() = '_';
    return name;
}

ReportFiles::ReportFiles(std::filesystem::path journal_dir)
    : transaction_(std::move(journal_dir))
{
}

// Missing and regular files pass. Anything else throws filesystem_error, which derives from
// std::runtime_error, so the report's catch blocks turn it into fail(). A status error gives type
// none and passes.
void ReportFiles::checkfile(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto type = std::filesystem::status(file, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular
        && type != std::filesystem::file_type::none)
        throw std::filesystem::filesystem_error("not a file", file, std::make_error_code(std::errc::is_a_directory));
}

void ReportFiles::keepahead(const std::vector<std::filesystem::path>& files) { transaction_.keepforwrite(files); }

void ReportFiles::write(const std::filesystem::path& file, std::string_view bytes)
{
    checkfile(file);
    transaction_.write(file, bytes);
}

// If placing fails, the temporary file is removed before the exception continues, so a failed run
// leaves no temporary behind.
void ReportFiles::place(const std::filesystem::path& temp, const std::filesystem::path& file)
{
    try {
        checkfile(file);
        transaction_.place(temp, file);
    } catch (const std::runtime_error&) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

// No checkfile here: writeprofitfiles has already checked every profit file before any of them is
// written.
void ReportFiles::writekept(const std::filesystem::path& file, std::string_view bytes)
{
    transaction_.write(file, bytes, platform::Flush::Later);
}

void ReportFiles::commit() { transaction_.commit(); }

// Rolls back only when a transaction is open, so calling it before anything has been written does
// nothing.
void ReportFiles::undo()
{
    if (transaction_.open())
        transaction_.rollback();
}

// The costs, the result file and the profit-file transaction are all set up from the one setup,
// which is moved in.
SimulationReport::SimulationReport(ReportSetup setup)
    : setup_(std::move(setup))
    , result_file_(setup_.result_path)
    , files_(setup_.profit_dir)
{
    // The report costs every trade with the default plan and the capital-gain setting, whatever the ledger's
    // check box says.
    setup_.terms.tax_chk_flag = 0;
    // Sentinels chosen so that any trade's dates replace them at the first min and max in tally.
    stats_.sim_first_date = platform::makedate(2100, 1, 1);
    stats_.sim_last_date = platform::makedate(1900, 1, 1);
}

// Once failed_ is set, checkusable rejects every later call. The exception's message names the
// file that could not be written.
void SimulationReport::fail(const std::filesystem::path& file)
{
    failed_ = true;
    files_.undo();
    result_file_.discard();
    throw SimulationReportFailed("ファイル「" + file.string() + "」を書き込めませんでした。");
}

// Keeps the call order runstart → trade/trades/stockend → runend, and refuses any call after a
// failure or after the report has been written.
void SimulationReport::checkusable() const
{
    if (failed_ || written_)
        throw std::logic_error("the simulation report was called after its run ended");
}

// The title block is poured into pending_ at once, so it leads the first piece written.
void SimulationReport::runstart(SimulationSide)
{
    checkusable();
    result_.line(kStars).line(kEmptyBanner).line(kTitleBanner).line(kEmptyBanner).line(kStars);
    signal_.emplace_back(kSignalTitle);
    signal_.push_back("D:" + platform::formatdate(setup_.today));
    pour();
}

// Amounts go to the stock's totals and to the run's totals by side, so a sell-first entry counts
// as sold. A draw breaks neither streak. For example, the profits +500, +200, −400, −100 give a
// peak of 700 and a drawdown of 500.
void SimulationReport::tally(const SimulatedTradeRecord& t, Currency entry_total, Currency exit_total, Currency profit)
{
    auto& s = stats_;
    if (t.side == SimulationSide::BuyFirst) {
        s.sim_stock_buy = s.sim_stock_buy + entry_total;
        s.sim_total_buy = s.sim_total_buy + entry_total;
        s.sim_stock_sell = s.sim_stock_sell + exit_total;
        s.sim_total_sell = s.sim_total_sell + exit_total;
    } else {
        s.sim_stock_sell = s.sim_stock_sell + entry_total;
        s.sim_total_sell = s.sim_total_sell + entry_total;
        s.sim_stock_buy = s.sim_stock_buy + exit_total;
        s.sim_total_buy = s.sim_total_buy + exit_total;
    }
    if (profit > Currency(0)) {
        ++s.sim_stock_wins;
        ++s.sim_wins;
        s.sim_gross_profit = s.sim_gross_profit + profit;
        ++s.sim_win_run;
        s.sim_loss_run = 0;
        s.sim_max_win_run = std::max(s.sim_max_win_run, s.sim_win_run);
        s.sim_max_profit = std::max(s.sim_max_profit, profit);
        s.sim_equity = s.sim_equity + profit;
        s.sim_equity_peak = std::max(s.sim_equity_peak, s.sim_equity);
    } else if (profit < Currency(0)) {
        ++s.sim_stock_losses;
        ++s.sim_losses;
        s.sim_gross_loss = s.sim_gross_loss + profit;
        ++s.sim_loss_run;
        s.sim_win_run = 0;
        s.sim_max_loss_run = std::max(s.sim_max_loss_run, s.sim_loss_run);
        s.sim_max_loss = std::min(s.sim_max_loss, profit);
        s.sim_equity = s.sim_equity + profit;
        s.sim_max_drawdown = std::max(s.sim_max_drawdown, s.sim_equity_peak - s.sim_equity);
    } else {
        ++s.sim_stock_draws;
        ++s.sim_draws;
    }
    s.sim_first_date = std::min({ s.sim_first_date, t.entry_date, t.exit_date });
    s.sim_last_date = std::max({ s.sim_last_date, t.entry_date, t.exit_date });
    // Holding days are counted inclusively: entry day 10 and exit day 12 count as 3 days.
    s.sim_days_held += static_cast<std::int64_t>(t.exit_date) - static_cast<std::int64_t>(t.entry_date) + 1;
    s.sim_profit_total = s.sim_profit_total + profit;
}

// A new blank-stripped code opens a new stock block, a new signal line and a new profit file. It
// also resets the running profit total, so the profit file's totals start again for each stock.
void SimulationReport::trade(const SimulatedStock& stock, const SimulatedTradeRecord& t)
{
    checkusable();
    const std::string code = store::removeblanks(t.entry_code);
    const TradeFigures f = figuresof(setup_.terms, stock, t);
    if (last_code_ != code) {
        stockheader(result_, code, t.entry_name);
        signal_text_ = signalhead(code, stock, t);
        stats_.sim_profit_total = Currency(0);
        profit_path_ = setup_.profit_dir / profitfilename(stock.short_name, t.entry_code);
        profit_bytes_ = profitheader();
    }
    tradeblocks(result_, t, f);
    tally(t, f.entry.total, f.exit.total, f.profit);
    last_code_ = code;
    signaldates(signal_text_, t);
    profitline(profit_bytes_, t.exit_date, f.profit, stats_.sim_profit_total);
    pour();
}

// Builds a stock's whole output without touching the report's state. It returns nullptr for empty
// or mixed-code input, which trades then handles one trade at a time.
std::unique_ptr<SimulationSink::Prepared> SimulationReport::prepare(
    const SimulatedStock& stock, const std::vector<SimulatedTradeRecord>& trades) const
{
    // A stock's trades all carry its code; anything else is taken one trade at a time.
    if (trades.empty() || std::any_of(trades.begin(), trades.end(), [&](const SimulatedTradeRecord& t) {
            return t.entry_code != trades.front().entry_code;
        }))
        return nullptr;
    const SimulatedTradeRecord& first = trades.front();
    const std::string code = store::removeblanks(first.entry_code);
    auto p = std::make_unique<PreparedStock>();
    p->figures.reserve(trades.size());
    ColumnLines out;
    stockheader(out, code, first.entry_name);
    p->signal = signalhead(code, stock, first);
    p->profit_path = setup_.profit_dir / profitfilename(stock.short_name, first.entry_code);
    p->profit = profitheader();
    Currency total(0);
    for (const SimulatedTradeRecord& t : trades) {
        const TradeFigures& f = p->figures.emplace_back(figuresof(setup_.terms, stock, t));
        tradeblocks(out, t, f);
        signaldates(p->signal, t);
        total = total + f.profit;
        profitline(p->profit, t.exit_date, f.profit, total);
    }
    p->lines = out.takelines();
    ReportEncoder encoder;
    encoder.append(p->lines, p->bytes);
    // A relaxed load is enough here: trades checks keep_lines_ again before it uses the lines.
    if (!keep_lines_.load(std::memory_order_relaxed))
        p->lines = {};
    return p;
}

// Falls back to one trade at a time when there is nothing prepared, when the counts differ, or
// when the stock continues the previous block.
void SimulationReport::trades(
    const SimulatedStock& stock, const std::vector<SimulatedTradeRecord>& trades, std::unique_ptr<Prepared> prepared)
{
    checkusable();
    auto* p = dynamic_cast<PreparedStock*>(prepared.get());
    // Prepared as a stock whose first trade opens its block: one whose code the trade before it carried (two
    // master records of one code, side by side) continues that block, one trade at a time as ever.
    if (p == nullptr || p->figures.size() != trades.size()
        || last_code_ == store::removeblanks(trades.front().entry_code)) {
        SimulationSink::trades(stock, trades, nullptr);
        return;
    }
    // The prepared profit file computed its running totals from zero, so the report's running
    // total is reset to match before tallying.
    stats_.sim_profit_total = Currency(0);
    for (std::size_t i = 0; i < trades.size(); ++i)
        tally(trades[i], p->figures[i].entry.total, p->figures[i].exit.total, p->figures[i].profit);
    last_code_ = store::removeblanks(trades.back().entry_code);
    signal_text_ = std::move(p->signal);
    profit_path_ = std::move(p->profit_path);
    profit_bytes_ = std::move(p->profit);
    // The bytes were encoded in prepare, so they go straight into pending_ and skip result_.
    pending_ += p->bytes;
    if (keep_lines_)
        kept_.append(std::move(p->lines));
    pour();
}

// Moves laid-out lines into encoded bytes. The lines are kept only until the first piece is
// written, and a piece is written once pending_ reaches piece_bytes.
void SimulationReport::pour()
{
    std::vector<std::string> lines = result_.takelines();
    encoder_.append(lines, pending_);
    if (keep_lines_)
        kept_.append(std::move(lines));
    if (pending_.size() >= setup_.piece_bytes)
        writepiece();
}

// A write failure calls fail, which throws, so pending_ is not cleared on that path.
void SimulationReport::writepiece()
{
    try {
        result_file_.append(pending_);
    } catch (const std::runtime_error&) {
        fail(setup_.result_path);
    }
    pending_.clear();
    // From the first piece on the list is on the disk, not in memory.
    keep_lines_ = false;
    kept_ = ColumnLines();
}

namespace {

// A position that never became a trade: one line after the stock's trades, in words of our own, since the
// totals and statistics leave it out.
std::string unclosedline(const SimulatedStock& stock, const UnclosedPosition& p)
{
    const std::string code = store::removeblanks(stock.code);
    const std::string side = p.side == SimulationSide::BuyFirst ? " 買い" : " 売り";
    // A signal that never got an entry price has no price or end date, so its line stops at the
    // side.
    if (p.reason == UnclosedReason::EntryUnpriced)
        return "見送ったシグナル：" + code + " " + platform::formatdate(p.entry_date) + side
            + "（以後に株価のある日がなく約定できず、集計外）";
    const bool dropped = p.reason == UnclosedReason::Dropped;
    std::string text = dropped ? "破棄した建玉：" : "未決済の建玉：";
    text += code + " " + platform::formatdate(p.entry_date) + side + " " + plaintext(p.entry_price);
    text += "（" + platform::formatdate(p.end_date);
    switch (p.reason) {
    case UnclosedReason::Dropped:
        text += "に除外条件が成立して破棄、集計外）";
        break;
    case UnclosedReason::ExitUnpriced:
        text += "の決済シグナル以後に株価のある日がなく未決済、集計外）";
        break;
    default:
        text += "の時点で未決済、集計外）";
        break;
    }
    return text;
}

// Only the unpriced reasons count toward the unpriced total. Dropped and still-open positions are
// listed but not counted.
bool unpriced(const UnclosedPosition& p)
{
    return p.reason == UnclosedReason::EntryUnpriced || p.reason == UnclosedReason::ExitUnpriced;
}

} // namespace

// One entry per path: a later stock with the same file name replaces the bytes but keeps the first
// position. Empty bytes mean no trade since the last kept file, so nothing is added.
void SimulationReport::keepprofitfile()
{
    if (profit_bytes_.empty())
        return;
    const auto [at, added] = profit_index_.emplace(profit_path_.native(), profits_.size());
    if (added)
        profits_.emplace_back(profit_path_, std::move(profit_bytes_));
    else
        profits_[at->second].second = std::move(profit_bytes_);
    // A moved-from string has unspecified contents, so it is cleared to make the empty check above
    // reliable.
    profit_bytes_.clear();
}

// Every path is checked before anything is written, so a bad path fails the run before any profit
// file changes. current tracks the file named in the failure message.
void SimulationReport::writeprofitfiles()
{
    if (profits_.empty())
        return;
    std::filesystem::path current = profits_.front().first;
    try {
        std::vector<std::filesystem::path> files;
        files.reserve(profits_.size());
        for (const auto& [file, bytes] : profits_) {
            current = file;
            ReportFiles::checkfile(file);
            files.push_back(file);
        }
        current = profits_.front().first;
        files_.keepahead(files);
        for (const auto& [file, bytes] : profits_) {
            current = file;
            files_.writekept(file, bytes);
        }
    } catch (const std::runtime_error&) {
        fail(current);
    }
}

// A stock's total block appears only when it bought something and had a win or a loss. Draws still
// count in the win-rate denominator: 2 wins, 1 loss and 1 draw give 50.
void SimulationReport::stockend(const SimulatedStock& stock, const std::vector<UnclosedPosition>& unclosed)
{
    checkusable();
    auto& s = stats_;
    for (const auto& position : unclosed) {
        result_.line(unclosedline(stock, position));
        unpriced_ += unpriced(position) ? 1 : 0;
    }
    ++stocks_;
    result_.end();
    if (s.sim_stock_buy != Currency(0) && s.sim_stock_wins + s.sim_stock_losses != 0) {
        const auto n = static_cast<double>(s.sim_stock_wins + s.sim_stock_losses + s.sim_stock_draws);
        result_.line(kStockTotalBanner);
        totalheading(result_);
        result_.at(kWinRateColumn, r10(rtext(static_cast<double>(s.sim_stock_wins) / n * 100)))
            .at(kTotalColumn, r10(plaintext(s.sim_stock_buy)))
            .at(kProfitColumn, r10(plaintext(s.sim_stock_sell - s.sim_stock_buy)))
            .at(kRateColumn, r10(rtext((s.sim_stock_sell.to_double() / s.sim_stock_buy.to_double() - 1) * 100)))
            .end();
        result_.end().line(kPluses).end();
    }
    if (!signal_text_.empty())
        signal_.push_back(signal_text_);
    signal_text_.clear();
    keepprofitfile();
    // The stock's totals are reset here, so the next stock's block starts from zero.
    s.sim_stock_buy = s.sim_stock_sell = Currency(0);
    s.sim_stock_wins = s.sim_stock_losses = s.sim_stock_draws = 0;
    pour();
}

// Called only when wins plus losses is not zero, so n > 0. Gross loss is negative, so the ratios
// are negated: a profit of 3000 against a loss of −1500 gives a factor of 2.
void SimulationReport::writestatistics(std::int64_t w, std::int64_t l, std::int64_t d)
{
    const auto& s = stats_;
    const std::int64_t n = w + l + d;
    const double gross_profit = s.sim_gross_profit.to_double();
    const double gross_loss = s.sim_gross_loss.to_double();
    result_.line("評価期間：" + japanesedate(s.sim_first_date) + " － " + japanesedate(s.sim_last_date));
    result_.line("平均保有期間：" + rtext(static_cast<double>(s.sim_days_held) / static_cast<double>(n)) + "日");
    result_.line("売買回数：" + count(n));
    result_.line("勝ちトレード数：" + count(w));
    result_.line("負けトレード数：" + count(l));
    result_.line("分けトレード数：" + count(d));
    result_.line("連続勝ちトレード数：" + count(s.sim_max_win_run));
    result_.line("連続負けトレード数：" + count(s.sim_max_loss_run));
    result_.line("勝率：" + rtext(static_cast<double>(w) / static_cast<double>(n) * 100));
    result_.line("最大利益：" + plaintext(s.sim_max_profit));
    result_.line("最大損失：" + plaintext(s.sim_max_loss));
    // The drawdown is kept as a positive amount and written as a negative one.
    result_.line("最大ドローダウン：" + plaintext(-s.sim_max_drawdown));
    result_.line("総利益：" + plaintext(s.sim_gross_profit));
    result_.line("総損失：" + plaintext(s.sim_gross_loss));
    result_.line("損益：" + plaintext(s.sim_gross_profit + s.sim_gross_loss));
    result_.line("プロフィットファクター：" + (gross_loss == 0 ? "-" : rtext(-(gross_profit / gross_loss))));
    result_.line("勝ちトレードの平均利益：" + (w == 0 ? "-" : rtext(gross_profit / static_cast<double>(w))));
    result_.line("負けトレードの平均損失：" + (l == 0 ? "-" : rtext(gross_loss / static_cast<double>(l))));
    result_.line("ペイオフレシオ："
        + (w == 0 || l == 0
                ? "-"
                : rtext(-((gross_profit / static_cast<double>(w)) / (gross_loss / static_cast<double>(l))))));
}

// If no piece has been written, the whole list goes through the transaction. Otherwise the
// remainder is appended, and the finished temporary file is placed over the result path.
void SimulationReport::writeresultlist()
{
    if (result_file_.size() == 0) {
        files_.write(setup_.result_path, pending_);
        return;
    }
    result_file_.append(pending_);
    files_.place(result_file_.finish(), setup_.result_path);
}

void SimulationReport::runend(bool stopped)
{
    checkusable();
    const auto& s = stats_;
    const std::int64_t w = s.sim_wins, l = s.sim_losses, d = s.sim_draws;
    result_.end().line(kRunTotalBanner);
    totalheading(result_);
    // With nothing bought, or with only draws, each value is "-" and the statistics are left out.
    if (s.sim_total_buy == Currency(0) || w + l == 0) {
        result_.at(kWinRateColumn, r10("-")).at(kTotalColumn, r10("-")).at(kProfitColumn, r10("-"));
        result_.at(kRateColumn, r10("-")).end();
    } else {
        Currency gain = s.sim_total_sell - s.sim_total_buy;
        const auto& tax = setup_.terms.tax;
        // Only a positive gain is taxed, at the two rates' sum over 100, rounded to even. For
        // example, a gain of 10000 with rates adding up to 20 becomes 8000.
        if (tax.capitalgain_tax != 0 && gain > Currency(0)) {
            const Currency product = gain * (tax.syotoku_zeiritu + tax.jyumin_zeiritu);
            gain = gain - Currency::from_units(ledger::roundtoeven(product.to_double() / 100));
        }
        const Currency ratio = Currency::from_double(gain.to_double() / s.sim_total_buy.to_double());
        const double n = static_cast<double>(w + l + d);
        result_.at(kWinRateColumn, r10(rtext(static_cast<double>(w) / n * 100)))
            .at(kTotalColumn, r10(plaintext(s.sim_total_buy)))
            .at(kProfitColumn, r10(plaintext(gain)))
            .at(kRateColumn, r10(rtext((ratio * 100).to_double())))
            .end();
        writestatistics(w, l, d);
    }
    if (unpriced_ != 0)
        result_.line(std::string(kUnpricedHead) + count(unpriced_));
    if (stopped)
        result_.end().line(simulationstoppedline(stocks_));
    pour();

    // Profit files are written, then the result list, then the signal file, and finally one
    // commit. Any failure rolls them all back through fail.
    writeprofitfiles();
    std::filesystem::path current = setup_.result_path;
    try {
        writeresultlist();
        current = setup_.signal_path;
        // The folder is created first, because the signal path lies in a subfolder that may not
        // exist yet.
        std::filesystem::create_directories(setup_.signal_path.parent_path());
        files_.write(setup_.signal_path, reportbytes(signal_));
        files_.commit();
        written_ = true;
    } catch (const std::runtime_error&) {
        fail(current);
    }
}

} // namespace analysis
