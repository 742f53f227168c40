// newlistingregister: completing the stocks of vemo.add from the new-listing and company-profile pages, and
// registering them in vemo.ind, vemo.sys and 企業url.txt (indexaddmerge, sysfileaddnew).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/file_transaction.h"
#include "platform/http.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/page_fetch.h"
#include "update/update_run.h"

namespace update {

inline constexpr std::string_view kNewListingPath = "/com-l/conew.htm";
inline constexpr std::string_view kProfilePath = "/MnStock/mn_cprofile.html";
inline constexpr std::string_view kProfileQueryKey = "qt";
// A page that fails or is refused is asked for this many times before the stock waits for the next run (the page
// fetch's rule: a page that timed out or ran past the cap is not asked for again).
inline constexpr int kFetchAttempts = kPageFetchAttempts;
// Company names and readings keep this many characters, company addresses this many.
inline constexpr std::size_t kCompanyTextChars = 50;
inline constexpr std::size_t kCompanyUrlChars = 80;

// Where the two pages come from: the base addresses (scheme, host and port) of the site that lists new
// listings and of the portal with the company profiles. They are settings; tests point them at 127.0.0.1.
struct NewListingSources {
    std::string listing_site;
    std::string profile_site;
    platform::HttpOptions options { 120, 8u * 1024u * 1024u }; // each page: its time-out and size cap
};

// The two sites of the settings file (config::kListingSiteKey, config::kProfileSiteKey): each key's http or https
// address without a trailing "/"; "" for a key that is missing, empty or holds no such address.
NewListingSources newlistingsources(const std::filesystem::path& inifile);
// What the registration says when a site is not set: the keys to set, and that the `waiting` stocks are tried
// again after the next update.
std::string newlistingsitesmissingtext(const NewListingSources& sources, std::size_t waiting);

// What a registration did, by blank-free code.
struct NewListingReport {
    std::vector<std::string> registered; // completed, and gone from vemo.add
    std::vector<std::string> incomplete; // the profile page gave no name or no reading: stays in vemo.add
    std::vector<std::string> not_fetched; // a page could not be fetched, or a site is not set: stays in vemo.add
    bool sites_missing = false; // a site was not set: nothing was fetched
    std::vector<std::string> not_in_master; // no longer in the master: skipped, stays in vemo.add
    std::filesystem::path registration_file; // "a" + yyyymmdd + ".txt"; empty when nothing was registered
    platform::HttpFailure failure = platform::HttpFailure::None; // the last fetch failure, reported once
};

// The company facts a profile page gives, cleaned as they are registered ("" for what the page lacks).
struct CompanyProfile {
    std::string name; // without a leading, or else a trailing, "(株)"; at most 50 characters
    std::string reading; // in half-width katakana; at most 50 characters
    std::string url; // an http or https address of at most 80 characters without control characters
};

// The address the new-listing page gives a stock: the line whose fourth ">" piece, up to its first "<", is the
// code exactly; the second '"' piece of its third ">" piece. "" when no line matches or the address is not one
// that may be stored.
std::string listingpageurl(const std::vector<std::string>& lines, std::string_view code);
// The same of a whole page (UTF-8), cut into lines at LF (a CR before it dropped) and walked without keeping them.
std::string listingpageurl(std::string_view page, std::string_view code);
// The facts of a profile page's lines (UTF-8). The walk ends at the "URL" label.
CompanyProfile readprofile(const std::vector<std::string>& lines);
// The same of a whole page (UTF-8), cut into lines as listingpageurl cuts it.
CompanyProfile readprofile(std::string_view page);
// The address as it may be stored: blanks removed, cut to 80 characters; "" unless it is http or https and
// holds no control character and no ",", which would split the line of 企業url.txt that holds it.
std::string storableurl(std::string_view address);

// The registration after an update run: reads vemo.add, fetches the new-listing page once and each entry's
// profile page (each at most kFetchAttempts times), writes the registration file, merges it into vemo.ind and
// vemo.sys, removes the completed stocks from vemo.add and rewrites 企業url.txt. Every file changes in one
// transaction: a stop (RunStopped, from the display) or a failure leaves every file, and the run's store, as
// they were. When nothing is completed no file changes. A fetch failure is said once, through the prompter.
// While either site is "" nothing is fetched, no file changes and newlistingsitesmissingtext is said once.
NewListingReport newlistingregister(
    UpdateContext& c, RunDisplay& display, platform::Http& http, const NewListingSources& sources);

// How indexaddmerge takes a file's names, and where it shows its lines.
struct IndexMerge {
    // The company name without its half- and full-width blanks (the index tools' rule); the registration keeps
    // them.
    bool remove_name_blanks = false;
    // Shows each line's code with the share done and yields (throwing RunStopped on a stop); none: nothing shown.
    RunDisplay* display = nullptr;
    // Called with each line whose texts the merge takes and those texts (name, then reading) before anything is
    // written; it throws to refuse the merge (a user's text holding a character CP932 cannot hold). None: no check.
    std::function<void(std::string_view line, std::string_view written)> check_written = nullptr;
};

// The number fields of a stock line: listing code, industry, kind and rank.
using SourceNumbers = std::array<int, 4>;
// A stock line of a master source text and its fields, split at the commas once (views into the line's text, in a
// table of views, both of which the caller keeps); its numbers when the caller has already read them (as
// sysfileaddnew reads them); its code's element in the master when the caller has already looked it up in the
// master the merges go by, and its code without blanks when the caller has made that.
struct SourceLine {
    std::string_view text;
    std::span<const std::string_view> fields;
    std::optional<SourceNumbers> numbers = std::nullopt;
    std::optional<int> position = std::nullopt;
    std::optional<std::string> code = std::nullopt;
};
// Stock lines and the one table that holds all their fields, one line's after another's.
struct SourceLines {
    SourceLines() = default;
    SourceLines(SourceLines&&) = default;
    SourceLines& operator=(SourceLines&&) = default;
    // A copy's lines would view the first one's table.
    SourceLines(const SourceLines&) = delete;
    SourceLines& operator=(const SourceLines&) = delete;
    std::vector<std::string_view> fields;
    std::vector<SourceLine> lines;
};
// The stock lines of a file's lines (UTF-8), empty lines and lines of 8 characters (the date line) left out. The
// views point into `lines`.
SourceLines sourcelines(const std::vector<std::string>& lines);
// Gives each line its fields, fields[first[k]] onwards up to the next line's first, once the table is whole (it may
// move while it grows).
void setsourcefields(SourceLines& source, const std::vector<std::size_t>& first);

// Merges a registration file into vemo.ind (an entry's name, reading, code and master position; a stock of the
// master without an entry gets one; an entry whose code the master lacks keeps its position), sorts the index by
// reading and writes it, removes the file's codes from vemo.add and reloads the index. Lines of 8 characters (the
// date line) are passed over. Returns the blank-free codes passed over, neither in the index nor in the master, in
// file order; a line of fewer than 8 fields whose code neither holds (a list's title line) is one of them. Throws
// std::runtime_error for a line of fewer than 8 fields of a code the index or the master holds, or a file that
// cannot be read.
std::vector<std::string> indexaddmerge(store::Database& db, const store::StoreOptions& options,
    platform::FileTransaction& transaction, const std::filesystem::path& file, const IndexMerge& how = {});
// The same for the file's lines already read (UTF-8); `file` names them in an error.
std::vector<std::string> indexaddmerge(store::Database& db, const store::StoreOptions& options,
    platform::FileTransaction& transaction, const std::vector<std::string>& lines, const std::filesystem::path& file,
    const IndexMerge& how = {});
// The same for stock lines already split.
std::vector<std::string> indexaddmerge(store::Database& db, const store::StoreOptions& options,
    platform::FileTransaction& transaction, const std::vector<SourceLine>& lines, const std::filesystem::path& file,
    const IndexMerge& how = {});

// What indexaddmerge writes and sets, made without writing or changing the store: the lines passed over, the
// index's bytes, vemo.add's when it lost an entry, and the added list after the merge.
struct IndexMergeResult {
    std::vector<std::string> skipped;
    std::string index_bytes;
    std::optional<std::string> add_bytes;
    store::DelAddHeader added_header;
    std::vector<store::DelAddRec> added_table;
};
// indexaddmerge's merge alone. Throws as indexaddmerge, and for an index the store could not load.
IndexMergeResult indexmergebytes(const store::Database& db, const store::StoreOptions& options,
    const std::vector<SourceLine>& lines, const std::filesystem::path& file, const IndexMerge& how = {});
// The index and the added list a merge starts from: vemo.ind and vemo.add read, each entry's code looked up once.
// Made apart from the lines, so that a caller can have them read while it reads its own file; only the store's
// added list is read, and nothing is changed. Throws std::runtime_error for an index that cannot be read.
class IndexMergeFiles {
public:
    IndexMergeFiles(const store::Database& db, const store::StoreOptions& options);
    IndexMergeFiles(IndexMergeFiles&&) noexcept;
    IndexMergeFiles& operator=(IndexMergeFiles&&) noexcept;
    ~IndexMergeFiles();

private:
    struct Parts;
    friend IndexMergeResult indexmergebytes(const store::Database&, IndexMergeFiles, const std::vector<SourceLine>&,
        const std::filesystem::path&, const IndexMerge&);
    std::unique_ptr<Parts> parts_;
};
// indexmergebytes from files read before, the store as it was then.
IndexMergeResult indexmergebytes(const store::Database& db, IndexMergeFiles files, const std::vector<SourceLine>& lines,
    const std::filesystem::path& file, const IndexMerge& how = {});
// The store set from a merge once its files are written: the added list, and the index from its bytes.
void setmergedindex(store::Database& db, const store::StoreOptions& options, IndexMergeResult& merged);

// The bytes of vemo.ind for the entries 1 onwards (element 0 unused), sorted by reading as sortindexbyname sorts the
// index; the store's own index is left as it was.
std::string sortedindexbytes(store::Database& db, std::vector<store::IndexRec> entries);

// The master and the index read again from system_dir, asking nothing; std::runtime_error naming the file when one
// cannot be loaded.
void reloadsys(store::Database& db, const store::StoreOptions& options);
void reloadind(store::Database& db, const store::StoreOptions& options);
// The same from the bytes just written to the file, without reading it back.
void reloadsys(store::Database& db, const store::StoreOptions& options, std::string_view written);
void reloadind(store::Database& db, const store::StoreOptions& options, std::string_view written);

// A field written in double quotes without its first and last characters ("" for a field of fewer than two).
std::string unquote(std::string_view field);
std::string_view unquotedview(std::string_view field);

// The fields of a stock-information line, the stock line of a master source text (the registration file, the
// correction files and the market and industry lists share it).
struct StockInfo {
    std::string code; // written blank-free
    int market = 0; // listing code
    std::string name; // registered name, written in double quotes as given
    std::string company; // company name, the same
    std::string reading; // name reading, the same
    int industry = 0;
    int kind = 0;
    int rank = 0;
};
// code,market,"name","company","reading",industry,kind,rank with the numbers as plain decimals.
std::string stockinfoline(const StockInfo& s);
// Lines as the bytes of a text file such as the registration file: CP932, each ended with CR LF.
std::string textfilebytes(const std::vector<std::string>& lines);

// Applies a registration file to the master (listing code, registered name, industry, kind and rank of each code
// the master holds), writes vemo.sys whole (record 1 as the file holds it, "no industry" as 0) and reloads it. A
// number field is a 16-bit whole number, a fraction rounded half to even; a line of fewer than 8 fields whose code
// the master lacks is passed over. Throws std::runtime_error for a line of fewer than 8 fields of a code the master
// holds, a number that is no 16-bit whole number, or a file that cannot be read; nothing is written then.
void sysfileaddnew(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& transaction,
    const std::filesystem::path& file);
// The same for the file's lines already read (UTF-8; `file` names them in an error). With a `display`, each line's
// code is shown with the share done and the window yields (RunStopped on a stop).
void sysfileaddnew(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& transaction,
    const std::vector<std::string>& lines, const std::filesystem::path& file, RunDisplay* display = nullptr);
// The same for stock lines already split.
void sysfileaddnew(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& transaction,
    const std::vector<SourceLine>& lines, const std::filesystem::path& file, RunDisplay* display = nullptr);
// sysfileaddnew's bytes of vemo.sys alone, nothing written or changed. Throws as sysfileaddnew, and for a master the
// store could not load.
std::string sysfilebytes(const store::Database& db, const store::StoreOptions& options,
    const std::vector<SourceLine>& lines, const std::filesystem::path& file, RunDisplay* display = nullptr);

} // namespace update
