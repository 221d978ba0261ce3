/*
 * Tests the estimate of how much memory the process may still use, from the text of the system's
 * memory report and the address-space limit up to the real gauge. Parsing and arithmetic are
 * checked on fixed values; the gauge itself runs once as it stands and once in a child process
 * under a known limit.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "calc/memory_gauge.h"

namespace {

constexpr std::uint64_t kib = 1024;

TEST(MemoryGauge, ReadsMemAvailableInBytes) {
    constexpr std::string_view meminfo = "MemTotal:       16318412 kB\n"
                                         "MemFree:          812340 kB\n"
                                         "MemAvailable:    9123456 kB\n"
                                         "Buffers:          400000 kB\n";
    EXPECT_EQ(mem_available(meminfo), 9123456 * kib);
    // Only a line that starts with the key counts; a kernel without it gives nothing.
    EXPECT_EQ(mem_available("MemFree: 10 kB\nXMemAvailable: 5 kB\n"), std::nullopt);
    // The key alone carries no amount, so the answer is absent, not 0 bytes.
    EXPECT_EQ(mem_available("MemAvailable:\n"), std::nullopt);
    EXPECT_EQ(mem_available("MemAvailable: 7 kB"), 7 * kib); // last line without a line end
}

TEST(MemoryGauge, TheAddressSpaceLimitBoundsTheAvailableMemory) {
    constexpr auto none = std::nullopt;
    constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(free_memory(1000, none), 1000u);
    EXPECT_EQ(free_memory(1000, 300), 300u);
    EXPECT_EQ(free_memory(300, 1000), 300u);
    EXPECT_EQ(free_memory(none, 300), 300u);
    // With no bound known the answer is the largest value, so missing figures do not read as a
    // shortage.
    EXPECT_EQ(free_memory(none, none), unbounded);

    EXPECT_EQ(address_space_left(1000, 400), 600u);
    EXPECT_EQ(address_space_left(1000, 1000), 0u);
    // Unsigned 1000 - 5000 would wrap to a huge number; it has to stop at 0.
    EXPECT_EQ(address_space_left(1000, 5000), 0u);
}

TEST(MemoryGauge, TheSystemGaugeMeasuresSomething) {
    EXPECT_GT(SystemMemoryGauge().free_bytes(), 0u);
}

// The process's address space in bytes now.
std::uint64_t address_space_used() {
    std::ifstream in("/proc/self/status");
    const std::string status{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t at = status.find("VmSize:");
    // at + 7 skips the key; stoull passes over the blanks and stops before the unit. 0 means the
    // line is missing, which the caller rejects.
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7)) * kib;
}

TEST(MemoryGauge, AnAddressSpaceLimitIsHonoured) {
    const std::uint64_t used = address_space_used();
    ASSERT_GT(used, 0u);
    constexpr std::uint64_t room = 64 * kib * kib;
    // The limit goes on a child, so that the test program itself keeps its memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // used was read before the fork and the child starts with a copy of that address space, so
        // about 64 MiB remain.
        const rlimit limit{used + room, used + room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        // _exit skips the exit handlers and stream buffers copied from the parent. Half of room is
        // allowed for memory mapped since the measurement. Code 1 is a wrong reading, 2 a limit
        // that could not be set.
        const std::uint64_t free = SystemMemoryGauge().free_bytes();
        ::_exit(free <= room && free > room / 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child was not ended by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
