/*
 * Checks the arithmetic behind the free-memory figure: reading the kernel's text, combining it
 * with an address space limit, and one live reading from the system. The pure functions take fixed
 * numbers, so just the last test depends on the machine.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "display/memory_gauge.h"

namespace {

constexpr std::uint64_t kib = 1024;

TEST(MemoryGauge, ReadsMemAvailableInBytes) {
    constexpr std::string_view meminfo = "MemTotal:       16318412 kB\n"
                                         "MemFree:          812340 kB\n"
                                         "MemAvailable:    9123456 kB\n"
                                         "Buffers:          400000 kB\n";
    // The product is 9342418944, more than 32 bits hold, so kib must be a 64-bit type.
    EXPECT_EQ(mem_available(meminfo), 9123456 * kib);
    // Only a line that starts with the key counts; a kernel without it gives nothing.
    EXPECT_EQ(mem_available("MemFree: 10 kB\nXMemAvailable: 5 kB\n"), std::nullopt);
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
    // With neither figure known the result is the largest value, not 0, which would read as no
    // memory at all.
    EXPECT_EQ(free_memory(none, none), unbounded);

    EXPECT_EQ(address_space_left(1000, 400), 600u);
    EXPECT_EQ(address_space_left(1000, 1000), 0u);
    // Unsigned 1000 - 5000 would wrap to a huge number, so usage above the limit has to give 0.
    EXPECT_EQ(address_space_left(1000, 5000), 0u);
}

TEST(MemoryGauge, TheSystemGaugeMeasuresSomething) {
    EXPECT_GT(SystemMemoryGauge().free_bytes(), 0u);
}

} // namespace
