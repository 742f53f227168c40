// The stock list text: what the one reader takes from each kind of line, and the writer's bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/stock_list_text.h"
#include "support/temp_dir.h"

namespace stock_list_text_test {

using namespace store;

namespace {

// Builds a master whose stocks start at row 2, behind two blank rows, each code blank-padded to
// eight bytes. data_record is the row's index less one, so the first code gets 1. stock_count
// counts every row past 0, blank row 1 included, so four codes give 5.
Database master(std::initializer_list<const char*> codes)
{
    Database db;
    db.stock_table.assign(2, StockRec {});
    for (const char* code : codes) {
        StockRec r;
        r.code = code;
        r.code.resize(8, ' ');
        r.data_record = static_cast<int>(db.stock_table.size()) - 1;
        db.stock_table.push_back(r);
    }
    db.stock_count = static_cast<int>(db.stock_table.size()) - 1;
    return db;
}

std::string date(double d) { return d == 0 ? "-" : platform::formatdate(d); }

// An entry as "line:CODE@date" (pairs "line:CODE@date/CODE@date"), "?" after an unknown one.
std::string shown(const StockListText& t)
{
    std::ostringstream out;
    // Title and date come first, then entries and missing codes between bars, so one string
    // compares the whole parse. No entries leaves "| |" side by side, as the expected texts show.
    out << "T=" << t.title << " D=" << t.date_text << " |";
    for (const StockListEntry& e : t.entries) {
        out << " " << e.line << ":" << e.code << "@" << date(e.date.value_or(0));
        // Only pair entries carry a second code, so a stock entry prints one code and one date.
        if (!e.code2.empty())
            out << "/" << e.code2 << "@" << date(e.date2.value_or(0));
        // A "?" marks an entry that stays in the list even though its code is not in the master.
        if (!e.known)
            out << "?";
    }
    out << " | missing";
    for (const StockListMissing& m : t.missing)
        out << " " << m.line << ":" << m.code;
    return out.str();
}

} // namespace

TEST(StockListText, ReaderTakesEachKindOfLine)
{
    const Database db = master({ "AAPL", "IBM", "KO", "^DJI" });
    struct Case {
        const char* name;
        StockListShape shape;
        std::vector<std::string> lines;
        const char* expected;
    } cases[] = {
        { "title and date lines", StockListShape::Stocks,
            { "T:スクリーニング", "D:2024/01/15", "IBM,IBM,100,2024/01/10" },
            "T=スクリーニング D=2024/01/15 | 3:IBM@2024/01/10 | missing" },
        { "lower-case tags, later lines replace earlier ones", StockListShape::Stocks,
            { "t:first", "d:2020/01/01", "T:second", "D:2021/02/03" }, "T=second D=2021/02/03 | | missing" },
        { "a blank-led title loses its blanks and is cut at a comma", StockListShape::Stocks,
            { "  T:my list, more", "D:" }, "T=mylist D= | | missing" },
        { "T: alone gives an empty title", StockListShape::Stocks, { "T:" }, "T= D= | | missing" },
        { "a lower-case code names the stock", StockListShape::Stocks, { "aapl,Apple,,2024/03/01", "^dji,Dow" },
            "T= D= | 1:AAPL@2024/03/01 2:^DJI@- | missing" },
        { "a line without a fourth date field has no date", StockListShape::Stocks,
            { "KO,COCA COLA", "IBM,IBM,,not a date" }, "T= D= | 1:KO@- 2:IBM@- | missing" },
        { "an unknown code is kept and named", StockListShape::Stocks, { "ZZZZ,NONE,,2024/01/01", "KO" },
            "T= D= | 1:ZZZZ@2024/01/01? 2:KO@- | missing 1:ZZZZ" },
        { "lines that name no stock are ignored", StockListShape::Stocks, { "12345,NUMBER", "", "X:Y", "A1,B" },
            "T= D= | | missing" },
        { "a pair line with both dates", StockListShape::Pairs,
            { "T:比較", "AAPL,Apple,IBM,IBM,2024/01/02,2024/01/03" },
            "T=比較 D= | 2:AAPL@2024/01/02/IBM@2024/01/03 | missing" },
        { "a three-field pair is ignored", StockListShape::Pairs, { "AAPL,Apple,IBM" }, "T= D= | | missing" },
        { "a five-field pair is accepted without dates", StockListShape::Pairs, { "AAPL,Apple,IBM,IBM,2024/01/02" },
            "T= D= | 1:AAPL@-/IBM@- | missing" },
        { "one bad date drops both", StockListShape::Pairs, { "AAPL,Apple,IBM,IBM,2024/01/02,x" },
            "T= D= | 1:AAPL@-/IBM@- | missing" },
        { "each unknown code of a pair is named", StockListShape::Pairs,
            { "KO,a,QQQQ,b", "XXXX,a,YYYY,b", "ko,a,ibm,b" },
            "T= D= | 1:KO@-/QQQQ@-? 2:XXXX@-/YYYY@-? 3:KO@-/IBM@- | missing 1:QQQQ 2:XXXX 2:YYYY" },
        { "a stock line is no pair", StockListShape::Pairs, { "AAPL,Apple,,2024/01/02" }, "T= D= | | missing" },
    };
    // Each case parses its lines against the same master with no file involved, and the case name
    // is printed on a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(shown(parsestocklist(db, c.lines, c.shape)), c.expected) << c.name;
}

TEST(StockListText, ReaderSaysWhyAFileGaveNothing)
{
    const Database db = master({ "KO" });
    testing_support::TempDir dir;
    // A path that does not exist gives Missing. The directory itself exists but cannot be read as
    // lines, so it gives Unreadable.
    EXPECT_EQ(readstocklist(db, dir / "none.txt", StockListShape::Stocks).outcome, StockListRead::Missing);
    EXPECT_EQ(readstocklist(db, dir.path(), StockListShape::Stocks).outcome, StockListRead::Unreadable);
    platform::write_text_lines(dir / "k.txt", { "T:日本語", "KO,ｺｶｺｰﾗ,,2024/05/01" });
    const StockListFile read = readstocklist(db, dir / "k.txt", StockListShape::Stocks);
    ASSERT_EQ(read.outcome, StockListRead::Read);
    EXPECT_EQ(shown(read.text), "T=日本語 D= | 2:KO@2024/05/01 | missing");
}

TEST(StockListText, WriterGivesTheLinesByteForByte)
{
    testing_support::TempDir dir;
    const double d1 = platform::makedate(2024, 1, 15);
    const double d2 = platform::makedate(2024, 2, 1);
    // Stock rows leave the second code empty. KO's date of 0 is not left out: it is written as
    // 1899/12/30.
    const StockListLines stocks = stocklistlines("テスト", "2024/03/01",
        { { "AAPL", "ｱｯﾌﾟﾙ", d1, "", "", 0 }, { "IBM", "IBM", d2, "", "", 0 }, { "KO", "COCA", 0, "", "", 0 } });
    ASSERT_TRUE(stocks.refused.empty());
    // Five lines: title, date and one per stock.
    ASSERT_EQ(stocks.lines.size(), 5u);
    platform::write_text_lines(dir / "s.txt", stocks.lines);
    // On disk the lines are CP932 with CRLF ends. The empty third field sits between each name and
    // its date.
    EXPECT_EQ(platform::read_file_bytes(dir / "s.txt").value(),
        platform::utf8_to_cp932("T:テスト\r\nD:2024/03/01\r\nAAPL,ｱｯﾌﾟﾙ,,2024/01/15\r\nIBM,IBM,,2024/02/01\r\n"
                                "KO,COCA,,1899/12/30\r\n"));

    // A pair row fills both codes, and a zero second date is written as 1899/12/30 like a stock's.
    const StockListLines pairs = stocklistlines(
        "比較", "2024/03/01", { { "AAPL", "A", d1, "IBM", "I", d2 }, { "KO", "K", d2, "^DJI", "DOW", 0 } });
    ASSERT_EQ(pairs.lines.size(), 4u);
    // Pair layout: code, name, second code, second name, then the two dates. Pairs start at index
    // 2, after the T and D lines.
    EXPECT_EQ(pairs.lines[2], "AAPL,A,IBM,I,2024/01/15,2024/02/01");
    EXPECT_EQ(pairs.lines[3], "KO,K,^DJI,DOW,2024/02/01,1899/12/30");
}

TEST(StockListText, WriterRefusesACommaThatWouldCutAField)
{
    struct Case {
        const char* name;
        std::string title;
        std::string name_field;
    } cases[] = { { "title", "a,b", "NAME" }, { "name", "title", "APPLE, INC" } };
    // A comma in the title or in a name would split a field on reading back. The writer then gives
    // no lines at all, and its refused text holds the comma.
    for (const Case& c : cases) {
        const StockListLines out = stocklistlines(c.title, "2024/01/01", { { "AAPL", c.name_field, 0, "", "", 0 } });
        EXPECT_TRUE(out.lines.empty()) << c.name;
        EXPECT_NE(out.refused.find(','), std::string::npos) << c.name;
    }
}

} // namespace stock_list_text_test
