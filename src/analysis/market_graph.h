// The market graphs: the layout of the market graph window and the drawing of the advance/decline pies and of
// the volume and turnover bars from the market statistics record.
#pragma once

#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/canvas.h"
#include "store/file_records.h"

namespace analysis {

// Graph kinds: 10 + a 騰落銘柄数 item's Index (advance/decline pies), 20 + a 売買高・売買代金 item's Index
// (volume and turnover bars); the Index is 1 by listing market, 2 by industry, 3 by price band.
inline constexpr int kNoGraph = 0;
inline constexpr int kRiseFallBase = 10;
inline constexpr int kVolumeBase = 20;
inline constexpr int kByMarket = 1;
inline constexpr int kByIndustry = 2;
inline constexpr int kByBand = 3;
inline constexpr int kRiseFallByMarket = kRiseFallBase + kByMarket;
inline constexpr int kRiseFallByIndustry = kRiseFallBase + kByIndustry;
inline constexpr int kRiseFallByBand = kRiseFallBase + kByBand;
inline constexpr int kVolumeByMarket = kVolumeBase + kByMarket;
inline constexpr int kVolumeByIndustry = kVolumeBase + kByIndustry;
inline constexpr int kVolumeByBand = kVolumeBase + kByBand;

constexpr bool risefallgraph(int kind) { return kind >= kRiseFallByMarket && kind <= kRiseFallByBand; }
constexpr bool volumegraph(int kind) { return kind >= kVolumeByMarket && kind <= kVolumeByBand; }

// The window's state, kept for the whole run.
struct MarketGraphState {
    int market_graph_kind = kNoGraph; // the kind drawn last; a resize draws it again
    int graph_unit = 1; // twips, at least 1
};

// Where graphlayout puts the picture and which font size it gives it.
struct GraphLayout {
    int graph_unit = 1; // twips
    double picture_width = 0; // twips: the main window's inner size
    double picture_height = 0;
    int font_size = 2; // points
};

// The layout from the main window's inner size in twips: nothing while the main window is minimised (the
// window then takes only its colours and keeps its place, size, font and unit).
std::optional<GraphLayout> graphlayout(double inner_width, double inner_height, bool minimized);

// The sizes a drawing reads afresh each time, in twips.
struct GraphFrame {
    double picture_width = 0; // W, H: the picture's size
    double picture_height = 0;
    double inner_width = 0; // Wf, Hf: the graph window's inner size, which the pies are laid out on
    double inner_height = 0;
};

// The window caption of a graph: the statistics' date, "の", the period word and the graph's title.
std::string graphcaption(const store::AnaRec& ana, int kind);

// Records the kind, sets the canvas's scale (x from −4 units at the left edge to W, y from −1 unit at the
// bottom edge up to H), and for a graph kind clears the canvas and draws it from `ana` with the settings'
// colours at the canvas's present font size, which every name and title returns to. Returns the caption the
// window takes; nothing for any other kind (no graph: caption and picture stay). A frame too small for the
// graph (a pie radius, row height, graph width or height of 0 or less) is cleared and left empty.
std::optional<std::string> showmarketgraph(MarketGraphState& state, int kind, const store::AnaRec& ana,
    const config::Settings& settings, const GraphFrame& frame, platform::Canvas& canvas);

} // namespace analysis
