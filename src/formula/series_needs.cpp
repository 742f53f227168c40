// The series that the terms of formulas and conditions read.
#include "formula/series_needs.h"

#include <algorithm>
#include <array>
#include <stdexcept>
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

// The bar-field families, by their daily names, and how many bars back from the offset's bar each reads: its
// own bar, and the change the bar before too. Every other family reads a window or the whole series.
struct NewestReach {
    std::string_view daily_name;
    int bars;
};
constexpr std::array<NewestReach, 6> kNewestReaches
    = { { { "始値", 1 }, { "高値", 1 }, { "安値", 1 }, { "終値", 1 }, { "出来高", 1 }, { "前日比", 2 } } };

// How many of the newest bars of its period an operand needing that period reads at call offset 0; 0 where
// it may read further back (or where its reach cannot be told from its text).
int newestreach(std::string_view operand)
{
    std::string term(operand);
    if (term.find('(') == std::string::npos)
        term += "(0)";
    Term call;
    if (!splitterm(term, 0, call) || call.count != 1 || !isnumerictext(call.text[0]))
        return 0;
    PriceForm form;
    if (!findpriceform(call.name, form) || form.margins || form.second_stock
        || (form.series != Series::weekly && form.series != Series::monthly))
        return 0;
    for (const NewestReach& reach : kNewestReaches) {
        if (reach.daily_name != form.daily_name)
            continue;
        try {
            // A bar after the newest gives no value, however much of the series is grouped.
            return reach.bars + std::max(0, -tointeger(call.text[0]));
        } catch (const std::invalid_argument&) {
            return 0;
        } catch (const std::overflow_error&) {
            return 0;
        }
    }
    return 0;
}

} // namespace

store::SeriesNeeds newestneeds(const Condition& condition)
{
    store::SeriesNeeds needs;
    int weeks = 0, months = 0;
    bool all_weeks = false, all_months = false;
    for (std::size_t i = 0; i < condition.sidecount(); ++i)
        for (const std::string& operand : condition.side(i).tokens().operands) {
            const store::SeriesNeeds own = operandneeds(operand);
            const int reach = own.chart.weekly || own.chart.monthly ? newestreach(operand) : 0;
            if (own.chart.weekly) {
                all_weeks = all_weeks || reach == 0;
                weeks = std::max(weeks, reach);
            }
            if (own.chart.monthly) {
                all_months = all_months || reach == 0;
                months = std::max(months, reach);
            }
            needs = store::combinedneeds(needs, own);
        }
    needs.chart.newest_weeks = all_weeks ? 0 : weeks;
    needs.chart.newest_months = all_months ? 0 : months;
    return needs;
}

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
