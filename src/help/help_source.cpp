#include "help/help_source.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "store/fact_database.h"
#include "store/fact_writer.h"
#include "store/globdata.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view header_mark = "== ";
constexpr std::string_view index_kind = "helptext(";
// The bottom row of the screen belongs to the viewer's status line.
constexpr int help_rows = 24;
constexpr int screen_columns = 80;

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string_view trim_end(std::string_view text) {
    const auto last = text.find_last_not_of(" \t\r");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::string_view word : split(text, ' '))
        if (!trim(word).empty())
            result.push_back(trim(word));
    return result;
}

std::vector<int> numbers(std::string_view text, std::size_t count, int line, const char* what) {
    std::vector<int> result;
    for (std::string_view word : words(text)) {
        int value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size())
            throw HelpSourceError(line, std::string("not a number among the ") + what);
        result.push_back(value);
    }
    if (result.size() != count)
        throw HelpSourceError(line,
                              "expected " + std::to_string(count) + " numbers as the " + what);
    return result;
}

HelpSourceText parse_header(std::string_view header, int line) {
    const auto parts = split(header.substr(header_mark.size()), '|');
    if (parts.size() != 4)
        throw HelpSourceError(line, "a header has four parts separated by \"|\"");
    HelpSourceText text;
    text.line = line;
    for (std::string_view context : words(parts[0]))
        text.contexts.emplace_back(context);
    if (text.contexts.empty())
        throw HelpSourceError(line, "a header names at least one context");
    text.title = pc_text_of_utf8(trim(parts[1]));
    const auto attributes = numbers(parts[2], 2, line, "attributes");
    const auto place = numbers(parts[3], 4, line, "row, column, height and width");
    text.window_attribute = attributes[0];
    text.frame_attribute = attributes[1];
    text.row = place[0];
    text.column = place[1];
    text.height = place[2];
    text.width = place[3];
    for (int attribute : attributes)
        if (attribute < 0 || attribute > 255)
            throw HelpSourceError(line, "an attribute lies from 0 to 255");
    if (text.row < 0 || text.column < 0 || text.height < 3 || text.width < 3 ||
        text.row + text.height > help_rows || text.column + text.width > screen_columns)
        throw HelpSourceError(line, "the window does not fit the screen above the status line");
    return text;
}

// Drops the empty lines around the text and checks its width.
void finish_text(HelpSourceText& text, std::vector<std::string>& lines, int first_line) {
    const auto is_empty = [](const std::string& l) { return l.empty(); };
    const auto begin = std::find_if_not(lines.begin(), lines.end(), is_empty);
    const auto end = std::find_if_not(lines.rbegin(), lines.rend(), is_empty).base();
    const int inside = text.width - (text.frame_attribute != 0 ? 2 : 0);
    for (auto it = begin; it < end; ++it) {
        if (static_cast<int>(it->size()) > inside)
            throw HelpSourceError(first_line + static_cast<int>(it - lines.begin()),
                                  "the line is wider than the help window's inside (" +
                                      std::to_string(inside) + " columns)");
        if (it != begin)
            text.text += '\n';
        text.text += *it;
    }
    lines.clear();
}

std::string_view line_ending_of(std::string_view content) {
    const auto end = content.find('\n');
    if (end == std::string_view::npos || (end > 0 && content[end - 1] == '\r'))
        return "\r\n";
    return "\n";
}

} // namespace

HelpSourceError::HelpSourceError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), m_line(line) {}

std::vector<HelpSourceText> parse_help_source(std::string_view source) {
    std::vector<HelpSourceText> texts;
    std::vector<std::string> lines; // of the text being read, in PC text
    int first_line = 0;
    std::set<std::string, std::less<>> contexts;
    int number = 0;
    for (std::string_view line : split(source, '\n')) {
        ++number;
        if (line.starts_with(header_mark)) {
            if (!texts.empty())
                finish_text(texts.back(), lines, first_line);
            texts.push_back(parse_header(trim_end(line), number));
            for (const std::string& context : texts.back().contexts)
                if (!contexts.insert(context).second)
                    throw HelpSourceError(number, "the context " + context + " has a text already");
            first_line = number + 1;
        } else if (!texts.empty()) {
            lines.push_back(pc_text_of_utf8(trim_end(line)));
        } else if (!trim(line).empty() && !line.starts_with("#")) {
            throw HelpSourceError(number, "text before the first header");
        }
    }
    if (!texts.empty())
        finish_text(texts.back(), lines, first_line);
    return texts;
}

HelpFiles build_help_files(const std::vector<HelpSourceText>& texts) {
    HelpFiles files;
    FactDatabase db; // for the symbols of the index facts
    for (const HelpSourceText& text : texts) {
        const double offset = static_cast<double>(files.help_file.size());
        write_fact(files.help_file, Fact{0, {Value(text.text)}}, help_section());
        files.help_file += "\r\n";
        for (const std::string& context : text.contexts) {
            const auto i16 = [](int v) { return Value(static_cast<std::int16_t>(v)); };
            const Fact entry =
                make_fact(FactKind::helptext,
                          {Value(db.symbol(context)), i16(text.window_attribute),
                           i16(text.frame_attribute), Value(text.title), i16(text.row),
                           i16(text.column), i16(text.height), i16(text.width), Value(offset)});
            files.index_lines.push_back(fact_text(entry, globdata_section()));
        }
    }
    return files;
}

std::string replace_help_index(std::string_view defaults, const std::vector<std::string>& index) {
    const std::string_view ending = line_ending_of(defaults);
    std::string new_index;
    for (const std::string& line : index)
        new_index.append(line).append(ending);
    std::string result;
    bool placed = false;
    std::string_view rest = defaults;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line =
            end == std::string_view::npos ? rest : rest.substr(0, end + 1);
        rest.remove_prefix(line.size());
        if (line.starts_with(index_kind)) {
            if (!placed)
                result += new_index;
            placed = true;
            continue;
        }
        result += line;
        if (end == std::string_view::npos)
            result += ending; // the index may follow it
    }
    if (!placed)
        result += new_index;
    return result;
}
