// The trade ledger's rounding words: rounded (halves to even), floor, and the rule that shows a rate of return.
#pragma once

#include <cstdint>
#include <string>

#include "platform/currency.h"

namespace ledger {

using platform::Currency;

// The nearest whole number, halves to the even one: 52.5 → 52, 53.5 → 54, −2.5 → −2. Unlike platform::roundcy,
// which rounds halves away from zero. Throws std::overflow_error for NaN and beyond the 64-bit range.
std::int64_t roundtoeven(double x);
std::int64_t roundtoeven(Currency x); // exact on the fixed-point value

// The largest whole number not above x, for negative values too: −0.5 → −1. Throws std::overflow_error for NaN
// and beyond the 64-bit range.
std::int64_t floorwhole(double x);
std::int64_t floorwhole(Currency x); // exact on the fixed-point value

// A percentage p brought to the one decimal a rate of return is shown with: Fix((p × 100 + 5) × 0.1) × 0.1 in
// double precision, Fix dropping the fraction toward zero, so 18.818… → 18.8 and −12.34 → −12.2. The
// simulation and verification reports round their rates with it too.
double roundrate(double p);

// A double as the ledger boxes show it: up to 15 significant digits, no trailing zeros, a decimal point only
// for a fraction ("12.3", "525", "-3.9"); a negative zero shows as "0".
std::string numbertext(double x);

// The fixed-point value that the text numbertext(x) reads back as (four decimals, ties to even): what a
// computation that takes a shown box value gets. Throws std::overflow_error beyond the Currency range.
Currency shownvalue(double x);

} // namespace ledger
