// The daily display position after a load or a jump: the rule that picks the right-most bar shown.
#pragma once

#include "store/database.h"

namespace store {

// The position to show for position n of daily_bars. With keep_display_date true (−1) the position shown
// for the previous stock (daily_pos_prev, when not 0), moved forward past bars without data but never past
// n's series end (daily_count). Otherwise n, stepped back over a deleted chart stock's bars without trade
// (volume 0 or −1) and over bars that repeat the bar before them in all five values (never below 2).
// Either way a position left on a bar without data (a stock whose data has ended) goes back to the latest bar
// with data before it, so that no chart opens on a day whose stored prices are 0; it stays where no bar before
// it has data. A position outside 1 to daily_count is first brought inside; 0 when there is no bar. Changes
// nothing.
int adjustdaypos(const Database& db, int n, int keep_display_date);
// The same with `count` in the place of daily_count: the second stock's load moves the position by its own count
// over the chart stock's bars.
int adjustdaypos(const Database& db, int n, int keep_display_date, int count);

} // namespace store
