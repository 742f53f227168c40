// The intraday quotes: the request from a local quote server, the CSV answer turned into a slot and five values,
// the batch search, and the quote-page parsers.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/files.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/process_usage.h"
#include "support/temp_dir.h"
#include "update/intraday_quotes.h"

namespace intraday_quotes_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::FixedClock;
using testing_support::TempDir;
using namespace update;

namespace {

Currency cy(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(text, c)) << text;
    return c;
}

// 2024-01-15 10:00 US Eastern time (winter: UTC − 5).
FixedClock tradingday() { return FixedClock(platform::makedate(2024, 1, 15) + platform::maketime(15, 0, 0)); }

// One code in the lists at position 1, or several.
IntradayState listof(const std::vector<std::string>& codes)
{
    IntradayState s;
    for (const std::string& c : codes) {
        s.get_codes.push_back(c);
        s.get_markets.push_back("1");
        s.get_names.push_back("\"" + c + " CORP\"");
    }
    s.get_count = s.get_max = static_cast<int>(codes.size());
    s.get_pos = 1;
    return s;
}

std::string csvline(const std::string& code, const std::string& values, const std::string& date = "1/15/2024",
    const std::string& time = "4:00pm")
{
    return "\"" + code + "\"," + values + ",\"" + date + "\",\"" + time + "\"";
}

void answer(const TempDir& dir, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    platform::write_file_atomically(dir / std::string(kAnswerFile), bytes);
}

std::vector<std::string> work(const TempDir& dir, std::string_view name)
{
    return platform::read_text_lines(dir / std::string(name)).value_or(std::vector<std::string> { "<missing>" });
}

} // namespace

// Each case runs on a fresh directory and state, so no work file or search position carries over.
// The expected slots fit one slot per five minutes after 9:30, counted from 1 and clamped to 0
// before it. For example, 12:05pm is 155 minutes, which is 31 whole steps, so slot 32. An index
// code (^DJI, ^GSPC) always gets a volume of 0. A low above the open is lowered to the open, and a
// last above the high raises the high.
TEST(IntradayQuotes, CsvLinesGiveTheSlotAndValuesOrNothing)
{
    struct Case {
        const char* name;
        std::string code;
        std::string line;
        // No slot means quotesparse returns nothing, and both work files are left empty rather
        // than absent.
        std::optional<int> slot; // nothing: both work files empty
        const char* open = "150.5";
        const char* high = "152";
        const char* low = "149";
        const char* close = "151.25";
        // The volume is in thousands: the 1234567 of the answer is expected as 1234.567.
        const char* volume = "1234.567";
    };
    const std::string values = "150.5,152.0,149.0,151.25,1234567";
    const Case cases[] = {
        { "four in the afternoon", "IBM", csvline("IBM", values, "1/15/2024", "4:00pm"), 79 },
        { "five past noon", "IBM", csvline("IBM", values, "1/15/2024", "12:05pm"), 32 },
        { "twenty-nine past nine", "IBM", csvline("IBM", values, "1/15/2024", "9:29am"), 0 },
        { "one-character minute 7", "IBM", csvline("IBM", values, "1/15/2024", "10:7am"), 8 },
        { "one-character minute 3", "IBM", csvline("IBM", values, "1/15/2024", "10:3AM"), 7 },
        { "afternoon in capitals", "IBM", csvline("IBM", values, "1/15/2024", "1:12PM"), 45 },
        { "yesterday's quote", "IBM", csvline("IBM", values, "1/12/2024", "4:00pm"), std::nullopt },
        { "a date that is none", "IBM", csvline("IBM", values, "N/A", "4:00pm"), std::nullopt },
        { "a time without a colon", "IBM", csvline("IBM", values, "1/15/2024", "400pm"), std::nullopt },
        { "an hour that is no number", "IBM", csvline("IBM", values, "1/15/2024", "x:00pm"), std::nullopt },
        { "a price that is no number", "IBM", csvline("IBM", "N/A,152.0,149.0,151.25,1234567"), std::nullopt },
        { "a stock's volume that is no number", "IBM", csvline("IBM", "150.5,152.0,149.0,151.25,N/A"), std::nullopt },
        { "the index's volume that is no number", "^DJI", csvline("^DJI", "150.5,152.0,149.0,151.25,N/A"), 79, "150.5",
            "152", "149", "151.25", "0" },
        { "the index's own volume dropped", "^GSPC", csvline("^GSPC", values), 79, "150.5", "152", "149", "151.25",
            "0" },
        { "low above the open", "IBM", csvline("IBM", "10,12,11,11.5,750"), 79, "10", "12", "10", "11.5", "0.75" },
        { "last above the high", "IBM", csvline("IBM", "10,12,9,13,750"), 79, "10", "13", "9", "13", "0.75" },
        { "a code of other case", "IBM", csvline("ibm", values), std::nullopt },
        { "no line for the code", "IBM", csvline("KO", values), std::nullopt },
    };
    for (const Case& c : cases) {
        TempDir dir;
        FixedClock clock = tradingday();
        IntradayState s = listof({ c.code });
        answer(dir, { c.line });
        const std::optional<QuoteValue> q = quotesparse(s, dir.path(), clock);
        ASSERT_EQ(q.has_value(), c.slot.has_value()) << c.name;
        // On a miss the work files exist with no lines. work() would give "<missing>" if they were
        // absent, so this also checks that they were written empty. quote_ok stays 0.
        if (!c.slot) {
            EXPECT_EQ(work(dir, kSlotWorkFile), std::vector<std::string> {}) << c.name;
            EXPECT_EQ(work(dir, kDayWorkFile), std::vector<std::string> {}) << c.name;
            EXPECT_EQ(s.quote_ok, 0) << c.name;
            continue;
        }
        EXPECT_EQ(q->slot, *c.slot) << c.name;
        EXPECT_EQ(q->date, platform::makedate(2024, 1, 15)) << c.name;
        EXPECT_EQ(q->open, cy(c.open)) << c.name;
        EXPECT_EQ(q->high, cy(c.high)) << c.name;
        EXPECT_EQ(q->low, cy(c.low)) << c.name;
        EXPECT_EQ(q->close, cy(c.close)) << c.name;
        EXPECT_EQ(q->volume, cy(c.volume)) << c.name;
        // quote_ok becomes -1 after a parse that gave a quote.
        EXPECT_EQ(s.quote_ok, -1) << c.name;
        // The expected work line is the code, the market "1", the quoted name, and then the five
        // values as their Currency text after any adjustment.
        const std::string line = c.code + ",1,\"" + c.code + " CORP\"," + c.open + "," + c.high + "," + c.low + ","
            + c.close + "," + c.volume;
        // The slot file starts with the slot number and the day file starts with the date as
        // YYYYMMDD; both then carry the same quote line.
        EXPECT_EQ(work(dir, kSlotWorkFile), (std::vector<std::string> { std::to_string(*c.slot), line })) << c.name;
        EXPECT_EQ(work(dir, kDayWorkFile), (std::vector<std::string> { "20240115", line })) << c.name;
    }
}

// The work files are rewritten over the last quote's: a longer, a shorter and no quote each leave exactly their own
// bytes, nothing of the text before.
TEST(IntradayQuotes, EachParseLeavesExactlyItsOwnWorkFiles)
{
    TempDir dir;
    FixedClock clock = tradingday();
    const fs::path slot_file = dir / std::string(kSlotWorkFile);
    const fs::path day_file = dir / std::string(kDayWorkFile);
    // Only the slot file is pre-filled, with 500 bytes, so the first case must truncate it. The
    // later cases check that shorter output and the empty output of a miss also leave no tail
    // behind.
    platform::write_file_atomically(slot_file, std::string(500, 'x'));
    struct Case {
        std::string values;
        std::string slot_bytes;
    };
    const Case cases[] = {
        { "1234.5,1300.25,1200,1250.75,12345678",
            "79\r\nIBM,1,\"IBM CORP\",1234.5,1300.25,1200,1250.75,12345.678\r\n" },
        { "1,2,1,2,1000", "79\r\nIBM,1,\"IBM CORP\",1,2,1,2,1\r\n" },
        { "N/A,2,1,2,1000", "" },
        { "3,4,3,4,3000", "79\r\nIBM,1,\"IBM CORP\",3,4,3,4,3\r\n" },
    };
    for (const Case& c : cases) {
        IntradayState s = listof({ "IBM" });
        answer(dir, { csvline("IBM", c.values) });
        quotesparse(s, dir.path(), clock);
        EXPECT_EQ(testing_support::read_bytes(slot_file), c.slot_bytes) << c.values;
        // The day file's expected bytes reuse the slot file's second line under the date line.
        // Both are empty when the parse fails.
        const std::string rest = c.slot_bytes.empty() ? "" : c.slot_bytes.substr(c.slot_bytes.find('\n') + 1);
        EXPECT_EQ(testing_support::read_bytes(day_file), c.slot_bytes.empty() ? "" : "20240115\r\n" + rest) << c.values;
    }
}

// With a comma inside the quoted name, the values must still come from the answer's fields and not
// be shifted by the name.
TEST(IntradayQuotes, ANameWithACommaLeavesTheValuesWhole)
{
    TempDir dir;
    FixedClock clock = tradingday();
    IntradayState s = listof({ "ACME" });
    s.get_names[1] = "\"ACME, INC\"";
    answer(dir, { csvline("ACME", "10,12,9,11,2000", "1/15/2024", "9:42am") });
    const std::optional<QuoteValue> q = quotesparse(s, dir.path(), clock);
    ASSERT_TRUE(q);
    // 9:42am is 12 minutes after 9:30, which is two whole five-minute steps, so slot 3. The volume
    // 2000 becomes 2 thousand.
    EXPECT_EQ(q->slot, 3);
    EXPECT_EQ(q->open, Currency(10));
    EXPECT_EQ(q->high, Currency(12));
    EXPECT_EQ(q->low, Currency(9));
    EXPECT_EQ(q->close, Currency(11));
    EXPECT_EQ(q->volume, Currency(2));
    // The work file keeps the line as the name gives it.
    EXPECT_EQ(work(dir, kSlotWorkFile), (std::vector<std::string> { "3", "ACME,1,\"ACME, INC\",10,12,9,11,2" }));
}

TEST(IntradayQuotes, ABatchSearchGoesOnFromTheLastMatchAndStartsAgainAfterAMiss)
{
    TempDir dir;
    FixedClock clock = tradingday();
    // Four codes against three answer lines, so j=3 must miss.
    IntradayState s = listof({ "AA", "BB", "CC", "DD" });
    // CC is missing from the answer.
    answer(dir, { csvline("AA", "1,1,1,1,1000"), csvline("BB", "2,2,2,2,2000"), csvline("DD", "4,4,4,4,4000") });
    // j is the code's position in the lists, found says whether a quote is expected, and
    // search_line is the expected value after that parse.
    struct Step {
        int j;
        bool found;
        int search_line;
    };
    const Step steps[] = {
        { 1, true, 1 }, // line 1, before the last line
        { 2, true, 2 }, { 3, false, 1 }, // missing: back to the first line
        { 4, true, 1 }, // found on the last line
    };
    for (const Step& st : steps) {
        const std::optional<QuoteValue> q = quotesparse2(s, st.j, dir.path(), clock);
        EXPECT_EQ(q.has_value(), st.found) << st.j;
        EXPECT_EQ(s.search_line, st.search_line) << st.j;
        if (q) {
            // Each code's close was written equal to its position, so the close identifies which
            // line matched.
            EXPECT_EQ(q->close, Currency(st.j)) << st.j;
        }
    }
    // A search that starts past a code's line does not find it.
    s.search_line = 2;
    EXPECT_FALSE(quotesparse2(s, 1, dir.path(), clock));
    EXPECT_EQ(s.search_line, 1);
}

// quotesparse2 is run in two forms, one reading the answer file on each call and one taking lines
// read once plus a QuoteWorkFiles held open. After every position, the result, the state and the
// work-file bytes must match between the two.
TEST(IntradayQuotes, ABatchParsedFromItsLinesReadOnceWithItsWorkFilesHeldOpenGivesWhatEachParseGives)
{
    TempDir from_file;
    TempDir from_lines;
    FixedClock clock = tradingday();
    // CC has no line, EE's is of another day, FF's value is no number, BB's time is in the afternoon; AA is asked
    // again at the end.
    const std::vector<std::string> lines { csvline("AA", "1,1.5,0.5,1.25,1000", "1/15/2024", "9:31am"),
        csvline("BB", "2,2,2,2,2000", "1/15/2024", "1:07pm"), csvline("DD", "4,5,3,4.5,4000"),
        csvline("EE", "5,5,5,5,5000", "1/12/2024"), csvline("FF", "N/A,6,6,6,6000") };
    // Two directories get identical answers, so the two forms write to separate work files that
    // can then be compared byte for byte.
    answer(from_file, lines);
    answer(from_lines, lines);
    // Work files longer than any parse leaves, to be cut.
    for (const TempDir* dir : { &from_file, &from_lines })
        for (std::string_view name : { kSlotWorkFile, kDayWorkFile })
            platform::write_file_atomically(*dir / std::string(name), std::string(500, 'x'));
    IntradayState a = listof({ "AA", "BB", "CC", "DD", "EE", "FF", "AA" });
    // b starts as a copy of a, so any later difference in search_line or quote_ok comes from the
    // form of the call.
    IntradayState b = a;
    const std::vector<std::string> read_once = quoteanswerlines(from_lines.path());
    // held is built before the loop and lives through every parse. The per-call comparison of
    // bytes shows its files end each parse with the same contents as the file-based form.
    QuoteWorkFiles held(from_lines.path());
    EXPECT_EQ(read_once, lines);
    // Positions run 1 through get_count, so the final AA is searched after the cases of a missing
    // line, another day's date and a non-number.
    for (int j = 1; j <= a.get_count; ++j) {
        const std::optional<QuoteValue> want = quotesparse2(a, j, from_file.path(), clock);
        const std::optional<QuoteValue> got = quotesparse2(b, j, read_once, held, clock);
        ASSERT_EQ(got.has_value(), want.has_value()) << j;
        if (want) {
            EXPECT_EQ(got->slot, want->slot) << j;
            EXPECT_EQ(got->date, want->date) << j;
            EXPECT_EQ((std::array { got->open, got->high, got->low, got->close, got->volume }),
                (std::array { want->open, want->high, want->low, want->close, want->volume }))
                << j;
        }
        EXPECT_EQ(b.search_line, a.search_line) << j;
        EXPECT_EQ(b.quote_ok, a.quote_ok) << j;
        for (std::string_view name : { kSlotWorkFile, kDayWorkFile })
            EXPECT_EQ(testing_support::read_bytes(from_lines / std::string(name)),
                testing_support::read_bytes(from_file / std::string(name)))
                << j << " " << name;
    }
    // The last parse, AA's again, left its own work file.
    EXPECT_EQ(work(from_lines, kSlotWorkFile), (std::vector<std::string> { "1", "AA,1,\"AA CORP\",1,1.5,0.5,1.25,1" }));
}

TEST(IntradayQuotes, AnAnswerTooLongOrMissingIsAFailure)
{
    TempDir dir;
    FixedClock clock = tradingday();
    IntradayState s = listof({ "IBM" });
    // With no answer file at all, the parse throws instead of returning nothing.
    EXPECT_THROW(quotesparse(s, dir.path(), clock), IntradayError);
    // Exactly kMostAnswerLines lines are accepted, and one line more throws.
    answer(dir, std::vector<std::string>(static_cast<std::size_t>(kMostAnswerLines), csvline("IBM", "1,1,1,1,1")));
    EXPECT_TRUE(quotesparse(s, dir.path(), clock));
    answer(dir, std::vector<std::string>(static_cast<std::size_t>(kMostAnswerLines) + 1, csvline("IBM", "1,1,1,1,1")));
    EXPECT_THROW(quotesparse(s, dir.path(), clock), IntradayError);
}

// An answer of sixteen million line feeds (within the size cap) is refused when its lines are counted, before a
// string is made for each.
TEST(IntradayQuotes, AnAnswerOfLineFeedsIsRefusedInBoundedMemory)
{
    TempDir dir;
    const fs::path file = dir / std::string(kAnswerFile);
    // One usable line is followed by sixteen million bare line feeds, so the line count far
    // exceeds kMostAnswerLines.
    platform::write_file_atomically(file, csvline("IBM", "1,1,1,1,1") + "\r\n" + std::string(16000000, '\n'));
    // The peak-memory probe starts only after the file is written, so it measures just the
    // reading.
    const testing_support::PeakMemory memory;
    try {
        quoteanswerlines(dir.path());
        ADD_FAILURE() << "an answer of sixteen million lines was read";
    } catch (const IntradayError& e) {
        // The error message names the answer file's path after its fixed text.
        EXPECT_EQ(std::string(e.what()), "回答の行数が多すぎます：" + file.string());
    }
    // The answer read once; a string a line would be half a gigabyte.
    EXPECT_LT(memory.risen_mb(), 60u);
}

TEST(IntradayQuotes, TheRequestsAskTheQuoteServerAndKeepItsAnswer)
{
    testing_support::LocalHttpServer server;
    TempDir dir;
    QuoteSource source;
    // The source's site is the local server, so each request path can be served and recorded.
    source.site = server.url("");
    // The served body ends with "\n" only. The answer file must hold it byte for byte, not
    // rewritten with "\r\n".
    const std::string body = csvline("^DJI", "1,2,0.5,1.5,N/A") + "\n";
    // The caret of an index code is percent-encoded as %5E in the query, and a batch joins its
    // codes with commas.
    server.serve("/d/quotes.csv?s=%5EDJI&f=sohgl1vd1t1&e=.txt", { 200, body });
    server.serve("/d/quotes.csv?s=BRK.B,%5EDJI,IBM&f=sohgl1vd1t1&e=.txt", { 200, "batch\n" });
    platform::CurlHttp http;
    IntradayState s = listof({ "KO", "BRK.B", "^DJI", "IBM" });

    std::vector<std::pair<std::string, double>> shown;
    const QuoteProgress progress
        = [&shown](const std::string& label, double percent) { shown.emplace_back(label, percent); };
    // Position 3 is ^DJI, so the single request asks for that one code.
    s.get_pos = 3;
    QuoteRequest one = quotesget(s, http, source, dir.path(), progress);
    EXPECT_TRUE(one.ok) << one.error;
    EXPECT_EQ(platform::read_file_bytes(dir / std::string(kAnswerFile)), body);

    s.get_pos = 2;
    // A batch from position 2 with batch_span 2 covers positions 2 through 4, so BRK.B, ^DJI and
    // IBM.
    s.batch_span = 2;
    QuoteRequest batch = quotesgetbatch(s, http, source, dir.path(), progress);
    EXPECT_TRUE(batch.ok) << batch.error;
    EXPECT_EQ(platform::read_file_bytes(dir / std::string(kAnswerFile)), "batch\n");
    // Progress is labelled with the code, or for a batch with its first and last codes joined by
    // "-". The percent is the last position asked over get_count: 3 of 4 gives 75 and 4 of 4 gives
    // 100.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, double>> { { "^DJI", 75.0 }, { "BRK.B-IBM", 100.0 } }));

    // A failed request is returned, and no answer of an earlier request is left to parse.
    s.get_pos = 1;
    QuoteRequest failed = quotesget(s, http, source, dir.path(), {});
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_FALSE(platform::isfile(dir / std::string(kAnswerFile)));
    EXPECT_EQ(server.requests().back(), "/d/quotes.csv?s=KO&f=sohgl1vd1t1&e=.txt");
}

TEST(IntradayQuotes, OnlyACodeThatReadsWhollyAs1001IsTheNikkeiCode)
{
    // The code must read as the number 1001 in full, so "1001.0" and "+1001" count. Trailing text,
    // another number, an exponent form, letters and the empty string do not.
    const std::pair<const char*, bool> cases[] = { { "1001", true }, { "1001.0", true }, { "+1001", true },
        { "1001a", false }, { "10010", false }, { "1e3", false }, { "IBM", false }, { "", false }, { "^DJI", false } };
    for (const auto& [code, nikkei] : cases)
        EXPECT_EQ(isnikkeicode(code), nikkei) << code;
}

namespace {

// A table row of a quote page: cells 1.. joined by ">", cell 1 the row's tag; `values` put a value (followed by
// the next tag) into a cell.
std::string tablerow(const std::vector<std::pair<int, std::string>>& values, int cells = 110)
{
    // Cells are indexed from 1, with c[0] unused. Every cell defaults to "<td", so once the line
    // is split at ">" an unset cell holds no value.
    std::vector<std::string> c(static_cast<std::size_t>(cells) + 1, "<td");
    c[1] = "<tr  align=center";
    // Cell 26 has a different tag text, which the parser must pass over without shifting the cells
    // that follow.
    c[26] = "<td nowrap colspan=2";
    for (const auto& [k, v] : values)
        c[static_cast<std::size_t>(k)] = v + "</td";
    std::string line;
    for (int k = 1; k <= cells; ++k)
        line += (k > 1 ? ">" : "") + c[static_cast<std::size_t>(k)];
    return line;
}

// The cells hold the code (2), the time (28), the last price (29), the volume (39), the open (80),
// the high (83) and the low (86).
const std::vector<std::pair<int, std::string>> kRowValues { { 2, "IBM" }, { 28, "10:37" }, { 29, "151.5" },
    { 39, "1,234,000" }, { 80, "150" }, { 83, "152" }, { 86, "149" } };

} // namespace

TEST(IntradayQuotes, AQuotePageRowGivesItsCellsAndAnEmptyCellNothing)
{
    FixedClock clock = tradingday();
    {
        TempDir dir;
        IntradayState s = listof({ "IBM" });
        answer(dir, { "<html>", tablerow(kRowValues) });
        const std::optional<QuoteValue> q = quoteshtmlparse(s, dir.path(), clock);
        ASSERT_TRUE(q);
        // Here slots count from 9:00, not from 9:30 as in the CSV answer: 10:37 is 97 minutes, 19
        // whole steps, so slot 20. The volume "1,234,000" loses its commas and becomes 1234
        // thousand.
        EXPECT_EQ(q->slot, 20); // 10:35 counted from 9:00
        EXPECT_EQ(q->close, cy("151.5"));
        EXPECT_EQ(q->volume, cy("1234"));
        EXPECT_EQ(q->open, Currency(150));
        EXPECT_EQ(q->high, Currency(152));
        EXPECT_EQ(q->low, Currency(149));
        EXPECT_EQ(work(dir, kDayWorkFile),
            (std::vector<std::string> { "20240115", "IBM,1,\"IBM CORP\",150,152,149,151.5,1234" }));
    }
    {
        // The low's cell is empty: no number, so no quote.
        TempDir dir;
        IntradayState s = listof({ "IBM" });
        // Dropping the last entry removes the low's value. The row is cut to 100 cells, so cell 86
        // still exists but is only a bare tag.
        std::vector<std::pair<int, std::string>> values(kRowValues.begin(), kRowValues.end() - 1);
        answer(dir, { tablerow(values, 100) });
        EXPECT_FALSE(quoteshtmlparse(s, dir.path(), clock));
        EXPECT_EQ(work(dir, kSlotWorkFile), std::vector<std::string> {});
    }
}

TEST(IntradayQuotes, AQuotePageOfRowBlocksGivesItsLinesAndACellPastALineNothing)
{
    FixedClock clock = tradingday();
    // In the block layout, the code's line is a row tag. The time and last price sit three lines
    // below it and the volume ten lines below. A second row tag twelve lines below is followed at
    // steps of three lines by the open, high and low.
    std::vector<std::string> lines(30, "<tr><td>-</td></tr>");
    lines[2] = "<tr align=center valign=center>";
    lines[5] = "<td>11:02</td><td>99.5</td>";
    lines[12] = "<td>20,000</td>";
    lines[14] = "<tr align=center valign=center>";
    lines[17] = "<td>98</td>";
    lines[20] = "<td>100</td>";
    lines[23] = "<td>97.5</td>";
    {
        TempDir dir;
        IntradayState s = listof({ "IBM" });
        answer(dir, lines);
        const std::optional<QuoteValue> q = quoteshtmlparse(s, dir.path(), clock);
        ASSERT_TRUE(q);
        // 11:02 is 122 minutes after 9:00, which is 24 whole steps, so slot 25. The volume
        // "20,000" becomes 20 thousand.
        EXPECT_EQ(q->slot, 25);
        EXPECT_EQ(q->close, cy("99.5"));
        EXPECT_EQ(q->volume, Currency(20));
        EXPECT_EQ(q->open, Currency(98));
        EXPECT_EQ(q->high, Currency(100));
        EXPECT_EQ(q->low, cy("97.5"));
    }
    // Each unusable page must give no quote and leave the day file empty.
    const auto unusable = [&clock](std::vector<std::string> page, const char* name) {
        TempDir dir;
        IntradayState s = listof({ "IBM" });
        answer(dir, page);
        EXPECT_FALSE(quoteshtmlparse(s, dir.path(), clock)) << name;
        EXPECT_EQ(work(dir, kDayWorkFile), std::vector<std::string> {}) << name;
    };
    std::vector<std::string> no_last = lines;
    // The line keeps its time cell, but the last price's cell that should follow it is gone.
    no_last[5] = "<td>11:02</td>";
    unusable(no_last, "the last price's cell past the line's end");
    // The page stops at 22 lines, before the low's line.
    std::vector<std::string> cut(lines.begin(), lines.begin() + 22);
    unusable(cut, "the low's line past the page's end");
    // Neither a row nor a block: no quote to read, where the parser once read an empty one.
    unusable({ "<html>", "<body>no quotes today</body>", "</html>" }, "a page with no quote at all");
}

TEST(IntradayQuotes, AQuotePageOfSeveralCodesFindsEachRowAndTheNikkeiUnderItsPageCode)
{
    FixedClock clock = tradingday();
    TempDir dir;
    IntradayState s = listof({ "IBM", "1001" });
    std::vector<std::pair<int, std::string>> nikkei = kRowValues;
    // The Nikkei's row carries a page code of its own in cell 2, and the state's code 1001 must
    // find that row.
    nikkei[0].second = "998407.o";
    answer(dir, { "<html>", tablerow(kRowValues), tablerow(nikkei), "</html>" });
    const std::optional<QuoteValue> ibm = quoteshtmlparse2(s, 1, dir.path(), clock);
    ASSERT_TRUE(ibm);
    EXPECT_EQ(ibm->volume, cy("1234"));
    EXPECT_EQ(s.search_line, 2);
    const std::optional<QuoteValue> n225 = quoteshtmlparse2(s, 2, dir.path(), clock);
    ASSERT_TRUE(n225);
    // Code 1001 gets a volume of 0 even though its row has a volume cell, and its work line keeps
    // the state's code rather than the page code.
    EXPECT_EQ(n225->volume, Currency(0));
    EXPECT_EQ(s.search_line, 3);
    EXPECT_EQ(work(dir, kSlotWorkFile)[1], "1001,1,\"1001 CORP\",150,152,149,151.5,0");
    // From the last match on, IBM's row is not found.
    EXPECT_FALSE(quoteshtmlparse2(s, 1, dir.path(), clock));
    EXPECT_EQ(s.search_line, 1);
}

} // namespace intraday_quotes_test
