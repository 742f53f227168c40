// A database with the built-in names registered, and terms evaluated through the frame as a formula does.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "formula/builtins.h"
#include "formula/context.h"
#include "formula/function_terms.h"
#include "support/bar_table.h"

namespace formula_test {

using platform::Currency;

struct Result {
    Currency value;
    bool status = false;
    friend bool operator==(const Result&, const Result&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Result& r)
    {
        return os << r.value.to_string() << (r.status ? " (holds)" : " (no value)");
    }
};

inline Currency number(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(text, c)) << text;
    return c;
}

struct BuiltinMarket {
    store::Database db;
    formula::FunctionTable table;
    formula::Context ctx { db, table };

    BuiltinMarket() { formula::registerbuiltins(table); }
    BuiltinMarket(const BuiltinMarket&) = delete;
    BuiltinMarket& operator=(const BuiltinMarket&) = delete;

    // The term's value at the call offset, starting from the 0 and true the evaluator hands in.
    Result eval(const std::string& term, int offset = 0)
    {
        Result r { Currency(0), true };
        formula::evalfunction(ctx, term, r.value, offset, r.status);
        return r;
    }
};

} // namespace formula_test
