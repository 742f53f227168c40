// The shared text helpers and the EUC-JP conversion, as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "store/text_helpers.h"
#include "support/temp_dir.h"

namespace text_helpers_test {

using namespace store;

namespace {

// Returns the count fields that follow the unused slot 0, so a one-based split result can be
// compared with a zero-based expected list; parts must hold at least count + 1 elements.
std::vector<std::string> fields(const std::vector<std::string>& parts, int count)
{
    return std::vector<std::string>(parts.begin() + 1, parts.begin() + 1 + count);
}

} // namespace

// Each of the three split functions returns the field count, fills parts from index 1 and leaves
// parts[0] empty. The table shows how they differ: splittext keeps every empty field,
// splittextskip drops separators at the start but keeps an empty last field, and a multi-character
// separator matters ("a::b" gives three fields by ":" but two by "::").
TEST(SplitText, FieldsFromIndexOne)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* sep;
        // All three splitters share this signature, so one table drives them all.
        int (*fn)(std::string_view, std::string_view, std::vector<std::string>&);
        V expected;
    } cases[] = {
        { "a,b", ",", splittext, { "a", "b" } },
        { ",", ",", splittext, { "", "" } },
        { "abc", ",", splittext, { "abc" } },
        { "", ",", splittext, { "" } },
        { "a,,b", ",", splittext, { "a", "", "b" } },
        { "a,b,", ",", splittext, { "a", "b", "" } },
        { ",,a", ",", splittextskip, { "a" } },
        { "a,", ",", splittextskip, { "a", "" } },
        { ",a,,b,", ",", splittextskip, { "a", "b", "" } },
        { "a::b", "::", splittextdelim, { "a", "b" } },
        { "a::b", ":", splittext, { "a", "", "b" } },
        { "株　価", "　", splittext, { "株", "価" } },
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        int count = c.fn(c.text, c.sep, parts);
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << c.text;
        EXPECT_EQ(fields(parts, count), c.expected) << c.text;
        EXPECT_TRUE(parts[0].empty());
    }
    // Parts that are already larger than needed are not shrunk.
    std::vector<std::string> parts(6, "old");
    EXPECT_EQ(splittext("x,y", ",", parts), 2);
    EXPECT_EQ(parts[3], "old"); // elements past the count keep what they held
    std::vector<std::string> many;
    // 70000 commas give 70001 empty fields, one more than the separators.
    EXPECT_EQ(splittext(std::string(70000, ','), ",", many), 70001); // no fixed limit
}

// A 16-bit whole number: blanks anywhere dropped, a fraction rounded half to even, nothing outside -32768..32767
// or for a text that is no number.
TEST(TextHelpers, WholeNumbersOfSixteenBits)
{
    // An empty optional means wholenumber16 gives no value for that text.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        { "0", 0 },
        { "7", 7 },
        { "007", 7 },
        { "12345", 12345 },
        { "32767", 32767 },
        { "32768", std::nullopt },
        { "99999", std::nullopt },
        { "000032767", 32767 },
        { "123456", std::nullopt },
        { "-32768", -32768 },
        { "-32769", std::nullopt },
        { " 1 2 ", 12 },
        { "　3", 3 },
        { "1.5", 2 },
        { "2.5", 2 },
        { "1a", std::nullopt },
        { "a1", std::nullopt },
        // The bytes just before "0" and just past "9".
        { "/1", std::nullopt },
        { "1:", std::nullopt },
        { "9999 ", 9999 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholenumber16(c.text), c.value) << "[" << c.text << "]";
}

// Unlike splittext, splitfields returns a zero-based vector with no placeholder slot, so a leading
// separator gives an empty first field (",a" gives "" and "a"). An empty separator throws instead
// of looping.
TEST(SplitText, FieldsAsZeroBasedVector)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* sep;
        V expected;
    } cases[] = {
        { "a,b", ",", { "a", "b" } },
        { "a,b,", ",", { "a", "b", "" } },
        { ",a", ",", { "", "a" } },
        { "a,,b", ",", { "a", "", "b" } },
        { "abc", ",", { "abc" } },
        { "", ",", { "" } },
        { "C:\\x\\", "\\", { "C:", "x", "" } },
        { "a\"\"b", "\"", { "a", "", "b" } },
        { "a::b::", "::", { "a", "b", "" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitfields(c.text, c.sep), c.expected) << "[" << c.text << "] by [" << c.sep << "]";
        // The view form gives the same fields, each lying inside the text it was split from.
        const std::string_view text = c.text;
        // The views point into the literal itself, which is why the bounds check below compares
        // addresses against text.
        const std::vector<std::string_view> views = splitfieldviews(text, c.sep);
        EXPECT_EQ(V(views.begin(), views.end()), c.expected) << "[" << c.text << "] by [" << c.sep << "]";
        for (const std::string_view v : views)
            EXPECT_TRUE(v.data() >= text.data() && v.data() + v.size() <= text.data() + text.size()) << c.text;
    }
    EXPECT_THROW(splitfields("a", ""), std::invalid_argument);
    EXPECT_THROW(splitfieldviews("a", ""), std::invalid_argument);
}

// Many lines' fields in one table: each line's appended after what the table held, as the plain split gives them, a
// word at a time or past the room for one line (4 KB).
TEST(SplitText, CommaFieldsAppendedToOneTable)
{
    // A fixed seed makes the generated lines the same on every run, so a failure can be repeated.
    std::mt19937 random(20261215);
    // The pieces mix multibyte characters and a quoted comma. The expected split below cuts at
    // every comma, quotes included.
    const std::string pieces[] = { ",", ",,", "a", "ab,", "ｱ", "株", " ", "\"q,\"" };
    // Edge lines: empty, a lone comma, 4095 commas (4096 empty fields), and 4096 bytes with no
    // comma followed by ",y", which passes the 4 KB room for one line.
    std::vector<std::string> lines { "", ",", "a", std::string(4095, ','), std::string(4096, 'x') + ",y" };
    for (int n = 0; n < 300; ++n) {
        std::string line;
        // Every 50th line (n = 0, 50, ...) draws up to 1499 pieces, well past 4 KB; the others
        // draw up to 39.
        const int parts = static_cast<int>(random() % (n % 50 == 0 ? 1500 : 40));
        for (int k = 0; k < parts; ++k)
            line += pieces[random() % std::size(pieces)];
        lines.push_back(line);
    }
    // The table starts with one entry, so each call must append after it and never replace it.
    std::vector<std::string_view> table { "held" };
    for (const std::string& line : lines) {
        const std::size_t before = table.size();
        const std::size_t count = appendcommafields(line, table);
        std::vector<std::string_view> expected;
        // The expected fields are built by hand: each comma ends a field, and the last field runs
        // to the end of the line. For example, "a,b," gives "a", "b" and "".
        for (std::size_t from = 0;;) {
            const std::size_t at = line.find(',', from);
            // When no comma remains, at is npos and is passed as the length, so substr takes the
            // rest of the line.
            expected.push_back(std::string_view(line).substr(from, at == std::string::npos ? at : at - from));
            if (at == std::string::npos)
                break;
            from = at + 1;
        }
        ASSERT_EQ(count, expected.size()) << line.size();
        ASSERT_EQ(table.size(), before + count) << line.size();
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), table.begin() + static_cast<std::ptrdiff_t>(before)))
            << line.size();
    }
    EXPECT_EQ(table.front(), "held");
}

// A single table covers the one-argument blank helpers. firstword stops at the first half-width
// blank, so a leading blank gives "". collapseblanks drops leading blanks and cuts each run to
// one, keeping a single trailing one. trimtrailblanks removes only half-width blanks.
TEST(TextHelpers, BlanksCharactersAndWords)
{
    struct Case {
        std::string (*fn)(std::string_view);
        const char* in;
        const char* out;
    } cases[] = {
        { removeblanks, " I B　M ", "IBM" },
        { removeblanks, "　", "" },
        // A full-width blank split by a half-width one is whole once that is gone, and goes too.
        { removeblanks,
            "A\xE3 \x80\x80"
            "B",
            "AB" },
        { removeblanks, "　　A　 B　", "AB" },
        { removeblanks, "\xE3\x80　\x80", "\xE3\x80\x80" },
        { removeblanks, "ｱ\xE3\x80", "ｱ\xE3\x80" },
        { removeblanks, "IBM", "IBM" },
        { removeblanks, "株ｱ", "株ｱ" },
        { removeblanks, "", "" },
        { removeblanks, "A　", "A" },
        { firstword, "IBM CORP", "IBM" },
        { firstword, "IBM", "IBM" },
        { firstword, " IBM", "" },
        { collapseblanks, "a　　b", "a　b" },
        { collapseblanks, "  a   b ", "a b " },
        { trimtrailblanks, "IBM   ", "IBM" },
        { trimtrailblanks, "IBM　", "IBM　" },
        { trimtrailblanks, "   ", "" },
        { removebraces, "{a}+{b}", "a+b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << "[" << c.in << "]";
    EXPECT_EQ(removechar("a-b-c", "-"), "abc");
    // Inputs of 20000 and 40000 bytes check that these helpers have no fixed length limit.
    EXPECT_EQ(removecharlong(std::string(20000, 'x') + "y", "x"), "y");
    EXPECT_EQ(removeblanks(std::string(40000, ' ') + "A"), "A");
}

// istickercode takes the code by reference and strips half- and full-width blanks before judging
// it. The cases show that letters in either case, "^" and "." pass, while digits, "-", "/" and
// non-ASCII characters fail. A failing code may still be left stripped, as "  " becomes "".
TEST(TextHelpers, TickerCodes)
{
    struct Case {
        const char* in;
        bool ok;
        const char* after;
    } cases[] = {
        { "^DJI", true, "^DJI" },
        { "BRK.A", true, "BRK.A" },
        { "ibm", true, "ibm" },
        { " I B M　", true, "IBM" },
        { "", false, "" },
        { "  ", false, "" },
        { "A1", false, "A1" },
        { "BRK-A", false, "BRK-A" },
        { "../x", false, "../x" },
        { "株", false, "株" },
        { "IBM ", true, "IBM" },
        { "\xe3\x80\x80^DJI", true, "^DJI" },
        { "Ａ", false, "Ａ" },
    };
    for (const auto& c : cases) {
        std::string code = c.in;
        EXPECT_EQ(istickercode(code), c.ok) << c.in;
        EXPECT_EQ(code, c.after) << c.in;
        // Without the copy: only a code that is already its own blank-free form.
        EXPECT_EQ(isplaintickercode(c.in), c.ok && std::string_view(c.in) == c.after) << c.in;
    }
}

// numericor returns its input unchanged when it reads as a number, allowing a sign, a single
// decimal point and surrounding blanks; otherwise it returns the fallback. getfilename keeps what
// follows the last separator, which is empty when the path ends in one.
TEST(TextHelpers, SmallHelpers)
{
    EXPECT_EQ(minlong(5, 5), 5);
    EXPECT_EQ(minlong(7, -3), -3);
    EXPECT_EQ(maxcy(platform::Currency(-1), platform::Currency(-2)), platform::Currency(-1));
    struct Num {
        const char* in;
        const char* out;
    } nums[] = { { "12", "12" }, { "-1.5", "-1.5" }, { "+3", "+3" }, { " 4 ", " 4 " }, { "", "d" }, { "1a", "d" },
        { ".", "d" }, { "1.2.3", "d" }, { "-", "d" } };
    for (const auto& n : nums)
        EXPECT_EQ(numericor(n.in, "d"), n.out) << n.in;
    EXPECT_EQ(getfilename("C:\\data\\vemo.sys", "\\"), "vemo.sys");
    EXPECT_EQ(getfilename("vemo.sys", "\\"), "vemo.sys");
    EXPECT_EQ(getfilename("C:\\data\\", "\\"), "");
}

// countfilelines returns the caller's fallback for a missing path or a folder. CR, LF and CRLF
// each end a line, a last line without an ending still counts, and an empty line between two
// endings counts too.
TEST(TextHelpers, CountFileLines)
{
    testing_support::TempDir dir;
    EXPECT_EQ(countfilelines(dir / "missing.txt", -999), -999);
    EXPECT_EQ(countfilelines(dir.path(), -5), -5); // a folder is not a file
    struct Case {
        const char* bytes;
        int lines;
    } cases[] = { { "", 0 }, { "a", 1 }, { "a\r\n", 1 }, { "a\r\nb", 2 }, { "a\rb\r", 2 }, { "a\n\nb\n", 3 } };
    for (const auto& c : cases) {
        testing_support::write_bytes(dir / "f.txt", c.bytes);
        EXPECT_EQ(countfilelines(dir / "f.txt", -1), c.lines) << c.bytes;
    }
}

// The plain and long forms must agree on every case. Where input and output are equal, the bytes
// pass through unconverted.
TEST(EucToSjis, ArithmeticMapping)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        { "\xB0\xA1", "\x88\x9F" }, { "\xA4\xA2", "\x82\xA0" }, { "\xA1\xA1", "\x81\x40" }, { "\x8E\xB1", "\xB1" },
        { "ab\xA4", "ab\xA4" }, { "\xA4\x41", "\xA4\x41" }, { "", "" }, { "\xFF", "\xFF" },
        { "\xA5\xDD\xA5\xEB", "\x83\x7C\x83\x8B" }, // ポル
    };
    for (const auto& c : cases) {
        EXPECT_EQ(euctosjis(c.in), c.out);
        EXPECT_EQ(euctosjislong(c.in), c.out);
    }
    // The plain form throws at 32768 bytes; the long form takes 40000 single-byte characters and
    // keeps their length.
    EXPECT_THROW(euctosjis(std::string(32768, 'a')), std::length_error);
    EXPECT_EQ(euctosjislong(std::string(40000, 'a')).size(), 40000u);
}

} // namespace text_helpers_test
