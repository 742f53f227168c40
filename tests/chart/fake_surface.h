// A chart window for logic tests: recording canvases for the four panes and the texts written to the controls.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chart/surface.h"
#include "support/recording_canvas.h"

namespace testing_support {

class FakeSurface final : public chart::ChartSurface {
public:
    FakeSurface(double width_twips = 6000, double height_twips = 3000)
        : pictures { RecordingCanvas(width_twips, height_twips), RecordingCanvas(width_twips, height_twips),
            RecordingCanvas(1000, height_twips), RecordingCanvas(1000, height_twips) }
    {
    }

    platform::Canvas& picture(int n) override { return pictures.at(static_cast<std::size_t>(n - 1)); }
    RecordingCanvas& recorded(int n) { return pictures.at(static_cast<std::size_t>(n - 1)); }
    void setpicturevisible(int n, bool visible) override { picture_visible[n] = visible; }
    // The layout's height is the canvas's height until a test sets laid_out_height.
    double laidoutheight(int n) override
    {
        auto it = laid_out_height.find(n);
        return it != laid_out_height.end() ? it->second : recorded(n).height_twips();
    }
    void setpictureheight(int n, double height_twips) override
    {
        height_log.push_back({ n, height_twips });
        recorded(n).resize(recorded(n).width_twips(), height_twips);
    }
    void setcaption(const std::string& text) override { caption = text; }
    void setlabel(int n, const std::string& text) override { labels[n] = text; }
    void setlabelcolor(int n, platform::Color color) override { label_colors[n] = color; }
    void setlabelalignment(int n, int alignment) override { label_alignments[n] = alignment; }
    void setstatuspanel(int n, const std::string& text) override { panels[n] = text; }
    void setstatuspanelvisible(int n, bool visible) override { panel_visible[n] = visible; }
    void setbusy(bool on) override { busy_log.push_back(on); }
    void setgridvisible(bool visible) override { grid_visible = visible; }
    void setvscroll1(int maximum, int value) override
    {
        vscroll_max = maximum;
        vscroll_value = value;
    }
    void setvscroll1range(int maximum, int page) override
    {
        vscroll_max = maximum;
        vscroll_page = page;
    }
    double gridwidth() override { return grid_width; }
    double gridheight() override { return grid_height; }
    void setgrid(const platform::GridData& data) override
    {
        grid = data;
        ++grid_fills;
    }
    void showwindow() override { ++shown; }

    std::array<RecordingCanvas, 4> pictures;
    std::map<int, bool> picture_visible;
    std::map<int, double> laid_out_height;
    std::vector<std::pair<int, double>> height_log; // each height set: the picture and its height in twips
    std::string caption;
    std::map<int, std::string> labels;
    std::map<int, platform::Color> label_colors;
    std::map<int, int> label_alignments; // only the labels whose alignment was set
    std::map<int, std::string> panels;
    std::map<int, bool> panel_visible; // only the panels whose visibility was set
    std::vector<bool> busy_log; // each switch of the hourglass, in order
    bool grid_visible = false;
    int vscroll_max = -1;
    int vscroll_value = -1;
    int vscroll_page = -1;
    double grid_width = 6000; // twips
    double grid_height = 2550;
    platform::GridData grid; // as the last fill left it
    int grid_fills = 0;
    int shown = 0;
};

} // namespace testing_support
