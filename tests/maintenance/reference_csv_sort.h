// The CSV text sort as it was before it sorted row positions: every line converted on its own, whole rows of 21
// texts moved by the heap sort on a padded key column, every output line converted on its own. Kept only to check
// that the faster sort writes the same bytes and shows the same progress.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/csv_sort.h"
#include "maintenance/list_texts.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/master.h"
#include "store/search.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace reference {

// What the sort writes (its two texts; the update copy is the sample-first text) and what it shows per row.
struct CsvSortOutput {
    std::string sorted;
    std::string sample_first;
    std::vector<std::string> codes;
    std::vector<int> percents;
};

inline CsvSortOutput csvtextsort(
    const store::Database& db, std::string_view bytes, const maintenance::CsvSortFiles& kind)
{
    constexpr std::size_t fields_kept = 20;
    constexpr std::size_t column_chars = 50;
    constexpr std::size_t key_column = 0;
    CsvSortOutput out;
    const std::vector<std::string_view> lines = platform::split_line_views(bytes);
    std::string header;
    std::vector<store::CsvRow> rows(lines.empty() ? 1 : lines.size());
    std::size_t read = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string line = platform::cp932_to_utf8(lines[k]);
        read += lines[k].size() + 2;
        if (k == 0) {
            header = line.substr(0, line.find(','));
            continue;
        }
        store::CsvRow& row = rows[k];
        const std::vector<std::string> fields = store::splitfields(line, ",");
        for (std::size_t j = 0; j < fields.size() && j < fields_kept; ++j)
            row[j + 1] = platform::left_chars(fields[j], column_chars);
        row[key_column] = maintenance::csvrowkey(row[1]);
        row[key_column].resize(std::max(row[key_column].size(), column_chars), ' ');
        out.codes.push_back(store::removeblanks(row[1]));
        out.percents.push_back(
            bytes.empty() ? 100 : static_cast<int>(std::min<std::size_t>(read * 100 / bytes.size(), 100)));
    }
    const int count = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    // The row table's own sort: whole rows exchanged by the heap sort on the blank-padded key column.
    rows.resize(static_cast<std::size_t>(count) + 2);
    store::heapsort(rows, count, [](const store::CsvRow& a, const store::CsvRow& b) {
        return store::compareblankpadded(a[key_column], b[key_column]) > 0;
    });

    std::vector<std::string> sorted { header };
    std::vector<std::string> sample { header };
    std::vector<std::string> others;
    std::string previous;
    for (int r = 1; r <= count; ++r) {
        const store::CsvRow& row = rows[static_cast<std::size_t>(r)];
        std::string key = store::trimtrailblanks(row[key_column]);
        const bool repeated = key == previous;
        previous = key;
        if (repeated || store::isdeletedcode(db, key))
            continue;
        std::string line;
        for (std::size_t j = 1; j <= kind.columns; ++j)
            line += (j == 1 ? "" : ",") + store::removeblanks(row[j]);
        sorted.push_back(line);
        (maintenance::issamplestock(key) ? sample : others).push_back(line);
    }
    sample.insert(sample.end(), others.begin(), others.end());
    out.sorted = update::textfilebytes(sorted);
    out.sample_first = update::textfilebytes(sample);
    return out;
}

} // namespace reference
