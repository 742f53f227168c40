// A run's display for tests: keeps every caption and line a run shows, checks each share, and stops the run where
// a test asks, as the user's stop button would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "update/update_run.h"

namespace testing_support {

class RecordingDisplay final : public update::RunDisplay {
public:
    void caption(std::string_view text) override { captions.emplace_back(text); }
    // Fails the test when the share done is outside 0–100 (unless `share_held` allows it); throws RunStopped at
    // the line a stop names.
    void line(std::string_view code, int percent) override
    {
        if (!share_held) {
            EXPECT_GE(percent, 0) << code;
            EXPECT_LE(percent, 100) << code;
        }
        codes.emplace_back(code);
        percents.push_back(percent);
        const bool at_line = stop_line > 0 && lines() == stop_line;
        const bool at_code = stop_code_ && code == *stop_code_ && ++code_lines_ == stop_showing_;
        if (at_line || at_code) {
            stopped_at = std::chrono::steady_clock::now();
            throw update::RunStopped {};
        }
    }
    // Stops the run at `code`'s `showing`-th line from now on.
    void stopat(std::string code, int showing = 1)
    {
        stop_code_ = std::move(code);
        stop_showing_ = showing;
        code_lines_ = 0;
    }
    void stopnowhere()
    {
        stop_code_.reset();
        stop_line = 0;
    }
    int lines() const { return static_cast<int>(codes.size()); }
    // The share of the last line; -1 before any.
    int last_percent() const { return percents.empty() ? -1 : percents.back(); }

    std::vector<std::string> captions;
    std::vector<std::string> codes; // one a line, the line's code
    std::vector<int> percents; // one a line, the share done as the run gave it
    // A run may give a share outside 0–100 that the display holds to that range (the real one does).
    bool share_held = false;
    int stop_line = 0; // the run stops at this line, 1-based; 0: at none
    std::optional<std::chrono::steady_clock::time_point> stopped_at; // when it stopped the run

private:
    std::optional<std::string> stop_code_;
    int stop_showing_ = 1;
    int code_lines_ = 0;
};

} // namespace testing_support
