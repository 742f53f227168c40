// Lookups by code in the index, address, split, unit and company tables, and the name prefix search.
#include <gtest/gtest.h>

#include <functional>

#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace lookups_test {

using namespace store;

namespace {

// Builds an index entry with reading and name blank-padded to 50 characters and the code to 8, so
// probes must match the stored padded fields. Fields go in the order name, reading, code, then 2.
IndexRec entry(const char* reading, const char* code, const char* name = "NAME")
{
    std::string r = reading;
    r.resize(50, ' ');
    std::string n = name;
    n.resize(50, ' ');
    std::string c = code;
    c.resize(8, ' ');
    return { n, r, c, 2 };
}

// Element 0 stays empty and the entries start at 1. The six readings are in ascending order, which
// the prefix search relies on.
Database byname()
{
    Database db;
    db.index_table.push_back({});
    const char* readings[] = { "ALPHA", "BETA", "BETAMAX", "BETTER", "DELTA", "GAMMA" };
    for (const char* r : readings)
        db.index_table.push_back(entry(r, "X"));
    db.index_count = 6;
    return db;
}

} // namespace

// A position is the 1-based index of the first entry whose reading starts with the text or sorts
// after it. "BET" matches BETA, BETAMAX and BETTER and must give 2, the first of the run. Text
// past every entry gives index_count + 1, here 7.
TEST(FindIndexName, PrefixRunsAndNeighbours)
{
    Database db = byname();
    struct Case {
        const char* text;
        int position;
    } cases[] = {
        { "", 1 }, { "A", 1 }, // a run at the start
        { "AARDVARK", 1 }, // sorts before every entry
        { "0", 1 }, { "BET", 2 }, // the first of a run of three, wherever the search meets it
        { "BETA", 2 }, { "BETAM", 3 }, { "BETT", 4 }, { "C", 5 }, // no entry: the first that sorts after it
        { "DELTA", 5 }, { "GAMMA", 6 }, { "GAMMAS", 7 }, { "ZULU", 7 }, // after every entry: index_count + 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(findindexname(db, c.text), c.position) << "[" << c.text << "]";
    // With no entries, index_count is 0, so "after every entry" is 0 + 1 = 1.
    Database empty;
    EXPECT_EQ(findindexname(empty, "A"), 1);
}

// The prefix is compared by character, not by byte. "ア" gives 1 because アイ starts with it. "イ"
// sorts after both ア entries, so it gives 3.
TEST(FindIndexName, JapaneseReadingsCountCharacters)
{
    Database db;
    db.index_table = { {}, entry("アイ", "A"), entry("アウ", "B"), entry("イ", "C") };
    db.index_count = 3;
    EXPECT_EQ(findindexname(db, "ア"), 1);
    EXPECT_EQ(findindexname(db, "アウ"), 2);
    EXPECT_EQ(findindexname(db, "イ"), 3);
}

TEST(CodeLookups, IndexCodeAndNames)
{
    Database db;
    db.index_table = { {}, entry("R1", "ABC", "ABC CORP"), entry("R2", "IBM", "INTL"), entry("R3", "ZZ", "ZED") };
    db.index_count = 3;
    // findindexcode compares the whole 8-character field, so "ABC" without its padding is not
    // found.
    EXPECT_FALSE(findindexcode(db, "ABC"));
    EXPECT_TRUE(findindexcode(db, "ABC     "));
    EXPECT_TRUE(findindexcode(db, "ZZ      "));
    EXPECT_FALSE(findindexcode(db, "ZZZ     "));

    // lookupstockname strips blanks from the probe and writes the stripped code back: " I B M"
    // becomes "IBM". The exact form needs the padded code and leaves it unchanged. Matching is
    // case-sensitive, so "ibm" is not found.
    struct Case {
        const char* code;
        bool exact;
        const char* name1; // trailing blanks left out here
        const char* after;
    } cases[] = {
        { " I B M", false, "INTL", "IBM" },
        { "IBM", false, "INTL", "IBM" },
        { "ibm", false, "未登録", "ibm" },
        { "IBM     ", true, "INTL", "IBM     " },
        { "IBM", true, "未登録", "IBM" },
        { "QQQ", false, "未登録", "QQQ" },
    };
    for (const auto& c : cases) {
        std::string code = c.code;
        std::string name1, name2;
        if (c.exact)
            lookupstocknameexact(db, code, name1, name2);
        else
            lookupstockname(db, code, name1, name2);
        // name1 is the entry's name field and name2 its reading.
        EXPECT_EQ(trimtrailblanks(name1), c.name1) << c.code;
        EXPECT_EQ(code, c.after) << c.code;
        // A code that is not found gives 未登録 in both names.
        if (std::string(c.name1) == "未登録") {
            EXPECT_EQ(name2, "未登録") << c.code;
        } else {
            EXPECT_EQ(name1.size(), 50u) << c.code; // the whole field, trailing blanks included
            EXPECT_EQ(trimtrailblanks(name2), "R2") << c.code;
        }
    }
}

// Each table keeps element 0 empty. url_table holds one more element than url_count, and it is
// never searched.
TEST(CodeLookups, TablesByCodeNormaliseTheProbe)
{
    Database db;
    db.url_table = { {}, { "AAA", "http://a.example/ x" }, { "IBM", "https://www.ibm.com" }, {} };
    db.url_count = 2;
    db.split_table.resize(4);
    db.split_table[1].code = "BRK";
    db.split_table[2].code = "BRK.A";
    db.split_table[3].code = "IBM";
    db.split_count = 3;
    db.fin_table.resize(4);
    db.fin_table[1].code = "ABC";
    db.fin_table[2].code = "IBM";
    db.fin_header.count = 2;
    db.acc_table.resize(3);
    db.acc_table[1].code = "IBM";
    db.acc_table[2].code = "^DJI";
    db.acc_header.count = 2;

    struct Case {
        const char* name;
        // A std::function lets one case list hold lookups of both kinds. Index results go through
        // std::to_string, so kNoValue shows as "-999".
        std::function<std::string(std::string&)> lookup;
        const char* code;
        std::string result;
        const char* after;
    } cases[] = {
        { "url found", [&](std::string& c) { return findcompanyurl(db, c); }, " IBM", "https://www.ibm.com", "IBM" },
        { "url cut at its first blank", [&](std::string& c) { return findcompanyurl(db, c); }, "AAA",
            "http://a.example/", "AAA" },
        { "url missing", [&](std::string& c) { return findcompanyurl(db, c); }, "MSFT", "", "MSFT" },
        { "split", [&](std::string& c) { return std::to_string(findsplit(db, c)); }, "BRK.A", "2", "BRK.A" },
        { "split full-width blank", [&](std::string& c) { return std::to_string(findsplit(db, c)); }, "I　BM", "3",
            "IBM" },
        { "split missing", [&](std::string& c) { return std::to_string(findsplit(db, c)); }, "BRKA", "-999", "BRKA" },
        { "fin", [&](std::string& c) { return std::to_string(findfinrecord(db, c)); }, " ABC", "1", "ABC" },
        { "fin missing", [&](std::string& c) { return std::to_string(findfinrecord(db, c)); }, "ABD", "-999", "ABD" },
        { "acc", [&](std::string& c) { return std::to_string(findaccrecord(db, c)); }, "^DJI", "2", "^DJI" },
        { "unit: the table is empty", [&](std::string& c) { return std::to_string(findtradeunit(db, c)); }, "IBM",
            "-999", "IBM" },
    };
    for (const auto& c : cases) {
        std::string code = c.code;
        EXPECT_EQ(c.lookup(code), c.result) << c.name;
        EXPECT_EQ(code, c.after) << c.name;
    }
    // With empty tables, the URL lookup gives an empty string and the split lookup gives kNoValue.
    Database empty;
    std::string code = "IBM";
    EXPECT_EQ(findcompanyurl(empty, code), "");
    EXPECT_EQ(findsplit(empty, code), kNoValue);
}

} // namespace lookups_test

namespace lookups_test {

using namespace store;

// The finder answers as findstockrecord (exact) does, whatever order the codes come in: in master order, reversed,
// repeated, missing, empty, codes of the header's element and past the count, over an ascending master, one with a
// code twice, one out of order and one whose count passes its table.
TEST(StockRecordFinder, AnswersAsTheSearch)
{
    // Builds a stock table whose element 1 holds the padded code HEADER and whose codes start at
    // element 2. stock_count is set apart from the table size, so it can count the header, as in 6
    // codes with count 7. It can also run past the table, as with 3 codes (5 elements) and count
    // 9.
    const auto master = [](std::vector<const char*> codes, int count) {
        Database db;
        db.stock_table.resize(2);
        db.stock_table[1].code = padcode("HEADER");
        for (const char* c : codes) {
            db.stock_table.emplace_back();
            db.stock_table.back().code = padcode(c);
        }
        db.stock_count = count;
        return db;
    };
    const std::vector<Database> masters = {
        master({ "A", "AA", "B", "BRK.B", "C", "^DJI" }, 7),
        master({ "A", "B", "B", "C" }, 5),
        master({ "A", "C", "B", "D" }, 5),
        master({ "A", "B", "C" }, 9),
        master({}, 1),
    };
    const std::vector<std::vector<const char*>> runs = {
        { "A", "AA", "B", "BRK.B", "C", "^DJI", "D" },
        { "^DJI", "C", "BRK.B", "B", "AA", "A" },
        { "A", "A", "B", "B", "C", "C", "D", "A" },
        { "", "HEADER", "A", "", "B", "ZZZ", "C", "D" },
        { "B", "C", "D", "A", "C", "B" },
    };
    // Each master and run pair gets a fresh finder, and codes within a run go through one finder
    // in turn. This checks that its answers do not depend on the order or repetition of earlier
    // calls.
    for (std::size_t m = 0; m < masters.size(); ++m)
        for (std::size_t r = 0; r < runs.size(); ++r) {
            StockRecordFinder finder(masters[m]);
            for (const char* c : runs[r]) {
                // An empty code is kept empty rather than padded.
                const std::string code = *c ? padcode(c) : std::string();
                EXPECT_EQ(finder.find(code), findstockrecord(masters[m], code, CodeMatch::Exact))
                    << "master " << m << " run " << r << " code " << c;
            }
        }
}

} // namespace lookups_test
