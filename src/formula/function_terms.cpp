// The frame of function terms and the function table.
#include "formula/function_terms.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "formula/no_value.h"

namespace formula {

namespace {

// The exact texts that isshortcutname accepts. Each begins with a multi-byte UTF-8 character, and
// isshortcutname relies on that to skip the scan for terms that begin with an ASCII byte.
constexpr std::array<std::string_view, 31> kShortcutNames = {
    "銘柄ランク",
    "時価総額",
    "発行済株式数",
    "配当利回り",
    "一株配当",
    "株価収益率",
    "一株利益",
    "純資産倍率",
    "一株株主資本",
    "株主資本比率",
    "株主資本利益率",
    "総資産利益率",
    "決算月",
    "売買単位",
    "第二銘柄時価総額",
    "第二銘柄発行済株式数",
    "第二銘柄配当利回り",
    "第二銘柄一株配当",
    "第二銘柄株価収益率",
    "第二銘柄一株利益",
    "第二銘柄純資産倍率",
    "第二銘柄一株株主資本",
    "第二銘柄株主資本比率",
    "第二銘柄株主資本利益率",
    "第二銘柄総資産利益率",
    "第二銘柄決算月",
    "第二銘柄売買単位",
    "買い値",
    "売り値",
    "買い日付",
    "売り日付",
};

// Rounds to a whole number with ties to even; throws std::overflow_error outside [lo, hi] or when not finite.
std::int64_t roundwhole(double v, double lo, double hi)
{
    // Every comparison with a NaN is false, so without this test a NaN would pass both range
    // checks below and reach the cast.
    if (!std::isfinite(v))
        throw std::overflow_error("not a finite number");
    double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    // The range is tested on the rounded value: with hi 32767, the input 32767.4 rounds to 32767
    // and passes, while 32767.5 rounds to the even 32768 and throws.
    if (r < lo || r > hi)
        throw std::overflow_error("whole number out of range");
    return static_cast<std::int64_t>(r);
}

std::string numbertext(double v)
{
    char buf[64];
    // With no format given, to_chars writes the shortest text that reads back as the same double,
    // so 3.0 gives "3" and -12.5 gives "-12.5".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc {})
        throw std::overflow_error("number text");
    return std::string(buf, end);
}

// Index 0..5 of "buy1".."buy3", "sale1".."sale3"; -1 for anything else.
int simulationslot(std::string_view rest)
{
    // "buy1" gives 0 and "buy3" gives 2. The size test rejects longer rests such as "buy12".
    if (rest.size() == 4 && rest.starts_with("buy") && rest[3] >= '1' && rest[3] <= '3')
        return rest[3] - '1';
    // The sale slots follow the buy slots: "sale1" gives 3 and "sale3" gives 5.
    if (rest.size() == 5 && rest.starts_with("sale") && rest[4] >= '1' && rest[4] <= '3')
        return 3 + rest[4] - '1';
    return -1;
}

int analysisdigit(std::string_view text, std::size_t at)
{
    // Gives the digit 1..7 at `at`, or 0 when the text is too short or holds any other character
    // there. Callers read 0 as "not an analysis keyword" and use any other result directly as an
    // index, so element 0 of the position arrays is never read here.
    return text.size() > at && text[at] >= '1' && text[at] <= '7' ? text[at] - '0' : 0;
}

// The number that stands for a non-numeric offset argument: a simulation or analysis-date keyword's bar as an
// offset from the end of its series, or 0 for any other text. Throws for an analysis keyword with a rest that is
// not a number.
std::string offsetkeyword(const Context& ctx, std::string_view arg)
{
    const store::Database& db = ctx.db;
    // A rest that is not one of buy1..sale3 falls through to the later tests and in the end to
    // "0". For example, bar 120 with daily_count 150 gives "-30".
    if (arg.starts_with("simulation")) {
        int s = simulationslot(arg.substr(10));
        if (s >= 0)
            return std::to_string(ctx.simulation_bars[static_cast<std::size_t>(s)] - db.chart.daily_count);
    }
    // "wsimulation…" does not start with "simulation", so the daily test above never takes the
    // weekly or monthly keywords.
    if (arg.starts_with("wsimulation")) {
        int s = simulationslot(arg.substr(11));
        if (s >= 0)
            return std::to_string(ctx.wsimulation_bars[static_cast<std::size_t>(s)] - db.chart.weekly_count);
    }
    if (arg.starts_with("msimulation")) {
        int s = simulationslot(arg.substr(11));
        if (s >= 0)
            return std::to_string(ctx.msimulation_bars[static_cast<std::size_t>(s)] - db.chart.monthly_count);
    }
    // The days by which the loaded series ends before the end of the price store keep an analysis keyword on
    // the bar of its date while a run works on a shortened series.
    const int behind = ctx.stored_days - db.chart.daily_count;
    if (arg.starts_with("analysisdate")) {
        if (int k = analysisdigit(arg, 12); k != 0) {
            double v = behind + (ctx.ana_day_positions1[static_cast<std::size_t>(k)] - ctx.analysis_daily_count);
            if (arg.size() > 13)
                v += todouble(arg.substr(13));
            return numbertext(v);
        }
    }
    // The weekly and monthly forms take no added rest: only the exact 14-character text, a letter,
    // "analysisdate" and one digit, matches here.
    if (arg.size() == 14 && (arg[0] == 'w' || arg[0] == 'm') && arg.substr(1).starts_with("analysisdate")) {
        if (int k = analysisdigit(arg, 13); k != 0) {
            // Single precision, at 5 trading days a week and 22 a month, as the keyword has always counted.
            float v = arg[0] == 'w' ? static_cast<float>(behind) / 5.0f
                    + static_cast<float>(
                        ctx.ana_day_positions2[static_cast<std::size_t>(k)] - ctx.analysis_weekly_count)
                                    : static_cast<float>(behind) / 22.0f
                    + static_cast<float>(
                        ctx.ana_day_positions3[static_cast<std::size_t>(k)] - ctx.analysis_monthly_count);
            char buf[32];
            // Seven significant digits keep the fraction that the division leaves. With behind 7,
            // position 30 and weekly count 32, the result is 1.4 − 2, written "-0.6".
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
            if (ec != std::errc {})
                throw std::overflow_error("number text");
            return std::string(buf, end);
        }
    }
    // Any other text, including a misspelt keyword, makes the last argument read as offset 0.
    return "0";
}

// Bytes of the last UTF-8 character of a non-empty text.
std::size_t lastcharwidth(std::string_view text)
{
    std::size_t n = 1;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a full-width closing
    // bracket is dropped as a whole. The bound n < size stops at the first byte of the text.
    while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

ArgPattern::ArgPattern(std::initializer_list<ArgKind> kinds)
{
    // More kinds than kMaxArguments would write past the end of kinds_.
    if (kinds.size() > static_cast<std::size_t>(kMaxArguments))
        throw std::invalid_argument("more arguments than a term can hold");
    std::size_t i = 0;
    for (ArgKind k : kinds)
        kinds_[i++] = k;
    min_count_ = max_count_ = static_cast<int>(kinds.size());
}

ArgPattern ArgPattern::optionaltail(int min_count, std::initializer_list<ArgKind> kinds)
{
    ArgPattern p(kinds);
    // splitterm always yields at least one argument, so a minimum of 0 accepts the same counts as
    // a minimum of 1.
    if (min_count < 0 || min_count > p.max_count_)
        throw std::invalid_argument("minimum argument count out of range");
    p.min_count_ = min_count;
    return p;
}

void FunctionTable::add(std::string name, ArgPattern pattern, Handler handler)
{
    // Registering a name a second time replaces its entry, so the later registration wins.
    entries_.insert_or_assign(std::move(name), FunctionEntry { pattern, std::move(handler) });
}

const FunctionEntry* FunctionTable::find(std::string_view name) const
{
    // The transparent Hash and std::equal_to<> let a string_view be looked up without building a
    // std::string.
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

bool isshortcutname(std::string_view term)
{
    // An empty term, or one whose first byte is ASCII, cannot equal any listed name, so it is
    // rejected before the linear scan.
    if (term.empty() || static_cast<unsigned char>(term[0]) < 0x80)
        return false;
    for (std::string_view name : kShortcutNames)
        if (term == name)
            return true;
    return false;
}

bool isnumerictext(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Digits may stand on either side of the point, so ".5" and "5." are numbers while "." and "+"
    // are not.
    bool digits = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    // Anything left over, such as a trailing blank in "1 ", makes the text non-numeric.
    return i == n;
}

double todouble(std::string_view text)
{
    if (!isnumerictext(text))
        throw NotANumber("not a number");
    // The text is not empty here, because isnumerictext requires a digit.
    std::string_view body = text[0] == '+' ? text.substr(1) : text; // from_chars takes no plus sign
    double v = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // For example, "1e400" is numeric text but does not fit in a double.
    if (ec == std::errc::result_out_of_range)
        throw std::overflow_error("number out of range");
    if (ec != std::errc {} || ptr != body.data() + body.size())
        throw NotANumber("not a number");
    return v;
}

// "2.5" gives 2, "-32768.4" gives -32768, and "32767.5" rounds to 32768 and throws
// std::overflow_error.
int tointeger(std::string_view text) { return static_cast<int>(roundwhole(todouble(text), -32768, 32767)); }

std::int32_t tolong(std::string_view text)
{
    return static_cast<std::int32_t>(
        roundwhole(todouble(text), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int barindex(int count, int k)
{
    long sum = static_cast<long>(count) + k;
    // The range is 16-bit even though int holds more: count 32760 with k 10 gives 32770 and
    // throws.
    if (sum < -32768 || sum > 32767)
        throw std::overflow_error("bar index out of range");
    return static_cast<int>(sum);
}

const store::Bar& barat(const std::vector<store::Bar>& bars, int index)
{
    // Element 0 is unused, so index 0 is refused along with any index at or past size().
    if (index < 1 || static_cast<std::size_t>(index) >= bars.size())
        throw TermError("bar outside the loaded series");
    return bars[static_cast<std::size_t>(index)];
}

platform::Currency closechange(const std::vector<store::Bar>& bars, int index)
{
    const store::Bar& bar = barat(bars, index);
    // This call only checks the bounds and its result is unused. It makes index 1 throw even when
    // bar 1 has data.
    barat(bars, index - 1);
    if (!bar.hasdata())
        return platform::Currency(0);
    // Bars without data are skipped. With closes 100 at bar 5, none at bar 6 and 103 at bar 7,
    // index 7 gives 3.
    for (int j = index - 1; j >= 1; --j)
        if (bars[static_cast<std::size_t>(j)].hasdata())
            return bar.close - bars[static_cast<std::size_t>(j)].close;
    return platform::Currency(0);
}

bool splitterm(std::string_view term, int offset, Term& call)
{
    // The first "(" ends the name, so any later brackets stay inside the argument texts, and
    // commas inside them still split arguments.
    const std::size_t open = term.find('(');
    if (open == std::string_view::npos)
        return false;
    // The last character is dropped whatever it is: a missing ")" costs the last character of the arguments.
    call.name = term.substr(0, open);
    std::string_view argtext = term.substr(open + 1);
    // For "f(" the argument text is empty, which gives one empty argument.
    if (!argtext.empty())
        argtext.remove_suffix(lastcharwidth(argtext));
    call.count = 0;
    call.offset = offset;
    // k starts at the call offset, so a name with no Offset argument reads the evaluator's own
    // bar.
    call.k = offset;
    for (std::size_t from = 0;;) {
        // The test comes before each store, so 10 arguments fit and an eleventh makes the term
        // fail.
        if (call.count == kMaxArguments)
            return false;
        std::size_t comma = argtext.find(',', from);
        // When no comma is found, npos − from is still larger than what remains, so the last piece
        // runs to the end. "f()" gives one empty argument, so count is never 0.
        call.text[static_cast<std::size_t>(call.count++)] = argtext.substr(from, comma - from);
        if (comma == std::string_view::npos)
            return true;
        from = comma + 1;
    }
}

void convertarguments(const ArgPattern& pattern, int offset, Term& call)
{
    // Arguments convert in order, so the first failure throws with the earlier numbers already
    // set. Text arguments keep number 0.
    for (int i = 0; i < call.count; ++i) {
        const std::string_view arg = call.text[static_cast<std::size_t>(i)];
        double& number = call.number[static_cast<std::size_t>(i)];
        switch (pattern.kind(i)) {
        case ArgKind::Integer:
            number = tointeger(arg);
            break;
        case ArgKind::Long:
            number = tolong(arg);
            break;
        case ArgKind::Double:
            number = todouble(arg);
            break;
        case ArgKind::Text:
            break;
        case ArgKind::Offset:
            // For the argument "-2" at call offset -1, k is -3.
            call.k = barindex(tointeger(arg), offset); // the same 16-bit sum as a bar index
            number = call.k;
            break;
        }
    }
}

std::string rankingform(std::string_view term, int ranking_period)
{
    if (ranking_period == 0 || isnumerictext(term))
        return std::string(term);
    // Ranking formulas are written with the daily names; a weekly or monthly run reads their forms.
    const bool weekly = ranking_period == 1;
    constexpr std::string_view kDailyChange = "前日比";
    std::string prefixed;
    // In a weekly run, "前日比(1)" becomes "前週比(1)"; in a monthly run, "終値(0)" becomes "月間終値(0)". The
    // result is not checked against the table, so a name with no such form gets no value when it
    // is looked up.
    if (term.starts_with(kDailyChange))
        prefixed.assign(weekly ? "前週比" : "前月比").append(term.substr(kDailyChange.size()));
    else
        prefixed.assign(weekly ? "週間" : "月間").append(term);
    return prefixed;
}

void evalfunction(Context& ctx, std::string_view term, Currency& value, int offset, bool& status)
{
    // The same lambda is novalueon's fallback, so every caught failure inside the body gives -999
    // with status false.
    const auto novalue = [&] {
        value = store::kNoValueCurrency;
        status = false;
    };
    novalueon(
        [&] {
            std::string rewritten;
            std::string_view t = term;
            // The short-cut rewrite comes first, so in a weekly run "時価総額" becomes "時価総額(0)" and
            // then takes the ranking prefix.
            if (t.find('(') == std::string_view::npos && isshortcutname(t)) {
                rewritten.assign(t).append("(0)");
                t = rewritten;
            }
            if (ctx.ranking_period != 0 && !isnumerictext(t)) {
                // rankingform builds its result before the assignment, so t, which may still view
                // rewritten, is read in full before rewritten is replaced.
                rewritten = rankingform(t, ctx.ranking_period);
                t = rewritten;
            }

            const std::size_t open = t.find('(');
            if (open == std::string_view::npos) {
                Currency number;
                // A term without a bracket must pass both checks. A word that is neither a number
                // nor a short-cut name gets no value.
                if (isnumerictext(t) && Currency::parse(t, number)) {
                    value = number;
                    status = true;
                } else {
                    novalue();
                }
                return;
            }

            Term call;
            if (!splitterm(t, offset, call))
                return novalue();

            std::string keyword;
            // splitterm leaves count at 1 or more, so this index is valid. keyword must outlive
            // call, because last views it until the handler returns.
            std::string_view& last = call.text[static_cast<std::size_t>(call.count - 1)];
            if (!isnumerictext(last)) {
                keyword = offsetkeyword(ctx, last);
                last = keyword;
            }

            // call.name views t, so rewritten has to stay alive through this lookup and the
            // handler call.
            const FunctionEntry* entry = ctx.functions.find(call.name);
            if (entry == nullptr)
                return novalue(); // a misspelt name must not count as 0 and screen silently
            // The count is checked before any conversion, so a wrong count never throws from
            // convertarguments.
            if (!entry->pattern.accepts(call.count)) {
                status = false;
                return;
            }
            convertarguments(entry->pattern, offset, call);
            Outcome out = entry->handler(ctx, call);
            value = out.value;
            status = out.status;
        },
        novalue);
}

} // namespace formula
