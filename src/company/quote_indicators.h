// The download window's quote-and-indicator procedures: a Japanese quote page read into quote lines of
// yahoo/YahooHtm.txt and indicator lines of yahoo/ZaimuHtm.txt for a batch of the download list, and vemo.fin
// rebuilt from those indicator lines. No control of the window calls them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/store_options.h"
#include "update/download_files.h"

namespace company {

// The copies of the two work files taken at the start of each call, in the program folder.
inline constexpr std::string_view kQuoteSaveFile = "yahoo/SaveYahooHtm.txt";
inline constexpr std::string_view kIndicatorSaveFile = "yahoo/SaveZaimuHtm.txt";

struct QuoteDataReport {
    int written = 0; // quote lines (and as many indicator lines) that stood
    std::vector<std::string> not_found; // codes of the batch the page does not show
    std::vector<std::string> bad; // codes whose prices could not be used: no line
    bool undone = false; // a stock's prices did not fit together: the call's lines were taken back
};

// Reads yahoo/yahoodata.txt (the quote page as Shift_JIS, see update::kabugetquotepage) for the download-list
// positions `first` to `last` (held to 1..kabugetcount): each stock is searched from kabugetlinepos on, its
// prices and its nine indicators read by their labels, each stock starting from empty prices and the indicators'
// defaults; a usable stock gives a quote line (code, listing code, quoted name, open, high, low, last, volume ÷
// 1000, industry) and an indicator line, and quotelinecount grows by 1. yahoo/SaveYahooHtm.txt and
// yahoo/SaveZaimuHtm.txt are copies of the two files as they were. When a written stock's high lies below its
// open, low or last, or its low above its open or last, pricemismatch is set and the call's lines are taken back
// (quotelinecount as before); a later call starts clear. Positions up to `index_count` (the index entries of the
// list) take a last price that is no number as 0. Throws platform::FileError when a file cannot be written; the
// two files and quotelinecount are then as they were.
QuoteDataReport kabugetquotedata(
    update::DownloadState& state, int index_count, const store::StoreOptions& options, int first, int last);

struct FinBuildReport {
    int entries = 0; // entries of the rebuilt vemo.fin
    bool rebuilt = false; // false: no line of yahoo/ZaimuHtm.txt gave an entry, vemo.fin was left as it was
    std::vector<std::string> skipped; // lines that gave no entry, named
};

// Rebuilds system_dir/vemo.fin from program_dir/yahoo/ZaimuHtm.txt (finfilemake: one entry per line kept, sorted
// by code), reloads it and refreshes the values of the chart, second and working slots. A work file without a
// usable line leaves vemo.fin, fin_header and fin_table as they were. Throws platform::FileError when the work
// file cannot be read or vemo.fin cannot be written, leaving both as they were.
FinBuildReport kabugetfinbuild(store::Database& db, const store::StoreOptions& options);

} // namespace company
