// A stock's market caption and the colour of its name, as the stock lists show them; every chart and table that
// names a stock takes them from here.
#pragma once

#include <string_view>

#include "config/settings.h"
#include "platform/canvas.h"
#include "store/database.h"

namespace chart {

// A stock's market caption: "ＮＹ市場" (market 1), "ＮＡ市場" (2), "他市場" (any other), in its menu colour.
struct MarketCaption {
    std::string_view text;
    platform::Color color = 0;
};
MarketCaption marketcaption(int market, const config::Settings::MenuColor& colors);

// The stock lists' colour of a stock's name by its kind code (1 … 4); any other code takes mnuchar_color.
platform::Color kindcolor(int kind, const config::Settings::MenuColor& colors);
// The same for the master record at `index`; an index that names no record takes mnuchar_color.
platform::Color kindcolor(const store::Database& db, int index, const config::Settings::MenuColor& colors);

} // namespace chart
