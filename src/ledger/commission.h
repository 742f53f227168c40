// The commission of a contract amount under a plan of the commission table "vemo.fee".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/currency.h"
#include "store/file_records.h"

namespace ledger {

using platform::Currency;

// The commission of `amount` (price × shares, four decimals) under one plan: the row whose limit holds the
// amount, the minimum through its threshold amount, the stepped surcharge, then the maximum. A whole number,
// computed in 64 bits (a plan can charge more than 32 bits hold). Reads the plan only and allocates nothing.
// Throws std::overflow_error when a product or the result leaves the Currency or 64-bit range.
std::int64_t feecalc(const store::FeeRec& plan, Currency amount);

// The same under plan number `plan` of fee_table (plans 1..count, count the header's number of plans and at
// most what the table holds). A plan of 0 stands for plan 1 and becomes 1 in the caller's variable; a plan
// below 0 or above the count, which only a damaged file or record holds, is computed with plan 1 and left as
// it is. Before any plan is loaded the template plan "ＸＸ証券" serves.
std::int64_t feecalc(const store::FeeHeader& fee_header, const std::vector<store::FeeRec>& fee_table, Currency amount,
    std::int16_t& plan);

} // namespace ledger
