// Bar: one trading period in memory, and the no-value sentinel.
#pragma once

#include "platform/currency.h"

namespace store {

using platform::Currency;

// The no-value sentinel of every line, table entry and lookup.
inline constexpr int kNoValue = -999;
// The same sentinel where a Currency line holds it.
inline constexpr Currency kNoValueCurrency { kNoValue };

struct Bar {
    double date = 0;
    Currency open;
    Currency high;
    Currency low;
    Currency close;
    Currency volume; // −1 marks a period without data

    bool hasdata() const { return volume != Currency(-1); }
};

} // namespace store
