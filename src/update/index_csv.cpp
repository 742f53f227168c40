// Reading an index history file's data rows.
#include "update/index_csv.h"

#include <stdexcept>
#include <string>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace update {

namespace {

// Blanks are removed before parsing, while the error message quotes the field as it stood and
// names its line.
platform::Currency number(const std::string& text, int line, const std::filesystem::path& path)
{
    platform::Currency value;
    if (!platform::Currency::parse(store::removeblanks(text), value))
        throw std::invalid_argument("指数ファイルの" + std::to_string(line) + "行目の数値を読み取れません：「" + text
            + "」（" + path.string() + "）");
    return value;
}

} // namespace

std::vector<store::Bar> readindexcsv(const std::filesystem::path& path)
{
    // A file that cannot be read raises runtime_error rather than giving no rows.
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
    if (!lines)
        throw std::runtime_error("指数ファイルを読み込めません：" + path.string());
    std::vector<store::Bar> rows;
    int number_of_line = 0;
    for (const std::string& line : *lines) {
        ++number_of_line;
        const std::vector<std::string> f = store::splitfields(line, ",");
        // The field limit is checked before the heading test, so a heading line of more than ten
        // fields also throws.
        if (static_cast<int>(f.size()) > kIndexCsvMaxFields)
            throw std::invalid_argument(
                "指数ファイルの" + std::to_string(number_of_line) + "行目の項目が多すぎます（" + path.string() + "）");
        const std::size_t date_chars = f.empty() ? 0 : platform::char_count(f.front());
        // The date field is measured in characters, for example "20240105" (8) or "2024/01/05"
        // (10). Any other length marks a heading, which discards the rows read so far, so only the
        // rows after the last heading are returned.
        if (date_chars != 8 && date_chars != 10) {
            rows.clear();
            continue;
        }
        // A short data row is skipped without discarding the rows before it.
        if (static_cast<int>(f.size()) < kIndexCsvRowFields)
            continue;
        const std::optional<double> date = platform::parsedate(f[0]);
        if (!date)
            throw std::invalid_argument("指数ファイルの" + std::to_string(number_of_line)
                + "行目の日付を読み取れません：「" + f[0] + "」（" + path.string() + "）");
        store::Bar b;
        b.date = *date;
        b.open = number(f[1], number_of_line, path);
        b.high = number(f[2], number_of_line, path);
        b.low = number(f[3], number_of_line, path);
        b.close = number(f[4], number_of_line, path);
        // The volume is parsed as a Currency like the four prices, so a malformed volume also
        // throws.
        b.volume = number(f[5], number_of_line, path);
        rows.push_back(b);
    }
    return rows;
}

} // namespace update
