// The company pages of one stock or of a list of stocks fetched into their text files: the run behind the page
// buttons (決算書, 会社概要, 業績・財務, 投資指標 and 全会社情報).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "company/company_pages.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace company {

// The code box's keyword for a run over the code list nikkei/accountfile.txt.
inline constexpr std::string_view kAccountFileKeyword = "*accountfile";
inline constexpr std::string_view kAccountFileName = "accountfile.txt";

// What a run needs besides the master: the page fetch (its start marker is the quote pages'), the boxes, and the
// display of the code in hand and the progress in percent (single precision, as the bar takes it).
struct CompanyDownloadJob {
    CompanyPageJob page;
    platform::Prompter& prompter;
    std::function<void(std::string_view code, float percent)> progress {};
};

struct CompanyDownloadReport {
    bool refused = false; // the code box or the code list gave nothing to fetch; its message was shown
    int fetched = 0; // texts written
    std::vector<std::string> failed; // "code：reason" of each page not fetched
    // The code-list run ended early: update::kHostDownAfter pages in a row failed, or so many in all that
    // update::toomanyfailures gives the host up, as every download does.
    bool host_down = false;
    bool too_many = false;
};

// Fetches the pages of `kind` (0..3) for the code in `field`, or for every line of nikkei/accountfile.txt that
// reads as a number when `field` is kAccountFileKeyword; other lines are passed over but counted for the progress.
// Codes are found with findstockrecord (no stock slot moves); a code the master does not hold is named as such and
// skipped. An empty field, a field that is no number and a missing code list are refused with one message each;
// the pages that failed keep their old texts and are named together once at the end, with the host and why the
// run ended when it gave the host up.
CompanyDownloadReport download(const store::Database& db, std::string_view field, int kind, CompanyDownloadJob& job);

// One stock's page of `kind`: the progress (`position` of `count`), then the fetch and its text.
CompanyPageResult account(
    const store::Database& db, int stock, int position, int count, int kind, CompanyDownloadJob& job);

} // namespace company
