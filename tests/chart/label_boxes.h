// The boxes of the texts a recording canvas printed, to tell whether any two of them cover each other, and daily
// bars whose months change where a test wants the date axis crowded.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/recording_canvas.h"

namespace testing_support {

// The texts printed at y (the date axis of a pane is y = 0), left to right.
inline std::vector<DrawCall> textsat(const RecordingCanvas& canvas, double y)
{
    std::vector<DrawCall> out;
    for (const DrawCall& c : canvas.calls_of(DrawCall::Op::Text))
        if (c.y1 == y)
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const DrawCall& a, const DrawCall& b) { return a.x1 < b.x1; });
    return out;
}

// The first two of `texts` whose boxes cover each other, as "a @ x,y / b @ x,y"; "" when none do. A box runs from
// the print position one text width to the right and one text height down the page, in the canvas's scale and
// font as they are now; boxes that only touch do not cover.
inline std::string overlapping(const RecordingCanvas& canvas, const std::vector<DrawCall>& texts)
{
    struct Box {
        double left, right, low, high;
    };
    auto box = [&canvas](const DrawCall& c) {
        const double w = std::abs(canvas.textwidth(c.text));
        const double h = canvas.textheight(c.text);
        return Box { c.x1, c.x1 + w, std::min(c.y1, c.y1 + h), std::max(c.y1, c.y1 + h) };
    };
    auto name
        = [](const DrawCall& c) { return "\"" + c.text + "\" @ " + std::to_string(c.x1) + "," + std::to_string(c.y1); };
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Box a = box(texts[i]), b = box(texts[j]);
            if (a.left < b.right && b.left < a.right && a.low < b.high && b.low < a.high)
                return name(texts[i]) + " / " + name(texts[j]);
        }
    return "";
}

// `count` daily rows for bar_rows from 2024/01/01, one a day, that go on to the next month after each bar listed in
// `changes` (1-based, ascending, at most 11 of them and each month under 29 bars).
inline std::string monthchangerows(int count, const std::vector<int>& changes)
{
    std::string rows;
    int month = 1, day = 1;
    for (int i = 1; i <= count; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "2024/%02d/%02d 10 12 9 11 100\n", month, day);
        rows += row;
        ++day;
        if (std::find(changes.begin(), changes.end(), i) != changes.end()) {
            ++month;
            day = 1;
        }
    }
    return rows;
}

} // namespace testing_support
