// The chart window's panes on the screen canvas, whose painter stays open from one drawing step to the next and
// which sets the pixels of boxes and of solid and dotted hairlines itself, against the same drawings on a canvas
// that opens a painter for every step and leaves every line and box to it: equal pixel for pixel, for every kind the
// chart menu opens on the chart stock, at the pane sizes of a 1024 × 768 and a 1600 × 1000 main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <string>

#include "chart/main_window_app.h"
#include "chart/navigation.h"
#include "config/chart_kinds.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_canvas.h"
#include "support/pixel_counts.h"

namespace pane_pictures_form_test {

using testing_support::Started;

// The screen canvas as it was drawn before its painter was kept and before it set pixels itself: a painter of its
// own for each step, which draws every line and box.
class StepCanvas final : public platform::PainterCanvas {
public:
    StepCanvas(int width, int height)
        : image_(width, height, QImage::Format_RGB32)
    {
        image_.setDotsPerMeterX(3780); // 96 dots per inch, as the screen canvas
        image_.setDotsPerMeterY(3780);
        image_.fill(platform::to_qcolor(state_.back_color));
        reset_scale();
    }
    double width_twips() const override { return image_.width() * platform::kTwipsPerPixel; }
    double height_twips() const override { return image_.height() * platform::kTwipsPerPixel; }
    void cls() override
    {
        image_.fill(platform::to_qcolor(state_.back_color));
        state_.current_x = state_.scale_left;
        state_.current_y = state_.scale_top;
    }
    // The charts fill no areas.
    void floodfill(double, double, platform::Color, platform::Color, bool) override { ADD_FAILURE(); }
    const QImage& image() const { return image_; }

protected:
    void paint(platform::PaintStep step) override
    {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        step(p);
    }
    double device_per_twip() const override { return 1 / platform::kTwipsPerPixel; }
    QPaintDevice* font_device() const override { return const_cast<QImage*>(&image_); }
    bool raster_ops() const override { return true; }

private:
    QImage image_;
};

// The four panes of the chart window at the sizes the window gave them, and nothing else.
template <class Picture> class PaneSurface final : public chart::ChartSurface {
public:
    explicit PaneSurface(const std::array<QSize, 4>& sizes)
        : pictures_ { Picture(sizes[0].width(), sizes[0].height()), Picture(sizes[1].width(), sizes[1].height()),
            Picture(sizes[2].width(), sizes[2].height()), Picture(sizes[3].width(), sizes[3].height()) }
    {
    }
    const QImage& image(int n) const { return pictures_.at(static_cast<std::size_t>(n - 1)).image(); }
    platform::Canvas& picture(int n) override { return pictures_.at(static_cast<std::size_t>(n - 1)); }
    void setpicturevisible(int, bool) override { }
    double laidoutheight(int n) override { return picture(n).height_twips(); }
    void setpictureheight(int, double) override { }
    void setcaption(const std::string&) override { }
    void setlabel(int, const std::string&) override { }
    void setlabelcolor(int, platform::Color) override { }
    void setlabelalignment(int, int) override { }
    void setstatuspanel(int, const std::string&) override { }
    void setstatuspanelvisible(int, bool) override { }
    void setbusy(bool) override { }
    void setgridvisible(bool) override { }
    void setvscroll1(int, int) override { }
    void setvscroll1range(int, int) override { }
    double gridwidth() override { return 0; }
    double gridheight() override { return 0; }
    void setgrid(const platform::GridData&) override { }
    void showwindow() override { }

private:
    std::array<Picture, 4> pictures_;
};

// Chosen from the menu and then paged one bar back, each kind is drawn again on both canvases. The daily candles
// and, for the volume, stochastics and weekly panes, chart 2 must show something, so that equal pictures mean
// something.
TEST(PanePictures, TheScreenCanvasDrawsEveryKindAsAPainterOpenedForEachStepDoes)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    platform::PictureBox* const boxes[] = { s.form->Picture1, s.form->Picture2, s.form->Picture3, s.form->Picture4 };
    const platform::Color back = s.form->Picture1->canvas().state().back_color;
    const QColor background(platform::red_of(back), platform::green_of(back), platform::blue_of(back));
    int compared = 0;
    for (const QSize window : { QSize(1024, 768), QSize(1600, 1000) }) {
        s.main.resize(window);
        QApplication::processEvents();
        for (const config::ChartKindRow& row : config::kChartKinds) {
            // The second-stock kinds ask for the second stock first.
            if (row.kind >= config::kind_seconddaily)
                continue;
            const std::string item = "mnu_chart_" + std::to_string(row.kind);
            if (!s.item(item.c_str()))
                continue;
            s.trigger(item.c_str());
            QApplication::processEvents();
            chart::chartstepback(s.app.chartcontext());
            QApplication::processEvents();
            std::array<QSize, 4> sizes;
            for (std::size_t n = 0; n < sizes.size(); ++n)
                sizes[n] = boxes[n]->canvas().image().size();
            PaneSurface<platform::QtCanvas> screen(sizes);
            PaneSurface<StepCanvas> reference(sizes);
            const chart::Context c = s.app.chartcontext();
            // Twice on the screen canvas, with no read between: the second drawing starts on the kept painter.
            chart::redrawafterresize(c, screen);
            chart::redrawafterresize(c, screen);
            chart::redrawafterresize(c, reference);
            const std::string where = std::to_string(window.width()) + " × " + std::to_string(window.height())
                + ", kind " + std::to_string(row.kind);
            for (int n = 1; n <= 4; ++n) {
                EXPECT_TRUE(screen.image(n) == reference.image(n)) << where << ", picture " << n;
                ++compared;
            }
            const int candles
                = sizes[0].width() * sizes[0].height() - testing_support::pixelsof(screen.image(1), background);
            EXPECT_GT(candles, 1000) << where << ": the candles";
            if (row.kind == config::kind_volume || row.kind == config::kind_stochastics
                || row.kind == config::kind_weekly) {
                const int drawn
                    = sizes[1].width() * sizes[1].height() - testing_support::pixelsof(screen.image(2), background);
                EXPECT_GT(drawn, 1000) << where << ": chart 2";
            }
        }
    }
    EXPECT_GT(compared, 80);
}

} // namespace pane_pictures_form_test
