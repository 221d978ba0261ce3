#include "import/format_detection.h"

#include "import/csv_reader.h"

ContentFormat detect_format(std::string_view head) {
    if (head.starts_with("\x1F\x8B"))
        return ContentFormat::gzip;
    if (head.starts_with("PK\x03\x04") || head.starts_with(std::string_view("PK\x05\x06", 4)))
        return ContentFormat::zip;
    if (head.size() >= 12 && static_cast<unsigned char>(head[0]) >= 12 &&
        head.substr(8, 4) == ".FIT")
        return ContentFormat::fit;
    if (head.find('\0') != std::string_view::npos)
        return ContentFormat::unknown;
    std::string_view text = head;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '<') {
        if (text.find("TrainingCenterDatabase") != std::string_view::npos)
            return ContentFormat::tcx;
        if (text.find("<gpx") != std::string_view::npos ||
            text.find(":gpx") != std::string_view::npos)
            return ContentFormat::gpx;
        return ContentFormat::unknown;
    }
    return looks_like_activity_csv(head) ? ContentFormat::csv : ContentFormat::unknown;
}
