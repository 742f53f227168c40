// Bar: one trading period in memory, and the no-value sentinel.
#pragma once

#include "platform/currency.h"

namespace store {

using platform::Currency;

inline constexpr int kNoValue = -999;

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
