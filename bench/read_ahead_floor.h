// The floor that the loading benchmarks measure themselves against in the same run: every stock's record of each
// price file (and, for a whole load, each margin file) read 32 records at a time in record order, as the series
// reader reads ahead (a stock out of that order, registered later, read by itself beside the block), its days decoded
// into one array dated by the day headers and, for a whole load, the weeks and months grouped at boundaries worked out
// once: no split, no days without data, no capping.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "generated_market.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/periods.h"
#include "timing.h"

namespace benchdata {

// Each of `passes` passes over every stock of the market, in seconds, in the order they ran; `whole` adds the
// margin files and the weekly and monthly grouping to the daily bars.
inline Runs readaheadfloorruns(GeneratedMarket& m, bool whole, int passes)
{
    const store::SysHeader& h = m.db.sys_header;
    struct File {
        platform::RecordFile file;
        std::uint64_t records = 0;
        std::string block;
        std::uint64_t first = 0;
        std::uint64_t count = 0;
        std::string lone; // a record out of the run's order, read by itself
        std::uint64_t lone_record = 0;
        std::string_view record(std::uint64_t r)
        {
            const std::size_t length = file.record_length();
            if (r >= first && r < first + count)
                return std::string_view(block).substr((r - first) * length, length);
            if (r == lone_record)
                return lone;
            const auto ahead = [r](std::uint64_t end) { return end > 0 && r >= end && r - end < 32; };
            if (ahead(count > 0 ? first + count : 0) || ahead(lone_record > 0 ? lone_record + 1 : 0)) {
                count = std::min<std::uint64_t>(32, records - r + 1);
                block.resize(std::max(block.size(), static_cast<std::size_t>(count) * length));
                file.read_span(r, static_cast<std::size_t>(count), block.data());
                first = r;
                return std::string_view(block).substr(0, length);
            }
            lone.resize(length);
            file.read_span(r, 1, lone.data());
            lone_record = r;
            return lone;
        }
    };
    std::vector<File> prices;
    std::vector<double> dates { 0 };
    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        File& f = prices.emplace_back();
        f.file.open(m.options.random_dir / store::pricefilename(n), store::kPriceRecordLength,
            platform::RecordFile::Mode::Read);
        f.records = f.file.record_count();
        const int used = store::daysinfile(h, n);
        std::string header;
        f.file.read_span(1, 1, header);
        for (int i = 0; i < used; ++i) {
            double date;
            std::memcpy(&date, header.data() + static_cast<std::size_t>(i) * store::kDayHeaderLength, sizeof date);
            dates.push_back(date);
        }
    }
    std::vector<File> margins;
    for (int n = h.first_margin_file; whole && n <= h.last_margin_file; ++n) {
        File& f = margins.emplace_back();
        f.file.open(m.options.random_dir / store::marginfilename(n), store::kMarginRecordLength,
            platform::RecordFile::Mode::Read);
        f.records = f.file.record_count();
    }
    const int days = static_cast<int>(dates.size()) - 1;
    std::vector<int> week_firsts, month_firsts;
    for (int d = 1; d <= days; ++d) {
        if (d == 1 || store::weekbegins(dates[d - 1U], dates[d + 0U]))
            week_firsts.push_back(d);
        if (d == 1 || store::monthbegins(dates[d - 1U], dates[d + 0U]))
            month_firsts.push_back(d);
    }
    week_firsts.push_back(days + 1);
    month_firsts.push_back(days + 1);
    std::vector<store::Bar> daily(dates.size()), weekly(week_firsts.size()), monthly(month_firsts.size());
    std::vector<std::int64_t> balances;
    auto group = [&](const std::vector<int>& firsts, std::vector<store::Bar>& out) {
        for (std::size_t k = 0; k + 1 < firsts.size(); ++k) {
            store::Bar bar = daily[static_cast<std::size_t>(firsts[k])];
            for (int d = firsts[k] + 1; d < firsts[k + 1]; ++d) {
                const store::Bar& day = daily[static_cast<std::size_t>(d)];
                bar.high = std::max(bar.high, day.high);
                bar.low = std::min(bar.low, day.low);
                bar.close = day.close;
                bar.volume = platform::Currency::from_raw(bar.volume.raw() + day.volume.raw());
            }
            out[k + 1] = bar;
        }
    };
    Runs runs;
    for (int pass = 0; pass < passes; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (File& f : prices)
            f.count = f.lone_record = 0;
        for (File& f : margins)
            f.count = f.lone_record = 0;
        for (int p = 2; p <= m.db.stock_count; ++p) {
            const auto r = static_cast<std::uint64_t>(m.db.stock_table[static_cast<std::size_t>(p)].data_record);
            std::size_t d = 1;
            for (File& f : prices) {
                const std::string_view record = f.record(r);
                const std::size_t used = std::min<std::size_t>(store::kDaysPerFile, dates.size() - d);
                for (std::size_t i = 0; i < used; ++i, ++d) {
                    std::int64_t v[5];
                    std::memcpy(v, record.data() + i * store::kPriceDayLength, sizeof v);
                    store::Bar& bar = daily[d];
                    bar.date = dates[d];
                    bar.open = platform::Currency::from_raw(v[0]);
                    bar.high = platform::Currency::from_raw(v[1]);
                    bar.low = platform::Currency::from_raw(v[2]);
                    bar.close = platform::Currency::from_raw(v[3]);
                    bar.volume = platform::Currency::from_raw(v[4]);
                }
            }
            benchmark::DoNotOptimize(daily.data());
            if (!whole)
                continue;
            group(week_firsts, weekly);
            group(month_firsts, monthly);
            balances.clear();
            for (File& f : margins) {
                const std::string_view record = f.record(r);
                for (std::size_t i = 0; i < store::kSlotsPerMarginFile; ++i) {
                    std::int64_t v[2];
                    std::memcpy(v, record.data() + i * store::kMarginEntryLength, sizeof v);
                    balances.push_back(v[0] + v[1]);
                }
            }
            benchmark::DoNotOptimize(weekly.data());
            benchmark::DoNotOptimize(monthly.data());
            benchmark::DoNotOptimize(balances.data());
        }
        runs.add(secondssince(start));
    }
    return runs;
}

// The fastest of `passes` such passes, in seconds.
inline double readaheadfloor(GeneratedMarket& m, bool whole, int passes)
{
    return readaheadfloorruns(m, whole, passes).best();
}

} // namespace benchdata
