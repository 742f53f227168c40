// The reading check of formulas and conditions against the built-in table: each fault named with its place, and
// texts that read passing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formula/builtins.h"
#include "formula/formula_check.h"

namespace formula_check_test {

using formula::FormulaFault;
using Kind = FormulaFault::Kind;

// One row of the table: when a fault is expected its kind is always checked, while term is checked
// only when non-empty, line and column only when line is nonzero, and message only when non-empty.
struct Case {
    const char* name;
    std::string text;
    bool condition;
    // Passed to checkcondition only; the same text with a not-word passes when this is set and
    // gives unknown_name when it is clear.
    bool not_parts;
    std::optional<Kind> kind; // nothing: the text reads
    std::string term;
    std::size_t line;
    std::size_t column;
    std::string message;
};

// Each row runs checkcondition for conditions and checkformula for formulas against the built-in
// table, so every name a good row uses must exist there.
TEST(FormulaCheck, EachFaultIsNamedAtItsPlaceAndGoodTextsPass)
{
    const Case cases[] = {
        { "good condition", "移動平均(5,-1) <= 移動平均(25,-1) And 出来高(0) > 1000", true, false, std::nullopt, "", 0,
            0, "" },
        { "good with braces, comments and a short-cut", "{終値(0)+1}*2 > 時価総額 \"メモ(\" Or 終値(0)=-5", true, false,
            std::nullopt, "", 0, 0, "" },
        { "good formula", "移動平均(5,0) - 移動平均(25,0)", false, false, std::nullopt, "", 0, 0, "" },
        { "good simulation condition", "終値(0) > 10 Not 出来高(0) < 5", true, true, std::nullopt, "", 0, 0, "" },
        { "missing bracket runs as another condition", "移動平均(5,-1 <= 移動平均(25,-1)", true, false,
            Kind::unclosed_bracket, "移動平均(5,-1", 1, 1, "1行目1文字目：「移動平均(5,-1」の「)」がありません。" },
        { "missing bracket on the second line", "終値(0) > 1 And \r\n出来高(0 > 5", true, false, Kind::unclosed_bracket,
            "出来高(0", 2, 1, "2行目1文字目：「出来高(0」の「)」がありません。" },
        { "bracket inside a sum", "終値(0 + 1) > 2", true, false, Kind::unclosed_bracket, "終値(0", 1, 1, "" },
        { "stray bracket", "終値(0)) > 2", true, false, Kind::stray_bracket, "終値(0))", 1, 1,
            "1行目1文字目：「終値(0))」の括弧が合っていません。" },
        { "unknown name", "終値(0) > 移動平平均(5,0)", true, false, Kind::unknown_name, "移動平平均(5,0)", 1, 9,
            "1行目9文字目：「移動平平均」という項目はありません。" },
        { "unknown word", "終値(0) > abc", true, false, Kind::unknown_name, "abc", 1, 9, "" },
        { "too few arguments", "移動平均(5) > 1", true, false, Kind::argument_count, "移動平均(5)", 1, 1,
            "1行目1文字目：「移動平均」の引数は2個です（1個あります）。" },
        { "too many arguments", "1 < 終値(0,1,2)", true, false, Kind::argument_count, "終値(0,1,2)", 1, 5,
            "1行目5文字目：「終値」の引数は1個です（3個あります）。" },
        { "more than ten arguments", "終値(0,1,2,3,4,5,6,7,8,9,10)", false, false, Kind::argument_count,
            "終値(0,1,2,3,4,5,6,7,8,9,10)", 1, 1, "" },
        { "no comparison", "終値(0) > 1 And 出来高(0)", true, false, Kind::no_comparison, "出来高(0)", 1, 15,
            "1行目15文字目：「出来高(0)」に比較（=、<>、<、<=、>、>=）がありません。" },
        { "empty side", "終値(0) >= ", true, false, Kind::missing_term, "", 0, 0, "" },
        { "unknown name in a formula", "移動平均(5,0) * 係数", false, false, Kind::unknown_name, "係数", 1, 13, "" },
        { "not-part read on its own", "終値(0) > 10 Not 出来高(0 < 5", true, true, Kind::unclosed_bracket, "出来高(0",
            1, 16, "" },
        { "a not-word outside the simulation", "終値(0) > 10 Not 出来高(0) < 5", true, false, Kind::unknown_name, "", 0,
            0, "" },
    };
    const formula::FunctionTable& table = formula::builtintable();
    for (const Case& c : cases) {
        // Labels any failure inside this iteration with the row's name.
        SCOPED_TRACE(c.name);
        const std::optional<FormulaFault> fault
            = c.condition ? formula::checkcondition(c.text, table, c.not_parts) : formula::checkformula(c.text, table);
        // Whether a fault exists must match first; on a mismatch the fault's message is printed,
        // and ASSERT ends the whole test, so later rows are not run.
        ASSERT_EQ(fault.has_value(), c.kind.has_value()) << (fault ? formula::faultmessage(*fault) : "");
        if (!fault)
            continue;
        // c.kind holds a value here, since the ASSERT above made its presence match the fault's.
        EXPECT_EQ(fault->kind, *c.kind) << formula::faultmessage(*fault);
        if (!c.term.empty()) {
            EXPECT_EQ(fault->term, c.term);
        }
        if (c.line != 0) {
            EXPECT_EQ(fault->line, c.line);
            EXPECT_EQ(fault->column, c.column);
        }
        if (!c.message.empty()) {
            // The message puts line and column first, then the term, as in 1行目9文字目 for the unknown
            // name at column 9.
            EXPECT_EQ(formula::faultmessage(*fault), c.message);
        }
    }
}

} // namespace formula_check_test
