// Chart 2's oscillator panes on a fixed 0 to 100 scale: RSI (kind 70), stochastics (80) and volume ratio (90).
#pragma once

namespace chart {

class ChartSurface;
struct Context;

// Each draws its two lines at the slots ending at `position`, `shown` bars per screen, and stores their values at
// the newest slot in its legend values (rsi1/rsi2, stochastic_k/stochastic_d, vr1/vr2; lines switched on only).
void drawrsi(const Context& c, ChartSurface& surface, int position, int shown);
void drawstochastics(const Context& c, ChartSurface& surface, int position, int shown);
void drawvr(const Context& c, ChartSurface& surface, int position, int shown);

} // namespace chart
