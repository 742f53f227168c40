// US Eastern date and time from the clock.
#pragma once

#include "platform/clock.h"

namespace store {

// 1 when the clock's current moment lies in US daylight-saving time (from 2:00 on the second Sunday of
// March to 2:00 on the first Sunday of November, Eastern time), else 0.
int isusdst(const platform::Clock& clock);
// Today's date in US Eastern time (a date value without time).
double ustoday(const platform::Clock& clock);
// The time of day in US Eastern time, in whole seconds (a date value holding only a time).
double usnowtime(const platform::Clock& clock);

} // namespace store
