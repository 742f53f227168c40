// What this process has used: its peak memory since a reset, and the bytes its reads and writes moved, so that a
// test can show that work on a large file stays within bounds whatever the file holds.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace testing_support {

// Makes the peak memory the memory in use now; false where the system cannot.
inline bool resetpeakmemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

namespace process_usage_detail {

inline std::optional<std::uint64_t> field(const char* file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) {
            std::istringstream value(line.substr(name.size() + 1));
            std::uint64_t n = 0;
            if (value >> n)
                return n;
        }
    return std::nullopt;
}

} // namespace process_usage_detail

// The most memory in use (resident) since the last reset or the start, in bytes.
inline std::optional<std::uint64_t> peakmemory()
{
    auto kb = process_usage_detail::field("/proc/self/status", "VmHWM");
    return kb ? std::optional<std::uint64_t>(*kb * 1024) : std::nullopt;
}

// The bytes this process has read and written through the system so far (files, pipes and sockets alike).
struct IoCounts {
    std::uint64_t read = 0, written = 0;
};
inline std::optional<IoCounts> iocounts()
{
    auto r = process_usage_detail::field("/proc/self/io", "rchar");
    auto w = process_usage_detail::field("/proc/self/io", "wchar");
    if (!r || !w)
        return std::nullopt;
    return IoCounts { *r, *w };
}

// How far the resident memory rose over a piece of work: the peak is set back to the memory resident at the start,
// so the work's own peak is read however much an earlier test held.
class PeakMemory {
public:
    PeakMemory()
    {
        EXPECT_TRUE(resetpeakmemory()) << "the peak resident memory cannot be set back";
        const auto kb = process_usage_detail::field("/proc/self/status", "VmRSS");
        EXPECT_TRUE(kb.has_value()) << "VmRSS is not in /proc/self/status";
        start_ = kb.value_or(0) * 1024;
    }
    // The peak since the start above the memory resident at the start, in megabytes.
    std::size_t risen_mb() const
    {
        const std::optional<std::uint64_t> peak = peakmemory();
        EXPECT_TRUE(peak.has_value()) << "VmHWM is not in /proc/self/status";
        return peak.value_or(0) > start_ ? static_cast<std::size_t>((*peak - start_) / (1024 * 1024)) : 0;
    }

private:
    std::uint64_t start_ = 0;
};

} // namespace testing_support
