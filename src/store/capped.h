// Currency arithmetic on values read from the price files, capped instead of failing where a damaged file
// holds values that a Currency cannot carry through a sum or a split adjustment.
#pragma once

#include "store/bar.h"

namespace store {

// a + b, a × b and a / b (b not 0), rounded as Currency rounds. A result outside the Currency range becomes
// the largest (or, when negative, the smallest) value a Currency holds, and `capped` is set; otherwise
// `capped` is left as it was.
Currency cappedsum(Currency a, Currency b, bool& capped);
Currency cappedproduct(Currency a, Currency b, bool& capped);
Currency cappedquotient(Currency a, Currency b, bool& capped);

} // namespace store
