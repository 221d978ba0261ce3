#include <cmath>
#include <optional>

#include "import/field_text.h"
#include "import/geo_distance.h"
#include "import/moving_time.h"
#include "import/track_readers.h"
#include "import/xml_reader.h"

namespace {

class GpxHandler final : public XmlHandler {
  public:
    explicit GpxHandler(std::string file_name) : m_file_name(std::move(file_name)) {}

    void start(std::string_view name, XmlAttributes attributes) override {
        if (m_depth == 0) {
            if (name == "trk" || name == "rte") {
                m_depth = 1;
                m_track = Track{};
                m_previous.reset();
            }
            return;
        }
        ++m_depth;
        if (name == "link" && m_link_depth == 0) {
            m_link_depth = m_depth;
        } else if (name == "trkseg") {
            m_previous.reset();
            m_track.motion.break_segment();
        } else if (name == "trkpt" || (name == "rtept" && m_depth == 2)) {
            m_point_depth = m_depth;
            m_point = Point{};
            const auto lat = number_of(xml_attribute(attributes, "lat"));
            const auto lon = number_of(xml_attribute(attributes, "lon"));
            if (lat && lon && std::abs(*lat) <= 90 && std::abs(*lon) <= 180)
                m_point.position = {*lat, *lon};
        }
    }

    void end(std::string_view name, std::string_view text) override {
        if (m_depth == 0)
            return;
        const int depth = m_depth--;
        if (depth == m_link_depth) {
            m_link_depth = 0;
            return;
        }
        if (m_link_depth != 0)
            return; // a link's own type and text say nothing of the track
        if (m_point_depth != 0) {
            if (depth == m_point_depth) {
                m_point_depth = 0;
                point();
            } else if (name == "time") {
                m_point.time = moment_of(text);
            } else if (name == "hr" || name == "heartrate") {
                if (const auto hr = heart_rate_of(text))
                    m_point.heart_rate = hr;
            }
            return;
        }
        if (depth == 1) {
            track();
        } else if (depth == 2 && name == "name" && m_track.name.empty()) {
            m_track.name = std::string(trimmed(text));
        } else if (depth == 2 && name == "type" && m_track.type.empty()) {
            m_track.type = std::string(trimmed(text));
        } else if (depth > 2 && name == "activity" && m_track.type.empty()) {
            m_track.type = std::string(trimmed(text)); // an app's extension of the track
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
        double distance_m = 0;
        MotionTally motion;
    };

    void point() {
        if (!m_point.time)
            return;
        Track& t = m_track;
        std::optional<double> step_m;
        if (m_previous && m_previous->position && m_point.position) {
            step_m = great_circle_m(m_previous->position->first, m_previous->position->second,
                                    m_point.position->first, m_point.position->second);
            t.distance_m += *step_m;
        }
        t.motion.add(*m_point.time, step_m, m_point.heart_rate);
        m_previous = m_point;
    }

    void track() {
        const MotionTally& motion = m_track.motion;
        if (!motion.first_time()) {
            result.skipped.emplace_back("no times");
            return;
        }
        Activity a;
        a.start_utc = static_cast<std::int64_t>(std::floor(*motion.first_time()));
        a.sport = sport_of_text(m_track.type);
        a.distance_m = m_track.distance_m;
        a.timer_s = motion.moving_s();
        a.elapsed_s = motion.last_time() - *motion.first_time();
        a.average_heart_rate = motion.average_heart_rate();
        a.maximum_heart_rate = motion.maximum_heart_rate();
        a.heart_rate_seconds = motion.heart_rate_time();
        a.name = m_track.name;
        a.format = SourceFormat::gpx;
        a.file_name = m_file_name;
        a.identity = start_identity(a);
        result.activities.push_back(std::move(a));
    }

    std::string m_file_name;
    // Levels below the track or route's element (1 for the element itself, 0 outside one), of
    // the point being read and of a link, where one is open.
    int m_depth = 0;
    int m_point_depth = 0;
    int m_link_depth = 0;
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
