#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/activity.h"
#include "import/byte_source.h"
#include "import/fit_protocol.h"
#include "import/fit_workout.h"
#include "import/moving_time.h"

// Times below this count seconds from the device's power-on, not from the FIT epoch: its clock
// was not set.
constexpr std::int64_t fit_first_clock_time = 0x10000000;

// The totals of a session, of a lap, or of the record messages of a FIT file.
struct FitTotals {
    std::optional<std::int64_t> start_time; // as the file gives it, in FIT time
    std::optional<std::int64_t> start_utc;  // the start placed in UTC, where it can be
    double distance_m = 0;
    double timer_s = 0;
    double elapsed_s = 0;
    std::optional<int> average_heart_rate;
    std::optional<int> maximum_heart_rate;
    std::optional<int> sport;
    std::optional<int> sub_sport;
    std::optional<int> message_index;
};

// Where the reading of a damaged file stopped: the first byte of what could not be read whole.
struct FitDamage {
    std::uint64_t offset = 0;
    std::string reason;
};

// What a FIT file holds, as far as an import needs it.
struct FitContents {
    std::optional<int> file_type; // from the file id; 4 is an activity
    std::optional<std::uint32_t> serial_number;
    std::optional<std::uint32_t> time_created;
    std::optional<int> manufacturer;
    std::optional<int> product;
    std::vector<FitTotals> sessions;
    std::vector<FitTotals> laps;
    FitTotals records; // start, distance, moving time and heart rate of the record messages
    // The records' moving time at each heart rate: of them all, for a session that holds them all
    // or a file without sessions, and step by step in FIT time for a session of only some.
    HeartRateTime heart_rate_time;
    HeartRateSteps heart_rate_steps;
    double first_record_time = 0; // FIT time
    double last_record_time = 0;
    std::size_t record_count = 0;
    std::optional<int> sport; // from the sport message, else the first lap that names one
    std::optional<int> sub_sport;
    std::string sport_name;
    // A workout file's workout and steps, and the steps its workout message counts.
    std::optional<FitWorkout> workout;
    std::optional<int> workout_valid_steps;
    // An activity's times count from the device's power-on and nothing in the file tells when
    // that was.
    bool clock_not_set = false;
    // Set when the file breaks off part-way: what is before it was read.
    std::optional<FitDamage> damage;
};

// Decodes a FIT file (or several chained ones) from the stream. A file that breaks off or
// contradicts itself part-way gives what was read before, with the damage; one that is not FIT,
// fails a CRC or is damaged before its first message throws ReadError (damaged). Device-relative
// times are placed by the file's timestamp correlation, its activity message's local time, or its
// creation time.
FitContents decode_fit(ByteSource& source);

// The file type of an activity file, the only kind an import takes.
constexpr int fit_activity_file = 4;

// The file type's name: "course", "workout", "settings", ...; "type N" for others.
std::string fit_file_type_name(int file_type);

// The sport's name in the FIT profile's list: "running", "stand up paddleboarding"; "sport N"
// for one the list does not have.
std::string fit_sport_name(int sport);

// The activities of a decoded activity file: one per session (a multisport file gives several),
// else one from its laps, else one from its records; none for an empty file, or one whose clock
// was not set. A damaged file gives its whole sessions, else one activity from the records read.
std::vector<Activity> fit_activities(const FitContents& contents, const std::string& file_name);
