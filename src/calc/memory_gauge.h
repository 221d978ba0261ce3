#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Free working memory in bytes: how much more the planner could still allocate.
class MemoryGauge {
  public:
    virtual ~MemoryGauge() = default;
    virtual std::uint64_t free_bytes() const = 0;
};

// The memory the system says is available (MemAvailable of /proc/meminfo), bounded by what the
// address-space limit (RLIMIT_AS) still leaves to this process when such a limit is set.
class SystemMemoryGauge final : public MemoryGauge {
  public:
    std::uint64_t free_bytes() const override;
};

class FixedMemoryGauge final : public MemoryGauge {
  public:
    explicit FixedMemoryGauge(std::uint64_t bytes) : m_bytes(bytes) {}
    std::uint64_t free_bytes() const override { return m_bytes; }
    void set(std::uint64_t bytes) { m_bytes = bytes; }

  private:
    std::uint64_t m_bytes;
};

// The parts of the measure, kept apart from the system so that the rule can be tested.
// MemAvailable in bytes from the text of /proc/meminfo; absent when the line is missing.
std::optional<std::uint64_t> mem_available(std::string_view meminfo);
// The address space still free under the limit: the limit less the process's current size
// (VmSize of /proc/self/status, in bytes), 0 when the process is already at it.
std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used);
// The smaller of the available memory and what the limit leaves; a missing part does not bound,
// and with neither part nothing is known to be short.
std::uint64_t free_memory(std::optional<std::uint64_t> available,
                          std::optional<std::uint64_t> left);
