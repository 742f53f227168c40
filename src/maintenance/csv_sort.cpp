// The CSV text sort and the full-data index.
#include "maintenance/csv_sort.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "maintenance/db_build.h"
#include "maintenance/list_texts.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCsvSortFields = 20;
constexpr std::size_t kCsvSortColumnChars = 50;
constexpr int kCsvSortKeyColumn = 0;

int csvsortpercent(std::size_t done, std::size_t all)
{
    return all == 0 ? 100 : static_cast<int>(std::min<std::size_t>(done * 100 / all, 100));
}

// The first field of a line.
std::string csvfirstfield(std::string_view line) { return std::string(line.substr(0, line.find(','))); }

// The deleted list's blank-free codes, sorted once: isdeletedcode's rule without its walk of the whole list per row.
std::vector<std::string> csvdeletedcodes(const store::Database& db)
{
    std::vector<std::string> codes;
    const int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= n; ++i)
        codes.push_back(store::removeblanks(db.deleted_table[static_cast<std::size_t>(i)].code));
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

std::string csvrowkey(std::string_view code)
{
    const std::string text = store::removeblanks(code);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return text;
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, std::nearbyint(value), std::chars_format::fixed);
    std::string key(digits, written.ptr);
    return key == "-0" ? "0" : key;
}

void csvtextsort(const store::Database& db, const fs::path& program_dir, const fs::path& input,
    const CsvSortFiles& kind, update::RunDisplay& display)
{
    const std::string bytes = readsource(input, "ソートするＣＳＶファイル");
    const std::vector<std::string_view> lines = platform::split_line_views(bytes);
    std::string header;
    // Column 0 holds the key, padded as the columns are, so that one sort brings equal keys together.
    std::vector<store::CsvRow> rows(lines.empty() ? 1 : lines.size());
    std::size_t read = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string line = platform::cp932_to_utf8(lines[k]);
        read += lines[k].size() + 2;
        if (k == 0) {
            header = csvfirstfield(line);
        } else {
            store::CsvRow& row = rows[k];
            const std::vector<std::string> fields = store::splitfields(line, ",");
            for (std::size_t j = 0; j < fields.size() && j < kCsvSortFields; ++j)
                row[j + 1] = platform::left_chars(fields[j], kCsvSortColumnChars);
            row[kCsvSortKeyColumn] = csvrowkey(row[1]);
            row[kCsvSortKeyColumn].resize(std::max(row[kCsvSortKeyColumn].size(), kCsvSortColumnChars), ' ');
            display.line(store::removeblanks(row[1]), csvsortpercent(read, bytes.size()));
        }
    }
    const int count = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    store::sortrowtable(rows, count, kCsvSortKeyColumn);

    const std::vector<std::string> deleted = csvdeletedcodes(db);
    std::vector<std::string> sorted { header };
    std::vector<std::string> sample { header };
    std::vector<std::string> others;
    std::string previous;
    for (int r = 1; r <= count; ++r) {
        const store::CsvRow& row = rows[static_cast<std::size_t>(r)];
        // Before the first row the previous key is the empty text, so a row without a code is never written.
        std::string key = store::trimtrailblanks(row[kCsvSortKeyColumn]);
        const bool repeated = key == previous;
        previous = key;
        if (repeated || std::binary_search(deleted.begin(), deleted.end(), key))
            continue;
        std::string line;
        for (std::size_t j = 1; j <= kind.columns; ++j)
            line += (j == 1 ? "" : ",") + store::removeblanks(row[j]);
        sorted.push_back(line);
        (issamplestock(key) ? sample : others).push_back(line);
    }
    sample.insert(sample.end(), others.begin(), others.end());

    platform::FileTransaction transaction(program_dir);
    transaction.write(program_dir / kind.sorted, update::textfilebytes(sorted));
    const std::string sample_first = update::textfilebytes(sample);
    transaction.write(program_dir / kind.sample_first, sample_first);
    if (!kind.update_copy.empty())
        transaction.write(program_dir / kind.update_copy, sample_first);
    transaction.remove(program_dir / kind.sample);
    transaction.remove(program_dir / kind.others);
    transaction.commit();
}

void fulldataindex(const fs::path& program_dir, update::RunDisplay& display)
{
    const fs::path f_file = program_dir / kFiftySoundSort.sample_first;
    const std::string f_bytes = readsource(f_file, "５０音順データ");
    const std::string g_bytes = readsource(program_dir / kStockdatSort.sample_first, "ｓｔｏｃｋｄａｔ形式データ");
    const std::vector<std::string_view> f = platform::split_line_views(f_bytes);
    const std::vector<std::string_view> g = platform::split_line_views(g_bytes);

    std::vector<std::string> out;
    std::size_t fi = 0;
    std::size_t gi = 0;
    std::size_t f_read = 0;
    std::string_view f_line;
    std::string_view g_line;
    const auto readf = [&] {
        f_line = f[fi++];
        f_read += f_line.size() + 2;
    };
    const auto readg = [&] { g_line = g[gi++]; };
    const auto equal = [&] { return csvfirstfield(f_line) == csvfirstfield(g_line); };
    const auto write = [&] { out.push_back(platform::cp932_to_utf8(f_line)); };
    bool first = true;
    bool ended = false;
    while (!ended && fi < f.size() && gi < g.size()) {
        readf();
        readg();
        display.line(platform::cp932_to_utf8(csvfirstfield(f_line)), csvsortpercent(f_read, f_bytes.size()));
        if (first || equal()) {
            first = false;
            write();
            continue;
        }
        // The file with the lower key moves on until the keys meet, or a file ends the walk.
        for (;;) {
            if (csvfirstfield(g_line) > csvfirstfield(f_line)) {
                if (fi >= f.size()) {
                    ended = true;
                    break;
                }
                readf();
            } else {
                if (gi >= g.size()) {
                    ended = true;
                    break;
                }
                readg();
            }
            const bool met = equal();
            if (met)
                write();
            if (fi >= f.size() || gi >= g.size()) {
                ended = true;
                break;
            }
            if (met)
                break;
        }
    }
    platform::write_text_lines(program_dir / kFullIndexFile, out);
}

} // namespace maintenance
