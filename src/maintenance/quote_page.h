// The index page conversion (a saved ^DJI quote page into a price line of html/yahoo.txt) and the foreign page
// fetch (the address each stock's foreign information page names, listed in chinahtml/chinaweb.txt).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "config/folders.h"
#include "maintenance/web_fetch.h"
#include "platform/http.h"
#include "store/database.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kQuotePageOutput = "yahoo.txt"; // under html/
inline constexpr std::string_view kQuotePageRowStart = "<tr align=center valign=center";
inline constexpr std::string_view kQuotePageName = "ニューヨークダウ指数";

// The page path and query key on the foreign site (config::kForeignInfoSiteKey); the list under chinahtml/.
inline constexpr std::string_view kForeignPagePath = "/info.cgi?code=";
inline constexpr std::string_view kForeignFolder = config::kForeignFolder;
inline constexpr std::string_view kForeignListFile = "chinaweb.txt";
inline constexpr std::string_view kForeignTask = "中国web取得";

// The two lines of html/yahoo.txt from a quote page's lines: "#" + the quote's time + "#" and the ^DJI price line
// (open, high, low, close as the page gives them without blanks and ",", the volume ÷ 1,000). The minute is floored
// to five minutes. None when the volume is not a number or the time cell has no ":" or no whole hour.
std::vector<std::string> quotepageoutput(const std::vector<std::string>& lines);

// Converts the page file into program_dir/html/yahoo.txt, written whole (empty when the page gives no lines).
// Throws BuildRefused when the page cannot be read, leaving yahoo.txt as it was.
void quotepageconvert(const std::filesystem::path& page, const std::filesystem::path& program_dir);

// The address a foreign page names: in the first line whose third ">"-piece, up to "<", is "&nbsp;WEB", the sixth
// piece up to "<" ("" for "http://" alone or a piece the line lacks); "" when no line matches.
std::string foreignaddress(std::string_view page);

struct ForeignPagesJob {
    const store::Database& db;
    std::filesystem::path program_dir; // chinahtml/ lies under it
    platform::Http& http;
    std::string site; // the foreign site (scheme, host and port)
    platform::HttpOptions options;
    double today = 0; // the computer's date, written as the list's first line
    update::RunDisplay& run;
};
// chinawebget: one line per master stock (code, firstword of its name, the address or ""), three attempts a page;
// a page that failed gives an empty address and is named in the report. The list is written whole at the end; a
// stop or a host taken as down writes none. Throws platform::FileError when the list cannot be written.
WebFetchReport chinawebget(ForeignPagesJob& job);

} // namespace maintenance
