// The market statistics: rise and fall counts, volume and turnover sums by listing market, industry and band.
#include "update/market_stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace update {

using platform::Currency;

namespace {

// The lower bound of each band 1..21, in ten-thousandths of a dollar.
constexpr std::array<std::int64_t, kLastPriceBand + 1> kBandFloors { 0, 0, 1000, 2000, 5000, 10000, 15000, 20000, 30000,
    50000, 100000, 300000, 500000, 1000000, 2000000, 5000000, 10000000, 15000000, 20000000, 30000000, 50000000,
    100000000 };

// Listing codes 1 to 3 index the by_market arrays. The industry code is divided by kIndustryStep
// and rounded, so 3050 becomes index 305.
constexpr int kFirstListing = 1;
constexpr int kLastListing = 3;
constexpr int kIndustryStep = 10;

// A volume of -1 marks a bar without data: it is not counted, and as the earlier bar it gives
// direction 0.
bool hasdata(const store::Bar& bar) { return bar.volume != Currency(-1); }

// One breakdown: the rise at index i of `rise`, and so on, when i lies inside the arrays.
template <std::size_t N>
void add(std::array<std::int16_t, N>& rise, std::array<std::int16_t, N>& fall, std::array<Currency, N>& volume,
    std::array<Currency, N>& turnover, int i, int direction, Currency v, Currency t)
{
    // An index outside the arrays is ignored rather than written.
    if (i < 0 || i >= static_cast<int>(N))
        return;
    const std::size_t k = static_cast<std::size_t>(i);
    // Direction 0 counts neither a rise nor a fall, yet still adds volume and turnover.
    if (direction > 0)
        ++rise[k];
    else if (direction < 0)
        ++fall[k];
    volume[k] += v;
    turnover[k] += t;
}

// Whether vemo.del holds the code (as the master stores it) marked delisted.
bool isdelisted(const store::Database& db, std::string_view code)
{
    // Entries sit at 1..count with index 0 unused; n is also capped at the table's last index, so
    // a count larger than the table stops at its end.
    const int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const store::DelAddRec& e = db.deleted_table[static_cast<std::size_t>(i)];
        if (e.code == code && e.mark == kDelistedMark)
            return true;
    }
    return false;
}

void addlatest(store::Database& db, int stock, const std::vector<store::Bar>& bars, int count)
{
    // Throws for a position below 2 or beyond the stock count or the table.
    if (stock < 2 || stock > db.stock_count || stock >= static_cast<int>(db.stock_table.size()))
        throw std::out_of_range("master position " + std::to_string(stock) + " is not a stock's");
    // Bars are indexed 1..count: the latest is bars[count] and the one before is bars[count - 1].
    // A series of a single bar therefore has no comparison, and the bar counts with direction 0.
    count = std::min(count, static_cast<int>(bars.size()) - 1);
    if (count < 1)
        return;
    const store::Bar* before = count >= 2 ? &bars[static_cast<std::size_t>(count - 1)] : nullptr;
    // The record is passed through marketstatstock, so the delisted mark comes from vemo.del and
    // not from the master's own deleted field.
    addmarketstat(db.ana_state, marketstatstock(db, db.stock_table[static_cast<std::size_t>(stock)]),
        bars[static_cast<std::size_t>(count)], before);
}

} // namespace

int priceband(Currency close)
{
    // Scans from the top band down and takes the first floor not above the raw close. For example,
    // a close of 3.00 dollars is 30000 and falls in band 8. A close of 0 gives band 1, and a
    // negative close gives 0.
    for (int b = kLastPriceBand; b >= kFirstPriceBand; --b)
        if (close.raw() >= kBandFloors[static_cast<std::size_t>(b)])
            return b;
    return 0;
}

void clearmarketstats(store::AnaRec& s)
{
    // Only markets 1 to 3, the cleared industry range and bands 1 to 21 are reset; other indices
    // keep their values.
    for (int m = kFirstListing; m <= kLastListing; ++m) {
        const std::size_t k = static_cast<std::size_t>(m);
        s.rise_by_market[k] = s.fall_by_market[k] = 0;
        s.volume_by_market[k] = s.turnover_by_market[k] = Currency(0);
    }
    for (int g = kFirstClearedIndustry; g <= kLastClearedIndustry; ++g) {
        const std::size_t k = static_cast<std::size_t>(g);
        s.rise_by_industry[k] = s.fall_by_industry[k] = 0;
        s.volume_by_industry[k] = s.turnover_by_industry[k] = Currency(0);
    }
    for (int b = kFirstPriceBand; b <= kLastPriceBand; ++b) {
        const std::size_t k = static_cast<std::size_t>(b);
        s.rise_by_band[k] = s.fall_by_band[k] = 0;
        s.volume_by_band[k] = s.turnover_by_band[k] = Currency(0);
    }
}

store::StockRec marketstatstock(const store::Database& db, const store::StockRec& stock)
{
    store::StockRec s = stock;
    s.deleted = isdelisted(db, s.code) ? kDelistedMark : 0;
    return s;
}

bool countsinmarketstats(const store::StockRec& stock)
{
    // Stocks marked deleted and codes starting with '^' are left out of the counts.
    return stock.deleted == 0 && !(stock.code.size() >= 1 && stock.code[0] == '^');
}

void addmarketstat(store::AnaRec& s, const store::StockRec& stock, const store::Bar& latest, const store::Bar* before)
{
    if (!countsinmarketstats(stock) || !hasdata(latest))
        return;
    int direction = 0;
    if (before != nullptr && hasdata(*before))
        direction = latest.close > before->close ? 1 : latest.close < before->close ? -1 : 0;
    const Currency volume = latest.volume;
    // Turnover is the midpoint of high and low times the volume, worked in double. For example,
    // high 11, low 9 and volume 1000 give 10000.
    const Currency turnover = Currency::from_double((latest.high + latest.low).to_double() / 2 * volume.to_double());
    const int market = stock.market;
    const int industry = static_cast<int>(std::nearbyint(static_cast<double>(stock.industry) / kIndustryStep));
    const int band = priceband(latest.close);
    // A record that one breakdown cannot place adds to none, so the three breakdowns keep the same totals.
    if (market < kFirstListing || market > kLastListing || industry < 0 || industry >= store::kAnaIndustries
        || band == 0)
        return;
    add(s.rise_by_market, s.fall_by_market, s.volume_by_market, s.turnover_by_market, market, direction, volume,
        turnover);
    add(s.rise_by_industry, s.fall_by_industry, s.volume_by_industry, s.turnover_by_industry, industry, direction,
        volume, turnover);
    add(s.rise_by_band, s.fall_by_band, s.volume_by_band, s.turnover_by_band, band, direction, volume, turnover);
}

void marketstatdaily(store::Database& db, int stock)
{
    // The bars come from whatever db.chart holds at the time; the stock position only picks the
    // master record.
    addlatest(db, stock, db.chart.daily_bars, db.chart.daily_count);
}
void marketstatweekly(store::Database& db, int stock)
{
    addlatest(db, stock, db.chart.weekly_bars, db.chart.weekly_count);
}
void marketstatmonthly(store::Database& db, int stock)
{
    addlatest(db, stock, db.chart.monthly_bars, db.chart.monthly_count);
}

} // namespace update
