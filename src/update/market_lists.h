// The market lists of the system folder: one text file of stocks per listing code, per kind, and of every stock.
#pragma once

#include <array>
#include <string_view>

namespace update {

inline constexpr std::string_view kNyListFile = "ＮＹ市場銘柄.txt"; // listing code 1
inline constexpr std::string_view kNaListFile = "ＮＡ市場銘柄.txt"; // listing code 2
inline constexpr std::string_view kOtherMarketListFile = "他市場銘柄.txt"; // listing code 3
inline constexpr std::string_view kAllStocksListFile = "全銘柄.txt";
inline constexpr std::string_view kNewYorkListFile = "ニューヨーク銘柄.txt"; // kind 1
inline constexpr std::string_view kNasdaqNationalListFile = "ナスダックナショナルマーケット銘柄.txt"; // kind 2
inline constexpr std::string_view kNasdaqSmallListFile = "ナスダックスモールマーケット銘柄.txt"; // kind 3
inline constexpr std::string_view kOtherExchangeListFile = "その他証券取引所銘柄.txt"; // kind 4

// In the order of the polling window's stock kinds: by listing code (1 NY, 2 NA, 3 other), every stock, then by
// kind (1 to 4).
inline constexpr std::array<std::string_view, 8> kMarketListNames { kNyListFile, kNaListFile, kOtherMarketListFile,
    kAllStocksListFile, kNewYorkListFile, kNasdaqNationalListFile, kNasdaqSmallListFile, kOtherExchangeListFile };

} // namespace update
