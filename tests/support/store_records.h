// Every field a load sets in a stock of the master and in an entry of the index, compared one by one so that a
// failure names the field.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "store/records.h"

namespace testing_support {

inline void expectsamestock(const store::StockRec& got, const store::StockRec& want, const std::string& at)
{
    EXPECT_EQ(got.code, want.code) << at;
    EXPECT_EQ(got.name, want.name) << at;
    EXPECT_EQ(got.reading, want.reading) << at;
    EXPECT_EQ(got.data_record, want.data_record) << at;
    EXPECT_EQ(got.market, want.market) << at;
    EXPECT_EQ(got.kind, want.kind) << at;
    EXPECT_EQ(got.industry, want.industry) << at;
    EXPECT_EQ(got.rank, want.rank) << at;
    EXPECT_EQ(got.deleted, want.deleted) << at;
}

inline void expectsameentry(const store::IndexRec& got, const store::IndexRec& want, const std::string& at)
{
    EXPECT_EQ(got.raw, want.raw) << at;
    EXPECT_EQ(got.name, want.name) << at;
    EXPECT_EQ(got.reading, want.reading) << at;
    EXPECT_EQ(got.code, want.code) << at;
    EXPECT_EQ(got.stock_index, want.stock_index) << at;
}

} // namespace testing_support
