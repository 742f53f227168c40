// The download window's fetch loops around its quote pages: the new-listing list, one stock's Japanese quote page,
// the Hong Kong and US loops over the download list in groups of up to 200, and four small readers (a page file's
// first date, the index quote dates, the first number of a text, a code's quote symbol). No control calls them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "update/download_files.h"
#include "update/quote_pages.h"

namespace update {

// The new-listing page on its site, and its two work files in yahoo/ (as received, and converted to Shift_JIS).
inline constexpr std::string_view kNewListingPagePath = "/ipo/index.html";
inline constexpr std::string_view kNewListingRawFile = "yahoonewmeigarax.txt";
inline constexpr std::string_view kNewListingPageFile = "yahoonewmeigara.txt";
inline constexpr std::string_view kNewListingHeader = "銘柄コード,銘柄名";
// One stock's Japanese quote page: as received, and converted (the input of the quote and indicator parser).
inline constexpr std::string_view kQuoteDataRawFile = "yahoodatax.txt";
inline constexpr std::string_view kQuoteDataFile = "yahoodata.txt";

inline constexpr std::string_view kNewListingText = "新規上場銘柄の情報を取得中です。";
inline constexpr std::string_view kIndexQuotesText = "ヤフーから指数情報を取得中です。";
inline constexpr std::string_view kStockQuotesText = "ヤフーから個別銘柄情報を取得中です。";

// The most entries of a group, fetched as one page.
inline constexpr int kQuoteGroupSize = 200;
// The industry code that marks the indexes in the US loop.
inline constexpr int kUsIndexIndustry = 100;
// A US group is fetched at most this many times; the stock pass fetches again while this many of its lines or
// more are all zeros (800 / 5, whatever the group's size).
inline constexpr int kUsQuoteAttempts = 5;
inline constexpr int kUsStockZeroLines = 160;

// Rebuilds yahoo/新規上場銘柄.txt: the header, the listings of the new-listing page in page order, then the earlier
// listings the page no longer shows. The file is written whole at the end, so that a failure leaves the old list;
// an earlier list that is there but cannot be read stops the rebuild. Throws platform::FileError.
void kabugetnewlist(QuoteJob& job);

// The Japanese quote page of `code` into yahoo/yahoodatax.txt and, converted, yahoo/yahoodata.txt; the caption
// names the group from download-list position `first` to `last`, the progress bar shows `last`'s share.
void kabugetquotepage(QuoteJob& job, const DownloadState& state, std::string_view code, int first, int last);

// The Hong Kong loop: the indexes (industry 250) and then the stocks (other numeric industries) of the download list,
// each group's quote page fetched once and parsed stock by stock.
void kabugethkloop(QuoteJob& job, DownloadState& state);

// The US loop: the indexes (industry 100) and then the other entries, each group's quote page fetched and parsed
// up to kUsQuoteAttempts times while too many of its lines are all zeros. Only the accepted attempt's lines (or the
// last attempt's) reach yahoo/YahooHtm.txt and quotelinecount. Returns the codes that no master or list entry knows.
std::vector<std::string> kabugetusloop(QuoteJob& job, DownloadState& state);

// Sets pagedate to the first date of the file written "yyyy/mm/dd" at the start of a line, as "yyyymmdd"; today's
// local date when there is none.
void kabugetpagedate(DownloadState& state, const std::filesystem::path& file, const platform::Clock& clock);

// Sets indexlastdates from the quotes CSV yahoo/usanow.htm: each index's quote date when its volume is above 0 and
// the date is after the newest stored day, else 1960/03/30.
void kabugetquotedates(QuoteJob& job, DownloadState& state);

// The first number of a text, its blanks and commas taken out ("PER -12.5倍" → "-12.5", "1,234円" → "1234"); the
// fallback when it has no digit.
std::string kabugetfirstnumber(std::string_view text, std::string_view fallback);

// The quote symbol of `code` (whose blanks are taken out): the code, "." and its suffix letter when the suffix
// list holds it, else the code.
std::string kabugetpricode(const DownloadState& state, std::string& code);

} // namespace update
