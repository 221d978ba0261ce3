// Feeds arbitrary bytes to the CSV reader as a file's content, in each date order. It must read
// them or say what it did not understand, never crash; what it reads must be finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "import/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (DateOrder order : {DateOrder::unknown, DateOrder::dmy, DateOrder::mdy}) {
        MemorySource source(bytes);
        try {
            const CsvRead read = read_csv(source, "fuzz.csv", order);
            for (const Activity& a : read.activities) {
                if (!std::isfinite(a.distance_m) || !std::isfinite(a.timer_s))
                    std::abort();
            }
        } catch (const ReadError& error) {
            if (error.failure() != ReadFailure::not_understood)
                std::abort();
        }
    }
    return 0;
}
