// The table sorts: the order of equal keys, text order, directions, guards and resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/search.h"
#include "store/sorts.h"

namespace sorts_test {

using namespace store;

namespace {

struct Row {
    int key;
    const char* tag;
};

std::string order(const std::vector<Row>& rows, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += rows[static_cast<std::size_t>(i)].tag;
    return out;
}

RankRec rank(const char* code, std::array<double, 8> values)
{
    RankRec r;
    r.code = code;
    r.values = values;
    return r;
}

std::string codes(const std::vector<RankRec>& rows, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += rows[static_cast<std::size_t>(i)].code;
    return out;
}

} // namespace

TEST(HeapSort, EqualKeysEndInTheSiftsOrder)
{
    struct Case {
        const char* name;
        std::vector<Row> rows; // element 0 unused
        std::string ascending;
    } cases[] = {
        { "empty", { { 0, "-" } }, "" },
        { "one row", { { 0, "-" }, { 5, "a" } }, "a" },
        { "two equal rows end exchanged", { { 0, "-" }, { 1, "a" }, { 1, "b" } }, "ba" },
        { "three equal rows", { { 0, "-" }, { 1, "a" }, { 1, "b" }, { 1, "c" } }, "bca" },
        { "mixed", { { 0, "-" }, { 3, "a" }, { 1, "b" }, { 2, "c" }, { 1, "d" }, { 3, "e" } }, "bdcea" },
        { "sorted already", { { 0, "-" }, { 1, "a" }, { 2, "b" }, { 3, "c" }, { 4, "d" } }, "abcd" },
    };
    for (auto c : cases) {
        int n = static_cast<int>(c.rows.size()) - 1;
        heapsort(c.rows, n, [](const Row& a, const Row& b) { return a.key > b.key; });
        EXPECT_EQ(order(c.rows, n), c.ascending) << c.name;
    }
    std::vector<Row> desc { { 0, "-" }, { 1, "a" }, { 3, "b" }, { 2, "c" } };
    heapsort(desc, 3, [](const Row& a, const Row& b) { return a.key < b.key; });
    EXPECT_EQ(order(desc, 3), "bca");
    std::vector<Row> partial { { 0, "-" }, { 3, "a" }, { 2, "b" }, { 1, "c" } };
    heapsort(partial, 2, [](const Row& a, const Row& b) { return a.key > b.key; });
    EXPECT_EQ(order(partial, 3), "bac"); // rows past n never move
}

TEST(TableSorts, UrlTableEndsAsSortingItsRowsGives)
{
    // Many equal codes (five codes over 300 rows, upper and lower case) and rows past the count, which stay put.
    const char* codes[] = { "IBM", "ibm", "AAPL", "^DJI", "MSFT" };
    struct Case {
        int count, rows;
    } cases[] = { { 300, 302 }, { 250, 302 }, { 1, 3 }, { 0, 2 }, { 400, 302 } };
    for (const Case& c : cases) {
        Database db;
        db.url_table.resize(static_cast<std::size_t>(c.rows));
        for (int i = 1; i < c.rows; ++i)
            db.url_table[static_cast<std::size_t>(i)] = { codes[(i * 7 + i / 3) % 5], "row " + std::to_string(i) };
        db.url_count = c.count;
        std::vector<UrlRec> want = db.url_table;
        heapsort(want, c.count, [](const UrlRec& a, const UrlRec& b) { return comparetext(a.code, b.code) > 0; });
        sorturltable(db);
        ASSERT_EQ(db.url_table.size(), want.size()) << c.count;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(db.url_table[i].code, want[i].code) << c.count << " row " << i;
            EXPECT_EQ(db.url_table[i].address, want[i].address) << c.count << " row " << i;
        }
    }
}

TEST(TableSorts, IndexByCodeAndByNameUseCharacterCodes)
{
    Database db;
    db.index_table = { {}, { "N3", "ー", "BRKA    ", 4 }, { "N1", "ア", "BRK     ", 2 }, { "N2", "ン", "BRK.A   ", 3 },
        { "N4", "A", "^DJI    ", 5 } };
    db.index_count = 4;
    sortindexbycode(db);
    ASSERT_EQ(db.index_table.size(), 6u); // rows 1 to 4 and a blank spare row
    std::string byCode;
    for (int i = 1; i <= 4; ++i)
        byCode += db.index_table[static_cast<std::size_t>(i)].code;
    EXPECT_EQ(byCode, "BRK     BRK.A   BRKA    ^DJI    ");
    EXPECT_TRUE(db.index_table[5].code.empty());
    sortindexbyname(db);
    std::string byName;
    for (int i = 1; i <= 4; ++i)
        byName += db.index_table[static_cast<std::size_t>(i)].reading;
    EXPECT_EQ(byName, "Aアンー"); // the prolonged sound mark sorts after every katakana letter

    Database empty;
    sortindexbyname(empty);
    EXPECT_EQ(empty.index_table.size(), 2u);
}

// The index sorts end as the heap sort of the entries by blank-padded text: once with many equal readings and codes
// ("A" and "A " are equal; the stock positions tell equal entries apart, so their order is compared too), once with
// every key different; the count is below the table's rows, which are cut to it and a spare row.
TEST(TableSorts, IndexSortsAreTheHeapSortOfTheEntries)
{
    for (const bool repeats : { true, false }) {
        std::mt19937 random(3);
        // Half-width katakana and blanks among the pieces: "A" and "A " are equal keys.
        const std::vector<std::string> pieces = repeats
            ? std::vector<std::string> { "A", " ", "ｱ" }
            : std::vector<std::string> { "A", "B", "C", "D", "ｱ", "ｲ", ".", "^" };
        Database db;
        db.index_table.resize(1);
        std::set<std::string> seen;
        while (db.index_table.size() < 600) {
            std::string key;
            const int n = 1 + static_cast<int>(random() % (repeats ? 3 : 8));
            for (int c = 0; c < n; ++c)
                key += pieces[random() % pieces.size()];
            if (!repeats && !seen.insert(key).second)
                continue;
            const int position = static_cast<int>(db.index_table.size());
            db.index_table.push_back({ "N", key, key, position });
        }
        db.index_count = 590; // the last rows are past the count
        for (const bool by_name : { true, false }) {
            Database reference = db;
            reference.index_table.resize(static_cast<std::size_t>(reference.index_count) + 2);
            heapsort(reference.index_table, reference.index_count, [by_name](const IndexRec& a, const IndexRec& b) {
                return compareblankpadded(by_name ? a.reading : a.code, by_name ? b.reading : b.code) > 0;
            });
            Database sorted = db;
            if (by_name)
                sortindexbyname(sorted);
            else
                sortindexbycode(sorted);
            ASSERT_EQ(sorted.index_table.size(), reference.index_table.size());
            int equal = 0;
            for (std::size_t i = 1; i < sorted.index_table.size(); ++i) {
                EXPECT_EQ(sorted.index_table[i].stock_index, reference.index_table[i].stock_index) << i;
                EXPECT_EQ(sorted.index_table[i].reading, reference.index_table[i].reading) << i;
                equal += i > 1 && i <= 590
                        && compareblankpadded(sorted.index_table[i].code, sorted.index_table[i - 1].code) == 0
                    ? 1
                    : 0;
            }
            if (repeats)
                EXPECT_GT(equal, 100);
            else
                EXPECT_EQ(equal, 0);
        }
    }
}

// Keys that share their first eight bytes, keys shorter than eight bytes beside bytes below and above the blank
// ("A" sorts after "A\x01" and before "A\x7F", as "A " does), bytes past 0x7F: the name sort is still the heap sort by
// blank-padded text, with every key different and with equal keys.
TEST(TableSorts, IndexByNameOrdersKeysAroundTheirFirstEightBytes)
{
    const std::vector<std::string> distinct { "PREFIXES", "PREFIXESA", "PREFIXES\x01", "PREFIXES\xFF", "PREFIXE",
        "PREFIXE\x01", "A", "A\x01", "A\x7F", "A\x1F\x1F", "\xEF\xBD\xB1",
        "\xEF\xBD\xB1"
        "A",
        "", "\x01", "ZZZZZZZZZ", "ZZZZZZZZ\x80", "ZZZZZZZY\xFF" };
    std::vector<std::string> repeated = distinct;
    for (const char* k : { "A  ", "PREFIXES ", "", "   ", "A" })
        repeated.push_back(k);
    for (const std::vector<std::string>* keys : { &distinct, &std::as_const(repeated) }) {
        Database db;
        db.index_table.resize(1);
        for (std::size_t i = 0; i < keys->size(); ++i)
            db.index_table.push_back({ "N", (*keys)[i], "C", static_cast<int>(i) + 2, {} });
        db.index_count = static_cast<int>(keys->size());
        Database reference = db;
        reference.index_table.resize(static_cast<std::size_t>(reference.index_count) + 2);
        heapsort(reference.index_table, reference.index_count,
            [](const IndexRec& a, const IndexRec& b) { return compareblankpadded(a.reading, b.reading) > 0; });
        sortindexbyname(db);
        ASSERT_EQ(db.index_table.size(), reference.index_table.size());
        for (std::size_t i = 1; i < db.index_table.size(); ++i)
            EXPECT_EQ(db.index_table[i].stock_index, reference.index_table[i].stock_index) << keys->size() << " " << i;
        if (keys == &distinct) {
            // Spelled out for a few: the blank pads "A" between "A\x1F\x1F" and "A\x7F".
            std::vector<std::string> order;
            for (std::size_t i = 1; i <= distinct.size(); ++i)
                order.push_back(db.index_table[i].reading);
            const auto at
                = [&order](const std::string& k) { return std::find(order.begin(), order.end(), k) - order.begin(); };
            EXPECT_LT(at("A\x01"), at("A\x1F\x1F"));
            EXPECT_LT(at("A\x1F\x1F"), at("A"));
            EXPECT_LT(at("A"), at("A\x7F"));
            EXPECT_LT(at("PREFIXE\x01"), at("PREFIXE"));
            EXPECT_LT(at("PREFIXE"), at("PREFIXES"));
            EXPECT_LT(at("PREFIXES\x01"), at("PREFIXES"));
            EXPECT_LT(at("PREFIXESA"), at("PREFIXES\xFF"));
            EXPECT_LT(at("ZZZZZZZY\xFF"), at("ZZZZZZZZ\x80"));
            EXPECT_LT(at("ZZZZZZZZ\x80"), at("\xEF\xBD\xB1"));
        }
    }
}

TEST(TableSorts, RankingTablesByKeyDirectionAndMarket)
{
    Database db;
    db.stock_count = 5;
    db.rank_header.stock_count = 4;
    db.rank_market_counts[3] = 4; // the rows the load kept
    db.rank_table = { {}, rank("C", { 3, 10, 0, 7 }), rank("A", { 1, 30, 0, 9 }), rank("D", { 4, 20, 0, 1 }),
        rank("B", { 2, 40, 0, 5 }) };
    sortranktable(db, 3, 1);
    EXPECT_EQ(codes(db.rank_table, 4), "ACBD");
    sortranktable(db, 1, 0);
    EXPECT_EQ(codes(db.rank_table, 4), "CDAB");
    sortranktable(db, 0, 0);
    EXPECT_EQ(codes(db.rank_table, 4), "ABCD");

    struct Guard {
        const char* name;
        int stock_count;
        int market;
    } guards[] = { { "ranking as large as the master", 4, 0 }, { "market 4", 5, 4 } };
    for (const auto& g : guards) {
        Database d = db;
        d.stock_count = g.stock_count;
        d.rank_market = g.market;
        sortranktable(d, 1, 1);
        EXPECT_EQ(codes(d.rank_table, 4), "ABCD") << g.name;
    }

    // A ranking written for 4 stocks of which the load kept 3 (one has left the master): the rows sorted are
    // the 3 kept, not the file's count, so the empty fourth row is not sorted in ahead of them.
    {
        Database d = db;
        d.rank_market_counts[3] = 3;
        d.rank_table[4] = RankRec {};
        sortranktable(d, 1, 0);
        EXPECT_EQ(codes(d.rank_table, 3), "CAB");
        EXPECT_EQ(d.rank_table[4], RankRec {});
    }

    db.rank_market = 2;
    db.rank_market_counts[1] = 2; // the NA count
    db.rank_na = { {}, rank("X", { 0, 1 }), rank("Y", { 0, 2 }), rank("Z", { 0, 3 }) };
    sortranktable(db, 1, 1);
    EXPECT_EQ(codes(db.rank_na, 3), "YXZ");

    RankWork work;
    work.rank_header_copy.stock_count = 3;
    work.rank_sort_all = { {}, rank("P", { 0, 5 }), rank("Q", { 0, 9 }), rank("R", { 0, 7 }) };
    Database big;
    big.stock_count = 1; // the analysis's sort has no stock-count test
    sortupdaterank(work, big, 1, 1);
    EXPECT_EQ(codes(work.rank_sort_all, 3), "QRP");
}

TEST(TableSorts, SplitsNewestFirstAndByCode)
{
    Database db;
    db.split_table.resize(3);
    db.split_table[1].code = "MSFT";
    db.split_table[2].code = "IBM";
    db.split_count = 2;
    SplitRec& ibm = db.split_table[2];
    ibm.count = 3;
    ibm.splits = { {}, { Currency(2), 100 }, { Currency(3), 300 }, { Currency(4), 200 } };
    sortsplittable(db);
    ASSERT_EQ(db.split_table.size(), 4u);
    EXPECT_EQ(db.split_table[1].code, "IBM");
    EXPECT_EQ(db.split_table[2].code, "MSFT");
    sortsplitdates(db, 1);
    const SplitRec& sorted = db.split_table[1];
    EXPECT_EQ(sorted.splits[1].date, 300);
    EXPECT_EQ(sorted.splits[1].ratio, Currency(3));
    EXPECT_EQ(sorted.splits[2].date, 200);
    EXPECT_EQ(sorted.splits[2].ratio, Currency(4));
    EXPECT_EQ(sorted.splits[3].date, 100);
    sortsplitdates(db, 99); // an entry that does not exist changes nothing

    db.split_list = { {}, { "A", "", Currency(2), 10 }, { "B", "", Currency(2), 30 }, { "C", "", Currency(2), 20 } };
    db.split_list_count = 3;
    sortsplitlist(db);
    EXPECT_EQ(db.split_list[1].code + db.split_list[2].code + db.split_list[3].code, "BCA");
    EXPECT_EQ(db.split_list.size(), 5u);
}

TEST(TableSorts, RowTableByColumnWithBlankPadding)
{
    std::vector<CsvRow> rows(4);
    rows[1][2] = "B";
    rows[2][2] = "A ";
    rows[3][2] = "A!";
    sortrowtable(rows, 3, 2);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][2], "A ");
    EXPECT_EQ(rows[2][2], "A!");
    EXPECT_EQ(rows[3][2], "B");
    EXPECT_THROW(sortrowtable(rows, 3, 21), std::out_of_range);
}

// The row table ends as exchanging whole rows in the heap sort left it, and rowtableorder names the same rows: many
// equal keys (blank-padded alike, "A" and "A  "), a key below the blank ("A\t" before "A"), rows past the count.
TEST(TableSorts, RowTableEndsAsSortingItsRowsGives)
{
    const char* keys[] = { "B", "A", "A  ", "A\t", "", "AB", " A" };
    // Rows with no two keys equal (numbered in a scattered order) as well as rows of few keys.
    const struct {
        int count, rows;
        bool distinct;
    } cases[] = { { 300, 302, false }, { 250, 302, false }, { 1, 3, false }, { 0, 2, false }, { 2, 3, false },
        { 100, 102, true }, { 60, 102, true }, { 2, 3, true } };
    for (const auto& c : cases) {
        std::vector<CsvRow> rows(static_cast<std::size_t>(c.rows));
        for (int i = 1; i < c.rows; ++i) {
            rows[static_cast<std::size_t>(i)][3]
                = c.distinct ? "K" + std::to_string((i * 37) % 101) : std::string(keys[(i * 7 + i / 3) % 7]);
            rows[static_cast<std::size_t>(i)][1] = "row " + std::to_string(i);
        }
        std::vector<CsvRow> want = rows;
        want.resize(static_cast<std::size_t>(c.count) + 2);
        heapsort(want, c.count, [](const CsvRow& a, const CsvRow& b) { return compareblankpadded(a[3], b[3]) > 0; });
        std::vector<std::string_view> views(rows.size());
        for (std::size_t i = 1; i < rows.size(); ++i)
            views[i] = rows[i][3];
        const std::vector<int> order = rowtableorder(views, c.count);
        ASSERT_EQ(order.size(), static_cast<std::size_t>(c.count) + 1) << c.count;
        for (std::size_t i = 1; i < order.size(); ++i)
            EXPECT_EQ(rows[static_cast<std::size_t>(order[i])][1], want[i][1]) << c.count << " row " << i;
        sortrowtable(rows, c.count, 3);
        ASSERT_EQ(rows.size(), want.size()) << c.count;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(rows[i], want[i]) << c.count << " row " << i;
    }
}

} // namespace sorts_test
