// feecalc: rows of limits and rates, a minimum through its threshold, a stepped surcharge and a maximum.
#include "ledger/commission.h"

#include <algorithm>
#include <cmath>

#include "ledger/rounding.h"
#include "store/fee_file.h"

namespace ledger {

namespace {

constexpr int kRows = 6; // rows 1..5 apply up to their limit, row 6 above its own
constexpr std::size_t kMinimum = 1, kMaximum = 2;
constexpr std::size_t kThreshold = 1, kStep = 2, kSurcharge = 3;

// a ≤ whole, exactly (the whole number, a threshold, can lie beyond the Currency range).
bool atmost(Currency a, double whole)
{
    constexpr double kBeyond = 1e15; // above every Currency value in magnitude
    if (whole >= kBeyond)
        return true;
    if (whole <= -kBeyond)
        return false;
    return static_cast<__int128>(a.raw()) <= static_cast<__int128>(whole) * Currency::kScale;
}

// whole > m, exactly.
bool above(std::int64_t whole, Currency m) { return static_cast<__int128>(whole) * Currency::kScale > m.raw(); }

} // namespace

std::int64_t feecalc(const store::FeeRec& p, Currency amount)
{
    // The amount at which row 1's rate reaches the minimum: amounts up to it pay the minimum.
    double threshold = 0;
    if (p.feeritu[1] != Currency() && p.minmaxfee[kMinimum] != Currency())
        threshold = std::nearbyint(p.minmaxfee[kMinimum].to_double() / (p.feeritu[1].to_double() / 100));

    std::int64_t c = 0;
    if (atmost(amount, threshold)) {
        c = roundtoeven(p.minmaxfee[kMinimum]);
    } else {
        int row = 0;
        for (int r = 1; r < kRows && row == 0; ++r)
            if (amount <= p.daikin[static_cast<std::size_t>(r)])
                row = r;
        if (row == 0 && amount > p.daikin[kRows])
            row = kRows;
        // An amount above row 5's limit but not above row 6's matches no row and pays no base commission.
        if (row != 0) {
            const auto r = static_cast<std::size_t>(row);
            const Currency q = Currency::from_double((amount * p.feeritu[r]).to_double() / 100);
            c = roundtoeven(q + p.addryoukin[r]);
        }
    }
    if (amount == Currency())
        c = 0;

    const Currency& threshold2 = p.addryoukin2[kThreshold];
    const Currency& step = p.addryoukin2[kStep];
    const Currency& surcharge = p.addryoukin2[kSurcharge];
    if (threshold2 != Currency() && step != Currency() && surcharge != Currency() && amount > threshold2) {
        // Only whole steps above the threshold count.
        const double steps = std::floor((amount - threshold2).to_double() / step.to_double());
        c = roundtoeven(surcharge.to_double() * steps + static_cast<double>(c));
    }

    const Currency& maximum = p.minmaxfee[kMaximum];
    if (maximum != Currency() && above(c, maximum))
        c = roundtoeven(maximum);
    return c;
}

std::int64_t feecalc(const store::FeeHeader& fee_header, const std::vector<store::FeeRec>& fee_table, Currency amount,
    std::int16_t& plan)
{
    if (plan == 0)
        plan = 1;
    const int count = std::min<int>(fee_header.plan_count, static_cast<int>(fee_table.size()) - 1);
    if (count < 1) {
        static const store::FeeRec fallback = store::defaultfeeplan();
        return feecalc(fallback, amount);
    }
    const int used = plan >= 1 && plan <= count ? plan : 1;
    return feecalc(fee_table[static_cast<std::size_t>(used)], amount);
}

} // namespace ledger
