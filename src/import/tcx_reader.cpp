#include <cmath>
#include <optional>

#include "import/field_text.h"
#include "import/moving_time.h"
#include "import/track_readers.h"
#include "import/xml_reader.h"

namespace {

// The elements read, told once at their start: a DistanceMeters or a Value means something else
// in a lap, a track point or a heart-rate element.
enum class Tag {
    activity,
    lap,
    track_point,
    heart_rate,
    average_hr,
    maximum_hr,
    course,
    id,
    notes,
    total_time,
    distance,
    time,
    value,
    cadence,
    other,
};

Tag tag_of(std::string_view name) {
    // By length first: most elements are none of these.
    switch (name.size()) {
    case 2:
        return name == "Id" ? Tag::id : Tag::other;
    case 3:
        return name == "Lap" ? Tag::lap : Tag::other;
    case 4:
        return name == "Time" ? Tag::time : Tag::other;
    case 5:
        return name == "Notes" ? Tag::notes : name == "Value" ? Tag::value : Tag::other;
    case 6:
        return name == "Course" ? Tag::course : Tag::other;
    case 8:
        return name == "Activity" ? Tag::activity : Tag::other;
    case 10:
        return name == "Trackpoint"   ? Tag::track_point
               : name == "RunCadence" ? Tag::cadence
                                      : Tag::other;
    case 12:
        return name == "HeartRateBpm" ? Tag::heart_rate : Tag::other;
    case 13:
        return name == "AvgRunCadence" || name == "MaxRunCadence" ? Tag::cadence : Tag::other;
    case 14:
        return name == "DistanceMeters" ? Tag::distance : Tag::other;
    case 16:
        return name == "TotalTimeSeconds" ? Tag::total_time : Tag::other;
    case 19:
        return name == "AverageHeartRateBpm"   ? Tag::average_hr
               : name == "MaximumHeartRateBpm" ? Tag::maximum_hr
                                               : Tag::other;
    default:
        return Tag::other;
    }
}

class TcxHandler final : public XmlHandler {
  public:
    explicit TcxHandler(std::string file_name) : m_file_name(std::move(file_name)) {}

    void start(std::string_view name, XmlAttributes attributes) override {
        const Tag tag = tag_of(name);
        m_tags.push_back(tag);
        if (tag == Tag::activity) {
            m_activity = Run{};
            m_activity.sport = std::string(xml_attribute(attributes, "Sport"));
            m_in_activity = true;
        } else if (tag == Tag::lap && m_in_activity) {
            m_lap = Lap{};
            if (const auto start = moment_of(xml_attribute(attributes, "StartTime")))
                m_lap.start = *start;
        } else if (tag == Tag::course) {
            ++m_courses;
        }
    }

    void end(std::string_view, std::string_view text) override {
        const Tag tag = m_tags.empty() ? Tag::other : m_tags.back();
        if (!m_tags.empty())
            m_tags.pop_back();
        if (!m_in_activity)
            return;
        const Tag parent = m_tags.empty() ? Tag::other : m_tags.back();
        switch (tag) {
        case Tag::activity:
            m_in_activity = false;
            activity();
            break;
        case Tag::lap:
            lap();
            break;
        case Tag::track_point:
            track_point();
            break;
        case Tag::id:
            if (parent == Tag::activity)
                m_activity.id = moment_of(text);
            break;
        case Tag::notes:
            if (parent == Tag::activity)
                m_activity.notes = std::string(trimmed(text));
            break;
        case Tag::total_time:
            if (parent == Tag::lap)
                m_lap.time_s = number_of(text);
            break;
        case Tag::distance:
            if (parent == Tag::lap) {
                m_lap.distance_m = number_of(text);
            } else if (parent == Tag::track_point && (!m_lap.distance_m || !m_lap.time_s)) {
                // Only a lap without its distance or time needs the points'.
                m_point.distance_m = number_of(text);
                if (m_point.distance_m)
                    m_lap.point_distance_m = std::max(m_lap.point_distance_m, *m_point.distance_m);
            }
            break;
        case Tag::time:
            // Every point's time, a lap's own time or not: the seconds at each heart rate come
            // from the points.
            if (parent == Tag::track_point)
                m_point.time = moment_of(text);
            break;
        case Tag::value:
            if (parent == Tag::heart_rate && in(Tag::track_point, 2))
                m_point.heart_rate = heart_rate_of(text);
            else if (parent == Tag::average_hr && in(Tag::lap, 2))
                m_lap.average_hr = number_of(text);
            else if (parent == Tag::maximum_hr && in(Tag::lap, 2))
                m_lap.maximum_hr = number_of(text);
            break;
        case Tag::cadence:
            m_activity.running_cadence = true;
            break;
        default:
            break;
        }
    }

    TrackRead result;
    int courses() const { return m_courses; }

  private:
    struct Point {
        std::optional<double> time;
        std::optional<double> distance_m;
        std::optional<double> heart_rate;
    };
    struct Lap {
        std::optional<double> start;
        std::optional<double> time_s;
        MotionTally motion; // from the points, for a lap without its time
        std::optional<double> previous_distance_m;
        std::optional<double> distance_m;
        double point_distance_m = 0;
        std::optional<double> average_hr;
        std::optional<double> maximum_hr;
    };
    struct Run {
        std::string sport;
        std::string notes;
        std::optional<double> id;
        std::optional<double> first_start;
        std::optional<double> end;
        double distance_m = 0;
        double time_s = 0;
        double heart_sum = 0;
        double heart_time = 0;
        std::optional<double> maximum_hr;
        HeartRateTime heart_rate_seconds; // from the laps' points
        bool running_cadence = false;
        std::size_t laps = 0;
    };

    // The element `levels` up from the current one is a `tag`.
    bool in(Tag tag, std::size_t levels) const {
        return m_tags.size() >= levels && m_tags[m_tags.size() - levels] == tag;
    }

    void track_point() {
        if (m_point.time) {
            std::optional<double> step_m;
            if (m_point.distance_m && m_lap.previous_distance_m)
                step_m = *m_point.distance_m - *m_lap.previous_distance_m;
            m_lap.motion.add(*m_point.time, step_m, m_point.heart_rate);
            if (m_point.distance_m)
                m_lap.previous_distance_m = m_point.distance_m;
        }
        m_point = Point{};
    }

    void lap() {
        Run& r = m_activity;
        ++r.laps;
        const double distance = m_lap.distance_m.value_or(m_lap.point_distance_m);
        const double time_s = m_lap.time_s.value_or(m_lap.motion.moving_s());
        r.distance_m += distance;
        r.time_s += time_s;
        if (!m_lap.start)
            m_lap.start = m_lap.motion.first_time();
        if (m_lap.start) {
            if (!r.first_start || *m_lap.start < *r.first_start)
                r.first_start = m_lap.start;
            const double end = m_lap.time_s ? *m_lap.start + time_s
                                            : std::max(*m_lap.start, m_lap.motion.last_time());
            r.end = r.end ? std::max(*r.end, end) : end;
        }
        if (!m_lap.average_hr && !m_lap.time_s)
            m_lap.average_hr = m_lap.motion.average_heart_rate();
        if (m_lap.average_hr && *m_lap.average_hr > 0) {
            r.heart_sum += *m_lap.average_hr * time_s;
            r.heart_time += time_s;
        }
        if (m_lap.maximum_hr)
            r.maximum_hr = std::max(r.maximum_hr.value_or(0), *m_lap.maximum_hr);
        for (const auto& [bpm, seconds] : m_lap.motion.heart_rate_time())
            r.heart_rate_seconds[bpm] += seconds;
    }

    void activity() {
        const Run& r = m_activity;
        const std::optional<double> start = r.id ? r.id : r.first_start;
        if (!start)
            return;
        Activity a;
        a.start_utc = static_cast<std::int64_t>(std::floor(*start));
        a.sport = sport_of_text(r.sport);
        if (r.sport == "Other")
            a.sport = r.running_cadence ? SportName{Sport::run, "running"}
                                        : SportName{Sport::other, "other"};
        a.distance_m = r.distance_m;
        a.timer_s = r.time_s;
        a.elapsed_s =
            r.first_start && r.end && *r.end > *r.first_start ? *r.end - *r.first_start : r.time_s;
        if (r.heart_time > 0)
            a.average_heart_rate = static_cast<int>(std::lround(r.heart_sum / r.heart_time));
        if (r.maximum_hr)
            a.maximum_heart_rate = static_cast<int>(std::lround(*r.maximum_hr));
        a.heart_rate_seconds = r.heart_rate_seconds;
        a.name = r.notes;
        a.format = SourceFormat::tcx;
        a.file_name = m_file_name;
        a.identity = start_identity(a);
        result.activities.push_back(std::move(a));
    }

    std::string m_file_name;
    std::vector<Tag> m_tags;
    bool m_in_activity = false;
    Run m_activity;
    Lap m_lap;
    Point m_point;
    int m_courses = 0;
};

} // namespace

TrackRead read_tcx(ByteSource& source, const std::string& file_name) {
    TcxHandler handler(file_name);
    parse_xml(source, handler);
    if (handler.result.activities.empty() && handler.courses() > 0)
        handler.result.skipped.emplace_back("not an activity (course)");
    return std::move(handler.result);
}
