// Feeds arbitrary bytes to the GPX reader as a file's content. It must read them or report them
// damaged or refused, never crash; what it reads must be finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "import/track_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        for (const Activity& a : read_gpx(source, "fuzz.gpx").activities) {
            if (!std::isfinite(a.distance_m) || !std::isfinite(a.timer_s) ||
                !std::isfinite(a.elapsed_s))
                std::abort();
        }
    } catch (const ReadError&) {
    }
    return 0;
}
