#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/activity.h"
#include "import/byte_source.h"

// The FIT protocol's CRC-16 of the bytes, continuing from crc.
std::uint16_t fit_crc(std::uint16_t crc, std::string_view bytes);

// Seconds from 1970-01-01 UTC to the FIT epoch, 1989-12-31 00:00:00 UTC.
constexpr std::int64_t fit_epoch_utc = 631'065'600;

// The totals of a session, of a lap, or of the record messages of a FIT file.
struct FitTotals {
    std::optional<std::int64_t> start_utc;
    double distance_m = 0;
    double timer_s = 0;
    double elapsed_s = 0;
    std::optional<int> average_heart_rate;
    std::optional<int> maximum_heart_rate;
    std::optional<int> sport;
    std::optional<int> sub_sport;
    std::optional<int> message_index;
};

// What a FIT file holds, as far as an import needs it.
struct FitContents {
    std::optional<int> file_type; // from the file id; 4 is an activity
    std::optional<std::uint32_t> serial_number;
    std::optional<std::uint32_t> time_created;
    std::vector<FitTotals> sessions;
    std::vector<FitTotals> laps;
    FitTotals records; // start, distance, moving time and heart rate of the record messages
    std::size_t record_count = 0;
    std::optional<int> sport; // from the sport message
    std::optional<int> sub_sport;
    std::string sport_name;
};

// Decodes a FIT file (or several chained ones) from the stream. A file that is not FIT, is cut
// short, fails a CRC or contradicts itself throws ReadError (damaged); nothing from it is
// trusted beyond what was checked.
FitContents decode_fit(ByteSource& source);

// The file type of an activity file, the only kind an import takes.
constexpr int fit_activity_file = 4;

// The file type's name: "course", "workout", "settings", ...; "type N" for others.
std::string fit_file_type_name(int file_type);

// The activities of a decoded activity file: one per session (a multisport file gives several),
// else one from its laps, else one from its records; none for an empty file.
std::vector<Activity> fit_activities(const FitContents& contents, const std::string& file_name);
