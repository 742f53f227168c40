// writesampledb: a large data folder of generated prices (a seeded random walk), for makesampledb and the benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/currency.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"

namespace sampledb {

using platform::Currency;

// One generated series, either an index or a stock. Each has its own random engine, so its daily
// draws do not depend on how many draws other stocks made.
struct Stock {
    std::string code;
    std::string name;
    // Record number in the price, margin and trend files. Record 1 holds the file's day or slot
    // headers, so stocks start at 2.
    int record = 0;
    int market = 1;
    int kind = 1;
    int industry = 10;
    double price = 0; // the walk's current close, at today's (post-split) level
    double volume = 0; // typical daily volume
    int listed_from = 1; // first day with data
    int delisted_after = 0; // last day with data, 0 when still trading
    double split_ratio = 0; // a split on split_day (ratio above 1), 0 for none
    int split_day = 0;
    double sell = 0; // margin balances
    double buy = 0;
    std::mt19937_64 rng;
};

// Trading days: weekdays from 2015/01/05 without New Year's Day, Independence Day and Christmas.
inline std::vector<double> tradingdays(int n)
{
    // Steps one calendar day at a time until `n` dates are collected. It skips weekday numbers 1
    // and 7 plus three fixed dates every year.
    std::vector<double> out;
    for (double d = platform::makedate(2015, 1, 5); static_cast<int>(out.size()) < n; d += 1) {
        int w = platform::weekday(d);
        platform::YMD p = platform::dateparts(d);
        bool holiday = (p.month == 1 && p.day == 1) || (p.month == 7 && p.day == 4) || (p.month == 12 && p.day == 25);
        if (w != 1 && w != 7 && !holiday)
            out.push_back(d);
    }
    return out;
}

inline std::string tickercode(int i)
{
    // 1 to 4 letters, spread over the alphabet so every initial has stocks.
    std::string code;
    // Bijective base 26 with the first letter as the lowest digit. 0 gives "A", 25 gives "Z", 26
    // gives "AA" and 27 gives "BA", so every index gets a distinct code.
    int n = i;
    code += static_cast<char>('A' + n % 26);
    n /= 26;
    while (n > 0) {
        code += static_cast<char>('A' + (n - 1) % 26);
        n = (n - 1) / 26;
    }
    return code;
}

// Rounds to cents, e.g. 3.14159 → 314.159 → 314 → 3.14.
inline double round2(double v) { return std::round(v * 100) / 100; }

inline void put(std::string& bytes, std::size_t offset, const platform::Record& record)
{
    // Overwrites bytes in place, so the buffer must already hold the whole file and keeps its
    // length.
    bytes.replace(offset, record.size(), record.bytes());
}

// Writes the folder: the master, name index, deleted and added lists, trend-line file, price files of 100
// days, weekly margin files, company URL list and split list, with `stocks` generated stocks and the indexes
// "^DJI", "^GSPC" and "^IXIC" over `days` trading days from 2015/01/05. The same seed gives the same folder.
inline void writesampledb(const std::filesystem::path& folder, int stocks_wanted, int days, unsigned long long seed)
{
    std::filesystem::create_directories(folder);
    const std::vector<double> dates = tradingdays(days);
    // All per-stock attributes come from this one engine in a fixed order. Adding or reordering a
    // draw changes the attributes of every later stock, while the same seed repeats them exactly.
    std::mt19937_64 master_rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);

    std::vector<Stock> stocks;
    // Indexes trade on every day, have no split, and are placed first in `stocks`.
    auto addindex = [&](const char* code, const char* name, double level, double volume) {
        Stock s;
        s.code = code;
        s.name = name;
        s.market = 3;
        s.kind = 4;
        s.industry = 0;
        s.price = level;
        s.volume = volume;
        stocks.push_back(std::move(s));
    };
    addindex("^DJI", "DOW JONES INDUSTRIAL", 17000, 3e8);
    addindex("^GSPC", "S&P 500", 2000, 3e9);
    addindex("^IXIC", "NASDAQ COMPOSITE", 4700, 2e9);
    for (int i = 0; i < stocks_wanted; ++i) {
        Stock s;
        s.code = tickercode(i);
        char name[32];
        std::snprintf(name, sizeof name, "SAMPLE CO %05d", i + 1);
        s.name = name;
        double m = unit(master_rng);
        // 45% market 1, 45% market 2 and 10% market 3.
        s.market = m < 0.45 ? 1 : m < 0.9 ? 2 : 3;
        s.kind = 1 + static_cast<int>(unit(master_rng) * 4);
        // 5% get industry 0. The others get a multiple of 10 from 10 to 330. The second draw
        // happens only in that branch, so the number of draws varies per stock.
        s.industry = unit(master_rng) < 0.05 ? 0 : 10 * (1 + static_cast<int>(unit(master_rng) * 33));
        // Log-uniform: 2·200^u with u in [0,1), so a start price of 2 up to just under 400.
        s.price = std::exp(std::log(2.0) + unit(master_rng) * std::log(200.0)); // 2 to 400
        s.volume = std::exp(std::log(1e4) + unit(master_rng) * std::log(1e3)); // 10 thousand to 10 million
        if (unit(master_rng) < 0.1)
            s.listed_from = 1 + static_cast<int>(unit(master_rng) * days * 0.8);
        if (unit(master_rng) < 0.03)
            s.delisted_after = std::max(s.listed_from, days - 1 - static_cast<int>(unit(master_rng) * days * 0.2));
        if (unit(master_rng) < 0.02) {
            // 2% split, with 80% of those at 2 and the rest at 3, on a day from 2 on.
            s.split_ratio = unit(master_rng) < 0.8 ? 2 : 3;
            s.split_day = std::max(2, static_cast<int>(unit(master_rng) * days));
        }
        stocks.push_back(std::move(s));
    }
    // Data records from 2, as a database built from a code-ordered list and extended since: the stocks
    // trading from the first day in code order, then the later listings in the order they were listed.
    for (std::size_t i = 0; i < stocks.size(); ++i)
        stocks[i].rng.seed(seed * 1000003ULL + i);
    {
        std::vector<Stock*> registration;
        for (auto& s : stocks)
            registration.push_back(&s);
        // Stocks listed on day 1 come first, in code order. Later listings follow by listing day,
        // and the stable sort keeps generation order for equal days.
        std::stable_sort(registration.begin(), registration.end(), [](const Stock* a, const Stock* b) {
            if ((a->listed_from > 1) != (b->listed_from > 1))
                return a->listed_from == 1;
            return a->listed_from > 1 ? a->listed_from < b->listed_from : a->code < b->code;
        });
        for (std::size_t i = 0; i < registration.size(); ++i)
            registration[i]->record = static_cast<int>(i) + 2;
    }
    // One record per stock plus the header record.
    const int stock_count = static_cast<int>(stocks.size()) + 1;

    // Price files, one at a time.
    const int files = (days + store::kDaysPerFile - 1) / store::kDaysPerFile;
    for (int f = 0; f < files; ++f) {
        // Zero-filled, so any stock record not written stays empty.
        std::string bytes(static_cast<std::size_t>(stock_count) * store::kPriceRecordLength, '\0');
        platform::Record headers(store::kPriceRecordLength);
        // Each day slot stores its date as a double and its slot number as a currency 8 bytes
        // later. Slots past the last day stay zero.
        for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
            int d = f * store::kDaysPerFile + slot;
            if (d > days)
                break;
            std::size_t o = static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength;
            headers.set_f64(o, dates[static_cast<std::size_t>(d - 1)]);
            headers.set_cy(o + 8, Currency(slot));
        }
        put(bytes, 0, headers);
        // Every stock starts from the empty record, so days outside its trading range keep empty
        // slots.
        const std::string empty = store::emptypricerecord();
        for (auto& s : stocks) {
            std::string record = empty;
            // Distributions may keep state between calls. Making new ones per stock keeps one
            // stock's draws from leaking into the next stock's.
            std::normal_distribution<double> step(0.0003, 0.018);
            std::uniform_real_distribution<double> spread(0, 0.012);
            for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
                int d = f * store::kDaysPerFile + slot;
                if (d > days)
                    break;
                // A skipped day draws nothing and leaves the price unchanged, so a late listing
                // starts its walk from the generated start price.
                if (d < s.listed_from || (s.delisted_after != 0 && d > s.delisted_after))
                    continue;
                // The open sits near the previous close. The close multiplies it by exp(step) with
                // a floor of 0.5, and high and low widen the range by up to 1.2% each.
                double open = s.price * (1 + step(s.rng) * 0.2);
                double close = std::max(0.5, open * std::exp(step(s.rng)));
                double high = std::max(open, close) * (1 + spread(s.rng));
                double low = std::min(open, close) * (1 - spread(s.rng));
                double volume = std::round(s.volume * std::exp(step(s.rng) * 20));
                // The close carries over to the next day, including into the next file, since
                // `stocks` persists across files.
                s.price = close;
                // Days up to a split's last day with rights are stored at the old price level.
                double level = s.split_ratio > 0 && d <= s.split_day ? s.split_ratio : 1;
                store::Bar bar;
                bar.open = Currency::from_double(round2(open * level));
                bar.high = Currency::from_double(round2(high * level));
                bar.low = Currency::from_double(round2(low * level));
                bar.close = Currency::from_double(round2(close * level));
                bar.volume = Currency::from_double(std::round(volume / level));
                store::encodepriceday(bar, record.data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
            }
            // Places the stock at its data record, leaving record 1 for the headers.
            bytes.replace(static_cast<std::size_t>(s.record - 1) * store::kPriceRecordLength, record.size(), record);
        }
        platform::write_file_atomically(folder / store::pricefilename(f + 1), bytes);
    }

    // Margin files: one slot per week, dated on the week's last trading day.
    std::vector<double> weeks;
    for (std::size_t d = 0; d < dates.size(); ++d) {
        // A date ends its week when it is the last date, when the next date's weekday number is
        // not higher (e.g. Friday followed by Monday), or when the gap is 7 days or more.
        bool last_of_week = d + 1 == dates.size() || platform::weekday(dates[d + 1]) <= platform::weekday(dates[d])
            || dates[d + 1] - dates[d] >= 7;
        if (last_of_week)
            weeks.push_back(dates[d]);
    }
    // 100 weeks per file, at least one. For example, 520 weeks give 6 files.
    const int margin_files = std::max(1, static_cast<int>((weeks.size() + 99) / 100));
    for (auto& s : stocks) {
        // Start balances come from `master_rng` after all prices are done: sell 0.2 to 1.2 and buy
        // 0.5 to 2.5 times the typical volume.
        s.sell = s.volume * (0.2 + unit(master_rng));
        s.buy = s.volume * (0.5 + 2 * unit(master_rng));
    }
    for (int f = 0; f < margin_files; ++f) {
        std::string bytes(static_cast<std::size_t>(stock_count) * store::kMarginRecordLength, '\0');
        platform::Record slots(store::kMarginRecordLength);
        for (int slot = 1; slot <= store::kSlotsPerMarginFile; ++slot) {
            std::size_t o = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
            std::size_t k = static_cast<std::size_t>(f * store::kSlotsPerMarginFile + slot - 1);
            if (k < weeks.size())
                slots.set_f64(o, weeks[k]);
            // Slots past the last week keep a zero date but still get their slot number.
            slots.set_cy(o + 8, Currency(slot));
        }
        put(bytes, 0, slots);
        for (auto& s : stocks) {
            // Indexes get no margin data; their records stay zero.
            if (s.market == 3 && s.code.front() == '^')
                continue;
            platform::Record rec(store::kMarginRecordLength);
            std::normal_distribution<double> step(0, 0.05);
            for (int slot = 1; slot <= store::kSlotsPerMarginFile; ++slot) {
                std::size_t k = static_cast<std::size_t>(f * store::kSlotsPerMarginFile + slot - 1);
                if (k >= weeks.size())
                    break;
                // Each balance does a multiplicative walk on the stock's own engine, continuing
                // after its price draws, and never goes below zero.
                s.sell = std::max(0.0, s.sell * std::exp(step(s.rng)));
                s.buy = std::max(0.0, s.buy * std::exp(step(s.rng)));
                std::size_t o = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
                rec.set_cy(o, Currency::from_double(std::round(s.sell)));
                rec.set_cy(o + 8, Currency::from_double(std::round(s.buy)));
            }
            put(bytes, static_cast<std::size_t>(s.record - 1) * store::kMarginRecordLength, rec);
        }
        platform::write_file_atomically(folder / store::marginfilename(f + 1), bytes);
    }

    // The master, in code order, and the index in reading order.
    std::vector<const Stock*> order;
    for (const auto& s : stocks)
        order.push_back(&s);
    std::sort(order.begin(), order.end(), [](const Stock* a, const Stock* b) { return a->code < b->code; });
    platform::Record header(store::kSysRecordLength);
    header.set_text(0, 8, "");
    header.set_text(38, 14, "");
    // The header comes from decoding a blank record, and then gets the file ranges of this folder.
    store::SysHeader h = store::decodesysheader(header);
    h.first_price_file = 1;
    h.last_price_file = files;
    // With 250 days and 100 per file, this gives 250 − 200 = 50.
    h.last_file_days = days - (files - 1) * store::kDaysPerFile;
    h.first_margin_file = 1;
    h.last_margin_file = margin_files;
    std::string master = store::encodesysheader(h).bytes();
    std::vector<store::IndexRec> entries;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Stock& s = *order[i];
        store::StockRec rec;
        rec.code = s.code;
        rec.data_record = s.record;
        rec.market = s.market;
        rec.kind = s.kind;
        rec.industry = s.industry;
        rec.name = s.name;
        rec.reading = s.name;
        master += store::encodestockrec(rec).bytes();
        // The name serves as both name and reading. The number is the stock's position in the
        // code-ordered master, counted from 2.
        entries.push_back({ s.name, s.name, s.code, static_cast<int>(i) + 2 });
    }
    platform::write_file_atomically(folder / "vemo.sys", master);
    // Names are unique, so sorting by reading gives one fixed order despite the unstable sort.
    std::sort(entries.begin(), entries.end(),
        [](const store::IndexRec& a, const store::IndexRec& b) { return a.reading < b.reading; });
    std::string index;
    for (const auto& e : entries)
        index += store::encodeindexrec(e).bytes();
    platform::write_file_atomically(folder / "vemo.ind", index);

    // The deleted list holds the stocks that stopped trading; the added list is empty.
    std::string deleted;
    int deleted_count = 0;
    // One deleted record per stock that stopped trading, with the header's count equal to the
    // number of records.
    for (const auto& s : stocks)
        if (s.delisted_after != 0) {
            deleted += store::encodedeladdrec({ s.code, s.name, 11, -1 }).bytes();
            ++deleted_count;
        }
    store::DelAddHeader dh;
    dh.raw.set_text(2, 4, "");
    dh.raw.set_text(8, 16, "");
    dh.count = deleted_count;
    platform::write_file_atomically(folder / "vemo.del", store::encodedeladdheader(dh).bytes() + deleted);
    // The added list reuses the same header with a count of 0 and no records.
    dh.count = 0;
    platform::write_file_atomically(folder / "vemo.add", store::encodedeladdheader(dh).bytes());
    // The trend-line file is all zeros, sized one record per stock plus the header.
    platform::write_file_atomically(
        folder / "vemo.lin", std::string(static_cast<std::size_t>(stock_count) * store::kTrendRecordLength, '\0'));

    std::vector<std::string> urls;
    std::vector<std::string> splits { "T:株式分割銘柄,株式減資銘柄", "D:2100/01/01",
        "銘柄コード,銘柄名,分割倍率,権利付最終日" };
    // Lines follow code order. URLs skip the indexes. A split line gives the name cut to 16
    // characters, the ratio, and the date of the split day, the last day with rights.
    for (const Stock* s : order) {
        if (s->code.front() != '^')
            urls.push_back(s->code + "," + s->name + ",https://example.com/company/" + s->code);
        if (s->split_ratio > 0)
            splits.push_back(s->code + "," + s->name.substr(0, 16) + ","
                + Currency::from_double(s->split_ratio).to_string() + ","
                + platform::formatdate(dates[static_cast<std::size_t>(s->split_day - 1)]));
    }
    platform::write_text_lines(folder / "企業url.txt", urls);
    platform::write_text_lines(folder / "株式分割.txt", splits);
}

} // namespace sampledb
