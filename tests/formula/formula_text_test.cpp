// Preparation, the splitters and the tokeniser of formula texts, as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/formula_text.h"
#include "formula/tokenizer.h"

namespace formula_text_test {

using namespace formula;
using Texts = std::vector<std::string>;

TEST(PrepareFormula, BraceDepthsCommentsAndSigns)
{
    struct Case {
        const char* text;
        const char* prepared;
    } cases[] = {
        { "1+{2*{3-1}}", "1+2K3I1" },
        { "{1?2^3*4/5\\6+7-8}", "1P2B3K4W5E6T7H8" },
        { "{{1?2^3*4/5\\6+7-8}}", "1Q2C3L4X5F6U7I8" },
        { "{{{1?2^3*4/5\\6+7-8}}}", "1R2D3N4Y5G6V7J8" },
        { "{{{{1?2^3*4/5\\6+7-8}}}}", "1?2^3*4/5\\6+7-8" },
        { "{a mod b}", "a mOD b" },
        { "{{a Mod b}}", "a mOd b" },
        { "{{{a MOD b}}}", "a moD b" },
        { "{{{{a mod b}}}}", "a mOD b" }, // too deep: the remainder takes depth-1 priority
        { "{a mo}", "a mo" },
        { "{移動平均(5,-1)-終値(analysisdate1-2)}", "移動平均(5,-1)H終値(analysisdate1-2)" },
        { "{x(buyselltime-1)-x(tcurrentday-2)}", "x(buyselltime-1)Hx(tcurrentday-2)" },
        { "{x(dailyanalysistime9-1)+x(dailyanalysisinterval1-1)}",
            "x(dailyanalysistime9-1)Tx(dailyanalysisinterval1-1)" },
        { "{x(wanalysisdate7-1)-x(analysisdate8-1)}", "x(wanalysisdate7-1)Hx(analysisdate8H1)" },
        { "{-5+3}", "H5T3" },
        { "}1+2", "1+2" },
        { "{1+2", "1T2" },
        { "1-2", "1-2" },
        { "終値(0)\"前日の終値\"*2", "終値(0)*2" },
        { "1+2\"閉じない注釈*3", "1+2" },
        { "\"a\"1\"b\"+\"c\"2", "1+2" },
        { "{ 1 + 2 }", " 1 T 2 " },
        { "", "" },
    };
    // The failure message shows the row's input.
    for (const auto& c : cases)
        EXPECT_EQ(prepareformula(c.text), c.prepared) << c.text;
}

// Only the listed spellings split: or, Or and OR but not oR; and, And and AND but not AnD. A
// trailing word leaves an empty last part and an empty text gives one empty part. A text of 9999
// characters splits while one of 10000 comes back whole, and the row with 終 still splits at 9999
// characters though it holds more bytes.
TEST(SplitWords, OrAndNotWherever)
{
    struct Case {
        // A function pointer lets one table drive all three splitters.
        Texts (*split)(std::string_view);
        std::string text;
        Texts parts;
    } cases[] = {
        { splitor, "aorb", { "a", "b" } },
        { splitor, "aoRb", { "aoRb" } },
        { splitor, "1=1and2=3or5>4", { "1=1and2=3", "5>4" } },
        { splitor, "aORbOrcor", { "a", "b", "c", "" } },
        { splitor, "", { "" } },
        { splitand, "aANDbAndcand", { "a", "b", "c", "" } },
        { splitand, "aAnDb", { "aAnDb" } },
        { splitnot, "AnotBNOTCNotD", { "A", "B", "C", "D" } },
        { splitor, std::string(9997, 'x') + "or", { std::string(9997, 'x'), "" } },
        { splitor, std::string(9998, 'x') + "or", { std::string(9998, 'x') + "or" } },
        // The limit counts characters, not bytes.
        { splitor, "終" + std::string(9996, 'x') + "or", { "終" + std::string(9996, 'x'), "" } },
    };
    // Only the first 40 characters are printed, since some rows are about 10000 long.
    for (const auto& c : cases)
        EXPECT_EQ(c.split(c.text), c.parts) << c.text.substr(0, 40);
}

// Two-character operators >=, <= and <> are read as one, while => is = then > with an empty piece
// between; every row has one more piece than operators, the empty text included.
TEST(SplitComparison, OperatorsAndPieces)
{
    struct Case {
        const char* text;
        Texts pieces;
        Texts operators;
    } cases[] = {
        { "x=>y", { "x", "", "y" }, { "=", ">" } },
        { "x>=y", { "x", "y" }, { ">=" } },
        { "a<>b<=c<d>e=f", { "a", "b", "c", "d", "e", "f" }, { "<>", "<=", "<", ">", "=" } },
        { "5", { "5" }, {} },
        { "", { "" }, {} },
        { "<", { "", "" }, { "<" } },
    };
    for (const auto& c : cases) {
        Comparisons got = splitcomparison(c.text);
        EXPECT_EQ(got.pieces, c.pieces) << c.text;
        EXPECT_EQ(got.operators, c.operators) << c.text;
    }
}

TEST(TokenizeFormula, OperandsAndOperators)
{
    struct Case {
        std::string text;
        Texts operands;
        Texts operators;
    } cases[] = {
        { "終値(0)*100/終値(-1)-100", { "終値(0)", "100", "終値(-1)", "100" }, { "*", "/", "-" } },
        { "-5+3", { "-5", "3" }, { "+" } },
        { "2*-3", { "2", "-3" }, { "*" } },
        { "a--b", { "a", "-b" }, { "-" } },
        { "--5", { "-5" }, {} },
        { "移動平均(5,-1)", { "移動平均(5,-1)" }, {} },
        { "終値(analysisdate1-2)", { "終値(analysisdate1-2)" }, {} },
        { "aMODb", { "a", "b" }, { "MOD" } },
        { "7mod3Mod2", { "7", "3", "2" }, { "mod", "Mod" } },
        { "1+2K3I1", { "1", "2", "3", "1" }, { "+", "K", "I" } },
        { "1mOD2mOd3moD4", { "1", "2", "3", "4" }, { "mOD", "mOd", "moD" } },
        { "1E3", { "1", "3" }, { "E" } },
        { "H5T3", { "" }, {} },
        { "+終値(0)", { "値(0)" }, {} }, // the dropped operator takes a whole character with it
        { "mod12", { "2" }, {} },
        { "-+5", { "" }, {} }, // a pending sign goes with a dropped operator
        { "5+", { "5", "" }, { "+" } },
        { "", { "" }, {} },
        { "-終値(0)", { "-終値(0)" }, {} },
        { "a(-", { "a(", "" }, { "-" } },
        { "1\"注\"+2", { "1", "2" }, { "+" } },
        { std::string(9997, '1') + "+2", { std::string(9997, '1'), "2" }, { "+" } },
        { std::string(9998, '1') + "+2", { std::string(9998, '1') + "+2" }, {} },
    };
    for (const auto& c : cases) {
        Tokens t = tokenizeformula(c.text);
        EXPECT_EQ(t.operands, c.operands) << c.text.substr(0, 40);
        EXPECT_EQ(t.operators, c.operators) << c.text.substr(0, 40);
    }
}

// Returns the position of the first binary minus at or after start: a minus after ( or a comma is
// a sign and skipped, and so is one after analysisdate7 or dailyanalysisinterval9, while the one
// after analysisdate9 is found at 15; a leading minus, as in "-5", is returned at 0.
TEST(FindBinaryMinus, SkipsSignsAndKeywordSuffixes)
{
    // Marks the rows where no binary minus is found.
    constexpr auto npos = std::string_view::npos;
    struct Case {
        std::size_t start;
        const char* text;
        std::size_t found;
    } cases[] = {
        { 0, "-5", 0 },
        { 0, "a-b", 1 },
        { 2, "a-b-c", 3 },
        { 0, "f(-1)", npos },
        { 0, "f(1,-1)-2", 7 },
        { 0, "f(analysisdate7-1)", npos },
        { 0, "f(analysisdate9-1)", 15 },
        { 0, "f(dailyanalysisinterval9-1)", npos },
        { 0, "f(-", 2 }, // a skipped sign that ends the text is returned all the same
        { 0, "abc", npos },
    };
    for (const auto& c : cases)
        EXPECT_EQ(findbinaryminus(c.start, c.text), c.found) << c.text << " from " << c.start;
}

} // namespace formula_text_test
