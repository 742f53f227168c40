// The user scale, CurrentX/CurrentY and text placement that every canvas shares, through the recording canvas.
#include <gtest/gtest.h>

#include "support/recording_canvas.h"

namespace canvas_test {

using testing_support::DrawCall;
using testing_support::RecordingCanvas;

TEST(Canvas, UpwardScaleConvertsAndTextMovesDownOneLine)
{
    RecordingCanvas c(3000, 2000); // twips
    // With this scale x runs 0 to 60 across 3000 twips and y runs 100 at the top to 0 at the
    // bottom across 2000 twips, so y 25 is 75% of the way down: 0.75 × 2000 = 1500 twips.
    c.scale(0, 100, 60, 0); // y runs upward from 0 at the bottom to 100 at the top
    EXPECT_DOUBLE_EQ(c.x_to_twips(30), 1500);
    EXPECT_DOUBLE_EQ(c.y_to_twips(100), 0);
    EXPECT_DOUBLE_EQ(c.y_to_twips(25), 1500);
    EXPECT_DOUBLE_EQ(c.twips_to_y(500), 75);
    c.state().font_size = 10; // a line is 200 twips = 10 units of this scale
    // The height comes out negative because one line moves toward smaller y on this upward scale.
    EXPECT_DOUBLE_EQ(c.textheight("A"), -10);
    // Each character is taken as 100 twips wide, and 3000 twips span 60 units, so "AB" is 200 /
    // 3000 × 60 = 4 units.
    EXPECT_DOUBLE_EQ(c.textwidth("AB"), 2 * 100.0 / 3000 * 60);

    c.state().current_x = 5;
    c.state().current_y = 90;
    // Printing with a line end moves x back to 0 and y down one line, 90 − 10 = 80; the text is
    // still recorded at the point it started from.
    c.print("株価");
    EXPECT_DOUBLE_EQ(c.state().current_x, 0);
    EXPECT_DOUBLE_EQ(c.state().current_y, 80);
    // Without a line end, y stays put and x advances from 0 by the width of the printed text.
    c.print("x", false);
    EXPECT_DOUBLE_EQ(c.state().current_y, 80);
    EXPECT_DOUBLE_EQ(c.state().current_x, c.textwidth("x"));

    auto texts = c.calls_of(DrawCall::Op::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "株価");
    EXPECT_DOUBLE_EQ(texts[0].x1, 5);
    EXPECT_DOUBLE_EQ(texts[0].y1, 90);
}

TEST(Canvas, LinesRecordStateAndMoveTheCurrentPoint)
{
    RecordingCanvas c;
    c.scale(0, 0, 100, 100);
    c.state().draw_style = platform::DrawStyle::Dot;
    c.state().draw_mode = platform::DrawMode::Xor;
    // The end point of the box becomes the current point, and the state at the time of drawing is
    // copied into the recorded call.
    c.line(1, 2, 3, 4, platform::rgb(255, 0, 0), platform::LineKind::FilledBox);
    EXPECT_DOUBLE_EQ(c.state().current_x, 3);
    EXPECT_DOUBLE_EQ(c.state().current_y, 4);
    ASSERT_EQ(c.calls().size(), 1u);
    const DrawCall& d = c.calls()[0];
    EXPECT_EQ(d.op, DrawCall::Op::FilledBox);
    // rgb(255, 0, 0) packs red into the low byte, so the recorded color is 255.
    EXPECT_EQ(d.color, 255);
    EXPECT_EQ(d.style, platform::DrawStyle::Dot);
    EXPECT_EQ(d.mode, platform::DrawMode::Xor);
    // Clearing resets the current point to the origin and is itself recorded as a call.
    c.cls();
    EXPECT_DOUBLE_EQ(c.state().current_x, 0);
    EXPECT_EQ(c.calls().back().op, DrawCall::Op::Cls);
}

} // namespace canvas_test
