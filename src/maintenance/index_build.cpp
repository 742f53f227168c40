// The name-order index built whole from a master source text, and its correction through the registration's merge.
#include "maintenance/index_build.h"

#include <algorithm>
#include <optional>

#include "maintenance/user_text.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// A line of exactly this many characters is taken as a date line, and only the lines after the
// last such line are read as stock lines.
constexpr std::size_t kDateLineChars = 8;
// A stock line needs the code in field 1, the company name in field 4 and the reading in field 5.
// Fields 2 and 3 are not read here.
constexpr int kIndexFields = 5;
constexpr std::string_view kSourceWhat = "システム作成用ファイル";

std::string lineof(const fs::path& source, int number)
{
    return std::string(kSourceWhat) + "（" + source.string() + "）の" + std::to_string(number) + "行目";
}

// A field in quotes, its quotes dropped; BuildRefused for one of fewer than 2 characters.
std::string quoted(const std::string& field, std::string_view what, const fs::path& source, int number)
{
    // A field shorter than 2 characters cannot hold an opening and a closing quote, so it is
    // refused before update::unquote sees it.
    if (platform::char_count(field) < 2)
        throw BuildRefused(
            lineof(source, number) + "の" + std::string(what) + "が2文字に足りません：「" + field + "」");
    return update::unquote(field);
}

} // namespace

std::vector<std::string> indexfilemake(BuildContext& c, const fs::path& source)
{
    const std::optional<std::vector<std::string>> lines = usertextlines(source);
    if (!lines)
        throw BuildRefused(std::string(kSourceWhat) + "を読み込めません：" + source.string());
    // Only the stock lines after the last date line count.
    std::size_t first = 0;
    // Scanning the whole file keeps the last match. For example, with date lines at positions 0
    // and 4, first becomes 5. With no date line, first stays 0 and every line is read.
    for (std::size_t i = 0; i < lines->size(); ++i)
        if (platform::char_count((*lines)[i]) == kDateLineChars)
            first = i + 1;

    // Element 0 is left empty, because the index's readers start at element 1 (index_table.begin()
    // + 1).
    std::vector<store::IndexRec> index(1);
    std::vector<std::string> missing;
    for (std::size_t i = first; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        const int number = static_cast<int>(i) + 1;
        const std::vector<std::string> f = store::splitfields(line, ",");
        if (static_cast<int>(f.size()) < kIndexFields)
            throw BuildRefused(lineof(source, number) + "の項目が5つに足りません：「" + line + "」");
        // Progress is the share of all lines, headers included, reached so far. For example, line
        // position 49 of 200 gives 50 * 100 / 200 = 25.
        c.display.line(f[0], static_cast<int>((i + 1) * 100 / lines->size()));
        store::IndexRec e;
        e.code = store::padcode(f[0]);
        e.name = quoted(store::removeblanks(f[3]), "社名", source, number);
        e.reading = quoted(f[4], "社名読み", source, number);
        e.stock_index = store::findstockrecord(c.db, e.code, store::CodeMatch::Exact);
        // A code the master lacks is collected and skipped, not refused, so one unknown code does
        // not stop the build.
        if (e.stock_index == store::kNoValue) {
            missing.push_back(store::removeblanks(f[0]));
            continue;
        }
        // The entry's texts go into vemo.ind as CP932.
        requirewritable(source, i + 1, f[0] + e.name + e.reading);
        index.push_back(std::move(e));
    }
    c.display.line("並び替え中", 100);

    // Nothing is written until every line has passed its checks, so a BuildRefused thrown in the
    // loop leaves vemo.ind untouched. The reload then makes c.db hold the new index.
    platform::write_file_atomically(
        c.options.system_dir / "vemo.ind", update::sortedindexbytes(c.db, std::move(index)));
    update::reloadind(c.db, c.options);
    return missing;
}

std::vector<std::string> vemoindchange(BuildContext& c, const fs::path& source)
{
    const std::optional<std::vector<std::string>> lines = usertextlines(source);
    if (!lines)
        throw BuildRefused(std::string(kSourceWhat) + "を読み込めません：" + source.string());
    // The entries' texts go into vemo.ind as CP932: a line whose texts the merge takes is named by its number.
    const auto writable = [&source, &lines](std::string_view line, std::string_view written) {
        if (!platform::first_not_cp932(written))
            return;
        const auto at = std::find_if(
            lines->begin(), lines->end(), [line](const std::string& l) { return l.data() == line.data(); });
        requirewritable(source, static_cast<std::size_t>(at - lines->begin()) + 1, written);
    };
    platform::FileTransaction transaction;
    std::vector<std::string> skipped = update::indexaddmerge(c.db, c.options, transaction, *lines, source,
        { .remove_name_blanks = true, .display = &c.display, .check_written = writable });
    // The commit is reached only when the merge returns. A throw from the merge or from the
    // writable check skips it.
    transaction.commit();
    return skipped;
}

} // namespace maintenance
