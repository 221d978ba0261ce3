#include "printout/print_format.h"

#include <cstddef>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Widths beyond a line of any printer are taken as this, so that a stray format cannot ask for
// gigabytes of blanks.
constexpr std::size_t widest = 1000;

} // namespace

void append_formatted(std::string& out, std::string_view format,
                      std::initializer_list<std::string_view> texts) {
    const auto* next = texts.begin();
    std::size_t at = 0;
    while (at < format.size()) {
        const char c = format[at++];
        if (c != '%') {
            out += c;
            continue;
        }
        const bool left = at < format.size() && format[at] == '-';
        if (left)
            ++at;
        std::size_t width = 0;
        while (at < format.size() && is_digit(format[at])) {
            width =
                width < widest ? width * 10 + static_cast<std::size_t>(format[at] - '0') : widest;
            ++at;
        }
        if (next == texts.end())
            continue;
        const std::string_view text = *next++;
        const std::size_t padding = text.size() < width ? width - text.size() : 0;
        if (!left)
            out.append(padding, ' ');
        out += text;
        if (left)
            out.append(padding, ' ');
    }
}

std::string print_format(std::string_view format, std::initializer_list<std::string_view> texts) {
    std::string out;
    append_formatted(out, format, texts);
    return out;
}
