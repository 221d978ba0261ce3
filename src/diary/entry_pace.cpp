#include "diary/entry_pace.h"

#include <cmath>

#include "store/fact_database.h"

namespace {

// The entry's texts of its total time.
constexpr std::size_t hours_text = 0;
constexpr std::size_t minutes_text = 1;
constexpr std::size_t seconds_text = 2;

} // namespace

std::optional<int> entry_pace_seconds(const DiaryRecord& entry) {
    if (entry.distance <= 0)
        return std::nullopt;
    long total = 0;
    for (const auto& [text, seconds] :
         {std::pair{hours_text, 3600}, std::pair{minutes_text, 60}, std::pair{seconds_text, 1}}) {
        const auto part = field_int(without_blanks_around(entry.texts[text]));
        if (!part || *part < 0)
            return std::nullopt;
        total += static_cast<long>(*part) * seconds;
    }
    if (total <= 0)
        return std::nullopt;
    return static_cast<int>(std::lround(static_cast<double>(total) / entry.distance));
}

std::string entry_pace_text(const DiaryRecord& entry) {
    const auto pace = entry_pace_seconds(entry);
    if (!pace)
        return {};
    const int seconds = *pace % 60;
    return std::to_string(*pace / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}
