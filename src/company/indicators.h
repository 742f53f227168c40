// The indicator download: the quote service's detail page asked for 50 stocks of the master at a time, nine
// indicators per stock found cut out of it by their labels into one line each of yahoo/ZaimuHtm.txt, from which
// "vemo.fin" is rebuilt.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/http.h"
#include "store/database.h"

namespace company {

// The quote service's server (scheme, host and port) is config::kIndicatorSiteKey in [Download] of vemo.ini: no
// address is built in.
inline constexpr long kIndicatorTimeoutSeconds = 60;
inline constexpr std::size_t kIndicatorPageMostBytes = 16u * 1024u * 1024u;

struct IndicatorSite {
    std::string site; // "" when the key holds no http or https address
    platform::HttpOptions options { kIndicatorTimeoutSeconds, kIndicatorPageMostBytes };
};
IndicatorSite indicatorsite(const std::filesystem::path& inifile);

// Stocks asked for in one request.
inline constexpr int kIndicatorBatch = 50;

// The work file of the indicator download, in the program folder, and its line's fields.
inline constexpr std::string_view kIndicatorWorkFile = "yahoo/ZaimuHtm.txt";
// The lines of an indicator or quote page read at most, the rest left unread: a page of 50 stocks stands well within
// them, and so does every line a 16-bit line position can name.
inline constexpr std::size_t kIndicatorPageLines = 30000;
inline constexpr std::size_t kIndicatorLineFields = 10;

// The nine values of an indicator line (its fields 2 to 10) as text, in vemo.fin's order.
using IndicatorValues = std::array<std::string, kIndicatorLineFields - 1>;
// A stock whose block lacks a label: "0", "3" for the fiscal month, "1" for the trading unit.
IndicatorValues indicatordefaults();
// The line: the code and the nine values joined by ",".
std::string indicatorline(std::string_view code, const IndicatorValues& values);

// The code list of master positions first..last: each code without blanks, percent-encoded, joined by ","; the
// code 1001 is asked for as "998407.o".
std::string zaimucodelist(const store::Database& db, int first, int last);
std::string zaimuurl(std::string_view site, std::string_view codes);

// The page code a piece of a line cut at ">" names: its head (the text before its first "<") after the first ":"
// up to the next ":" or ")", without blanks; nothing when the head holds no ":". The piece is Shift_JIS.
std::optional<std::string> zaimupagecode(std::string_view piece);

// One stock's search of a detail page (Shift_JIS lines, as the page's EUC-JP is converted), from page line
// `from_line` (1-based) on: the stock is found on the first piece whose page code is its code (letter case
// counts; "998407" for 1001), and from that line on the labels fill its values until 単元株数 ends it.
struct IndicatorFind {
    bool found = false;
    bool labelled = false; // at least one label was read for the stock: a block without any gives no line
    std::array<bool, kIndicatorLineFields - 1> read {}; // the values whose label stood with a value text after it
    IndicatorValues values = indicatordefaults();
    int next_line = 1; // where the next stock's search begins: the line of 単元株数, or 1 at the page's end
};
// `other`, when given, sees every other piece of the block, up to the 単元株数 piece (the pieces of its line and the
// piece's place among them), so that a caller reads its own labels in the same pass.
using IndicatorOtherPiece = std::function<void(const std::vector<std::string_view>& pieces, std::size_t p)>;
IndicatorFind zaimufind(const std::vector<std::string_view>& lines, int from_line, std::string_view code,
    const IndicatorOtherPiece& other = {});

// What a run works with, and where it stands between batches.
struct IndicatorJob {
    store::Database& db; // the master, fin_table and the slots refreshed after a rebuild
    std::filesystem::path system_dir; // vemo.fin
    std::filesystem::path program_dir; // yahoo/ZaimuHtm.txt
    platform::Http& http;
    const IndicatorSite& site;
    // Shows the batch in hand ("first-last") and the share done (0–100) and lets the window's events run: before
    // each request, before each attempt, during a transfer and before each stock's scan of the page. True when the
    // user asked to stop. Empty: never.
    std::function<bool(std::string_view batch, int percent)> progress {};

    int zaimupos = 1; // the master position of the last stock handled
    int zaimuspan = 0; // the batch is zaimupos..zaimupos + zaimuspan
    int zaimuretry = 0; // failed attempts of the batch in hand
    int zaimuline = 1; // the page line where the next stock's search begins
    int accountcount = 0; // lines appended to the work file in this run
    int failed_fetches = 0; // requests in a row that got no page
    std::vector<std::string> given_up {}; // batches without a line in three attempts, "first-last：reason"
    std::vector<std::string> lost {}; // codes without a line for want of a page or of its labels, in master order
    std::vector<std::string> missing {}; // "code：reason": stocks of a batch read that got no line
    std::vector<std::string> lacking {}; // "code：labels": lines whose missing labels kept the stored values
};

// One batch: the stocks from zaimupos + 1, asked for once per attempt (three attempts), then zaimupos moved past it.
// Throws update::RunStopped when the progress asks to stop and platform::FileError when a line cannot be appended.
void zaimuget(IndicatorJob& job);
// Shows the progress and asks once for the detail page of the code list (the batch's attempts are the retries);
// the page converted to Shift_JIS, or nothing when it did not arrive (the reason in `reason`).
std::optional<std::string> zaimuquoteget(IndicatorJob& job, std::string_view codes, std::string& reason);
// What a page gave of its batch, beside the lines appended.
struct IndicatorPage {
    std::vector<std::string> unread; // codes found with fewer than half of the labels: no line
    std::vector<std::string> absent; // codes the page does not show: no line
    std::vector<std::string> lacking; // "code：label、…": a line, the labels missing keeping their stored values
};
// Appends a line to the work file for each stock of the batch found on the page (Shift_JIS) with at least half of
// the labels (a page cut inside its last line gives nothing of that line's last piece); a value whose label is
// missing takes the stock's stored value in fin_table, else its default.
IndicatorPage zaimuparse(IndicatorJob& job, std::string_view page);
// Removes yahoo/zaimudata.txt and yahoo/zaimudatax.txt (written by earlier versions; the page now stays in memory)
// and yahoo/ZaimuHtm.txt.
void zaimucleanup(const std::filesystem::path& program_dir);

// Rebuilds system_dir/"vemo.fin" from program_dir/yahoo/ZaimuHtm.txt: every kept line gives one entry (its code
// cut to 8 characters), sorted by code; the count is the number of entries kept, so no empty entry is written. A
// line whose value field is no number within the currency range is skipped and named in `skipped`. Each code of
// `carry` (blank-free) and each code of a skipped line, without a line of its own, keeps its entry of fin_table;
// the codes so kept are added to `carried` when it is given. The header's other bytes are kept from fin_header. On
// success fin_header and fin_table hold what the file holds and the count is returned. When no line is kept, 0 is
// returned and both are left as they were, as they are when the work file is missing or the write fails
// (platform::FileError, thrown).
int finfilemake(store::Database& db, const std::filesystem::path& system_dir, const std::filesystem::path& program_dir,
    std::vector<std::string>& skipped, const std::vector<std::string>& carry = {},
    std::vector<std::string>* carried = nullptr);

struct IndicatorReport {
    int written = 0; // lines appended (accountcount)
    int entries = 0; // entries of the rebuilt vemo.fin
    bool rebuilt = false;
    bool stopped = false;
    bool host_down = false;
    std::string site_missing; // the message when the server is not set; nothing was asked
    std::vector<std::string> given_up; // batches given up
    std::vector<std::string> missing; // stocks of a page read that got no line, and why
    std::vector<std::string> lacking; // stocks whose block lacked labels: those values were kept
    std::vector<std::string> skipped; // lines of the work file that gave no entry
    std::vector<std::string> kept; // codes without a line whose older entry the rebuilt vemo.fin carries over
};

// The indicator run over the master: removes the work file, asks for every batch, then, unless the run was stopped,
// the host was taken as down (update::kHostDownAfter requests in a row without a page) or no line was written,
// rebuilds vemo.fin, reloads it and refreshes the chart, second and working slots' values; the work files are
// removed in every case. A stock of a batch given up, or found without any label, keeps its entry of fin_table. Throws
// platform::FileError when the work file or vemo.fin cannot be written (vemo.fin and fin_table are then as they were).
IndicatorReport zaimurun(IndicatorJob& job);

// What the caller shows once after a run: "" when nothing needs saying.
std::string indicatorreporttext(const IndicatorReport& report);

} // namespace company
