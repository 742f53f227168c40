// What this process has used: its peak memory since a reset, and the bytes its reads and writes moved, so that a
// test can show that work on a large file stays within bounds whatever the file holds.
#pragma once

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

} // namespace testing_support
