// The company-data names: the stock rank, the nine company values of a stock slot, the four ratios of those
// values to a daily close, and the 28 statement items of a fiscal period, for the chart stock and the second
// stock.
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "formula/builtins.h"
#include "formula/no_value.h"
#include "platform/date.h"

namespace formula {

namespace {

using store::Database;
using store::kNoValue;
using store::StockSlot;

enum class Stock { chart, second };

const StockSlot& slotof(const Database& db, Stock s) { return s == Stock::chart ? db.cur_slot : db.second_slot; }

// The close of the stock's daily bar at the term's bar; the second stock's bars share the chart stock's days.
// A bar without data is used with the close it holds.
double closeat(const Context& c, Stock s, const Term& t)
{
    const auto& bars = s == Stock::chart ? c.db.chart.daily_bars : c.db.second.daily_bars;
    return barat(bars, barindex(c.db.chart.daily_count, t.k)).close.to_double();
}

// a / b in double precision; a zero divisor fails the term.
double quotient(double a, double b)
{
    if (b == 0)
        throw ZeroDivision("division by zero");
    return a / b;
}

// The nine company values in slot order.
enum Fin { shares, dividend, earnings, equity, equity_ratio, roe, roa, fiscal_month, unit_shares };

double fin(const StockSlot& slot, Fin i) { return slot.fin[static_cast<std::size_t>(i)].to_double(); }

// What a company name gives.
enum class Kind {
    rank, // the master's stock rank; holds when not 0
    value, // a company value copied from the slot, the same at every bar; always holds
    fiscal_month, // … holds for 1 to 12
    unit_shares, // … holds when not 0
    market_value, // shares outstanding / 1,000,000 × close
    dividend_yield, // dividend per share / close × 100
    price_earnings, // close / earnings per share
    price_book, // close / equity per share
};

struct CompanyName {
    const char* name; // the chart stock's name; the second stock's has 第二銘柄 in front
    Kind kind;
    Fin slot = shares; // for the plain values
};

constexpr CompanyName kCompanyNames[] = {
    { "銘柄ランク", Kind::rank },
    { "時価総額", Kind::market_value },
    { "発行済株式数", Kind::value, shares },
    { "配当利回り", Kind::dividend_yield },
    { "一株配当", Kind::value, dividend },
    { "株価収益率", Kind::price_earnings },
    { "一株利益", Kind::value, earnings },
    { "純資産倍率", Kind::price_book },
    { "一株株主資本", Kind::value, equity },
    { "株主資本比率", Kind::value, equity_ratio },
    { "株主資本利益率", Kind::value, roe },
    { "総資産利益率", Kind::value, roa },
    { "決算月", Kind::fiscal_month, fiscal_month },
    { "売買単位", Kind::unit_shares, unit_shares },
};

bool usesbar(Kind k) { return k >= Kind::market_value; }

Outcome companyvalue(const Context& c, Stock s, const CompanyName& n, const Term& t)
{
    const StockSlot& slot = slotof(c.db, s);
    switch (n.kind) {
    case Kind::rank:
        return { Currency(slot.rank), slot.rank != 0 };
    case Kind::value:
        return { slot.fin[n.slot], true };
    case Kind::fiscal_month: {
        Currency v = slot.fin[n.slot];
        return { v, v >= Currency(1) && v <= Currency(12) };
    }
    case Kind::unit_shares: {
        Currency v = slot.fin[n.slot];
        return { v, v != Currency(0) };
    }
    case Kind::market_value:
        return { Currency::from_double(fin(slot, shares) / 1000000 * closeat(c, s, t)), true };
    case Kind::dividend_yield:
        return { Currency::from_double(quotient(fin(slot, dividend), closeat(c, s, t)) * 100), true };
    case Kind::price_earnings:
        return { Currency::from_double(quotient(closeat(c, s, t), fin(slot, earnings))), true };
    case Kind::price_book:
        return { Currency::from_double(quotient(closeat(c, s, t), fin(slot, equity))), true };
    }
    return Outcome::novalue();
}

// A statement function: its item (2 to 29) and the item holding its period dates (0 the consolidated 連結
// statements, 1 the non-consolidated 単独 ones).
struct StatementName {
    const char* name;
    int item;
    int dates;
};

constexpr StatementName kStatementNames[] = {
    { "単独売上高", 3, 1 },
    { "単独営業利益", 5, 1 },
    { "単独経常利益", 7, 1 },
    { "単独当期利益", 9, 1 },
    { "単独1株当たり利益", 11, 1 },
    { "単独1株当たり株主資本", 13, 1 },
    { "単独発行済み株式数", 14, 1 },
    { "単独総資産", 16, 1 },
    { "単独株主資本", 18, 1 },
    { "単独資本金", 20, 1 },
    { "単独有利子負債", 22, 1 },
    { "単独繰越損益", 23, 1 },
    { "単独株主資本比率", 25, 1 },
    { "単独含み損益", 27, 1 },
    { "単独総資産経常利益率", 29, 1 },
    { "連結売上高", 2, 0 },
    { "連結営業利益", 4, 0 },
    { "連結経常利益", 6, 0 },
    { "連結当期利益", 8, 0 },
    { "連結1株当たり利益", 10, 0 },
    { "連結1株当たり株主資本", 12, 0 },
    { "連結総資産", 15, 0 },
    { "連結株主資本", 17, 0 },
    { "連結資本金", 19, 0 },
    { "連結有利子負債", 21, 0 },
    { "連結株主資本比率", 24, 0 },
    { "連結含み損益", 26, 0 },
    { "連結総資産経常利益率", 28, 0 },
};

// Periods dated on or before this day were never filled in by the statement file's writer.
const double kFirstStatementDay = platform::makedate(2000, 1, 1);

// The item for fiscal period |argument| (0 to 5; the call offset is not added, so every bar gives the same
// value). No value when the stock has no statement entry or the period's date is not after 2000/01/01.
Outcome statementvalue(const Context& c, Stock s, const StatementName& n, const Term& t)
{
    const int entry = slotof(c.db, s).acc;
    if (entry == kNoValue)
        return Outcome::novalue();
    if (entry < 1 || static_cast<std::size_t>(entry) >= c.db.acc_table.size())
        throw TermError("statement entry outside the table");
    const int period = std::abs(t.integer(0));
    if (period >= store::kAccPeriods)
        throw TermError("fiscal period above 5");
    const store::AccRec& acc = c.db.acc_table[static_cast<std::size_t>(entry)];
    const auto p = static_cast<std::size_t>(period);
    if (!(acc.closing_dates[static_cast<std::size_t>(n.dates)][p] > kFirstStatementDay))
        return Outcome::novalue();
    return { acc.items[static_cast<std::size_t>(n.item)][p], true };
}

} // namespace

void registercompanyfunctions(FunctionTable& table)
{
    // The chart stock's names also stand under 週間 and 月間, so that a weekly or monthly ranking run, which
    // prefixes every name, still reaches the company data; those forms read the daily bars too.
    const std::array<std::string, 3> chart_prefixes = { "", "週間", "月間" };
    const std::string second_prefix = "第二銘柄";
    for (const CompanyName& n : kCompanyNames) {
        const ArgPattern args { usesbar(n.kind) ? ArgKind::Offset : ArgKind::Text };
        for (const std::string& prefix : chart_prefixes)
            table.add(
                prefix + n.name, args, [&n](Context& c, const Term& t) { return companyvalue(c, Stock::chart, n, t); });
        if (n.kind != Kind::rank)
            table.add(second_prefix + n.name, args,
                [&n](Context& c, const Term& t) { return companyvalue(c, Stock::second, n, t); });
    }
    for (const StatementName& n : kStatementNames) {
        const ArgPattern args { ArgKind::Integer };
        for (const std::string& prefix : chart_prefixes)
            table.add(prefix + n.name, args,
                [&n](Context& c, const Term& t) { return statementvalue(c, Stock::chart, n, t); });
        table.add(second_prefix + n.name, args,
            [&n](Context& c, const Term& t) { return statementvalue(c, Stock::second, n, t); });
    }
}

} // namespace formula
