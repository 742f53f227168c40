// Reading back what the update wrote: a stored day of a stock, a day header, the master's codes and records.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/text_helpers.h"

namespace update_testing {

inline store::Bar storedbar(const std::filesystem::path& price_file, int record, int slot)
{
    platform::RecordFile f(price_file, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
    platform::Record r = f.read(static_cast<std::uint64_t>(record));
    return store::decodepriceday(r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
}

// The five values of a stored day, to compare whole days.
inline std::vector<platform::Currency> values(const store::Bar& b)
{
    return { b.open, b.high, b.low, b.close, b.volume };
}

inline double headerdateof(const std::filesystem::path& price_file, int slot)
{
    platform::RecordFile f(price_file, store::kDayHeaderLength, platform::RecordFile::Mode::Read);
    return f.read(static_cast<std::uint64_t>(slot)).f64(0);
}

// The master's stocks as the file holds them: code without blanks and data record number, in file order.
inline std::vector<std::pair<std::string, int>> masterstocks(const std::filesystem::path& data)
{
    platform::RecordFile f(data / "vemo.sys", store::kSysRecordLength, platform::RecordFile::Mode::Read);
    std::vector<std::pair<std::string, int>> stocks;
    for (std::uint64_t r = 2; r <= f.record_count(); ++r) {
        store::StockRec s = store::decodestockrec(f.read(r));
        stocks.emplace_back(store::removeblanks(s.code), s.data_record);
    }
    return stocks;
}

} // namespace update_testing
