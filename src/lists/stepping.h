// Next and previous stock of the chart window: the six orders through the stock master and the name index.
#pragma once

#include <string>

#include "config/settings.h"
#include "lists/state.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace lists {

enum class StepOrder {
    None = -1, // next and previous stock do nothing
    Code = 0, // every stock, by code
    CodeMarket = 1, // the chart stock's listing code, by code
    Name = 2, // every index entry, by name reading
    NameMarket = 3, // index entries of the chart stock's listing code, by name reading
    CodeIndustry = 4, // the chart stock's industry code, by code
    CodeMarketIndustry = 5, // its listing code and industry code, by code
};

// The order that movetype_defalt chooses (0 code, 1 code within the market, 2 name, 3 automatic), the
// automatic one by stocklist_kind (0 to 5 as the orders above). Any other value gives None.
StepOrder steporder(int movetype_defalt, int stocklist_kind);

struct Step {
    int position = 0; // the master position (2 to stock_count) to show; 0 when the step goes nowhere
    // Name orders only: the chart stock has no entry of its own in the name index, so it has no place in
    // that order.
    bool unindexed = false;
};

// The stock after (direction +1) or before (−1) the chart stock `current` (its master position) in the
// order. At either end, or when no later stock meets the order's condition, the step goes nowhere. Name
// orders start from the chart stock's own index entry (the first entry holding its code, so that entries
// with equal readings step on) and pass over entries whose code the master lacks.
Step stepstock(const store::Database& db, int current, StepOrder order, int direction);

// Next (+1) or previous (−1) stock of the chart window: the code (as stored) of the stock after or before
// the chart stock (cur_stock) in the order that movetype_defalt and stocklist_kind choose, or "" when the step
// goes nowhere. A chart stock that name order cannot place (it has no entry in the name index) is reported
// once for each such stock in a run.
std::string nextstockcode(const store::Database& db, const config::Settings& settings, ListsState& state,
    platform::Prompter& prompter, int direction);

} // namespace lists
