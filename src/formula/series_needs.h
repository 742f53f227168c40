// Which series a formula or condition reads: what a run over the market loads for each stock.
#pragma once

#include <string_view>

#include "formula/condition.h"
#include "formula/evaluator.h"
#include "store/series.h"

namespace formula {

// The series that the terms of a formula or condition read, as a weekly (ranking_period 1) or monthly (2)
// ranking run or any other caller (0) evaluates them: the chart stock's weekly and monthly bars where a term
// of a weekly or monthly form names them (or an offset keyword counts their bars), their margin balances where
// a term reads them, and the second stock's series where a term reads the second stock (its daily form, the
// spreads, the regression of either period). Everything else reads the daily bars, which every load holds.
store::SeriesNeeds seriesneeds(const Formula& formula, int ranking_period = 0);
store::SeriesNeeds seriesneeds(const Condition& condition, int ranking_period = 0);
// The same for one operand of a formula (a number or a term, as tokenised).
store::SeriesNeeds operandneeds(std::string_view operand, int ranking_period = 0);
// As seriesneeds, for a caller that evaluates the condition only at the newest bar of the load at call offset 0
// (a screening): where every weekly (monthly) term of the chart stock reads a bar at a numeric offset from the
// newest (a period's open, high, low, close, volume or change), the load groups only the newest bars those
// terms reach (newest_weeks, newest_months); any other term of the period has it grouped whole.
store::SeriesNeeds newestneeds(const Condition& condition);

} // namespace formula
