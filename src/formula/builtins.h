// The built-in function names of the formula language: price series, company data, trades, spreads, ranking
// positions and the mathematical function numbers, registered into a FunctionTable.
#pragma once

#include "formula/function_terms.h"

namespace formula {

// Every built-in name with its argument pattern and handler.
void registerbuiltins(FunctionTable& table);

// The families, each routed by its own table; registerbuiltins calls all of them.
// Bars, changes, volumes and the indicator services over the chart stock's daily, weekly and monthly series and
// the second stock's daily series.
void registerpricefunctions(FunctionTable& table);
// The stock rank, the nine company values, the ratios computed from them and the statement items.
void registercompanyfunctions(FunctionTable& table);
// Trade values, bar dates, spreads, ranking positions and the mathematical function numbers.
void registertradefunctions(FunctionTable& table);

} // namespace formula
