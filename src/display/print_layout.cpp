#include "display/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double points_per_inch = 72;
// A4 is the narrower of the two common papers, Letter the shorter.
constexpr double narrowest_paper_points = 595;
constexpr double shortest_paper_points = 792;

// The characters of a UTF-8 line: every byte but those that continue a character.
std::size_t characters_in(std::string_view line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The fewest per inch that set count of them in the room (in points), never fewer than least.
int per_inch_fitting(std::size_t count, double room_points, int least) {
    const double needed = std::ceil(static_cast<double>(count) * points_per_inch / room_points);
    return std::max(least, static_cast<int>(needed));
}

} // namespace

PrintLayout print_layout(std::string_view document) {
    std::size_t widest = 0;
    std::size_t longest_page = 0;
    std::size_t page_lines = 0;
    std::size_t start = 0;
    while (start < document.size()) {
        const std::size_t end = std::min(document.find('\n', start), document.size());
        std::string_view line = document.substr(start, end - start);
        // A form feed ends a page; the line it starts is the first of the next.
        for (std::size_t feed = line.find('\f'); feed != std::string_view::npos;
             feed = line.find('\f')) {
            const std::string_view ending = line.substr(0, feed);
            widest = std::max(widest, characters_in(ending));
            longest_page = std::max(longest_page, page_lines + (ending.empty() ? 0 : 1));
            page_lines = 0;
            line.remove_prefix(feed + 1);
        }
        widest = std::max(widest, characters_in(line));
        longest_page = std::max(longest_page, ++page_lines);
        start = end + 1;
    }
    PrintLayout layout;
    const double margins = 2.0 * layout.margin_points;
    layout.characters_per_inch =
        per_inch_fitting(widest, narrowest_paper_points - margins, layout.characters_per_inch);
    layout.lines_per_inch =
        per_inch_fitting(longest_page, shortest_paper_points - margins, layout.lines_per_inch);
    return layout;
}
