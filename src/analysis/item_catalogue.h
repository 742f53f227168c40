// The condition editor's catalogue of analysis items (the formula function each inserts, the parameter boxes it
// uses and their prompts), the offset keywords and the whole-number test of the parameter boxes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace analysis {

inline constexpr int kBoxCount = 4; // parm1text to parm4text
inline constexpr int kCatalogueSize = 335;

// The prompts over the last used box of the items that take a bar offset (daily items of either stock, the spread
// items, ランキング順位 and 日付; weekly; monthly), and over the fiscal-period box of the statement items.
inline constexpr std::string_view kDayOffsetPrompt = "何日前(前日のとき－１を指定）";
inline constexpr std::string_view kWeekOffsetPrompt = "何週前(前週のとき－１を指定）";
inline constexpr std::string_view kMonthOffsetPrompt = "何月前(前月のとき－１を指定）";
inline constexpr std::string_view kFiscalPeriodPrompt = "決算期(0:中間 -1:前期 -2:2期前 -3:3期前)";

// The pattern by which a box's own check judges its text when the box loses the focus: one per family of items
// that take the same parameters. Where a pattern says "look-back" the item's series decides the range (5 to 500
// daily and second-stock bars, 2 to 100 weekly and monthly bars).
enum class FieldCheck : std::uint8_t {
    bar_values, // offset
    daily_lookback, // 5..500, offset
    daily_sum, // 1..500, offset
    period_lookback, // 2..100, offset
    period_sum, // 1..100, offset
    two_daily_periods, // 5..500, 5..500, offset
    two_period_periods, // 2..100, 2..100, offset
    daily_stochastic_d, // %K 5..500, %D 3..500, offset
    daily_regression, // 5..500, sample 5..200, offset
    period_regression, // 2..100, sample 5..200, offset
    bollinger, // look-back, deviation -3..3, offset
    kagi_count, // look-back, rate 1..100, offset
    kagi_value, // look-back, rate 1..100, turning point up to 0, offset
    leading_span2, // look-back, lead look-back, offset up to the lead
    leading_span1, // look-back, look-back, lead look-back, offset up to the lead
    ranking_position, // item 1..7, market 0..1, order 0..1, offset
    accounting, // fiscal period -3..0
    no_parameters,
};

// What a box's check accepts.
enum class RuleKind : std::uint8_t {
    none, // the item has no such box: any whole number
    range, // lo to hi, both included
    offset, // up to 0
    bounded_offset, // up to the whole number in the box before it
};

struct FieldRule {
    RuleKind kind = RuleKind::none;
    int lo = 0;
    int hi = 0;
};

// One entry of the item list bunsekicombo.
struct CatalogueEntry {
    std::string_view text; // shown in the list, and the key by which the item is found (compared exactly)
    std::string_view function; // the formula function inserted: the text less an explanation in （…）
    int parmcount = 0; // boxes used, 0 to 4: always boxes 1 to parmcount; box parmcount holds the bar offset
    std::array<std::string_view, kBoxCount> prompts {}; // captions of boxes 1 to parmcount; empty beyond
    FieldCheck check = FieldCheck::no_parameters;
};

// All 335 entries in the order the list shows them.
std::span<const CatalogueEntry, kCatalogueSize> itemcatalogue();
// The entry whose text equals `text` exactly (width and case count); nullptr for any other text.
const CatalogueEntry* findcatalogueentry(std::string_view text);

// The rule of box k (1 to 4) of an entry; RuleKind::none for a box beyond the entry's parameters. Throws
// std::out_of_range for any other k.
FieldRule fieldrule(const CatalogueEntry& entry, int k);

// The words the formula language accepts in place of a bar offset: the simulator's buy and sell analyses 1 to 3
// and the screening run's analysis dates 1 to 7, each as daily bars and, with "w" or "m" in front, as weekly or
// monthly bars.
inline constexpr std::array<std::string_view, 39> kOffsetKeywords = {
    "simulationbuy1",
    "simulationbuy2",
    "simulationbuy3",
    "simulationsale1",
    "simulationsale2",
    "simulationsale3",
    "wsimulationbuy1",
    "wsimulationbuy2",
    "wsimulationbuy3",
    "wsimulationsale1",
    "wsimulationsale2",
    "wsimulationsale3",
    "msimulationbuy1",
    "msimulationbuy2",
    "msimulationbuy3",
    "msimulationsale1",
    "msimulationsale2",
    "msimulationsale3",
    "analysisdate1",
    "analysisdate2",
    "analysisdate3",
    "analysisdate4",
    "analysisdate5",
    "analysisdate6",
    "analysisdate7",
    "wanalysisdate1",
    "wanalysisdate2",
    "wanalysisdate3",
    "wanalysisdate4",
    "wanalysisdate5",
    "wanalysisdate6",
    "wanalysisdate7",
    "manalysisdate1",
    "manalysisdate2",
    "manalysisdate3",
    "manalysisdate4",
    "manalysisdate5",
    "manalysisdate6",
    "manalysisdate7",
};

// True when the text is one of the offset keywords exactly: case counts, and nothing may follow it.
bool isoffsetkeyword(std::string_view text);

// The whole-number test of a box: the text less its surrounding half-width blanks converts to a 16-bit whole
// number (a decimal number, halves to the even neighbour, -32768 to 32767). An empty or blank text fails.
bool iswholenumbertext(std::string_view text);
// The value of such a text; nothing when it fails the test.
std::optional<int> wholenumbervalue(std::string_view text);

} // namespace analysis
