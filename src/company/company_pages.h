// The company pages turned into plain text: the visible text of a page, one line per table row, line break or
// block, all markup dropped.
#pragma once

#include <string>
#include <string_view>

namespace company {

// Start markers: the company pages' text begins after their news line; the quote pages' after their search line.
inline constexpr std::string_view kCompanyPageMarker = "ニュース";
inline constexpr std::string_view kQuotePageMarker = "株価サーチ：";

// The text of a page (UTF-8), its lines ended by CR LF. Only a text-free upper-case BR, /TR, /TBODY, /TABLE or
// /DIV without attributes ends a line; cells of a line are joined by one blank, their own blanks removed; at most
// three empty lines follow one another; text after the last line end is dropped. Unless `keep_all`, lines are
// kept only after the first one that begins with `marker` (that line itself not). The page's CR, LF and TAB
// characters are dropped first, so a page reads the same whatever its line ends.
std::string companypagetext(std::string_view page, std::string_view marker, bool keep_all);

} // namespace company
