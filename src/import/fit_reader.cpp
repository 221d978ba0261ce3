#include "import/fit_reader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "import/geo_distance.h"
#include "import/import_limits.h"
#include "import/import_time.h"
#include "import/moving_time.h"

namespace {

// The stream through a buffer big enough for the largest message (255 fields and 255 developer
// fields of 255 bytes), with the CRC of what was taken. The CRC runs over the buffer in long
// stretches, when it is asked for or the buffer moves, not a message at a time.
class FitInput {
  public:
    explicit FitInput(ByteSource& source) : m_source(source), m_buffer(buffer_size) {}

    const std::uint8_t* take(std::size_t size) {
        if (m_end - m_pos < size)
            fill(size);
        const std::uint8_t* bytes = m_buffer.data() + m_pos;
        m_pos += size;
        m_taken += size;
        return bytes;
    }
    bool at_end() {
        if (m_pos == m_end)
            fill(0);
        return m_pos == m_end;
    }
    std::uint16_t crc() {
        catch_up_crc();
        return m_crc;
    }
    void reset_crc() {
        m_crc_from = m_pos;
        m_crc = 0;
    }
    std::uint64_t taken() const { return m_taken; }

  private:
    static constexpr std::size_t buffer_size = 1 << 18;

    void catch_up_crc() {
        m_crc = fit_crc(m_crc, m_buffer.data() + m_crc_from, m_pos - m_crc_from);
        m_crc_from = m_pos;
    }

    void fill(std::size_t size) {
        catch_up_crc();
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
        m_crc_from = 0;
        while (m_end < buffer_size) {
            const std::size_t n = m_source.read(reinterpret_cast<char*>(m_buffer.data() + m_end),
                                                buffer_size - m_end);
            if (n == 0)
                break;
            m_end += n;
            if (m_end >= size && size > 0)
                break;
        }
        if (m_end < size)
            throw_damaged("truncated");
    }

    ByteSource& m_source;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_crc_from = 0; // where the bytes not yet in the CRC begin
    std::uint16_t m_crc = 0;
    std::uint64_t m_taken = 0;
};

// Global message numbers and the fields read from them.
enum Global : std::uint16_t {
    file_id_message = fit::message::file_id,
    sport_message = fit::message::sport,
    session_message = fit::message::session,
    lap_message = fit::message::lap,
    record_message = fit::message::record,
    event_message = fit::message::event,
    workout_message = fit::message::workout,
    workout_step_message = fit::message::workout_step,
    activity_message = fit::message::activity,
    timestamp_correlation_message = fit::message::timestamp_correlation,
};
constexpr std::uint8_t timestamp_field = fit::timestamp_field;
constexpr std::uint8_t message_index_field = fit::message_index_field;

// Where a field's value goes while a message is read.
enum Slot : std::uint8_t {
    s_type,
    s_serial,
    s_created,
    s_start,
    s_sport,
    s_sub_sport,
    s_elapsed,
    s_timer,
    s_distance,
    s_average_hr,
    s_maximum_hr,
    s_index,
    s_lat,
    s_lon,
    s_heart_rate,
    s_name,
    s_timestamp,
    s_manufacturer,
    s_product,
    s_valid_steps,
    s_duration_type,
    s_duration_value,
    s_target_type,
    s_target_value,
    s_target_low,
    s_target_high,
    s_intensity,
    s_other_time, // an activity's local time, a correlation's system time
    s_event,
    s_event_type,
    slot_count,
    no_slot = 0xFF,
};

std::uint8_t slot_of(std::uint16_t global, std::uint8_t field) {
    if (field == timestamp_field)
        return s_timestamp;
    switch (global) {
    case file_id_message:
        switch (field) {
        case 0:
            return s_type;
        case 1:
            return s_manufacturer;
        case 2:
            return s_product;
        case 3:
            return s_serial;
        case 4:
            return s_created;
        default:
            return no_slot;
        }
    case workout_message:
        return field == 4 ? s_sport : field == 6 ? s_valid_steps : field == 8 ? s_name : no_slot;
    case workout_step_message:
        switch (field) {
        case 0:
            return s_name;
        case 1:
            return s_duration_type;
        case 2:
            return s_duration_value;
        case 3:
            return s_target_type;
        case 4:
            return s_target_value;
        case 5:
            return s_target_low;
        case 6:
            return s_target_high;
        case 7:
            return s_intensity;
        case message_index_field:
            return s_index;
        default:
            return no_slot;
        }
    case sport_message:
        return field == 0 ? s_sport : field == 1 ? s_sub_sport : field == 3 ? s_name : no_slot;
    case session_message:
        switch (field) {
        case 2:
            return s_start;
        case 5:
            return s_sport;
        case 6:
            return s_sub_sport;
        case 7:
            return s_elapsed;
        case 8:
            return s_timer;
        case 9:
            return s_distance;
        case 16:
            return s_average_hr;
        case 17:
            return s_maximum_hr;
        case message_index_field:
            return s_index;
        default:
            return no_slot;
        }
    case lap_message:
        switch (field) {
        case 2:
            return s_start;
        case 7:
            return s_elapsed;
        case 8:
            return s_timer;
        case 9:
            return s_distance;
        case 15:
            return s_average_hr;
        case 16:
            return s_maximum_hr;
        case 25:
            return s_sport;
        case 39:
            return s_sub_sport;
        case message_index_field:
            return s_index;
        default:
            return no_slot;
        }
    case record_message:
        switch (field) {
        case 0:
            return s_lat;
        case 1:
            return s_lon;
        case 3:
            return s_heart_rate;
        case 5:
            return s_distance;
        default:
            return no_slot;
        }
    case event_message:
        return field == 0 ? s_event : field == 1 ? s_event_type : no_slot;
    case activity_message:
        return field == 5 ? s_other_time : no_slot;
    case timestamp_correlation_message:
        return field == 1 ? s_other_time : no_slot;
    default:
        return no_slot;
    }
}

// One field of a message's plan: where its first value lies, how wide it is and what marks it
// invalid. A definition is read into its plan once; each data message is then read by it.
struct FieldUse {
    std::uint8_t slot;
    std::uint8_t width; // 1, 2 or 4 bytes; for the name, the field's size
    bool big_endian;
    std::uint16_t offset;  // within the data message, its header left out
    std::uint32_t invalid; // the base type's invalid value
    std::uint32_t sign;    // the sign bit of a signed type, else 0
};

struct Definition {
    bool defined = false;
    bool big_endian = false;
    std::uint16_t global = 0;
    std::uint32_t size = 0; // of a data message, its header left out
    std::vector<FieldUse> uses;
};

// The plan of a field the decoder reads, or none for one whose type it does not read as a
// number (floats, bytes, 64-bit values) or that is too short for its type.
std::optional<FieldUse> plan_of(std::uint8_t slot, std::uint8_t size, std::uint8_t base_type,
                                bool big_endian, std::uint32_t offset) {
    FieldUse use{slot, size, big_endian, static_cast<std::uint16_t>(offset), 0, 0};
    if (slot == s_name)
        return use;
    // A type the protocol does not know has size 0 and is skipped.
    const std::size_t width = fit::base_type_size(base_type);
    if (width == 0 || width == 8 || width > size)
        return std::nullopt;
    use.width = static_cast<std::uint8_t>(width);
    use.invalid = static_cast<std::uint32_t>(fit::invalid_value(base_type));
    switch (base_type & 0x1F) {
    case 0x01:
    case 0x03:
    case 0x05:
        use.sign = std::uint32_t{1} << (8 * width - 1);
        return use;
    case 0x07: // strings are read by their own slot; floats and bytes are not numbers here
    case 0x08:
    case 0x0D:
        return std::nullopt;
    default:
        return use;
    }
}

// A field's values while a message is read; a slot counts as given only when set for the message
// now read, so that nothing needs clearing between messages.
struct Values {
    std::array<std::int64_t, slot_count> value{};
    std::array<std::uint32_t, slot_count> message{};
    std::uint32_t current = 1;
    std::string name;
    void clear() {
        ++current;
        name.clear();
    }
    void set(std::uint8_t slot, std::int64_t v) {
        value[slot] = v;
        message[slot] = current;
    }
    bool has(Slot slot) const { return message[slot] == current; }
    std::optional<std::int64_t> get(Slot slot) const {
        return has(slot) ? std::optional(value[slot]) : std::nullopt;
    }
};

std::uint64_t unsigned_at(const std::uint8_t* bytes, std::size_t size, bool big_endian) {
    std::uint64_t v = 0;
    if (big_endian) {
        for (std::size_t i = 0; i < size; ++i)
            v = v << 8 | bytes[i];
    } else {
        for (std::size_t i = size; i-- > 0;)
            v = v << 8 | bytes[i];
    }
    return v;
}

// The raw bits of a field's first value, by its plan.
std::uint32_t raw_at(const std::uint8_t* bytes, const FieldUse& use) {
    switch (use.width) {
    case 1:
        return bytes[0];
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, bytes, 2);
        return use.big_endian ? __builtin_bswap16(v) : v;
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, bytes, 4);
        return use.big_endian ? __builtin_bswap32(v) : v;
    }
    }
}

class FitDecoder {
  public:
    explicit FitDecoder(ByteSource& source) : m_input(source) {}

    FitContents run() {
        try {
            bool first = true;
            while (first || !m_input.at_end()) {
                first = false;
                one_file();
            }
        } catch (const ReadError& error) {
            // Damage after a sound start keeps what was read before it; a file whose CRC fails
            // could be wrong anywhere, so none of it is kept.
            if (error.failure() != ReadFailure::damaged || !m_started || m_bad_crc)
                throw;
            m_contents.damage = FitDamage{m_message_start, error.what()};
        }
        finish();
        return std::move(m_contents);
    }

  private:
    void one_file() {
        m_message_start = m_input.taken();
        m_input.reset_crc();
        const std::uint8_t* head = m_input.take(1);
        const std::size_t header_size = head[0];
        if (header_size < 12)
            throw_damaged("not a FIT file");
        const std::uint8_t* header = m_input.take(11);
        if (std::memcmp(header + 7, ".FIT", 4) != 0)
            throw_damaged("not a FIT file");
        const std::uint64_t data_size = unsigned_at(header + 3, 4, false);
        if (header_size >= 14) {
            const std::uint16_t expected = m_input.crc();
            const std::uint8_t* crc = m_input.take(2);
            const auto stored = static_cast<std::uint16_t>(unsigned_at(crc, 2, false));
            if (stored != 0 && stored != expected)
                throw_damaged("bad header CRC");
            m_input.take(header_size - 14);
        }
        m_started = true;
        for (Definition& definition : m_definitions)
            definition = Definition{};
        const std::uint64_t end = m_input.taken() + data_size;
        while (m_input.taken() < end) {
            m_message_start = m_input.taken();
            message(end);
        }
        m_message_start = m_input.taken();
        if (m_input.taken() != end)
            throw_damaged("a message runs past the end of the data");
        const std::uint16_t expected = m_input.crc();
        const auto stored = static_cast<std::uint16_t>(unsigned_at(m_input.take(2), 2, false));
        if (stored != expected) {
            m_bad_crc = true;
            throw_damaged("bad CRC");
        }
    }

    void message(std::uint64_t end) {
        const std::uint8_t header = *m_input.take(1);
        if (header & 0x80) { // compressed timestamp
            const int local = (header >> 5) & 0x03;
            const std::uint32_t offset = header & 0x1F;
            std::uint32_t time = (m_last_timestamp & ~std::uint32_t{0x1F}) + offset;
            if (offset < (m_last_timestamp & 0x1F))
                time += 0x20;
            m_last_timestamp = time;
            data(m_definitions[local], end, time);
        } else if (header & 0x40) {
            define(m_definitions[header & 0x0F], (header & 0x20) != 0, end);
        } else {
            data(m_definitions[header & 0x0F], end, std::nullopt);
        }
    }

    void within(std::uint64_t size, std::uint64_t end) {
        if (m_input.taken() + size > end)
            throw_damaged("a message runs past the end of the data");
    }

    void define(Definition& definition, bool developer, std::uint64_t end) {
        within(5, end);
        const std::uint8_t* fixed = m_input.take(5);
        if (fixed[1] > 1)
            throw_damaged("unknown byte order");
        definition = Definition{};
        definition.big_endian = fixed[1] == 1;
        definition.global =
            static_cast<std::uint16_t>(unsigned_at(fixed + 2, 2, definition.big_endian));
        const std::size_t count = fixed[4];
        within(3 * count, end);
        const std::uint8_t* fields = m_input.take(3 * count);
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t number = fields[3 * i];
            const std::uint8_t size = fields[3 * i + 1];
            const std::uint8_t slot = slot_of(definition.global, number);
            if (slot != no_slot) {
                if (const auto use =
                        plan_of(slot, size, fields[3 * i + 2], definition.big_endian, offset))
                    definition.uses.push_back(*use);
            }
            offset += size;
        }
        if (developer) {
            within(1, end);
            const std::size_t developer_count = *m_input.take(1);
            within(3 * developer_count, end);
            const std::uint8_t* developer_fields = m_input.take(3 * developer_count);
            for (std::size_t i = 0; i < developer_count; ++i)
                offset += developer_fields[3 * i + 1];
        }
        definition.size = offset;
        definition.defined = true;
    }

    void data(const Definition& definition, std::uint64_t end,
              std::optional<std::uint32_t> compressed_time) {
        if (!definition.defined)
            throw_damaged("a data message without its definition");
        within(definition.size, end);
        const std::uint8_t* bytes = m_input.take(definition.size);
        if (definition.uses.empty() && !compressed_time)
            return;
        m_values.clear();
        for (const FieldUse& use : definition.uses) {
            if (use.slot == s_name) {
                const auto* text = reinterpret_cast<const char*>(bytes + use.offset);
                m_values.name.assign(text, strnlen(text, use.width));
                continue;
            }
            const std::uint32_t raw = raw_at(bytes + use.offset, use);
            if (raw == use.invalid)
                continue;
            m_values.set(use.slot, use.sign ? static_cast<std::int64_t>(raw ^ use.sign) -
                                                  static_cast<std::int64_t>(use.sign)
                                            : static_cast<std::int64_t>(raw));
        }
        if (compressed_time) {
            m_values.set(s_timestamp, *compressed_time);
        } else if (m_values.has(s_timestamp)) {
            m_last_timestamp = static_cast<std::uint32_t>(m_values.value[s_timestamp]);
        }
        switch (definition.global) {
        case file_id_message:
            file_id();
            break;
        case sport_message:
            if (auto v = m_values.get(s_sport))
                m_contents.sport = static_cast<int>(*v);
            if (auto v = m_values.get(s_sub_sport))
                m_contents.sub_sport = static_cast<int>(*v);
            m_contents.sport_name = m_values.name;
            break;
        case session_message:
            m_contents.sessions.push_back(totals());
            break;
        case lap_message:
            m_contents.laps.push_back(totals());
            break;
        case record_message:
            record();
            break;
        case event_message:
            event();
            break;
        case workout_message:
            workout();
            break;
        case workout_step_message:
            workout_step();
            break;
        case activity_message:
        case timestamp_correlation_message:
            clock(definition.global);
            break;
        default:
            break;
        }
    }

    void file_id() {
        // Chained files each have one; the first one tells what the whole is.
        if (m_seen_file_id)
            return;
        m_seen_file_id = true;
        if (auto v = m_values.get(s_type))
            m_contents.file_type = static_cast<int>(*v);
        if (auto v = m_values.get(s_serial))
            m_contents.serial_number = static_cast<std::uint32_t>(*v);
        if (auto v = m_values.get(s_created))
            m_contents.time_created = static_cast<std::uint32_t>(*v);
        if (auto v = m_values.get(s_manufacturer))
            m_contents.manufacturer = static_cast<int>(*v);
        if (auto v = m_values.get(s_product))
            m_contents.product = static_cast<int>(*v);
    }

    FitWorkout& workout_read() {
        if (!m_contents.workout)
            m_contents.workout.emplace();
        return *m_contents.workout;
    }

    void workout() {
        FitWorkout& workout = workout_read();
        workout.name = m_values.name;
        if (auto v = m_values.get(s_sport))
            workout.sport = static_cast<int>(*v);
        if (auto v = m_values.get(s_valid_steps))
            m_contents.workout_valid_steps = static_cast<int>(*v);
    }

    // A step goes to the place its message index names, in whatever order the steps come.
    void workout_step() {
        std::vector<FitWorkoutStep>& steps = workout_read().steps;
        const auto index = m_values.get(s_index);
        // The index proper lies in the low 12 bits; the top bit marks a selected message.
        const std::size_t place = index ? static_cast<std::size_t>(*index & 0x0FFF) : steps.size();
        if (place >= steps.size())
            steps.resize(place + 1);
        FitWorkoutStep& step = steps[place];
        step = FitWorkoutStep{};
        step.name = m_values.name;
        const auto number = [&](Slot slot) {
            return static_cast<std::uint32_t>(m_values.get(slot).value_or(0));
        };
        if (auto v = m_values.get(s_duration_type))
            step.duration = static_cast<FitDuration>(*v);
        step.duration_value = number(s_duration_value);
        if (auto v = m_values.get(s_target_type))
            step.target = static_cast<FitTarget>(*v);
        step.target_value = number(s_target_value);
        step.low = number(s_target_low);
        step.high = number(s_target_high);
        if (auto v = m_values.get(s_intensity))
            step.intensity = static_cast<FitIntensity>(*v);
    }

    FitTotals totals() {
        FitTotals t;
        const auto start = m_values.get(s_start);
        const auto end = m_values.get(s_timestamp);
        if (auto v = m_values.get(s_elapsed))
            t.elapsed_s = static_cast<double>(*v) / 1000;
        if (auto v = m_values.get(s_timer))
            t.timer_s = static_cast<double>(*v) / 1000;
        else
            t.timer_s = t.elapsed_s;
        if (auto v = m_values.get(s_distance))
            t.distance_m = static_cast<double>(*v) / 100;
        if (start)
            t.start_time = *start;
        else if (end)
            t.start_time = *end - std::llround(t.elapsed_s);
        if (t.start_time)
            note_time(*t.start_time);
        if (auto v = m_values.get(s_average_hr))
            t.average_heart_rate = static_cast<int>(*v);
        if (auto v = m_values.get(s_maximum_hr))
            t.maximum_heart_rate = static_cast<int>(*v);
        if (auto v = m_values.get(s_sport))
            t.sport = static_cast<int>(*v);
        if (auto v = m_values.get(s_sub_sport))
            t.sub_sport = static_cast<int>(*v);
        if (auto v = m_values.get(s_index))
            t.message_index = static_cast<int>(*v);
        return t;
    }

    // The first device-relative time, which an absolute time of creation would place.
    void note_time(std::int64_t time) {
        if (time < fit_first_clock_time && !m_first_relative_time)
            m_first_relative_time = time;
    }

    void record() {
        ++m_contents.record_count;
        const auto time = m_values.get(s_timestamp);
        std::optional<double> distance;
        if (auto v = m_values.get(s_distance)) {
            distance = static_cast<double>(*v) / 100;
            m_record_distance = std::max(m_record_distance, *distance);
        }
        std::optional<double> step_m;
        const auto lat = m_values.get(s_lat);
        const auto lon = m_values.get(s_lon);
        if (lat && lon) {
            constexpr double degrees = 180.0 / 2147483648.0;
            const double la = static_cast<double>(*lat) * degrees;
            const double lo = static_cast<double>(*lon) * degrees;
            // The positions' distance only where the record does not give its own: the
            // trigonometry would cost more than the rest of the decoding.
            if (m_previous_position && !(distance && *distance > 0)) {
                step_m =
                    great_circle_m(m_previous_position->first, m_previous_position->second, la, lo);
                m_track_distance += *step_m;
            }
            m_previous_position = {la, lo};
        }
        if (distance && m_previous_distance)
            step_m = *distance - *m_previous_distance;
        if (distance)
            m_previous_distance = distance;
        if (!time)
            return;
        if (!m_contents.records.start_time) {
            m_contents.records.start_time = *time;
            note_time(*time);
        }
        m_last_record_time = *time;
        std::optional<double> heart_rate;
        if (auto v = m_values.get(s_heart_rate); v && *v > 0)
            heart_rate = static_cast<double>(*v);
        m_motion.add(static_cast<double>(*time), step_m, heart_rate);
    }

    // Timer starts and stops: where a file has them, they give the records' moving time.
    void event() {
        constexpr std::int64_t timer = 0;
        const auto time = m_values.get(s_timestamp);
        const auto type = m_values.get(s_event_type);
        if (m_values.get(s_event) != timer || !time || !type)
            return;
        m_timer_events = true;
        constexpr std::int64_t start = 0, stop = 1, stop_all = 4, stop_disable = 8,
                               stop_disable_all = 9;
        if (*type == start) {
            if (!m_timer_since)
                m_timer_since = *time;
        } else if (*type == stop || *type == stop_all || *type == stop_disable ||
                   *type == stop_disable_all) {
            if (m_timer_since && *time > *m_timer_since)
                m_timer_s += static_cast<double>(*time - *m_timer_since);
            m_timer_since.reset();
        }
    }

    // What places device-relative times: a correlation of the device's clock with UTC, or an
    // activity's local time beside its device-relative one.
    void clock(std::uint16_t global) {
        const auto time = m_values.get(s_timestamp);
        const auto other = m_values.get(s_other_time);
        if (!time || !other)
            return;
        if (global == timestamp_correlation_message) {
            if (*time >= fit_first_clock_time && *other < fit_first_clock_time)
                m_correlated_offset = *time + fit_epoch_utc - *other;
        } else if (*time < fit_first_clock_time && *other >= fit_first_clock_time &&
                   !m_local_offset) {
            m_local_offset = utc_of_local(*other + fit_epoch_utc) - *time;
        }
    }

    // The moment a local time of the day stands for, in the machine's time zone.
    static std::int64_t utc_of_local(std::int64_t local_seconds) {
        const std::int64_t days =
            local_seconds >= 0 ? local_seconds / 86400 : (local_seconds - 86399) / 86400;
        const std::int64_t second = local_seconds - days * 86400;
        WrittenTime time;
        civil_from_days(days, time.year, time.month, time.day);
        time.hour = static_cast<int>(second / 3600);
        time.minute = static_cast<int>(second / 60 % 60);
        time.second = static_cast<double>(second % 60);
        time.has_time = true;
        return utc_of(time);
    }

    std::optional<std::int64_t> utc_of_fit(std::int64_t time) const {
        if (time >= fit_first_clock_time)
            return time + fit_epoch_utc;
        if (m_correlated_offset)
            return time + *m_correlated_offset;
        if (m_local_offset)
            return time + *m_local_offset;
        if (m_first_relative_time && m_contents.time_created &&
            *m_contents.time_created >= fit_first_clock_time)
            return time - *m_first_relative_time + *m_contents.time_created + fit_epoch_utc;
        return std::nullopt;
    }

    void place(FitTotals& totals) {
        if (!totals.start_time)
            return;
        totals.start_utc = utc_of_fit(*totals.start_time);
        if (!totals.start_utc)
            m_contents.clock_not_set = true;
    }

    void finish() {
        FitTotals& r = m_contents.records;
        r.distance_m = m_record_distance > 0 ? m_record_distance : m_track_distance;
        if (r.start_time && m_last_record_time)
            r.elapsed_s = static_cast<double>(*m_last_record_time - *r.start_time);
        r.timer_s = m_motion.moving_s();
        if (m_timer_events) {
            r.timer_s = m_timer_s;
            if (m_timer_since && m_last_record_time && *m_last_record_time > *m_timer_since)
                r.timer_s += static_cast<double>(*m_last_record_time - *m_timer_since);
        }
        r.average_heart_rate = m_motion.average_heart_rate();
        r.maximum_heart_rate = m_motion.maximum_heart_rate();
        m_contents.heart_rate_time = m_motion.heart_rate_time();
        m_contents.heart_rate_steps = m_motion.take_heart_rate_steps();
        m_contents.first_record_time = m_motion.first_time().value_or(0);
        m_contents.last_record_time = m_motion.last_time();
        if (!m_contents.sport) {
            for (const FitTotals& lap : m_contents.laps) {
                if (lap.sport) {
                    m_contents.sport = lap.sport;
                    m_contents.sub_sport = lap.sub_sport;
                    break;
                }
            }
        }
        r.sport = m_contents.sport;
        r.sub_sport = m_contents.sub_sport;
        for (FitTotals& session : m_contents.sessions)
            place(session);
        for (FitTotals& lap : m_contents.laps)
            place(lap);
        place(r);
    }

    FitInput m_input;
    std::array<Definition, 16> m_definitions;
    Values m_values;
    FitContents m_contents;
    std::uint32_t m_last_timestamp = 0;
    bool m_seen_file_id = false;
    bool m_started = false; // a header was read: damage from here on keeps what is before it
    bool m_bad_crc = false;
    std::uint64_t m_message_start = 0;
    std::optional<std::int64_t> m_last_record_time;
    std::optional<std::pair<double, double>> m_previous_position;
    std::optional<double> m_previous_distance;
    double m_record_distance = 0;
    double m_track_distance = 0;
    MotionTally m_motion{max_heart_rate_steps};
    bool m_timer_events = false;
    double m_timer_s = 0;
    std::optional<std::int64_t> m_timer_since;
    std::optional<std::int64_t> m_first_relative_time;
    std::optional<std::int64_t> m_correlated_offset;
    std::optional<std::int64_t> m_local_offset;
};

} // namespace

std::string fit_sport_name(int sport) {
    // The profile's list, by number; the numbers it leaves out are empty.
    static constexpr std::array<std::string_view, 85> names = {
        "generic",
        "running",
        "cycling",
        "transition",
        "fitness equipment",
        "swimming",
        "basketball",
        "soccer",
        "tennis",
        "american football",
        "training",
        "walking",
        "cross-country skiing",
        "alpine skiing",
        "snowboarding",
        "rowing",
        "mountaineering",
        "hiking",
        "multisport",
        "paddling",
        "flying",
        "e-biking",
        "motorcycling",
        "boating",
        "driving",
        "golf",
        "hang gliding",
        "horseback riding",
        "hunting",
        "fishing",
        "inline skating",
        "rock climbing",
        "sailing",
        "ice skating",
        "sky diving",
        "snowshoeing",
        "snowmobiling",
        "stand up paddleboarding",
        "surfing",
        "wakeboarding",
        "water skiing",
        "kayaking",
        "rafting",
        "windsurfing",
        "kitesurfing",
        "tactical",
        "jumpmaster",
        "boxing",
        "floor climbing",
        "baseball",
        "",
        "",
        "",
        "diving",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "HIIT",
        "",
        "racket",
        "wheelchair push walk",
        "wheelchair push run",
        "meditation",
        "para sport",
        "disc golf",
        "team sport",
        "cricket",
        "rugby",
        "hockey",
        "lacrosse",
        "volleyball",
        "water tubing",
        "wakesurfing",
        "",
        "",
        "mixed martial arts",
        "",
        "snorkeling",
        "dance",
        "jump rope",
    };
    if (sport >= 0 && static_cast<std::size_t>(sport) < names.size() &&
        !names[static_cast<std::size_t>(sport)].empty())
        return std::string(names[static_cast<std::size_t>(sport)]);
    return "sport " + std::to_string(sport);
}

namespace {

std::string fit_sub_sport_name(int sub_sport) {
    switch (sub_sport) {
    case 1:
        return "treadmill";
    case 2:
        return "street";
    case 3:
        return "trail";
    case 4:
        return "track";
    default:
        return {};
    }
}

SportName fit_sport(std::optional<int> sport, std::optional<int> sub_sport) {
    constexpr int running = 1;
    constexpr int fitness_equipment = 4;
    constexpr int treadmill = 1;
    if (!sport)
        return {Sport::other, "no sport recorded"};
    // Older watches record a treadmill run as fitness equipment.
    if ((*sport == running || *sport == fitness_equipment) && sub_sport == treadmill)
        return {Sport::treadmill, "treadmill"};
    if (*sport != running)
        return {Sport::other, fit_sport_name(*sport)};
    switch (sub_sport.value_or(0)) {
    case 3:
        return {Sport::trail, "trail"};
    case 4:
        return {Sport::track, "track"};
    default:
        return {Sport::run, "running"};
    }
}

Activity activity_of(const FitTotals& totals, const FitContents& contents,
                     const std::string& file_name, std::size_t ordinal) {
    Activity a;
    a.start_utc = totals.start_utc.value_or(0);
    a.sport = fit_sport(totals.sport ? totals.sport : contents.sport,
                        totals.sport ? totals.sub_sport : contents.sub_sport);
    a.sub_sport = fit_sub_sport_name(totals.sub_sport.value_or(contents.sub_sport.value_or(0)));
    a.distance_m = totals.distance_m;
    a.timer_s = totals.timer_s;
    a.elapsed_s = totals.elapsed_s;
    a.average_heart_rate = totals.average_heart_rate;
    a.maximum_heart_rate = totals.maximum_heart_rate;
    // A session's own records, by their time; without one, all of them.
    const bool session = totals.start_time && &totals != &contents.records;
    const double from = session ? static_cast<double>(*totals.start_time) : 0;
    const double to = from + std::max(totals.elapsed_s, totals.timer_s);
    if (session && (from > contents.first_record_time || to < contents.last_record_time))
        add_heart_rate_time(a.heart_rate_seconds, contents.heart_rate_steps, from, to);
    else
        a.heart_rate_seconds = contents.heart_rate_time;
    a.name = contents.sport_name;
    a.format = SourceFormat::fit;
    a.file_name = file_name;
    if (contents.serial_number && contents.time_created) {
        a.identity = "fit:" + std::to_string(*contents.serial_number) + ":" +
                     std::to_string(*contents.time_created) + ":" +
                     std::to_string(totals.message_index.value_or(static_cast<int>(ordinal)));
    } else {
        a.identity = start_identity(a);
    }
    return a;
}

} // namespace

FitContents decode_fit(ByteSource& source) {
    return FitDecoder(source).run();
}

std::string fit_file_type_name(int file_type) {
    switch (file_type) {
    case 1:
        return "device";
    case 2:
        return "settings";
    case 3:
        return "sport";
    case 4:
        return "activity";
    case 5:
        return "workout";
    case 6:
        return "course";
    case 7:
        return "schedules";
    case 9:
        return "weight";
    case 10:
        return "totals";
    case 11:
        return "goals";
    case 14:
        return "blood pressure";
    case 15:
    case 32:
        return "monitoring";
    case 20:
        return "activity summary";
    case 28:
        return "daily monitoring";
    case 34:
        return "segment";
    case 35:
        return "segment list";
    default:
        return "type " + std::to_string(file_type);
    }
}

std::vector<Activity> fit_activities(const FitContents& contents, const std::string& file_name) {
    std::vector<Activity> activities;
    if (contents.clock_not_set)
        return activities;
    if (!contents.sessions.empty()) {
        for (std::size_t i = 0; i < contents.sessions.size(); ++i)
            activities.push_back(activity_of(contents.sessions[i], contents, file_name, i));
        return activities;
    }
    const bool records = contents.record_count > 0 && contents.records.start_utc;
    // The laps of a file that breaks off cover less than its records.
    if (records && (contents.damage || contents.laps.empty())) {
        activities.push_back(activity_of(contents.records, contents, file_name, 0));
        return activities;
    }
    if (!contents.laps.empty()) {
        FitTotals sum;
        double heart_time = 0;
        double heart_sum = 0;
        for (const FitTotals& lap : contents.laps) {
            if (!sum.start_utc || (lap.start_utc && *lap.start_utc < *sum.start_utc))
                sum.start_utc = lap.start_utc;
            sum.distance_m += lap.distance_m;
            sum.timer_s += lap.timer_s;
            sum.elapsed_s += lap.elapsed_s;
            if (lap.average_heart_rate) {
                heart_sum += *lap.average_heart_rate * lap.timer_s;
                heart_time += lap.timer_s;
            }
            if (lap.maximum_heart_rate)
                sum.maximum_heart_rate =
                    std::max(sum.maximum_heart_rate.value_or(0), *lap.maximum_heart_rate);
            if (!sum.sport)
                sum.sport = lap.sport;
            if (!sum.sub_sport)
                sum.sub_sport = lap.sub_sport;
        }
        if (heart_time > 0)
            sum.average_heart_rate = static_cast<int>(std::lround(heart_sum / heart_time));
        activities.push_back(activity_of(sum, contents, file_name, 0));
    }
    return activities;
}
