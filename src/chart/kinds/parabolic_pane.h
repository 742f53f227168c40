// Chart 2's parabolic pane (kind 160): daily candles under the stop-and-reverse line, drawn by its phase.
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Draws the candles and the SAR at the slots ending at `position`, `shown` bars per screen. A segment joins two
// neighbouring SARs that both lie above their bars (sell phase, chartdown_color) or both below them (buy phase,
// chartup_color); sar_buy_value and sar_sell_value take the SAR at the right end of the newest segment of their
// phase, −999 when none is drawn. With current_check 1 Label8 and Label11 show them as "SARB:" and "SARS:".
void drawparabolic(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
