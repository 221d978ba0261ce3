#include "calc/memory_gauge.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

constexpr std::uint64_t kibibyte = 1024;

// The number of kB after "<key>:" at the start of a line of a /proc file, in bytes.
std::optional<std::uint64_t> kilobytes_field(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        std::string_view rest = line.substr(key.size() + 1);
        const std::size_t digits = rest.find_first_not_of(" \t");
        if (digits == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(digits);
        std::uint64_t value = 0;
        const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || next == rest.data() ||
            value > std::numeric_limits<std::uint64_t>::max() / kibibyte)
            return std::nullopt;
        return value * kibibyte;
    }
    return std::nullopt;
}

std::string file_text(const char* path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the system can still give: MemAvailable, or the free pages where the kernel has no such
// line.
std::optional<std::uint64_t> system_available() {
    if (auto available = mem_available(file_text("/proc/meminfo")))
        return available;
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages < 0 || page_size <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::optional<std::uint64_t> limit_left() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const auto used = kilobytes_field(file_text("/proc/self/status"), "VmSize");
    return address_space_left(limit.rlim_cur, used.value_or(0));
}

} // namespace

std::optional<std::uint64_t> mem_available(std::string_view meminfo) {
    return kilobytes_field(meminfo, "MemAvailable");
}

std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used) {
    return used >= limit ? 0 : limit - used;
}

std::uint64_t free_memory(std::optional<std::uint64_t> available,
                          std::optional<std::uint64_t> left) {
    std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
    if (available)
        bytes = std::min(bytes, *available);
    if (left)
        bytes = std::min(bytes, *left);
    return bytes;
}

std::uint64_t SystemMemoryGauge::free_bytes() const {
    return free_memory(system_available(), limit_left());
}
