// The processors the process may use: the calling thread's CPU set and the control group's CPU quota.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include <sched.h>

#include "platform/cores.h"
#include "support/temp_dir.h"

namespace cores_test {

using namespace platform;
using testing_support::TempDir;
using testing_support::write_bytes;

namespace {

int setcount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return CPU_COUNT(&set);
}

// `body` on a thread of its own confined to the first processor of the caller's set, so that the test program's
// other threads keep theirs.
template <class Body> void onone(Body body)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    int first = 0;
    while (!CPU_ISSET(first, &set))
        ++first;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        body();
    }).join();
}

TEST(Cores, QuotaTexts)
{
    const struct {
        std::string text;
        std::optional<int> cores;
    } cases[] = {
        { "max 100000\n", std::nullopt },
        { "max", std::nullopt },
        { "200000 100000\n", 2 },
        { "150000 100000", 1 }, // a part of a processor is not one to keep busy
        { "50000 100000", 1 }, // less than one processor still runs one thread
        { "800000 100000", 8 },
        { "300000", 3 }, // the period left out is the usual 100000
        { "", std::nullopt },
        { "two 100000", std::nullopt },
        { "200000 0", std::nullopt },
        { "200000 1e5", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotacores(c.text), c.cores) << "\"" << c.text << "\"";
    EXPECT_EQ(quotacores(-1, 100000), std::nullopt);
    EXPECT_EQ(quotacores(400000, 100000), 4);
    EXPECT_EQ(quotacores(250000, 100000), 2);
    EXPECT_EQ(quotacores(20000, 100000), 1);
}

TEST(Cores, TheQuotaCapsTheSet)
{
    const int cpus = setcount();
    ASSERT_GE(cpus, 1);
    {
        TempDir none;
        EXPECT_EQ(usablecores(none.path()), cpus) << "no control-group files: the CPU set alone";
    }
    {
        TempDir v2;
        write_bytes(v2 / "cpu.max", "100000 100000\n");
        EXPECT_EQ(usablecores(v2.path()), 1);
        write_bytes(v2 / "cpu.max", "max 100000\n");
        EXPECT_EQ(usablecores(v2.path()), cpus);
        write_bytes(v2 / "cpu.max", "6400000 100000\n");
        EXPECT_EQ(usablecores(v2.path()), cpus) << "a quota above the set is not more processors";
    }
    {
        TempDir v1;
        write_bytes(v1 / "cpu" / "cpu.cfs_quota_us", "100000\n");
        write_bytes(v1 / "cpu" / "cpu.cfs_period_us", "100000\n");
        EXPECT_EQ(usablecores(v1.path()), 1);
        write_bytes(v1 / "cpu" / "cpu.cfs_quota_us", "-1\n");
        EXPECT_EQ(usablecores(v1.path()), cpus);
    }
}

TEST(Cores, AThreadConfinedToOneProcessorMayUseOne)
{
    EXPECT_GE(usablecores(), 1);
    EXPECT_LE(usablecores(), setcount());
    onone([] {
        TempDir none;
        EXPECT_EQ(usablecores(none.path()), 1);
        EXPECT_EQ(usablecores(), 1);
    });
}

} // namespace

} // namespace cores_test
