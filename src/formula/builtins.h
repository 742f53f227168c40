// The built-in function names of the formula language: price series, company data, trades, spreads, ranking
// positions and the mathematical function numbers, registered into a FunctionTable.
#pragma once

#include <string_view>

#include "formula/function_terms.h"
#include "indicators/series.h"

namespace formula {

// Every built-in name with its argument pattern and handler.
void registerbuiltins(FunctionTable& table);
// A table of every built-in, registered once and shared by the runs over a whole market.
const FunctionTable& builtintable();

// The families, each routed by its own table; registerbuiltins calls all of them.
// Bars, changes, volumes and the indicator services over the chart stock's daily, weekly and monthly series and
// the second stock's daily series.
void registerpricefunctions(FunctionTable& table);
// What a name of the price families is: the daily name of its family ("週間株価上昇週数" → "株価上昇日数"; empty
// for the families without a daily form, the margin balances and the mean price inside a period), the series
// that form reads (daily, weekly, monthly or second), and whether it also reads that period's margin balances
// or the second stock's series of the same period (the regression). False for any other name.
struct PriceForm {
    std::string_view daily_name;
    indicators::Series series = indicators::Series::daily;
    bool margins = false;
    bool second_stock = false;
};
bool findpriceform(std::string_view name, PriceForm& form);
// The stock rank, the nine company values, the ratios computed from them and the statement items.
void registercompanyfunctions(FunctionTable& table);
// Trade values, bar dates, spreads, ranking positions and the mathematical function numbers.
void registertradefunctions(FunctionTable& table);

} // namespace formula
