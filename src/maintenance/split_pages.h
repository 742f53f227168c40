// The split history download of the system-maintenance window: every master stock's dividend-and-split table page
// since 1987 read for its splits, listed in yahoo/株式分割.txt of the program folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/web_fetch.h"
#include "platform/http.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kSplitPagesTask = "米国分割取得";
// The list's three header lines.
inline constexpr std::string_view kSplitPagesTitle = "T: 株式分割銘柄 , 株式減資銘柄";
inline constexpr std::string_view kSplitPagesDateLine = "D:2100/01/01";
inline constexpr std::string_view kSplitPagesHeading = "銘柄コード,銘柄名,分割倍率,権利付最終日";

// The query after the table base ("…/d?"): from 1987/01/01 ("a=01&b=01&c=1987") to `today` ("d" its month − 1
// without a leading zero, "e" its day in two digits, "f" its year), "g=v" (dividends and splits), "s" the code
// percent-encoded.
std::string splitpagequery(std::string_view code, double today);

// The split-list lines of one page (lines ended by LF, CR LF or CR): on each line whose first ">"-piece is
// "</FORM" or "</form", every piece whose text before "<" is a table date whose fourth piece after it reads
// "n:mStockSplit" (blanks removed) gives code, name, the ratio n ÷ m (two decimals) and the last day with rights
// (the day before the date stepped back to a day of `calendar`, ascending), unless that day is on or before
// 1987/01/01.
std::vector<std::string> splitpagelines(
    std::string_view page, std::string_view code, std::string_view name, const std::vector<double>& calendar);

struct SplitPagesJob {
    const store::Database& db; // the master and the day headers of its price files
    store::StoreOptions options; // random_dir (the calendar), program_dir (yahoo/)
    platform::Http& http;
    std::string base; // the table base, ending in "/d?"
    platform::HttpOptions http_options;
    double today = 0; // the computer's date when the run starts
    update::RunDisplay& run;
};
// The run over every master stock (entries 2 to stock_count), three attempts a page. The list is written whole at
// the end, header first; a stop or a host taken as down writes none (the earlier list stays). The last page that
// arrived is left in yahoo/usaDividends.htm. Loads no series and moves no stock slot. Throws platform::FileError
// when a file cannot be written.
WebFetchReport splitpagesdownload(SplitPagesJob& job);

} // namespace maintenance
