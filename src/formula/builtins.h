// The built-in function names of the formula language: price series, company data, trades, spreads, ranking
// positions and the mathematical function numbers, registered into a FunctionTable.
#pragma once

#include <string_view>

#include "formula/function_terms.h"
#include "indicators/series.h"

namespace formula {

// Every built-in name with its argument pattern and handler.
void registerbuiltins(FunctionTable& table);

// The families, each routed by its own table; registerbuiltins calls all of them.
// Bars, changes, volumes and the indicator services over the chart stock's daily, weekly and monthly series and
// the second stock's daily series.
void registerpricefunctions(FunctionTable& table);
// The daily name of the price family that `name` is a form of ("週間株価上昇週数" → "株価上昇日数") and the series
// that form reads: daily, weekly, monthly or second. False for any other name, and for the families without a
// daily form (the margin balances, the mean price inside a period).
bool pricefamilyform(std::string_view name, std::string_view& daily_name, indicators::Series& series);
// The stock rank, the nine company values, the ratios computed from them and the statement items.
void registercompanyfunctions(FunctionTable& table);
// Trade values, bar dates, spreads, ranking positions and the mathematical function numbers.
void registertradefunctions(FunctionTable& table);

} // namespace formula
