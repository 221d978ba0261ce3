#include "designer/random_source.h"

double SeededRandomSource::next() {
    // The top 53 bits make a double below 1.0 for certain; a floating-point distribution may
    // round up to 1.0.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

double ScriptedRandomSource::next() {
    if (m_values.empty())
        return 0.0;
    return m_values[m_draws++ % m_values.size()];
}

std::uint64_t given_or_drawn_seed(std::optional<std::uint64_t> seed) {
    return seed ? *seed : std::random_device{}();
}
