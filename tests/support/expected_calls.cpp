// The call-by-call check of a recording canvas.
#include "support/expected_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

void expect_calls(const std::vector<DrawCall>& got, const std::vector<ExpectedCall>& want)
{
    // ASSERT_EQ leaves the function on a size mismatch, so the loop never indexes past either
    // vector.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const DrawCall& g = got[i];
        const ExpectedCall& w = want[i];
        // Every failure reported in this iteration carries the call's index.
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(g.op, w.op);
        EXPECT_NEAR(g.x1, w.x1, 0.01);
        EXPECT_NEAR(g.y1, w.y1, 0.01);
        EXPECT_EQ(g.color, w.color);
        // Text calls compare only their start, colour and text; their x2, y2, style and mode are
        // never checked.
        if (g.op != DrawCall::Op::Text) {
            EXPECT_NEAR(g.x2, w.x2, 0.01);
            EXPECT_NEAR(g.y2, w.y2, 0.01);
            EXPECT_EQ(g.style, w.style);
            EXPECT_EQ(g.mode, w.mode);
        } else {
            EXPECT_EQ(g.text, w.text);
        }
    }
}

} // namespace testing_support
