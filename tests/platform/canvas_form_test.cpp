// The screen canvas on an image, the picture-box widget and the PDF printer canvas, checked by their pixels and pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>

#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"
#include "platform/qt/qt_canvas.h"
#include "support/temp_dir.h"

namespace canvas_form_test {

using platform::Color;
using platform::DrawMode;
using platform::DrawStyle;
using platform::from_qcolor;
using platform::LineKind;
using platform::QtCanvas;
using platform::rgb;

namespace {

constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kGreen = rgb(0, 255, 0);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kWhite = rgb(255, 255, 255);

// 200 × 100 pixels on a scale that runs upward: one unit per pixel, y = 100 on the top row, so the pixel
// row of y is 100 - y.
void upward(QtCanvas& c)
{
    c.state().back_color = kBlack;
    c.scale(0, 100, 200, 0);
    c.cls();
}

struct PixelCase {
    const char* name;
    int x, y;
    Color expected;
};

void check(const QtCanvas& c, const std::vector<PixelCase>& cases)
{
    for (const auto& k : cases)
        EXPECT_EQ(c.pixel(k.x, k.y), k.expected) << k.name << " at (" << k.x << ", " << k.y << ")";
}

// The painter's own red one-pixel line on the image, with the pen the canvas makes for it.
void painterline(QImage& image, QPoint a, QPoint b, Qt::PenStyle style, DrawMode mode)
{
    QPainter p(&image);
    if (mode == DrawMode::Xor)
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setStyle(style);
    p.setPen(pen);
    if (a == b)
        p.drawPoint(a);
    else
        p.drawLine(a, b);
}

} // namespace

TEST(QtCanvas, LinesBoxesAndFilledBoxesLandOnTheirPixelsOnAnUpwardScale)
{
    QtCanvas c(200, 100);
    upward(c);
    c.line(10, 90, 60, 90, kRed);
    c.line(100, 90, 140, 60, kGreen, LineKind::Box);
    c.line(150, 90, 170, 70, kBlue, LineKind::FilledBox);
    c.state().fill_style = platform::FillStyle::Solid;
    c.state().fill_color = kWhite;
    c.line(20, 40, 40, 20, kGreen, LineKind::Box);

    check(c,
        {
            { "line start", 10, 10, kRed },
            { "line middle", 35, 10, kRed },
            { "line end", 60, 10, kRed },
            { "above the line", 35, 9, kBlack },
            { "below the line", 35, 11, kBlack },
            { "past the line's end", 61, 10, kBlack },
            { "box top-left corner", 100, 10, kGreen },
            { "box bottom-right corner", 140, 40, kGreen },
            { "box left edge", 100, 25, kGreen },
            { "box top edge", 120, 10, kGreen },
            { "box inside stays clear", 120, 25, kBlack },
            { "box outside", 141, 25, kBlack },
            { "filled box corner", 150, 10, kBlue },
            { "filled box far corner", 170, 30, kBlue },
            { "filled box middle", 160, 20, kBlue },
            { "right of the filled box", 171, 20, kBlack },
            { "box with solid fill: edge", 20, 60, kGreen },
            { "box with solid fill: inside", 30, 70, kWhite },
        });
    EXPECT_DOUBLE_EQ(c.state().current_x, 40) << "the current point is the second corner";
    EXPECT_DOUBLE_EQ(c.state().current_y, 20);
}

// A candle whose open equals its close, or whose high is its body's top, still leaves its mark: the flat outline,
// the flat filled body and the wick of no length each print a hairline, on the painter that the printer and the
// PDF file share with the screen.
TEST(QtCanvas, FlatBoxesAndLinesOfNoLengthLeaveAHairline)
{
    QtCanvas c(200, 100);
    upward(c);
    c.line(10, 50, 40, 50, kRed, LineKind::Box);
    c.line(60, 50, 90, 50, kGreen, LineKind::FilledBox);
    c.line(120, 50, 120, 50, kBlue);
    check(c,
        {
            { "flat outline, left", 10, 50, kRed },
            { "flat outline, middle", 25, 50, kRed },
            { "flat outline, right", 40, 50, kRed },
            { "flat filled body, middle", 75, 50, kGreen },
            { "wick of no length", 120, 50, kBlue },
            { "nothing around the wick", 122, 50, kBlack },
        });
}

TEST(QtCanvas, TextOnAnUpwardScaleIsUprightBelowItsCornerAndTheLineMovesDown)
{
    QtCanvas c(200, 100);
    upward(c);
    c.state().fore_color = kWhite;
    c.state().font_name = "DejaVu Sans";
    c.state().font_size = 24;
    c.state().current_x = 20;
    c.state().current_y = 80; // pixel row 20
    c.print("T");

    int first = -1, last = -1, first_width = 0, last_width = 0;
    int leftmost = 200;
    for (int row = 0; row < 100; ++row) {
        int lit = 0;
        for (int x = 0; x < 200; ++x)
            if (c.pixel(x, row) == kWhite) {
                ++lit;
                leftmost = std::min(leftmost, x);
            }
        if (lit == 0)
            continue;
        if (first < 0) {
            first = row;
            first_width = lit;
        }
        last = row;
        last_width = lit;
    }
    ASSERT_GE(first, 0) << "the text drew nothing";
    EXPECT_GE(first, 20) << "text rises above its top-left corner";
    EXPECT_GE(leftmost, 20) << "text starts left of its corner";
    EXPECT_GT(last, first + 5);
    // A T's bar is at its top: upright text has its widest row first.
    EXPECT_GT(first_width, 3 * last_width);

    double line = -c.textheight("T");
    EXPECT_GT(line, 10);
    EXPECT_DOUBLE_EQ(c.state().current_y, 80 - line);
    EXPECT_DOUBLE_EQ(c.state().current_x, 0);
    EXPECT_GT(c.textwidth("TT"), c.textwidth("T"));
}

TEST(QtCanvas, AnXorLineDrawnTwiceLeavesThePictureAsItWas)
{
    QtCanvas c(200, 100);
    upward(c);
    c.line(50, 80, 150, 20, kBlue, LineKind::FilledBox);
    c.line(60, 70, 140, 30, kGreen, LineKind::Box);
    const QImage before = c.image().copy();

    c.state().draw_mode = DrawMode::Xor;
    c.line(0, 50, 199, 50, kRed);
    check(c,
        {
            { "over the back colour", 10, 50, kRed },
            { "over the blue box", 55, 50, rgb(255, 0, 255) },
            { "over the green edge", 60, 50, rgb(255, 255, 0) },
            { "off the line", 10, 49, kBlack },
        });
    c.line(0, 50, 199, 50, kRed);
    c.line(60, 70, 140, 30, kRed, LineKind::Box);
    c.line(60, 70, 140, 30, kRed, LineKind::Box);
    EXPECT_TRUE(c.image() == before) << "the exclusive-or pen left marks behind";
}

// The cursor and Fibonacci lines are dash-dot lines drawn with the exclusive-or pen: drawing one again at the
// same place starts its dashes at the same phase, so it takes away exactly the pixels it set, across the
// picture's colours and whatever the direction of the line.
TEST(QtCanvas, ADashDotXorLineDrawnTwiceLeavesThePictureAsItWas)
{
    QtCanvas c(200, 100);
    upward(c);
    c.line(50, 80, 150, 20, kBlue, LineKind::FilledBox);
    c.line(0, 10, 199, 10, kGreen);
    const QImage before = c.image().copy();

    c.state().draw_mode = DrawMode::Xor;
    c.state().draw_style = DrawStyle::DashDot;
    struct Line {
        double x1, y1, x2, y2;
    };
    const Line lines[] = { { 100, 100, 100, 0 }, { 0, 47.25, 200, 47.25 }, { 10, 90, 190, 5 } };
    for (const Line& l : lines)
        c.line(l.x1, l.y1, l.x2, l.y2, rgb(0, 200, 0));
    EXPECT_FALSE(c.image() == before);
    int set = 0, gaps = 0;
    for (int y = 0; y < 100; ++y) {
        QRgb was = before.pixel(100, y), now = c.image().pixel(100, y);
        (was == now ? gaps : set) += 1;
    }
    EXPECT_GT(set, 20) << "the vertical line is drawn";
    EXPECT_GT(gaps, 5) << "with gaps between its dashes";
    for (const Line& l : lines)
        c.line(l.x1, l.y1, l.x2, l.y2, rgb(0, 200, 0));
    EXPECT_TRUE(c.image() == before) << "a dash-dot line drawn twice left marks behind";
}

TEST(QtCanvas, DrawModesAndStylesChangeWhatAPenLeaves)
{
    struct Case {
        const char* name;
        DrawMode mode;
        DrawStyle style;
        Color pen;
        int min_lit, max_lit; // of the 101 pixels of the line
        Color lit_colour;
    };
    const Case cases[] = {
        { "solid copy", DrawMode::Copy, DrawStyle::Solid, kRed, 101, 101, kRed },
        { "dotted", DrawMode::Copy, DrawStyle::Dot, kRed, 25, 75, kRed },
        { "dash-dot", DrawMode::Copy, DrawStyle::DashDot, kRed, 40, 90, kRed },
        { "transparent draws nothing", DrawMode::Copy, DrawStyle::Transparent, kRed, 0, 0, kRed },
        { "invert ignores the pen colour", DrawMode::Invert, DrawStyle::Solid, kRed, 101, 101, kWhite },
        { "whiteness", DrawMode::Whiteness, DrawStyle::Solid, kRed, 101, 101, kWhite },
    };
    for (const auto& k : cases) {
        QtCanvas c(200, 100);
        upward(c);
        c.state().draw_mode = k.mode;
        c.state().draw_style = k.style;
        c.line(50, 50, 150, 50, k.pen);
        int lit = 0;
        for (int x = 50; x <= 150; ++x) {
            Color p = c.pixel(x, 50);
            if (p != kBlack) {
                ++lit;
                EXPECT_EQ(p, k.lit_colour) << k.name << " at x " << x;
            }
        }
        EXPECT_GE(lit, k.min_lit) << k.name;
        EXPECT_LE(lit, k.max_lit) << k.name;
    }
}

TEST(QtCanvas, FloodFillStopsAtTheOutlineAndCirclesLieOnTheirRadius)
{
    QtCanvas c(200, 100);
    upward(c);
    c.line(20, 80, 80, 20, kGreen, LineKind::Box);
    c.floodfill(50, 50, kBlue);
    check(c,
        {
            { "inside the outline", 50, 50, kBlue },
            { "just inside the corner", 21, 21, kBlue },
            { "the outline itself", 20, 50, kGreen },
            { "outside", 10, 50, kBlack },
        });
    c.floodfill(10, 10, kRed, kGreen, true); // up to the green border
    check(c,
        {
            { "outside filled to the border", 10, 10, kRed },
            { "the border stops it", 20, 50, kGreen },
            { "inside is behind the border", 50, 50, kBlue },
        });

    c.cls();
    c.circle(150, 50, 30, kWhite);
    check(c,
        {
            { "right end of the circle", 180, 50, kWhite },
            { "top of the circle", 150, 20, kWhite },
            { "centre stays clear", 150, 50, kBlack },
        });
    c.cls();
    c.state().fill_style = platform::FillStyle::Solid;
    c.state().fill_color = kRed;
    c.circle(150, 50, 30, kWhite, -0.0001, -3.14159 / 2); // a filled quarter, three o'clock to twelve
    check(c,
        {
            { "inside the slice", 160, 40, kRed },
            { "outside the slice", 140, 60, kBlack },
        });
}

TEST(QtCanvas, ResizeKeepsThePictureAndATwipsScaleFollowsTheSize)
{
    QtCanvas c(50, 40);
    c.state().back_color = kBlack;
    c.cls();
    c.line(15, 15, 150, 150, kRed, LineKind::FilledBox); // twips: pixels 1 to 10
    c.resize(100, 60);
    EXPECT_EQ(c.pixel(5, 5), kRed);
    EXPECT_EQ(c.pixel(90, 50), kBlack);
    EXPECT_DOUBLE_EQ(c.state().scale_width, 1500);
    EXPECT_DOUBLE_EQ(c.state().scale_height, 900);

    c.scale(0, 10, 10, 0);
    c.resize(200, 100);
    EXPECT_DOUBLE_EQ(c.state().scale_width, 10) << "a user scale is kept";
    EXPECT_DOUBLE_EQ(c.width_twips(), 3000);
}

// A level or upright solid hairline is filled rather than walked pixel by pixel: it covers the pixels that the
// painter's own line does, both ends included, in the copy and exclusive-or modes, running either way, reaching
// past the picture or lying outside it. The picture is 200 × 100 pixels on a downward scale of one unit a pixel.
TEST(QtCanvas, LevelAndUprightHairlinesCoverThePixelsOfThePaintersOwnLine)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        { "upright, drawn downward", 20, 10, 20, 80 },
        { "upright, drawn upward", 30, 80, 30, 10 },
        { "level, drawn rightward", 10, 20, 150, 20 },
        { "level, drawn leftward", 150, 30, 10, 30 },
        { "a point", 40, 40, 40, 40 },
        { "from left of the picture", -50, 50, 60, 50 },
        { "from above the picture", 70, -40, 70, 40 },
        { "across the whole picture", 80, -1000000000, 80, 1000000000 },
        { "on the last column", 199, 0, 199, 99 },
        { "outside the picture", 250, 10, 250, 90 },
    };
    for (const DrawMode mode : { DrawMode::Copy, DrawMode::Xor })
        for (const Case& k : cases) {
            QtCanvas c(200, 100);
            c.state().back_color = kBlack;
            c.scale(0, 0, 200, 100);
            c.cls();
            c.line(0, 60, 120, 99, kBlue, LineKind::FilledBox);
            QImage expected = c.image().copy();
            c.state().draw_mode = mode;
            c.line(k.x1, k.y1, k.x2, k.y2, kRed);
            painterline(expected, QPoint(k.x1, std::clamp(k.y1, -(1 << 24), 1 << 24)),
                QPoint(k.x2, std::clamp(k.y2, -(1 << 24), 1 << 24)), Qt::SolidLine, mode);
            EXPECT_TRUE(c.image() == expected) << k.name << (mode == DrawMode::Xor ? " (exclusive-or)" : "");
        }
}

// A sloped hairline whose ends lie in the picture, and a level or upright dotted one, has its pixels set by the
// canvas itself: they are the pixels that the painter's own line covers. Solid lines run from the corners, the
// middle and two inner points to every pixel of a 64 × 48 picture, so every slope and both directions of it;
// dotted ones from those points along their row and column, either way; long lines cross a 1600 × 1000 picture
// at steep and shallow slopes. Dotted lines reaching out of the picture, near it and far, start and stop where
// the painter cuts them. Slopes that reach out of the picture, dotted slopes and exclusive-or lines are left to
// the painter, on its pixels too. The picture is in the back colour with a box under part of it, on a downward
// scale of one unit a pixel.
TEST(QtCanvas, SlopedAndDottedHairlinesCoverThePixelsOfThePaintersOwnLine)
{
    struct Line {
        QSize picture;
        QPoint a, b;
        DrawStyle style;
        DrawMode mode;
    };
    std::vector<Line> lines;
    const QSize small(64, 48);
    for (const QPoint a :
        { QPoint(0, 0), QPoint(63, 47), QPoint(0, 47), QPoint(63, 0), QPoint(31, 23), QPoint(10, 40), QPoint(50, 5) }) {
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                lines.push_back({ small, a, QPoint(x, y), DrawStyle::Solid, DrawMode::Copy });
        for (int x = 0; x < small.width(); ++x)
            lines.push_back({ small, a, QPoint(x, a.y()), DrawStyle::Dot, DrawMode::Copy });
        for (int y = 0; y < small.height(); ++y)
            lines.push_back({ small, a, QPoint(a.x(), y), DrawStyle::Dot, DrawMode::Copy });
    }
    const QSize large(1600, 1000);
    for (const auto& [a, b] : std::vector<std::pair<QPoint, QPoint>> { { { 0, 0 }, { 1599, 999 } },
             { { 1599, 0 }, { 0, 999 } }, { { 0, 999 }, { 1599, 998 } }, { { 1599, 500 }, { 0, 501 } },
             { { 5, 0 }, { 6, 999 } }, { { 900, 999 }, { 898, 0 } }, { { 3, 997 }, { 1597, 2 } },
             { { 1, 2 }, { 1598, 997 } }, { { 700, 13 }, { 1599, 977 } } })
        lines.push_back({ large, a, b, DrawStyle::Solid, DrawMode::Copy });
    for (int x = 0; x < large.width(); x += 37)
        lines.push_back({ large, QPoint(800, 500), QPoint(x, x % 2 ? 0 : 999), DrawStyle::Solid, DrawMode::Copy });
    for (const auto& [a, b] : std::vector<std::pair<QPoint, QPoint>> { { { 0, 10 }, { 1599, 10 } },
             { { 1599, 11 }, { 0, 11 } }, { { 800, 999 }, { 800, 0 } }, { { 801, 0 }, { 801, 999 } } })
        lines.push_back({ large, a, b, DrawStyle::Dot, DrawMode::Copy });
    for (const Line& l : std::vector<Line> {
             { small, { -20, 10 }, { 50, 40 }, DrawStyle::Solid, DrawMode::Copy },
             { small, { 10, -5 }, { 60, 47 }, DrawStyle::Solid, DrawMode::Copy },
             { small, { 0, 0 }, { 64, 48 }, DrawStyle::Solid, DrawMode::Copy },
             { small, { 70, 3 }, { 90, 30 }, DrawStyle::Solid, DrawMode::Copy },
             { small, { -7, 20 }, { 40, 20 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { -1, 21 }, { 40, 21 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { -2, 22 }, { 40, 22 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 10, 23 }, { 64, 23 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 64, 24 }, { 0, 24 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 65, 25 }, { 0, 25 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 66, 26 }, { 0, 26 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 2000, 27 }, { 5, 27 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { -(1 << 24), 28 }, { 1 << 24, 28 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 30, 60 }, { 30, 2 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 31, 48 }, { 31, 0 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 32, -3 }, { 32, 47 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 5, 49 }, { 60, 49 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 64, 0 }, { 64, 47 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 70, 70 }, { 70, 70 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 0, 0 }, { 63, 20 }, DrawStyle::Dot, DrawMode::Copy },
             { small, { 3, 4 }, { 60, 40 }, DrawStyle::Solid, DrawMode::Xor },
             { small, { 60, 4 }, { 60, 40 }, DrawStyle::Dot, DrawMode::Xor },
         })
        lines.push_back(l);

    std::vector<std::string> differing;
    for (const Line& l : lines) {
        QtCanvas c(l.picture.width(), l.picture.height());
        c.state().back_color = kBlack;
        c.scale(0, 0, l.picture.width(), l.picture.height());
        c.cls();
        c.line(0, l.picture.height() * 3 / 5, l.picture.width() * 3 / 5, l.picture.height() - 1, kBlue,
            LineKind::FilledBox);
        QImage expected = c.image().copy();
        c.state().draw_style = l.style;
        c.state().draw_mode = l.mode;
        c.line(l.a.x(), l.a.y(), l.b.x(), l.b.y(), kRed);
        painterline(expected, l.a, l.b, l.style == DrawStyle::Dot ? Qt::DotLine : Qt::SolidLine, l.mode);
        if (c.image() != expected)
            differing.push_back(std::string(l.style == DrawStyle::Dot ? "dotted " : "")
                + (l.mode == DrawMode::Xor ? "exclusive-or " : "") + "(" + std::to_string(l.a.x()) + ", "
                + std::to_string(l.a.y()) + ") to (" + std::to_string(l.b.x()) + ", " + std::to_string(l.b.y())
                + ") on " + std::to_string(l.picture.width()) + " × " + std::to_string(l.picture.height()));
    }
    EXPECT_GT(lines.size(), 22000u);
    EXPECT_TRUE(differing.empty()) << differing.size() << " lines differ, the first: " << differing.front();
}

// On screen a plain text is laid out once and kept for the next time it is drawn: drawn once and again, it covers
// the pixels that the painter's own text does, with its leading blanks; in Japanese and with a tab in it as well.
TEST(QtCanvas, KeptTextsLandOnThePixelsOfThePaintersOwnText)
{
    const char* const texts[] = { "   100", "2104", "【ストキャスティクス】", "%K14:12.34", "a\tb" };
    for (const char* text : texts)
        for (const bool bold : { false, true }) {
            QtCanvas c(200, 40);
            c.state().back_color = kBlack;
            c.state().fore_color = kGreen;
            c.state().font_bold = bold;
            c.scale(0, 0, 200, 40);
            c.cls();
            QImage expected = c.image().copy();
            {
                QFont font(QString::fromStdString(c.state().font_name));
                font.setPointSizeF(c.state().font_size);
                font.setBold(bold);
                font.setStyleStrategy(QFont::NoAntialias);
                QPainter p(&expected);
                p.setRenderHint(QPainter::TextAntialiasing, false);
                p.setFont(font);
                p.setPen(QColor(0, 255, 0));
                p.drawText(QPointF(5, 10 + QFontMetricsF(font, &expected).ascent()), QString::fromUtf8(text));
            }
            for (int time = 1; time <= 2; ++time) {
                c.state().current_x = 5;
                c.state().current_y = 10;
                c.print(text);
                EXPECT_TRUE(c.image() == expected) << text << (bold ? " in bold" : "") << ", time " << time;
            }
        }
}

// The painter stays open from one step to the next: a filled circle leaves no brush to a dashed box after it,
// and an exclusive-or line leaves no mode to a copied one.
TEST(QtCanvas, AStepLeavesNoBrushOrModeToTheNext)
{
    QtCanvas c(200, 100);
    upward(c);
    c.state().fill_style = platform::FillStyle::Solid;
    c.state().fill_color = kRed;
    c.circle(40, 50, 20, kWhite);
    c.state().fill_style = platform::FillStyle::Transparent;
    c.state().draw_style = DrawStyle::Dash;
    c.line(100, 80, 180, 20, kGreen, LineKind::Box);
    c.state().draw_style = DrawStyle::Solid;
    c.state().draw_mode = DrawMode::Xor;
    c.line(100, 10, 180, 10, kBlue);
    c.state().draw_mode = DrawMode::Copy;
    c.line(100, 10, 180, 10, kBlue);
    check(c,
        {
            { "inside the filled circle", 40, 50, kRed },
            { "inside the dashed box", 140, 50, kBlack },
            { "the copied line over the exclusive-or one", 140, 90, kBlue },
        });
}

// A copy of the picture keeps what was drawn until it was taken, while the canvas goes on drawing, both the pixels
// that it sets itself and those its painter draws, taking turns. Each run of steps sends one notice, after its
// first step has drawn; a read of the image ends the run.
TEST(QtCanvas, ACopyOfThePictureStaysAsItWasAndARunOfStepsSendsOneNotice)
{
    QtCanvas c(200, 100);
    upward(c);
    int notices = 0;
    c.on_change([&] { ++notices; });
    c.line(10, 90, 60, 90, kRed);
    c.line(10, 80, 60, 80, kRed);
    c.print("A");
    EXPECT_EQ(notices, 1);

    const QImage copy = c.image();
    c.line(10, 70, 60, 70, kGreen);
    c.line(10, 60, 60, 60, kGreen);
    c.state().draw_style = DrawStyle::Dash;
    c.line(130, 50, 190, 50, kWhite);
    c.state().draw_style = DrawStyle::Solid;
    c.line(70, 90, 120, 60, kBlue);
    EXPECT_EQ(notices, 2) << "a step after a read starts a new run";
    for (const auto& [x, y, drawn] :
        { std::tuple(30, 30, kGreen), std::tuple(130, 50, kWhite), std::tuple(70, 10, kBlue) }) {
        EXPECT_EQ(copy.pixel(x, y) & 0xFFFFFFu, 0u) << "the copy is left as it was at (" << x << ", " << y << ")";
        EXPECT_EQ(c.pixel(x, y), drawn) << "at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(from_qcolor(QColor(copy.pixel(30, 10))), kRed);

    c.cls();
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(c.pixel(30, 10), kBlack);
    EXPECT_EQ(from_qcolor(QColor(copy.pixel(30, 10))), kRed);

    // A reader that looks at once, as a widget painting itself at the notice would, sees every step.
    std::vector<Color> seen;
    c.on_change([&] { seen.push_back(c.pixel(30, static_cast<int>(seen.size() + 1) * 10)); });
    c.line(10, 90, 60, 90, kBlue);
    c.line(10, 80, 60, 80, kWhite);
    EXPECT_EQ(seen, (std::vector<Color> { kBlue, kWhite }));
}

TEST(PictureBox, FollowsItsSizeAndReportsTheMouseInTheUserScale)
{
    platform::PictureBox box;
    box.resize(200, 100);
    box.canvas().scale(0, 100, 200, 0);
    struct Report {
        int button = 0, shift = 0;
        double x = 0, y = 0;
    } got;
    QObject::connect(&box, &platform::PictureBox::mouseDown, [&](int b, int s, double x, double y) {
        got = { b, s, x, y };
    });
    EXPECT_DOUBLE_EQ(box.canvas().width_twips(), 3000);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 30), QPointF(40, 30), Qt::RightButton, Qt::RightButton,
        Qt::ShiftModifier | Qt::ControlModifier);
    QCoreApplication::sendEvent(&box, &press);
    EXPECT_EQ(got.button, 2);
    EXPECT_EQ(got.shift, 3);
    EXPECT_DOUBLE_EQ(got.x, 40);
    EXPECT_DOUBLE_EQ(got.y, 70);

    box.canvas().line(0, 100, 10, 90, kRed, LineKind::FilledBox);
    box.resize(300, 120);
    EXPECT_DOUBLE_EQ(box.canvas().width_twips(), 4500);
    EXPECT_EQ(box.canvas().pixel(5, 5), kRed) << "a resize keeps the picture";
}

TEST(PrinterCanvas, WritesAPdfWithItsPagesAndSizesInTwips)
{
    testing_support::TempDir dir;
    auto path = dir / "chart.pdf";
    auto printer = platform::PrinterCanvas::pdf_printer(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    {
        platform::PrinterCanvas c(*printer);
        ASSERT_TRUE(c.active());
        EXPECT_NEAR(c.page_width_twips(), 11906, 10); // 210 mm, to a whole point
        EXPECT_NEAR(c.page_height_twips(), 16838, 10); // 297 mm
        EXPECT_GT(c.width_twips(), 0);
        EXPECT_LE(c.width_twips(), c.page_width_twips());
        c.scale(0, 100, 100, 0);
        c.state().font_size = 10;
        EXPECT_LT(c.textheight("A"), 0) << "measured against an upward scale";
        c.line(0, 0, 100, 100, kRed);
        c.state().draw_mode = DrawMode::Xor;
        c.line(0, 100, 100, 0, kRed); // plain on paper
        c.state().current_x = 10;
        c.state().current_y = 90;
        c.print("株価チャート");
        c.newpage();
        EXPECT_DOUBLE_EQ(c.state().current_y, 100);
        c.line(10, 10, 90, 90, kBlue, LineKind::FilledBox);
        EXPECT_TRUE(c.end_document());
        EXPECT_FALSE(c.end_document());
    }
    std::string pdf = testing_support::read_bytes(path);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    EXPECT_EQ(pages, 2);
}

} // namespace canvas_form_test
