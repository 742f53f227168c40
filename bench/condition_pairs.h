// The buy and sell conditions that the benchmarks over every bar of the generated market share: typical pairs of
// a chart user, each with a label for the report.
#pragma once

#include <string>

#include "config/settings.h"
#include "platform/date.h"

namespace benchdata {

struct ConditionPair {
    const char* name;
    std::string buy;
    std::string sell;
};

// The MACD's signal line at offset k, written as the formula-line charts write it: the average of nine bars.
inline std::string macdsignal(int k)
{
    std::string s = "{";
    for (int j = 0; j < 9; ++j)
        s += (j ? "+ＭＡＣＤ(12,26," : "ＭＡＣＤ(12,26,") + std::to_string(k - j) + ")";
    return s + "}/9";
}

// The 25-day average crossing the 75-day one, bought while RSI 14 is under 30 and sold while it is over 70.
inline ConditionPair averagecross(const char* name)
{
    return { name, "移動平均(25,-1)<=移動平均(75,-1)and移動平均(25,0)>移動平均(75,0)andＲＳＩ(14,0)<30",
        "移動平均(25,-1)>=移動平均(75,-1)and移動平均(25,0)<移動平均(75,0)andＲＳＩ(14,0)>70" };
}

// The MACD 12/26 crossing its signal line.
inline ConditionPair macdcross(const char* name)
{
    return { name, "ＭＡＣＤ(12,26,-1)<=" + macdsignal(-1) + "andＭＡＣＤ(12,26,0)>" + macdsignal(0),
        "ＭＡＣＤ(12,26,-1)>=" + macdsignal(-1) + "andＭＡＣＤ(12,26,0)<" + macdsignal(0) };
}

// The simulation window's pair as first installed: the 22-day average crossing the 66-day one, sold also on the
// loss cut of a close 10 % under the buy price when `loss_cut` is true.
inline ConditionPair defaultpair(const char* name, bool loss_cut)
{
    std::string sell = "移動平均(66,-1) <= 移動平均(22,-1) And  移動平均(66,0) >= 移動平均(22,0)";
    if (loss_cut)
        sell += " Or 買い値 * 0.9 > 終値(0)";
    return { name, "移動平均(66,-1) >= 移動平均(22,-1) And  移動平均(66,0) <= 移動平均(22,0) ", sell };
}

// The settings of a run of the pair over every stock of the market, over all its days.
inline config::Settings::VemoSimulation marketsettings(const ConditionPair& p)
{
    config::Settings::VemoSimulation settings;
    settings.sim_buy_analysis = p.buy;
    settings.sim_sale_analysis = p.sell;
    settings.sim_start_date = platform::makedate(1900, 1, 1);
    settings.sim_end_date = platform::makedate(2100, 1, 1);
    settings.sim_analysis_option = 0; // the market group of every stock
    settings.sim_jyoujyou = 0;
    return settings;
}

} // namespace benchdata
