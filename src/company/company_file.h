// The company data files built from a download's work file: one comma-separated line per stock, a valid code in
// field 1, kept entries sorted by code and written whole. "vemo.acc" (the financial statements) is built here.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recordfile.h"
#include "store/bar.h"
#include "store/database.h"
#include "store/text_helpers.h"

namespace company {

// A header count is 16-bit: no file holds more entries.
inline constexpr int kCompanyFileMostEntries = 32766;

// Walks the work file's lines (UTF-8) in order. A line is split at every ","; a line without exactly
// `field_count` fields or whose field 1 is no ticker code (store::istickercode) is skipped, and so is a line that
// `take` refuses (it returns the reason; "" keeps the line). `take` receives the code without blanks and the fields
// 1-based (fields[0] unused), as views valid during the call. Each skipped line is named in `skipped` as
// "code：reason" (the line number when the code is empty), and its code, when it is one, is added to
// `skipped_codes` (blank-free) when that is given. Returns the number of lines kept; lines past
// kCompanyFileMostEntries kept ones are skipped.
int companyfilelines(const std::vector<std::string_view>& lines, std::size_t field_count,
    const std::function<std::string(std::string_view code, std::span<const std::string_view> fields)>& take,
    std::vector<std::string>& skipped, std::vector<std::string>* skipped_codes = nullptr);

// Writes the header and the entries as records 1, 2, … of one file, whole, through a temporary file and a rename:
// the old file stays until the new one is complete and no record of a longer old file is left behind. Throws
// platform::FileError.
void writecompanyfile(
    const std::filesystem::path& path, const platform::Record& header, const std::vector<platform::Record>& entries);

// Appends to `table` (its entries after element 0, as a rebuild made them) the entry of `old` that `find` locates
// for each code of `carry` that no entry of `table` holds, while the table has room (kCompanyFileMostEntries).
// Returns how many were appended; their codes are added to `carried` when it is given.
template <typename Rec>
int carryentries(const std::vector<std::string>& carry, const std::vector<Rec>& old, std::vector<Rec>& table,
    const std::function<int(std::string& code)>& find, std::vector<std::string>* carried = nullptr)
{
    if (carry.empty())
        return 0;
    std::set<std::string> held;
    for (std::size_t i = 1; i < table.size(); ++i)
        held.insert(store::removeblanks(table[i].code));
    int added = 0;
    for (const std::string& code : carry) {
        std::string probe = code;
        const int at = find(probe);
        if (at == store::kNoValue || static_cast<std::size_t>(at) >= old.size() || held.contains(probe)
            || table.size() > static_cast<std::size_t>(kCompanyFileMostEntries))
            continue;
        table.push_back(old[static_cast<std::size_t>(at)]);
        held.insert(probe);
        if (carried)
            carried->push_back(code);
        ++added;
    }
    return added;
}

// The work file of the statement downloads, in the program folder.
inline constexpr std::string_view kAccountWorkFile = "yahoo/AccountHtm.txt";
// The statement line's fields.
inline constexpr std::size_t kAccountLineFields = 118;

// Rebuilds system_dir/"vemo.acc" from program_dir/yahoo/AccountHtm.txt: every kept line gives one entry (its code
// cut to 8 characters; periods 0 to 3 of the thirty series from the line's fields; the fixed zeros and periods 4
// and 5 are 0), sorted by code; the count is the number of entries kept, so no empty entry is written. A line
// whose date field is no date or whose value field is no number within the currency range is skipped and named
// in `skipped`. Each code of `carry` (blank-free) and each code of a skipped line, without a line of its own,
// keeps its entry of acc_table: a stock the run could not fetch or read is not dropped; the codes so kept are
// added to `carried` when it is given. The header's other bytes are kept from acc_header. On success acc_header
// and acc_table hold what the file holds and the count is returned. When no line is kept, 0 is returned and the
// file and the table are left as they were, as they are when the work file is missing or the write fails
// (platform::FileError, thrown).
int accfilemake(store::Database& db, const std::filesystem::path& system_dir, const std::filesystem::path& program_dir,
    std::vector<std::string>& skipped, const std::vector<std::string>& carry = {},
    std::vector<std::string>* carried = nullptr);

// The text that field `f` (3 to 118) of a statement line takes from the stored entry `e` when the page did not give
// it, "" when the entry has none: a date field the period stored at its place ("yyyy/mm"); a value field the
// value stored for the period whose date is the one the line's own date field for it holds (`line`, 1-based), so
// that a kept figure never lands on another period than its own.
std::string accstoredfield(const store::AccRec& e, const std::vector<std::string>& line, int f);

} // namespace company
