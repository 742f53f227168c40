// The series that the terms of formulas and conditions read.
#include "formula/series_needs.h"

#include <array>
#include <string>
#include <string_view>

#include "formula/builtins.h"
#include "formula/function_terms.h"

namespace formula {

namespace {

using indicators::Series;

constexpr std::string_view kSecondPrefix = "第二銘柄";
// The spreads between the two stocks' daily closes.
constexpr std::array<std::string_view, 3> kSpreadNames = { "さや", "さや最大値", "さや最小値" };

void addperiod(store::SeriesParts& parts, Series series, bool margins)
{
    parts.weekly = parts.weekly || series == Series::weekly;
    parts.monthly = parts.monthly || series == Series::monthly;
    parts.margins = parts.margins || margins;
}

// What one operand, as tokenised, reads.
void addoperand(store::SeriesNeeds& needs, std::string_view operand, int ranking_period)
{
    std::string term(operand);
    if (term.find('(') == std::string::npos) {
        if (!isshortcutname(term))
            return; // a number, or a text without a value
        term += "(0)";
    }
    term = rankingform(term, ranking_period);
    const std::size_t open = term.find('(');
    const std::string_view name = std::string_view(term).substr(0, open);

    // An offset keyword of the weekly or monthly simulation counts back from the end of that series.
    const std::size_t last = term.find_last_of(",(");
    const std::string_view offset = std::string_view(term).substr(last + 1);
    if (offset.starts_with("wsimulation"))
        needs.chart.weekly = true;
    if (offset.starts_with("msimulation"))
        needs.chart.monthly = true;

    if (PriceForm form; findpriceform(name, form)) {
        if (form.series == Series::second) {
            needs.second = true;
            return;
        }
        addperiod(needs.chart, form.series, form.margins);
        if (form.second_stock) {
            needs.second = true;
            addperiod(needs.second_parts, form.series, false);
        }
        return;
    }
    if (name.starts_with(kSecondPrefix))
        needs.second = true;
    for (std::string_view spread : kSpreadNames)
        if (name == spread)
            needs.second = true;
}

} // namespace

store::SeriesNeeds operandneeds(std::string_view operand, int ranking_period)
{
    store::SeriesNeeds needs;
    addoperand(needs, operand, ranking_period);
    return needs;
}

store::SeriesNeeds seriesneeds(const Formula& formula, int ranking_period)
{
    store::SeriesNeeds needs;
    for (const std::string& operand : formula.tokens().operands)
        addoperand(needs, operand, ranking_period);
    return needs;
}

store::SeriesNeeds seriesneeds(const Condition& condition, int ranking_period)
{
    store::SeriesNeeds needs;
    for (std::size_t i = 0; i < condition.sidecount(); ++i)
        for (const std::string& operand : condition.side(i).tokens().operands)
            addoperand(needs, operand, ranking_period);
    return needs;
}

} // namespace formula
