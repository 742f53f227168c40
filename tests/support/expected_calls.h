// A recording canvas's calls checked call by call against a table of the calls a drawing should make.
#pragma once

#include <vector>

#include "platform/canvas.h"
#include "support/recording_canvas.h"

namespace testing_support {

// One call as a test expects it, in scale units; a text call is checked by its start, colour and text.
struct ExpectedCall {
    DrawCall::Op op;
    double x1, y1, x2, y2;
    platform::Color color;
    platform::DrawStyle style = platform::DrawStyle::Solid;
    platform::DrawMode mode = platform::DrawMode::Copy;
    const char* text = "";
};

// Fails the test unless `got` holds exactly the calls of `want`, in order, to 0.01 of a scale unit; each failure
// names the call's index.
void expect_calls(const std::vector<DrawCall>& got, const std::vector<ExpectedCall>& want);

} // namespace testing_support
