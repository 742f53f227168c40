// How far the process's resident memory rose over a piece of work: the kernel's peak (VmHWM) is set back to the
// memory resident at the start, so the work's own peak is read however much an earlier test held.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        EXPECT_TRUE(clear) << "the peak resident memory cannot be set back";
        start_ = kilobytes("VmRSS:");
    }
    // The peak since the start above the memory resident at the start, in megabytes.
    std::size_t risen_mb() const
    {
        const std::size_t peak = kilobytes("VmHWM:");
        return peak > start_ ? (peak - start_) / 1024 : 0;
    }

private:
    static std::size_t kilobytes(const std::string& key)
    {
        std::ifstream status("/proc/self/status");
        std::string word;
        while (status >> word)
            if (word == key) {
                std::size_t kb = 0;
                status >> kb;
                return kb;
            }
        ADD_FAILURE() << key << " is not in /proc/self/status";
        return 0;
    }
    std::size_t start_ = 0;
};

} // namespace testing_support
