// What the program's log (platform/log.h) writes while a LogCapture lives, kept instead of reaching the terminal.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture()
        : old_(std::clog.rdbuf(out_.rdbuf()))
    {
    }
    ~LogCapture() { std::clog.rdbuf(old_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines written so far, each without its ending.
    std::vector<std::string> lines() const { return platform::split_lines(out_.str()); }
    // The lines that hold `text`.
    std::vector<std::string> lineswith(std::string_view text) const
    {
        std::vector<std::string> found;
        for (std::string& line : lines())
            if (line.find(text) != std::string::npos)
                found.push_back(std::move(line));
        return found;
    }

private:
    std::ostringstream out_;
    std::streambuf* old_;
};

} // namespace testing_support
