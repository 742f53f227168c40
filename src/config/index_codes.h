// The three US index tickers that the updates, the charts and the tools read by name.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace config {

inline constexpr std::string_view kDowCode = "^DJI";
inline constexpr std::string_view kNasdaqCode = "^IXIC";
inline constexpr std::string_view kSp500Code = "^GSPC";

// In the order the downloads fill their slots: 1 ^DJI, 2 ^IXIC, 3 ^GSPC.
inline constexpr std::array<std::string_view, 3> kIndexCodes { kDowCode, kNasdaqCode, kSp500Code };

// True for a code written exactly as one of the index codes (case and blanks count): an index's quotes carry no
// volume of their own.
constexpr bool isindexcode(std::string_view code)
{
    return std::find(kIndexCodes.begin(), kIndexCodes.end(), code) != kIndexCodes.end();
}

} // namespace config
