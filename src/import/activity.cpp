#include "import/activity.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

std::string folded(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

} // namespace

bool is_run(Sport sport) {
    return sport != Sport::other;
}

SportName sport_of_text(std::string_view text) {
    const std::string word = folded(text);
    const std::string name(text);
    if (word.empty())
        return {Sport::unspecified, ""};
    if (contains(word, "treadmill") || contains(word, "indoorrun") || word == "virtualrun")
        return {Sport::treadmill, name};
    if (contains(word, "trail"))
        return {Sport::trail, name};
    if (word == "trackrun" || word == "trackrunning" || word == "track")
        return {Sport::track, name};
    if (word == "run" || word == "running" || word == "jog" || word == "jogging" ||
        word == "streetrunning" || word == "roadrunning" || word == "9")
        return {Sport::run, name};
    return {Sport::other, name};
}

std::string_view format_name(SourceFormat format) {
    switch (format) {
    case SourceFormat::fit:
        return "fit";
    case SourceFormat::tcx:
        return "tcx";
    case SourceFormat::gpx:
        return "gpx";
    case SourceFormat::csv:
        return "csv";
    }
    return "?";
}

std::string start_identity(const Activity& activity) {
    return "start:" + std::to_string(activity.start_utc) + ":" +
           std::to_string(std::llround(activity.distance_m));
}
