// Money values written as the tests read them: cy(12.5) or cy("12.5"), and the no-value mark.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/currency.h"
#include "store/bar.h"

namespace testing_support {

inline platform::Currency cy(double units) { return platform::Currency::from_double(units); }

// The exact decimal, where a double could blur a tie of the fifth decimal; a text that is not a number stops the
// test that wrote it.
inline platform::Currency cy(std::string_view text)
{
    platform::Currency c;
    if (!platform::Currency::parse(text, c))
        throw std::invalid_argument("not a number: " + std::string(text));
    return c;
}

inline constexpr platform::Currency kNone = store::kNoValueCurrency;

} // namespace testing_support
