// A ranking on a small master for the ranking window's tests: the master written by the database builder, the
// ranking file written with the store's own record encoders at each stock's data record, and both loaded.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/rank_file.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace ranking_testing {

struct RankStock {
    std::string code;
    std::string name;
    int market = 1; // listing code
    int kind = 1; // kind code
    bool deleted = false; // an entry of the deleted list
    std::array<double, 8> values {}; // items 1..7; element 0 is filled with the master index
};

inline const double kRankDate = platform::makedate(2024, 1, 5);

// The master of these stocks and of "^DJI" (which the ranking leaves out) in `folder`.
inline void writemaster(const std::vector<RankStock>& stocks, const std::filesystem::path& folder)
{
    testing_support::DbBuilder b;
    b.days(5);
    for (const RankStock& s : stocks) {
        testing_support::StockBuilder& stock = b.stock(s.code, s.name).market(s.market).kind(s.kind);
        if (s.deleted)
            stock.deleted();
    }
    b.stock("^DJI", "DOW").market(3).kind(4);
    b.write(folder);
}

inline void loadmaster(store::Database& db, const std::filesystem::path& folder)
{
    store::StoreOptions options;
    options.system_dir = folder;
    options.random_dir = folder;
    options.deleteshow_check = 1;
    ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
}

struct RankFileHeading {
    double date = kRankDate;
    int period = 0;
    std::array<std::string, 8> titles { "", "出来高", "前日比率", "乖離率", "ＰＥＲ", "α値", "β値", "γ値" };
    std::optional<int> count; // the header's count; the number of stocks when not given
};

// Writes `file` with one record per stock at its data record in the loaded master.
inline void writeranking(const store::Database& db, const std::filesystem::path& file,
    const std::vector<RankStock>& stocks, const RankFileHeading& heading = {})
{
    store::RankHeader h;
    h.stock_count = static_cast<std::int16_t>(heading.count.value_or(static_cast<int>(stocks.size())));
    h.date = heading.date;
    h.period = static_cast<std::uint8_t>(heading.period);
    for (std::size_t k = 1; k <= 7; ++k) {
        h.item_flags[k] = -1;
        h.item_titles[k] = heading.titles[k];
    }
    std::string bytes = store::encoderankheader(h).bytes();
    for (const RankStock& s : stocks) {
        const int i = store::findstockrecord(db, s.code);
        ASSERT_NE(i, store::kNoValue) << s.code;
        store::RankRec r;
        r.code = s.code;
        r.position = static_cast<std::int16_t>(i - 1);
        r.name = s.name;
        r.values = s.values;
        r.values[0] = i;
        const std::size_t at
            = static_cast<std::size_t>(db.stock_table[static_cast<std::size_t>(i)].data_record - 1) * 154;
        if (bytes.size() < at + 154)
            bytes.resize(at + 154, '\0');
        bytes.replace(at, 154, store::encoderankrec(r).bytes());
    }
    testing_support::write_bytes(file, bytes);
}

// Six stocks of the three markets, one deleted, with names that test the export's cutting and quoting.
inline std::vector<RankStock> sixstocks()
{
    return {
        { "AA", "ALCOA INC", 1, 1, false, { 0, 1000, 12.345, 7, -1.235, 0.004, 2.999, 3000000000.5 } },
        { "ABC", "=CO,INC", 1, 2, false, { 0, 2500, -0.004, 8, 456.789, 2, -2.5, 0 } },
        { "DEL", "DELETED CO", 1, 1, true, { 0, 3000, 1, 9, 1, 1, 1, 1 } },
        { "MSFT", "MICROSOFTCORPORA", 2, 2, false, { 0, 1500, 0.5, 10, 12.344, -3, 100, 2147483648.0 } },
        { "SMAL", "スモール 株式", 2, 3, false, { 0, 500, 1.5, 11, 0, 0, 0, 0 } },
        { "ZZ", "Z,Z OTHER", 3, 4, false, { 0, 2000, -12, 12, 99.999, 1e-9, 123.456, -7.25 } },
    };
}

} // namespace ranking_testing
