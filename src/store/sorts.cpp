// The table sorts.
#include "store/sorts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "store/search.h"

namespace store {

namespace {

template <typename Row> void resizespare(std::vector<Row>& rows, int n)
{
    rows.resize(static_cast<std::size_t>(n < 0 ? 0 : n) + 2);
}

template <typename Row, typename Key> auto ascendingtext(Key key)
{
    return [key](const Row& a, const Row& b) { return compareblankpadded(key(a), key(b)) > 0; };
}

// A row's key prepared for comparing: its first eight bytes, blank-padded, as one big-endian number, and the whole
// key. compareblankpadded is the unsigned byte order of the keys padded with blanks without end, so two prefixes
// that differ order their keys, and only keys of the same prefix are compared byte by byte.
struct PreparedKey {
    std::uint64_t prefix;
    std::string_view text;
    int row;
};

std::uint64_t blankpaddedprefix(std::string_view text)
{
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix
            = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : static_cast<unsigned char>(' '));
    return prefix;
}

int compareprepared(const PreparedKey& a, const PreparedKey& b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    return compareblankpadded(a.text, b.text);
}

// A key's prefix and its row: what the sort moves, the text looked up only where prefixes are equal.
struct PrefixRow {
    std::uint64_t prefix;
    int row;
};

// The rows in compareprepared's order of their keys: by prefix a byte at a time from the last (the counts of every
// byte taken in one pass; each pass keeps the order of the one before, and a byte that every key shares is passed
// over), then each run of one prefix by its whole text.
void sortbyprefix(std::vector<PrefixRow>& rows, const std::vector<std::string_view>& keys)
{
    std::array<std::array<std::uint32_t, 256>, 8> counts {};
    for (const PrefixRow& r : rows)
        for (std::size_t b = 0; b < 8; ++b)
            ++counts[b][(r.prefix >> (8 * b)) & 0xFF];
    std::vector<PrefixRow> other(rows.size());
    for (std::size_t b = 0; b < 8; ++b) {
        std::array<std::uint32_t, 256>& count = counts[b];
        if (std::find(count.begin(), count.end(), rows.size()) != count.end())
            continue;
        std::uint32_t start = 0;
        for (std::uint32_t& c : count)
            start += std::exchange(c, start);
        for (const PrefixRow& r : rows)
            other[count[(r.prefix >> (8 * b)) & 0xFF]++] = r;
        rows.swap(other);
    }
    const auto text = [&keys](const PrefixRow& r) { return keys[static_cast<std::size_t>(r.row)]; };
    for (std::size_t from = 0; from < rows.size();) {
        std::size_t to = from + 1;
        while (to < rows.size() && rows[to].prefix == rows[from].prefix)
            ++to;
        if (to - from > 1)
            std::sort(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to),
                [&text](const PrefixRow& a, const PrefixRow& b) { return compareblankpadded(text(a), text(b)) < 0; });
        from = to;
    }
}

} // namespace

std::vector<int> textkeyorder(const std::vector<std::string_view>& keys, int n)
{
    n = std::clamp(n, 0, static_cast<int>(keys.size()) - 1);
    std::vector<int> order(static_cast<std::size_t>(n) + 1);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2)
        return order;
    std::vector<PrefixRow> rows(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
        rows[static_cast<std::size_t>(k) - 1] = { blankpaddedprefix(keys[static_cast<std::size_t>(k)]), k };
    sortbyprefix(rows, keys);
    const bool distinct = std::adjacent_find(rows.begin(), rows.end(), [&keys](const PrefixRow& a, const PrefixRow& b) {
        return a.prefix == b.prefix
            && compareblankpadded(keys[static_cast<std::size_t>(a.row)], keys[static_cast<std::size_t>(b.row)]) == 0;
    }) == rows.end();
    if (distinct) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            order[i + 1] = rows[i].row;
    } else {
        std::vector<PreparedKey> prepared(static_cast<std::size_t>(n) + 1);
        for (int k = 1; k <= n; ++k) {
            const std::string_view text = keys[static_cast<std::size_t>(k)];
            prepared[static_cast<std::size_t>(k)] = { blankpaddedprefix(text), text, k };
        }
        heapsort(order, n, [&prepared](int a, int b) {
            return compareprepared(prepared[static_cast<std::size_t>(a)], prepared[static_cast<std::size_t>(b)]) > 0;
        });
    }
    return order;
}

namespace {

// Rows 1..n put in the order that heapsort with ascendingtext(key) gives, each row moved once.
template <typename Row, typename Key> void sortbytext(std::vector<Row>& rows, int n, Key key)
{
    if (n > static_cast<int>(rows.size()) - 1)
        n = static_cast<int>(rows.size()) - 1;
    if (n < 2)
        return;
    std::vector<std::string_view> keys(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k)
        keys[static_cast<std::size_t>(k)] = key(rows[static_cast<std::size_t>(k)]);
    const std::vector<int> order = textkeyorder(keys, n);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    sorted.push_back(std::move(rows[0]));
    for (std::size_t i = 1; i < order.size(); ++i)
        sorted.push_back(std::move(rows[static_cast<std::size_t>(order[i])]));
    for (std::size_t i = order.size(); i < rows.size(); ++i)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

void sortrank(std::vector<RankRec>& rows, int n, int key, int direction)
{
    if (key < 0 || key > 7)
        throw std::out_of_range("ranking key " + std::to_string(key));
    auto k = static_cast<std::size_t>(key);
    if (direction == 0)
        heapsort(rows, n, [k](const RankRec& a, const RankRec& b) { return a.values[k] > b.values[k]; });
    else
        heapsort(rows, n, [k](const RankRec& a, const RankRec& b) { return a.values[k] < b.values[k]; });
}

} // namespace

void sortindexbyname(Database& db)
{
    resizespare(db.index_table, db.index_count);
    sortbytext(db.index_table, db.index_count, [](const IndexRec& e) -> const std::string& { return e.reading; });
}

void sortindexbycode(Database& db)
{
    resizespare(db.index_table, db.index_count);
    sortbytext(db.index_table, db.index_count, [](const IndexRec& e) -> const std::string& { return e.code; });
}

void sortrowtable(std::vector<CsvRow>& rows, int count, int column)
{
    if (column < 0 || column > 20)
        throw std::out_of_range("column " + std::to_string(column));
    auto c = static_cast<std::size_t>(column);
    resizespare(rows, count);
    const int n = std::max(count, 0);
    std::vector<std::string_view> keys(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k)
        keys[static_cast<std::size_t>(k)] = rows[static_cast<std::size_t>(k)][c];
    // The keys are views into the rows, so the rows move only once the order is known.
    const std::vector<int> order = rowtableorder(keys, n);
    std::vector<CsvRow> sorted(order.size());
    for (std::size_t k = 1; k < order.size(); ++k)
        sorted[k] = std::move(rows[static_cast<std::size_t>(order[k])]);
    for (std::size_t k = 1; k < order.size(); ++k)
        rows[k] = std::move(sorted[k]);
}

std::vector<int> rowtableorder(const std::vector<std::string_view>& keys, int count)
{
    const int n = std::clamp(count, 0, static_cast<int>(keys.size()) - 1);
    // The heap sort's exchanges depend only on its comparisons, so sorting positions by their keys' ranks gives the
    // rows' own order, equal keys included. Ranks make each comparison an integer one; one ordinary sort finds them.
    std::vector<int> bykey(static_cast<std::size_t>(n));
    std::iota(bykey.begin(), bykey.end(), 1);
    const auto key = [&keys](int k) { return keys[static_cast<std::size_t>(k)]; };
    std::sort(bykey.begin(), bykey.end(), [&key](int a, int b) { return compareblankpadded(key(a), key(b)) < 0; });
    std::vector<int> rank(static_cast<std::size_t>(n) + 1, 0);
    for (std::size_t k = 1; k < bykey.size(); ++k)
        rank[static_cast<std::size_t>(bykey[k])] = rank[static_cast<std::size_t>(bykey[k - 1])]
            + (compareblankpadded(key(bykey[k - 1]), key(bykey[k])) < 0 ? 1 : 0);
    std::vector<int> order(static_cast<std::size_t>(n) + 1);
    // With no two keys equal the ascending order is the only one, and the sort above has found it.
    if (n == 0 || rank[static_cast<std::size_t>(bykey.back())] == n - 1) {
        std::copy(bykey.begin(), bykey.end(), order.begin() + 1);
        return order;
    }
    std::iota(order.begin(), order.end(), 0);
    heapsort(order, n,
        [&rank](int a, int b) { return rank[static_cast<std::size_t>(a)] > rank[static_cast<std::size_t>(b)]; });
    return order;
}

void sortranktable(Database& db, int key, int direction)
{
    if (db.stock_count <= db.rank_header.stock_count)
        return;
    switch (db.rank_market) {
    case 0:
        sortrank(db.rank_table, db.rank_market_counts[3], key, direction);
        break;
    case 1:
        sortrank(db.rank_ny, db.rank_market_counts[0], key, direction);
        break;
    case 2:
        sortrank(db.rank_na, db.rank_market_counts[1], key, direction);
        break;
    case 3:
        sortrank(db.rank_other, db.rank_market_counts[2], key, direction);
        break;
    default:
        break;
    }
}

void sortupdaterank(RankWork& work, const Database& db, int key, int direction)
{
    switch (db.rank_market) {
    case 0:
        sortrank(work.rank_sort_all, work.rank_header_copy.stock_count, key, direction);
        break;
    case 1:
        sortrank(work.rank_sort_ny, db.rank_market_counts[0], key, direction);
        break;
    case 2:
        sortrank(work.rank_sort_na, db.rank_market_counts[1], key, direction);
        break;
    case 3:
        sortrank(work.rank_sort_other, db.rank_market_counts[2], key, direction);
        break;
    default:
        break;
    }
}

void sorturltable(Database& db) { sorturltable(db.url_table, db.url_count); }

void sorturltable(std::vector<UrlRec>& rows, int count)
{
    // The heap sort runs on the rows' positions, and the rows move into place once at the end: the same comparisons
    // give the same exchanges, so equal codes end in the order that sorting the rows themselves gives, without
    // exchanging rows of two texts each time.
    const int n = std::clamp(count, 0, static_cast<int>(rows.size()) - 1);
    std::vector<int> order(static_cast<std::size_t>(n) + 1);
    std::iota(order.begin(), order.end(), 0);
    heapsort(order, n, [&rows](int a, int b) {
        return comparetext(rows[static_cast<std::size_t>(a)].code, rows[static_cast<std::size_t>(b)].code) > 0;
    });
    std::vector<UrlRec> sorted;
    sorted.reserve(rows.size());
    sorted.push_back(std::move(rows[0]));
    for (int k = 1; k <= n; ++k)
        sorted.push_back(std::move(rows[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]));
    for (std::size_t k = static_cast<std::size_t>(n) + 1; k < rows.size(); ++k)
        sorted.push_back(std::move(rows[k]));
    rows = std::move(sorted);
}

void sortsplittable(Database& db)
{
    resizespare(db.split_table, db.split_count);
    heapsort(db.split_table, db.split_count,
        [](const SplitRec& a, const SplitRec& b) { return comparetext(a.code, b.code) > 0; });
}

void sortsplitlist(Database& db)
{
    resizespare(db.split_list, db.split_list_count);
    heapsort(db.split_list, db.split_list_count,
        [](const SplitLineRec& a, const SplitLineRec& b) { return a.date < b.date; });
}

void sortsplitdates(Database& db, int entry)
{
    if (entry < 1 || entry >= static_cast<int>(db.split_table.size()))
        return;
    SplitRec& rec = db.split_table[static_cast<std::size_t>(entry)];
    heapsort(rec.splits, rec.count, [](const Split& a, const Split& b) { return a.date < b.date; });
}

void sortfintable(Database& db)
{
    heapsort(db.fin_table, db.fin_header.count,
        ascendingtext<FinRec>([](const FinRec& e) -> const std::string& { return e.code; }));
}

void sortacctable(Database& db)
{
    heapsort(db.acc_table, db.acc_header.count,
        ascendingtext<AccRec>([](const AccRec& e) -> const std::string& { return e.code; }));
}

} // namespace store
