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

constexpr std::string_view kSignalTitle = "T:シミュレーション結果";
constexpr std::string_view kProfitHeader = "売買日付,損益,総損益";

// The banners and headings above the values: the column of each item.
constexpr int kDateColumn = 1;
constexpr int kPriceColumn = 12;
constexpr int kFeeColumn = 22;
constexpr int kTaxColumn = 34;
constexpr int kTotalColumn = 47;
constexpr int kProfitColumn = 58;
constexpr int kRateColumn = 68;
constexpr int kWinRateColumn = 34;

std::string japanesedate(double date)
{
    const auto p = platform::dateparts(date);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d年%02d月%02d日", p.year, p.month, p.day);
    return buf;
}

std::string rtext(double x) { return plaintext(ledger::roundrate(x)); }

std::string count(std::int64_t n) { return std::to_string(n); }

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

} // namespace

std::filesystem::path simresultpath(const std::filesystem::path& settings_dir) { return settings_dir / "vemosim.ver"; }

std::filesystem::path simsignalpath(const std::filesystem::path& program_dir)
{
    return program_dir / "patrol" / "シミュレーション結果.txt";
}

std::string signalname(std::string_view short_name) { return std::string(short_name.substr(0, short_name.find(','))); }

std::string simulationstoppedline(int stocks)
{
    return "シミュレーションを中止しました（" + std::to_string(stocks) + "銘柄まで）。";
}

std::string profitfilename(std::string_view short_name, std::string_view code)
{
    std::string name = std::string(short_name) + "(" + store::removeblanks(code) + ")の損益データ.csv";
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    if (name.front() == '.')
        name.front() = '_';
    return name;
}

ReportFiles::ReportFiles(std::filesystem::path journal_dir)
    : transaction_(std::move(journal_dir))
{
}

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

void ReportFiles::writekept(const std::filesystem::path& file, std::string_view bytes)
{
    transaction_.write(file, bytes, platform::Flush::Later);
}

void ReportFiles::commit() { transaction_.commit(); }

void ReportFiles::undo()
{
    if (transaction_.open())
        transaction_.rollback();
}

SimulationReport::SimulationReport(ReportSetup setup)
    : setup_(std::move(setup))
    , files_(setup_.profit_dir)
{
    // The report costs every trade with the default plan and the capital-gain setting, whatever the ledger's
    // check box says.
    setup_.terms.tax_chk_flag = 0;
    stats_.sim_first_date = platform::makedate(2100, 1, 1);
    stats_.sim_last_date = platform::makedate(1900, 1, 1);
}

void SimulationReport::fail(const std::filesystem::path& file)
{
    failed_ = true;
    files_.undo();
    throw SimulationReportFailed("ファイル「" + file.string() + "」を書き込めませんでした。");
}

void SimulationReport::checkusable() const
{
    if (failed_ || written_)
        throw std::logic_error("the simulation report was called after its run ended");
}

void SimulationReport::runstart(SimulationSide)
{
    checkusable();
    result_.line(kStars).line(kEmptyBanner).line(kTitleBanner).line(kEmptyBanner).line(kStars);
    signal_.emplace_back(kSignalTitle);
    signal_.push_back("D:" + platform::formatdate(setup_.today));
}

void SimulationReport::trade(const SimulatedStock& stock, const SimulatedTradeRecord& t)
{
    checkusable();
    const bool buy_first = t.side == SimulationSide::BuyFirst;
    const std::string code = store::removeblanks(t.entry_code);
    const std::int64_t shares = stock.shares;
    auto& s = stats_;

    const Side entry
        = buy_first ? buyside(setup_.terms, t.entry_price, shares) : sellside(setup_.terms, t.entry_price, shares);
    if (buy_first) {
        s.sim_stock_buy = s.sim_stock_buy + entry.total;
        s.sim_total_buy = s.sim_total_buy + entry.total;
    } else {
        s.sim_stock_sell = s.sim_stock_sell + entry.total;
        s.sim_total_sell = s.sim_total_sell + entry.total;
    }

    if (last_code_ != code) {
        result_.end();
        result_.line(headingline(kStockHeading));
        result_.at(4, code).at(17, t.entry_name).end();
        signal_text_ = code + "," + signalname(stock.short_name) + (buy_first ? ",1" : ",2");
        s.sim_profit_total = Currency(0);
        profit_path_ = setup_.profit_dir / profitfilename(stock.short_name, t.entry_code);
        profit_bytes_ = platform::utf8_to_cp932(kProfitHeader) + "\r\n";
    }

    result_.line(buy_first ? kBuyBanner : kSellBanner).line(headingline(kEntryHeading));
    result_.at(kDateColumn, platform::formatdate(t.entry_date))
        .at(kPriceColumn, r10(plaintext(t.entry_price)))
        .at(kFeeColumn, r10(count(entry.fee)))
        .at(kTaxColumn, r10(count(entry.taxes)))
        .at(kTotalColumn, r10(plaintext(entry.total)))
        .end();

    const Side exit
        = buy_first ? sellside(setup_.terms, t.exit_price, shares) : buyside(setup_.terms, t.exit_price, shares);
    if (buy_first) {
        s.sim_stock_sell = s.sim_stock_sell + exit.total;
        s.sim_total_sell = s.sim_total_sell + exit.total;
    } else {
        s.sim_stock_buy = s.sim_stock_buy + exit.total;
        s.sim_total_buy = s.sim_total_buy + exit.total;
    }
    const Currency sell_net = buy_first ? exit.total : entry.total;
    const Currency buy_total = buy_first ? entry.total : exit.total;
    const Currency profit = sell_net - buy_total;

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

    const double rate
        = buy_total == Currency(0) ? 0.0 : ledger::roundrate((sell_net.to_double() / buy_total.to_double() - 1) * 100);
    result_.line(buy_first ? kSellBackBanner : kBuyBackBanner).line(headingline(kExitHeading));
    result_.at(kDateColumn, platform::formatdate(t.exit_date))
        .at(kPriceColumn, r10(plaintext(t.exit_price)))
        .at(kFeeColumn, r10(count(exit.fee)))
        .at(kTaxColumn, r10(count(exit.taxes)))
        .at(kTotalColumn, r10(plaintext(exit.total)))
        .at(kProfitColumn, r10(plaintext(profit)))
        .at(kRateColumn, r10(plaintext(rate)))
        .end();

    last_code_ = code;
    signal_text_ += "," + platform::formatdate(t.entry_date) + "," + platform::formatdate(t.exit_date);
    s.sim_first_date = std::min({ s.sim_first_date, t.entry_date, t.exit_date });
    s.sim_last_date = std::max({ s.sim_last_date, t.entry_date, t.exit_date });
    s.sim_days_held += static_cast<std::int64_t>(t.exit_date) - static_cast<std::int64_t>(t.entry_date) + 1;
    s.sim_profit_total = s.sim_profit_total + profit;
    // Made in CP932 as it goes: the numbers are ASCII, and a market's 80,000 dates fall on a few thousand days.
    auto [date, fresh] = profit_dates_.try_emplace(t.exit_date);
    if (fresh)
        date->second = platform::utf8_to_cp932(japanesedate(t.exit_date));
    profit_bytes_ += date->second;
    profit_bytes_ += ',';
    profit.append_to(profit_bytes_);
    profit_bytes_ += ',';
    s.sim_profit_total.append_to(profit_bytes_);
    profit_bytes_ += "\r\n";
}

namespace {

// A position that never became a trade: one line after the stock's trades, in words of our own, since the
// totals and statistics leave it out.
std::string unclosedline(const SimulatedStock& stock, const UnclosedPosition& p)
{
    const std::string code = store::removeblanks(stock.code);
    const std::string side = p.side == SimulationSide::BuyFirst ? " 買い" : " 売り";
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

bool unpriced(const UnclosedPosition& p)
{
    return p.reason == UnclosedReason::EntryUnpriced || p.reason == UnclosedReason::ExitUnpriced;
}

} // namespace

void SimulationReport::keepprofitfile()
{
    if (profit_bytes_.empty())
        return;
    const auto [at, added] = profit_index_.emplace(profit_path_.native(), profits_.size());
    if (added)
        profits_.emplace_back(profit_path_, std::move(profit_bytes_));
    else
        profits_[at->second].second = std::move(profit_bytes_);
    profit_bytes_.clear();
}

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
    s.sim_stock_buy = s.sim_stock_sell = Currency(0);
    s.sim_stock_wins = s.sim_stock_losses = s.sim_stock_draws = 0;
}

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

void SimulationReport::runend(bool stopped)
{
    checkusable();
    const auto& s = stats_;
    const std::int64_t w = s.sim_wins, l = s.sim_losses, d = s.sim_draws;
    result_.end().line(kRunTotalBanner);
    totalheading(result_);
    if (s.sim_total_buy == Currency(0) || w + l == 0) {
        result_.at(kWinRateColumn, r10("-")).at(kTotalColumn, r10("-")).at(kProfitColumn, r10("-"));
        result_.at(kRateColumn, r10("-")).end();
    } else {
        Currency gain = s.sim_total_sell - s.sim_total_buy;
        const auto& tax = setup_.terms.tax;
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

    writeprofitfiles();
    std::filesystem::path current = setup_.result_path;
    try {
        files_.write(setup_.result_path, result_.bytes());
        current = setup_.signal_path;
        std::filesystem::create_directories(setup_.signal_path.parent_path());
        files_.write(setup_.signal_path, reportbytes(signal_));
        files_.commit();
        written_ = true;
    } catch (const std::runtime_error&) {
        fail(current);
    }
}

} // namespace analysis
