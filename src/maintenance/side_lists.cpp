// The update-file list and the side lists of the system-maintenance window.
#include "maintenance/side_lists.h"

#include <algorithm>

#include "maintenance/db_build.h"
#include "maintenance/user_text.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/database.h"
#include "store/text_helpers.h"
#include "update/update_file.h"
#include "update/update_helpers.h"
#include "update/update_window.h"

namespace maintenance {

namespace {

// Any failure of usertextlines becomes BuildRefused naming the path, so each tool that reads
// through here stops before it writes anything.
std::vector<std::string> sideListLines(const std::filesystem::path& path)
{
    std::optional<std::vector<std::string>> lines = usertextlines(path);
    if (!lines)
        throw BuildRefused("ファイル（" + path.string() + "）が見つかりません。");
    return std::move(*lines);
}

// Field 1 of a line split at ",".
std::string sideListField1(std::string_view line, std::vector<std::string>& parts)
{
    // parts is the caller's buffer, overwritten on each call; the field is returned as a copy, so
    // it outlives the next split.
    store::splittext(line, ",", parts);
    return parts[1];
}

std::string sideListNumbered(std::size_t index, std::string_view line)
{
    // index counts from 0, so index 4 of "abc" gives "5行目：abc", the PassedOver form.
    return std::to_string(index + 1) + "行目：" + std::string(line);
}

// The share of lines done, 0 to 100.
int sideListPercent(std::size_t done, std::size_t total)
{
    // Integer share: 1 of 3 gives 33 and 3 of 3 gives 100; an empty list counts as done.
    return total == 0 ? 100 : static_cast<int>(std::min<std::size_t>(100, done * 100 / total));
}

// A date written yyyy/mm/dd, as the update file's name takes its digits from those places.
bool isslashdate(std::string_view field)
{
    // The shape is checked before parsedate, so "2024/03/15" passes on to the calendar check and
    // 2024/13/01 is refused there.
    if (field.size() != 10 || field[4] != '/' || field[7] != '/')
        return false;
    for (std::size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 })
        if (field[i] < '0' || field[i] > '9')
            return false;
    return platform::parsedate(field).has_value();
}

} // namespace

PassedOver updatefilelist(
    const std::filesystem::path& system_dir, const std::filesystem::path& dates, update::RunDisplay& display)
{
    // Read before the folder is created, so an unreadable date list leaves nothing behind.
    const std::vector<std::string> lines = sideListLines(dates);
    const std::filesystem::path folder = system_dir / kUpdateListFolder;
    PassedOver skipped;
    std::vector<std::string> out;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string field = sideListField1(lines[i], parts);
        // Shown before the date check, so passed-over lines advance the progress too.
        display.line(field, sideListPercent(i + 1, lines.size()));
        // Only a date written yyyy/mm/dd names an update file; any other line is passed over and named.
        if (!isslashdate(field)) {
            skipped.push_back(sideListNumbered(i, lines[i]));
            continue;
        }
        // mid_chars counts from 1: "2024/03/15" gives "2024" + "03" + "15" = "20240315".
        const std::string digits
            = platform::mid_chars(field, 1, 4) + platform::mid_chars(field, 6, 2) + platform::mid_chars(field, 9, 2);
        out.push_back((folder / update::kfilename(digits)).string());
    }
    std::filesystem::create_directories(folder);
    // Written whole, replacing any earlier list, and only after every line was read.
    platform::write_text_lines(folder / update::kListFileName, out);
    return skipped;
}

void addedstockstext(const store::Database& db, const std::filesystem::path& program_dir)
{
    std::vector<std::string> out;
    // A negative header count reads as 0, and the table size bounds the loop when the count
    // exceeds it; entry 0 is not listed.
    const std::size_t count = static_cast<std::size_t>(std::max(db.added_header.count, 0));
    for (std::size_t i = 1; i <= count && i < db.added_table.size(); ++i) {
        const store::DelAddRec& entry = db.added_table[i];
        out.push_back(store::removeblanks(entry.code) + "," + store::firstword(entry.name));
    }
    // Appended, so each run adds the entries again after the earlier ones.
    platform::append_text_lines(program_dir / kAddedTextName, out);
}

PassedOver doublelisted(const std::filesystem::path& program_dir, update::RunDisplay& display)
{
    const std::filesystem::path source = program_dir / kDoubleListedSource;
    const std::vector<std::string> lines = sideListLines(source);
    PassedOver skipped;
    std::vector<std::string> out;
    std::vector<std::string> parts;
    std::string previous;
    bool main_market = false; // an NY or NA line of the current code was read
    bool other_market = false; // a listing-3 line of the current code was read
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = store::splittext(lines[i], ",", parts);
        // Rows on the same code must be adjacent: both flags reset only when field 1 differs from
        // the previous line's.
        display.line(parts[1], sideListPercent(i + 1, lines.size()));
        if (n < 3) {
            skipped.push_back(sideListNumbered(i, lines[i]));
            continue;
        }
        // A listing that is not a number matches neither 1, 2 nor 3. On a new code it resets both
        // flags. Example for one code: 3,3,3 writes the second and third; 1,3,3 writes none.
        const std::optional<int> listing = store::wholenumber16(parts[2]);
        if (listing == 1 || listing == 2)
            main_market = true;
        else if (parts[1] != previous)
            main_market = other_market = false;
        if (listing == 3 && !main_market) {
            if (other_market) {
                std::string line = parts[1] + "," + parts[2] + "," + parts[3];
                // Checked before the line is kept; a refusal here throws before the single append
                // at the end, so nothing is appended.
                requirewritable(source, i + 1, line);
                out.push_back(std::move(line));
            } else {
                other_market = true;
            }
        }
        // Short lines were skipped above, so they never change the code being compared.
        previous = parts[1];
    }
    platform::append_text_lines(program_dir / kDoubleListedName, out);
    return skipped;
}

void nonlisted(
    const std::filesystem::path& program_dir, const std::filesystem::path& input, update::RunDisplay& display)
{
    std::vector<std::string> parts;
    std::vector<std::string> codes;
    // Stockdat.txt is read before the input, and either file failing to read refuses the run.
    for (const std::string& line : sideListLines(program_dir / kCodeListName))
        codes.push_back(sideListField1(line, parts));
    // Membership, whatever the list's order: the halving of a sorted list gives the same answer.
    std::sort(codes.begin(), codes.end());
    const std::vector<std::string> lines = sideListLines(input);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string code = sideListField1(lines[i], parts);
        display.line(code, sideListPercent(i + 1, lines.size()));
        // Exact text comparison: "1301" and "1301 " are different codes.
        if (std::binary_search(codes.begin(), codes.end(), code))
            continue;
        requirewritable(input, i + 1, lines[i]);
        out.push_back(lines[i]);
    }
    // Written whole only after every line passed requirewritable.
    platform::write_text_lines(program_dir / kNonListedName, out);
}

void saypassedover(platform::Prompter& prompter, std::string_view title, const PassedOver& lines)
{
    // No lines passed over means no message at all.
    if (lines.empty())
        return;
    prompter.message("次の行は読み飛ばしました。" + update::listedlines(lines), title,
        { platform::Buttons::Ok, platform::Icon::Exclamation });
}

} // namespace maintenance
