// Function terms: the frame that takes an operand apart (short-cut names, ranking prefixes, offset keywords,
// argument counts) and the table that maps each function name to its argument pattern and handler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formula/context.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace formula {

using platform::Currency;

inline constexpr int kMaxArguments = 10;

// How the frame converts one argument before the handler sees it. A text that is not a number where a number is
// needed makes the term fail with no value.
enum class ArgKind : std::uint8_t {
    Integer, // a 16-bit whole number, halves to the even neighbour
    Long, // a 32-bit whole number, halves to the even neighbour
    Double,
    Text, // counted but not converted: unused arguments, and arguments compared as texts
    Offset, // the bar offset k = Integer(argument) + call offset, a 16-bit sum
};

// The argument kinds of a name, in order, and how many of the trailing ones may be left out.
class ArgPattern {
public:
    // Exactly these arguments.
    ArgPattern(std::initializer_list<ArgKind> kinds);
    // These arguments, of which only the first `min_count` are required.
    static ArgPattern optionaltail(int min_count, std::initializer_list<ArgKind> kinds);

    bool accepts(int count) const { return count >= min_count_ && count <= max_count_; }
    ArgKind kind(int i) const { return kinds_[static_cast<std::size_t>(i)]; }
    int min_count() const { return min_count_; }
    int max_count() const { return max_count_; }

private:
    std::array<ArgKind, kMaxArguments> kinds_ {};
    int min_count_ = 0;
    int max_count_ = 0;
};

// A term as its handler sees it: the name found in the table and the converted arguments (0-based).
struct Term {
    std::string_view name;
    int count = 0;
    std::array<std::string_view, kMaxArguments> text {}; // a non-numeric last argument already replaced
    std::array<double, kMaxArguments> number {}; // Integer, Long and Double arguments; an Offset argument holds k
    int k = 0; // the bar offset of the Offset argument; the call offset when the term has none
    int offset = 0; // the evaluator's call offset

    int integer(int i) const { return static_cast<int>(number[static_cast<std::size_t>(i)]); }
};

// A handler's result. Built from a value alone it holds exactly when the value is not the no-value -999;
// names with another rule give the status themselves.
struct Outcome {
    Outcome(Currency v)
        : value(v)
        , status(v != store::kNoValueCurrency)
    {
    }
    Outcome(Currency v, bool s)
        : value(v)
        , status(s)
    {
    }
    static Outcome novalue() { return { store::kNoValueCurrency, false }; }

    Currency value;
    bool status;
};

// A handler may also throw what novalueon catches (a bar outside the arrays, an overflow, a zero divisor): the
// term then has no value. Any other exception is a fault and is not caught here.
using Handler = std::function<Outcome(Context&, const Term&)>;

struct FunctionEntry {
    ArgPattern pattern;
    Handler handler;
};

// Name → pattern and handler. Names are compared exactly, case and width included (ＲＣＩ is not RCI).
class FunctionTable {
public:
    // Adds the name, or replaces what it held.
    void add(std::string name, ArgPattern pattern, Handler handler);
    const FunctionEntry* find(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    std::unordered_map<std::string, FunctionEntry, Hash, std::equal_to<>> entries_;
};

// True for the 31 names that written alone mean the name with "(0)" (時価総額, 買い値, 第二銘柄決算月, …).
bool isshortcutname(std::string_view term);

// A decimal number read in the "C" locale: an optional sign, digits with an optional point and fraction
// (at least one digit), an optional exponent. Nothing else: no blanks, separators or hexadecimal forms.
bool isnumerictext(std::string_view text);
// Numeric text to a whole number, halves to the even neighbour (2.5 → 2, 3.5 → 4). Throw NotANumber (a
// std::invalid_argument) for text that is not numeric and std::overflow_error outside −32768..32767
// (tointeger) or 32 bits (tolong).
int tointeger(std::string_view text);
std::int32_t tolong(std::string_view text);
double todouble(std::string_view text);

// count + k as a 16-bit bar index; throws std::overflow_error outside −32768..32767.
int barindex(int count, int k);
// Element `index` of a 1-based bar array (element 0 unused); throws TermError outside the loaded array.
const store::Bar& barat(const std::vector<store::Bar>& bars, int index);
// The close of bar `index` less the close of the latest bar with data before it, as the status bar shows the
// change: 0 on a day without data and on a stock's first day with data, whose days before hold no close. Throws
// TermError unless both `index` and the bar before it lie in the loaded array (bar 1 has no change).
platform::Currency closechange(const std::vector<store::Bar>& bars, int index);

// The name and argument texts of a term `name(arg1,…,argN)` as the frame reads it: the last character is taken
// for the closing bracket, the arguments are split at commas; call.k and call.offset are set to `offset`.
// False for a text without "(" and for more than 10 arguments.
bool splitterm(std::string_view term, int offset, Term& call);
// The arguments converted as the name's pattern says (the pattern accepts call.count); an Offset argument sets
// call.k to its value plus `offset`. Throws std::invalid_argument or std::overflow_error as the conversions do.
void convertarguments(const ArgPattern& pattern, int offset, Term& call);

// A term as a weekly (ranking_period 1) or monthly (any other period but 0) ranking run reads the formulas it
// is given, which are written with the daily names: "週間" or "月間" in front, and "前日比" becoming "前週比" or
// "前月比". The term itself for period 0 and for a number.
std::string rankingform(std::string_view term, int ranking_period);

// The value of one operand at call offset `offset` (0 = the last bar of each series). The caller sets value to 0
// and status to true first. A number gives its value; a term `name(arg1,…,argN)` runs its name's handler. No
// value (-999, status false) for a term that cannot be read, a name that is in no table, more than 10
// arguments, a failed conversion or a handler that throws; an argument count the name does not take gives status
// false and leaves value alone.
void evalfunction(Context& ctx, std::string_view term, Currency& value, int offset, bool& status);

} // namespace formula
