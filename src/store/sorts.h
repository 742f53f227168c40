// The eleven in-place table sorts: one heap sort over rows 1 to n, differing in table, key and direction.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace store {

// Heap sort of rows[1..n] (element 0 unused). above(a, b) is true when a's key ranks above b's: greater in
// an ascending sort, smaller in a descending one. Equal keys end in the order this exact sift gives (two
// equal rows end exchanged; three end as r2, r3, r1), which the tables' users see and keep.
template <typename Row, typename Above> void heapsort(std::vector<Row>& rows, int n, Above above)
{
    if (n > static_cast<int>(rows.size()) - 1)
        n = static_cast<int>(rows.size()) - 1;
    auto sift = [&](int p, int m) {
        int j = 2 * p;
        while (j <= m) {
            if (j < m && above(rows[static_cast<std::size_t>(j + 1)], rows[static_cast<std::size_t>(j)]))
                ++j;
            if (!above(rows[static_cast<std::size_t>(j)], rows[static_cast<std::size_t>(p)]))
                return;
            std::swap(rows[static_cast<std::size_t>(p)], rows[static_cast<std::size_t>(j)]);
            p = j;
            j = 2 * j;
        }
    };
    for (int i = n / 2; i >= 1; --i)
        sift(i, n);
    for (int m = n; m > 1;) {
        std::swap(rows[1], rows[static_cast<std::size_t>(m)]);
        --m;
        sift(1, m);
    }
}

// A row of the maintenance tool's price-list CSV table: 21 texts of 50 characters (text 0 is not filled).
using CsvRow = std::array<std::string, 21>;

// The ranking analysis's work arrays (kept by the price update): rows 1 to the stock count in
// rank_header_copy (all markets) or to the market counts of Database::rank_market_counts.
struct RankWork {
    RankHeader rank_header_copy;
    std::vector<RankRec> rank_sort_all;
    std::vector<RankRec> rank_sort_ny;
    std::vector<RankRec> rank_sort_na;
    std::vector<RankRec> rank_sort_other;
};

// index_table rows 1 to index_count by name reading / by code, ascending; both first size the table to
// rows 1 to index_count + 1 (a blank spare row).
void sortindexbyname(Database& db);
void sortindexbycode(Database& db);
// The order those sorts give rows of these keys, from the keys alone: keys[1..n] (element 0 unused; n is held to
// the keys there are) compared blank-padded, equal keys left as the heap sort leaves them. Returns the old
// positions of the new rows 1 to n, with 0 in front.
std::vector<int> textkeyorder(const std::vector<std::string_view>& keys, int n);
// rows 1 to count by text `column` (0–20), ascending; sizes the table to rows 1 to count + 1.
// Throws std::out_of_range for another column.
void sortrowtable(std::vector<CsvRow>& rows, int count, int column);
// The order sortrowtable leaves rows in, from their keys alone: keys[1..count] (element 0 unused; count is held to
// the keys there are) compared blank-padded. Returns the old positions of the new rows 1 to count, with 0 in front,
// so a caller that keeps its rows elsewhere ends with the same rows first among equal keys.
std::vector<int> rowtableorder(const std::vector<std::string_view>& keys, int count);
// The loaded ranking table that db.rank_market picks (0 all, 1 NY, 2 NA, 3 other: the rows the load kept,
// rank_market_counts[3], [0], [1], [2]), by value `key` (0–7; 0 is master order), ascending
// when direction is 0, else descending. Does nothing when stock_count is not above the ranking's stock
// count, or when rank_market is not 0–3.
void sortranktable(Database& db, int key, int direction);
// The same on the ranking analysis's work arrays, without the stock-count test.
void sortupdaterank(RankWork& work, const Database& db, int key, int direction);
void sorturltable(Database& db); // by code
void sorturltable(std::vector<UrlRec>& rows, int count); // rows 1 to count, by code
void sortsplittable(Database& db); // by code; sizes to split_count + 1 entries
void sortsplitlist(Database& db); // newest last day with rights first; sizes to split_list_count + 1
void sortsplitdates(Database& db, int entry); // the splits of one entry, newest first
void sortfintable(Database& db); // by code, rows 1 to the count of fin_header
void sortacctable(Database& db); // by code, rows 1 to the count of acc_header

} // namespace store
