// The page-to-text conversion and the quotes file's line ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "update/page_text.h"

namespace page_text_test {

using update::htmltotext;

namespace {

// Runs the conversion into an empty list, so the count it returns must equal the list's size; a
// mismatch fails with the input line attached.
std::vector<std::string> texts(std::string_view line)
{
    std::vector<std::string> elements;
    const std::size_t added = htmltotext(line, elements);
    EXPECT_EQ(added, elements.size()) << line;
    return elements;
}

} // namespace

TEST(PageToText, ElementsOfALine)
{
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string> elements;
    };
    // The cases show the order of work: spaces, tabs and the full-width blank go first, so "A&nb
    // sp;B" becomes "A&nbsp;B" and then "AB"; then "&nbsp;" and a bare "nbsp;" are dropped, and
    // any other & goes while its letters stay, as "AT&amp;T" gives "ATamp;T". Tags and ">" split
    // elements, an LF splits too, a CR does not, and a piece left empty adds nothing.
    const Case cases[] = {
        { "a split row's cells",
            "<tr><td class=\"x\"><span>Jun 10, 2022</span></td><td><span>20:1</span> <span>Stock "
            "Split</span></td></tr>",
            { "Jun10,2022", "20:1", "StockSplit" } },
        { "no tags", "  Plain  text\there ", { "Plaintexthere" } },
        { "only blanks", " \t \xE3\x80\x80 ", {} },
        { "a > inside a cell", "a>b", { "a", "b" } },
        { "&nbsp; between", "A&nbsp;B", { "AB" } },
        { "&nbsp; alone", "&nbsp;", {} },
        { "a cell of &nbsp; alone", "<td>&nbsp;</td><td>x</td>", { "x" } },
        { "nbsp; at the start without &", "nbsp;X", { "X" } },
        { "&amp; keeps its letters", "AT&amp;T", { "ATamp;T" } },
        { "an & alone goes", "R&D", { "RD" } },
        { "full-width blanks go", "株\xE3\x80\x80式", { "株式" } },
        { "blanks go before the entities are read", "A&nb sp;B", { "AB" } },
        { "an LF inside", "<b>one</b>\n<i>two</i>", { "one", "two" } },
        { "an LF between two texts of one piece", "one\ntwo", { "one", "two" } },
        { "a CR passes", "one\rtwo", { "one\rtwo" } },
        { "empty", "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(c.line), c.elements) << c.what;
}

// The returned count covers only the new elements: "before" stays first and the two paragraph
// texts follow it.
TEST(PageToText, AppendsToTheCallersList)
{
    std::vector<std::string> elements { "before" };
    EXPECT_EQ(htmltotext("<p>a</p><p>b</p>", elements), 2u);
    EXPECT_EQ(elements, (std::vector<std::string> { "before", "a", "b" }));
}

// The old limits of 30000 parts per line do not hold here: a line of a megabyte keeps every element.
TEST(PageToText, AMegabyteLineKeepsEveryElement)
{
    std::string line;
    // Each cell adds nine tag bytes plus its digits: 900000 tag bytes and 488890 digit bytes give
    // 1388890, over the megabyte the assertion needs.
    const int cells = 100000;
    for (int i = 0; i < cells; ++i)
        line += "<td>" + std::to_string(i) + "</td>";
    ASSERT_GT(line.size(), 1000000u);
    const std::vector<std::string> elements = texts(line);
    ASSERT_EQ(elements.size(), static_cast<std::size_t>(cells));
    // Elements keep cell order, so element i is the text of cell i.
    EXPECT_EQ(elements.front(), "0");
    EXPECT_EQ(elements[40000], "40000");
    EXPECT_EQ(elements.back(), std::to_string(cells - 1));

    // A single tagless text of 1048576 bytes comes back as one whole element.
    const std::string one_text(1024 * 1024, 'x');
    EXPECT_EQ(texts(one_text), (std::vector<std::string> { one_text }));
}

namespace {

// Each instance owns its own temporary directory with the quotes file at yahoo/usanow.htm under
// it; write creates the yahoo directory before writing, since a fresh directory has none.
struct QuotesFile {
    testing_support::TempDir dir;
    std::filesystem::path file() const { return dir.path() / "yahoo" / "usanow.htm"; }
    void write(const std::string& bytes) const
    {
        std::filesystem::create_directories(file().parent_path());
        platform::write_file_atomically(file(), bytes);
    }
    std::string bytes() const { return testing_support::read_bytes(file()); }
};

// Quote records of eight fields: one line holds 11 fields or more only when it holds two records or more.
const std::string kRecord1 = "\"AAA\",10.5,\"1/5/2024\",\"4:00pm\",0.1,10,11,1200";
const std::string kRecord2 = "\"BBB\",20.5,\"1/5/2024\",\"4:00pm\",0.2,20,21,2200";
const std::string kRecord3 = "\"CCC\",30.5,\"1/5/2024\",\"4:00pm\",0.3,30,31,3200";

} // namespace

TEST(QuotesNormalize, RecordsJoinedByLfBecomeCrLfLines)
{
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        bool rewritten;
    };
    // The expected form of every rewritten case: each record on its own line ending in CR LF, the
    // last one included.
    const std::string crlf = kRecord1 + "\r\n" + kRecord2 + "\r\n" + kRecord3 + "\r\n";
    // A rewrite happens only where one LF-joined line holds two records or more: one record alone
    // has eight fields and the short lines two, so they stay as they are; a CR LF heading ahead of
    // the joined records is kept unchanged.
    const Case cases[] = {
        { "three records ending in LF", kRecord1 + "\n" + kRecord2 + "\n" + kRecord3 + "\n", crlf, true },
        { "the last record without its LF", kRecord1 + "\n" + kRecord2 + "\n" + kRecord3, crlf, true },
        { "already CR LF lines", crlf, crlf, false },
        { "one record ending in LF", kRecord1 + "\n", kRecord1 + "\n", false },
        { "short lines joined by LF", "a,b\nc,d\n", "a,b\nc,d\n", false },
        { "a CR LF heading before the joined records", "heading\r\n" + kRecord1 + "\n" + kRecord2 + "\n",
            "heading\r\n" + kRecord1 + "\r\n" + kRecord2 + "\r\n", true },
    };
    for (const Case& c : cases) {
        // A new QuotesFile per case, so each case starts from an empty directory.
        QuotesFile q;
        q.write(c.before);
        EXPECT_EQ(update::quotesnormalize(q.dir.path()), c.rewritten) << c.what;
        EXPECT_EQ(q.bytes(), c.after) << c.what;
        // Counting the yahoo directory's entries shows only usanow.htm is left there, whether or
        // not the file was rewritten.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(q.file().parent_path()))
            ++files;
        EXPECT_EQ(files, 1u) << c.what << ": no temporary file stays";
    }
}

TEST(QuotesNormalize, AMissingFileIsLeftMissing)
{
    QuotesFile q;
    // With no quotes file the call reports no rewrite and creates nothing, not even the yahoo
    // directory.
    EXPECT_FALSE(update::quotesnormalize(q.dir.path()));
    EXPECT_FALSE(std::filesystem::exists(q.file()));
    EXPECT_FALSE(std::filesystem::exists(q.file().parent_path()));
}

} // namespace page_text_test
