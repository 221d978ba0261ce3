#include <cmath>
#include <optional>

#include "import/field_text.h"
#include "import/geo_distance.h"
#include "import/track_readers.h"
#include "import/xml_reader.h"

namespace {

class GpxHandler final : public XmlHandler {
  public:
    explicit GpxHandler(std::string file_name) : m_file_name(std::move(file_name)) {}

    void start(std::string_view name, const char** attributes) override {
        if (name == "trk") {
            m_in_track = true;
            m_track = Track{};
        } else if (!m_in_track) {
            return;
        } else if (name == "trkseg") {
            m_previous.reset();
        } else if (name == "trkpt") {
            m_in_point = true;
            m_point = Point{};
            const auto lat = number_of(xml_attribute(attributes, "lat"));
            const auto lon = number_of(xml_attribute(attributes, "lon"));
            if (lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180)
                m_point.position = {*lat, *lon};
        }
    }

    void end(std::string_view name, std::string_view text) override {
        if (!m_in_track)
            return;
        if (m_in_point) {
            if (name == "time") {
                m_point.time = moment_of(text);
            } else if (name == "hr" || name == "heartrate") {
                if (const auto hr = number_of(text); hr && *hr > 0 && *hr < 255)
                    m_point.heart_rate = *hr;
            } else if (name == "trkpt") {
                m_in_point = false;
                point();
            }
            return;
        }
        if (name == "name" && m_track.name.empty()) {
            m_track.name = std::string(trimmed(text));
        } else if ((name == "type" || name == "activity") && m_track.type.empty()) {
            m_track.type = std::string(trimmed(text));
        } else if (name == "trk") {
            m_in_track = false;
            track();
        }
    }

    TrackRead result;

  private:
    struct Point {
        std::optional<std::pair<double, double>> position;
        std::optional<double> time;
        std::optional<double> heart_rate;
    };
    struct Track {
        std::string name;
        std::string type;
        std::optional<double> first_time;
        double last_time = 0;
        double distance_m = 0;
        double moving_s = 0;
        double heart_rate_sum = 0;
        std::size_t heart_rate_count = 0;
        int maximum_heart_rate = 0;
    };

    void point() {
        if (!m_point.time)
            return;
        Track& t = m_track;
        const double time = *m_point.time;
        if (!t.first_time || time < *t.first_time)
            t.first_time = time;
        t.last_time = std::max(t.last_time, time);
        if (m_previous) {
            const double step = time - m_previous->time.value_or(time);
            if (step > 0 && step <= max_moving_gap_s)
                t.moving_s += step;
            if (m_previous->position && m_point.position)
                t.distance_m +=
                    great_circle_m(m_previous->position->first, m_previous->position->second,
                                   m_point.position->first, m_point.position->second);
        }
        if (m_point.heart_rate) {
            t.heart_rate_sum += *m_point.heart_rate;
            ++t.heart_rate_count;
            t.maximum_heart_rate =
                std::max(t.maximum_heart_rate, static_cast<int>(std::lround(*m_point.heart_rate)));
        }
        m_previous = m_point;
    }

    void track() {
        if (!m_track.first_time) {
            result.skipped.emplace_back("no times");
            return;
        }
        Activity a;
        a.start_utc = static_cast<std::int64_t>(std::floor(*m_track.first_time));
        a.sport = sport_of_text(m_track.type);
        a.distance_m = m_track.distance_m;
        a.timer_s = m_track.moving_s;
        a.elapsed_s = m_track.last_time - *m_track.first_time;
        if (m_track.heart_rate_count > 0) {
            a.average_heart_rate = static_cast<int>(std::lround(
                m_track.heart_rate_sum / static_cast<double>(m_track.heart_rate_count)));
            a.maximum_heart_rate = m_track.maximum_heart_rate;
        }
        a.name = m_track.name;
        a.format = SourceFormat::gpx;
        a.file_name = m_file_name;
        a.identity = start_identity(a);
        result.activities.push_back(std::move(a));
    }

    std::string m_file_name;
    bool m_in_track = false;
    bool m_in_point = false;
    Track m_track;
    Point m_point;
    std::optional<Point> m_previous;
};

} // namespace

TrackRead read_gpx(ByteSource& source, const std::string& file_name) {
    GpxHandler handler(file_name);
    parse_xml(source, handler);
    return std::move(handler.result);
}
