// The stock lists' market captions and name colours.
#include "chart/kinds/kit/stock_captions.h"

#include <array>
#include <cstddef>

namespace chart {

using platform::Color;

namespace {

// The market codes of the NY and NA markets; any other code is another market.
constexpr int kNyMarket = 1;
constexpr int kNaMarket = 2;
// The kind codes of the master that have a colour of their own.
constexpr int kFirstKind = 1;
constexpr int kLastKind = 4;

} // namespace

MarketCaption marketcaption(int market, const config::Settings::MenuColor& colors)
{
    if (market == kNyMarket)
        return { "ＮＹ市場", static_cast<Color>(colors.mnunyse_color) };
    if (market == kNaMarket)
        return { "ＮＡ市場", static_cast<Color>(colors.mnunasdaq_color) };
    return { "他市場", static_cast<Color>(colors.mnunasdaq_nm_color) };
}

Color kindcolor(int kind, const config::Settings::MenuColor& colors)
{
    const std::array<int, kLastKind + 1> by_kind { colors.mnuchar_color, colors.mnunyse_other_color,
        colors.mnunew_york_color, colors.mnu_nasdaq_sc_color, colors.mnunew_york_other_color };
    return static_cast<Color>(by_kind[static_cast<std::size_t>(kind >= kFirstKind && kind <= kLastKind ? kind : 0)]);
}

Color kindcolor(const store::Database& db, int index, const config::Settings::MenuColor& colors)
{
    return kindcolor(index >= 1 && index < static_cast<int>(db.stock_table.size())
            ? db.stock_table[static_cast<std::size_t>(index)].kind
            : 0,
        colors);
}

} // namespace chart
