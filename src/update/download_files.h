// The download window's work files: the target day found in the index files, the download stock list with the new
// listings merged, the backups into old/, the clean-up of yahoo/ and the suffix-letter list.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "store/database.h"
#include "update/history_pages.h"

namespace update {

// The date that stands for no date ("1960/03/30").
inline constexpr double kNoDownloadDate = 22005;

// The work folder and the backup folder under the program folder, and the files the run names.
inline constexpr std::string_view kBackupFolder = "old";
inline constexpr std::string_view kDownloadListFile = "kabugetmeigara.txt";
inline constexpr std::string_view kYahooHtmFile = "YahooHtm.txt";
inline constexpr std::string_view kRemainingListingsFile = "新規上場銘柄２.txt";
inline constexpr std::string_view kKnownListingsFile = "企業tickersymbol.txt";
inline constexpr std::string_view kSuffixLetterFile = "yahoopri.txt";
// The listing code and industry code given to a new listing.
inline constexpr std::string_view kNewListingMarket = "3";
inline constexpr std::string_view kNewListingIndustry = "0";
// A name of the download list is cut to this many characters.
inline constexpr int kDownloadNameChars = 16;

inline constexpr std::string_view kCheckingText = "取得する株価があるかどうかを調査中";
inline constexpr std::string_view kReadingListingsText = "新規上場銘柄ファイルの情報を読み込み中です。";

// A code of the suffix-letter list and its letter.
struct SuffixLetter {
    std::string code; // 8 characters, left-aligned, blank-filled
    std::string letter; // one character, "" when field 3 is empty
};

// The download window's values that these procedures fill. The list arrays are 1-based (element 0 unused).
struct DownloadState {
    std::array<double, 3> indexlastdates {};
    std::array<platform::Currency, 3> indexvolume {};
    double indexnewestdate = kNoDownloadDate;
    std::vector<std::string> kabugetcode, kabugetmarket, kabugetname, kabugetindustry, kabugetsymbol;
    int kabugetcount = 0;
    int quotelinecount = 0; // quote lines appended to yahoo/YahooHtm.txt
    int zerolinecount = 0; // of a quote page's lines, those written with open, high, low and last all 0
    int hkcellpos = 1; // the cell of the Hong Kong quote page where the next stock's parse starts
    std::string pagedate; // "yyyymmdd": the first date of a page file
    std::vector<SuffixLetter> yahoopri_table { SuffixLetter {} };
    int yahoopri_count = 0;
    // The Japanese quote page's line (1-based) where the search for the next stock starts, across calls.
    int kabugetlinepos = 1;
    // Set by a call whose stocks' prices do not fit together (a high below the low, …); each call starts clear.
    bool pricemismatch = false;
};

// The folders the procedures work in.
struct DownloadFolders {
    std::filesystem::path program_dir; // yahoo/ and old/
    std::filesystem::path system_dir; // the index files and the system files backed up
};

// Sets the status line (the window's Label3).
using StatusLine = std::function<void(std::string_view)>;

// The index in code order, in a store that holds the index alone: the caller's index stays in the name order every
// other user expects.
store::Database indexbycode(const store::Database& db);
// The master record of an index entry; nothing when the entry's stock index points outside the master's stocks.
const store::StockRec* indexstock(const store::Database& db, const store::IndexRec& entry);

// The oldest row of the index file system_dir/<code>.csv dated on or after `newest` with a volume above 0: its date
// and volume are put into `date` and `value`. A missing file, a file that cannot be read or is refused (a line of
// too many fields, a date or number that does not convert) or one without such a row leaves both unchanged.
void kabugetindexcsv(const std::filesystem::path& system_dir, std::string_view code, double newest, double& date,
    platform::Currency& value);

// Fills indexlastdates, indexvolume and indexnewestdate from the three index files, `newest` being the newest
// stored trading day. An index without a row takes the previous index's values (zero for ^DJI); indexnewestdate
// is the newest date found, or kNoDownloadDate when none is later than that; volumes of other dates become 0.
void kabugetcheck(
    DownloadState& state, const std::filesystem::path& system_dir, double newest, const StatusLine& status);

// Copies vemo.fin and 企業url.txt of the system folder into old/ (made when missing), each replacing its earlier
// copy whole; a missing source is skipped. Throws std::filesystem::filesystem_error or platform::FileError.
void kabugetbackup(const DownloadFolders& folders);
// The same for 銘柄情報.txt, vemo.ind, vemo.sys, 株式分割.txt and vemo.acc, before a month's refresh.
void kabugetbackup2(const DownloadFolders& folders);

// Writes yahoo/kabugetmeigara.txt (today's date "yyyymmdd", then every entry of the name index in code order,
// deleted stocks included, then each new listing of yahoo/新規上場銘柄.txt whose code the index lacks), appends the
// listings the index already has to 企業tickersymbol.txt of the system folder, leaves in yahoo/新規上場銘柄.txt the
// listings added (renamed over it) or removes it when none was, fills the list arrays and kabugetcount, and writes
// yahoo/YahooHtm.txt as the single line indexnewestdate "yyyymmdd". The order of index_table is left as it was.
// Throws std::runtime_error (platform::FileError, std::filesystem::filesystem_error) when a file cannot be written.
void kabugetlist(DownloadState& state, const store::Database& db, const DownloadFolders& folders, double today,
    const StatusLine& status);

// Removes the download's work files from yahoo/, keeping YahooHtm.txt, 新規上場銘柄.txt and the SAVEK files.
// Throws std::filesystem::filesystem_error when a file is there but cannot be removed.
void kabugetcleanup(const std::filesystem::path& program_dir);

// Reads yahoo/yahoopri.txt into yahoopri_table (lines of at least three fields whose field 1 is a ticker code);
// without the file the count is 0 and the table stays as it was.
void kabugetpriread(DownloadState& state, const std::filesystem::path& program_dir);

} // namespace update
