// The arithmetic of one trade: what a purchase costs, what a sale brings in, the profit and the taxes on it.
#pragma once

#include <cstdint>
#include <vector>

#include "config/settings.h"
#include "platform/currency.h"
#include "store/file_records.h"

namespace ledger {

using platform::Currency;

// The capital-gain modes of a trade record and of the setting `capitalgain_tax`; any value but 1 acts as 0.
inline constexpr int kWithheldMode = 0; // 源泉分離課税: a transfer tax withheld on each sale amount
inline constexpr int kDeclaredMode = 1; // 申告分離課税: the gain is taxed with income and resident tax

// What every routine here reads: the commission plans, the [Tax] settings, and the ledger's check box
// `tax_chk_flag`: 1 computes each trade with the plan and mode passed (the ledger passes those of the trade
// record); any other value replaces them with `fee_default_plan` and `capitalgain_tax`. The header is not
// const: a plan of 0 used from it becomes 1 there.
struct Terms {
    store::FeeHeader& fee_header;
    const std::vector<store::FeeRec>& fee_table;
    const config::Settings::Tax& tax;
    int tax_chk_flag = 1;
};

// Whole amounts, computed in 64 bits. Every routine throws std::overflow_error when an amount or product leaves
// the Currency range.
struct BuyCost {
    std::int64_t fee = 0; // the commission
    std::int64_t tax = 0; // the consumption tax on it, floored
    std::int64_t total = 0; // floor(price × shares + fee + tax)
};

struct SaleProceeds {
    std::int64_t fee = 0; // the commission
    std::int64_t taxes = 0; // consumption, transaction and withheld transfer tax
    std::int64_t net = 0; // floor(price × shares − fee − taxes)
};

// The plan a routine uses: the caller's when tax_chk_flag is 1, else the header's fee_default_plan. Returned by
// reference, as feecalc writes a plan of 0 back as 1.
std::int16_t& chosenplan(const Terms& terms, std::int16_t& plan);
// True when the gain is declared separately: the passed mode is 1 (tax_chk_flag 1), or capitalgain_tax is 1.
bool separatedeclaration(const Terms& terms, int mode);
// floor(amount × rate ÷ 100): a rate in percent applied as every tax here is (the fixed-point product, divided
// in double precision).
std::int64_t floorpercent(Currency amount, Currency rate);
// The same without the floor.
double percent(Currency amount, Currency rate);

BuyCost buycost(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan);
SaleProceeds sellproceeds(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan, int mode);
// sellproceeds without the withheld transfer tax, whatever the mode.
SaleProceeds sellproceedsnojyouto(const Terms& terms, Currency price, std::int64_t shares, std::int16_t& plan);

// Net of the sale less total of the purchase, both with the same shares, plan and mode; negative for a loss.
std::int64_t tradeprofit(
    const Terms& terms, Currency buy_price, Currency sell_price, std::int64_t shares, std::int16_t& plan, int mode);
// Resident and income tax on the profit, each floored; 0 for no gain.
std::int64_t gaintax(
    const Terms& terms, Currency buy_price, Currency sell_price, std::int64_t shares, std::int16_t& plan, int mode);
// Income tax alone on the profit of a sale without the withheld transfer tax; 0 for no gain. The mode is unused.
std::int64_t gainincometax(
    const Terms& terms, Currency buy_price, Currency sell_price, std::int64_t shares, std::int16_t& plan, int mode);
// Resident and income tax on a profit (a sum over many trades, so losses offset gains first); 0 below 1.
std::int64_t profittax(const Terms& terms, std::int64_t profit);

} // namespace ledger
