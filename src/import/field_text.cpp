#include "import/field_text.h"

#include <charconv>
#include <cmath>

#include "import/import_time.h"

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<double> number_of(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> heart_rate_of(std::string_view text) {
    const std::optional<double> bpm = number_of(text);
    if (bpm && *bpm > 0 && *bpm < 255)
        return bpm;
    return std::nullopt;
}

std::optional<double> moment_of(std::string_view text) {
    const auto written = parse_iso_time(trimmed(text));
    if (!written || !written->has_time)
        return std::nullopt;
    return static_cast<double>(utc_of(*written)) + (written->second - std::floor(written->second));
}
