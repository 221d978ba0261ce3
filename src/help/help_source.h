#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The readable source of the help texts (data/help/zarnik_help.txt) and the two files made from
// it: the help file "zarnik.hlp", one line h("...") per text, and the helptext index facts kept
// in "zarnik.def", which point at those lines by byte offset.
//
// Source format: a text starts with a header line
//   == <context> [<context> ...] | <title> | <attribute> <frame attribute> | <row> <column>
//   <height> <width>
// and runs until the next header; its leading and trailing empty lines are dropped. Before the
// first header, lines starting with "#" are comments and empty lines are ignored. Every context
// named in a header gets an index entry pointing at that text.

class HelpSourceError : public std::runtime_error {
  public:
    HelpSourceError(int line, const std::string& message);
    int line() const { return m_line; }

  private:
    int m_line;
};

struct HelpSourceText {
    std::vector<std::string> contexts;
    std::string title;
    int window_attribute = 0;
    int frame_attribute = 0;
    int row = 0;
    int column = 0;
    int height = 0;
    int width = 0;
    std::string text; // PC text, lines separated by "\n"
    int line = 0;     // of the header in the source
};

// Reads the source (UTF-8). Throws HelpSourceError for a malformed header, a context named twice,
// a window that does not fit the screen above the viewer's status line (rows 0 to 23), or a text
// line wider than the window's inside.
std::vector<HelpSourceText> parse_help_source(std::string_view source);

struct HelpFiles {
    std::string help_file;                // the content of "zarnik.hlp", CR LF line ends
    std::vector<std::string> index_lines; // helptext facts, without line ends
};

// The help file and its index; the offsets are the byte offsets of the texts' lines.
HelpFiles build_help_files(const std::vector<HelpSourceText>& texts);

// The defaults file with every helptext line replaced by the index lines: they go where the
// first helptext line stood, or at the end when there was none. The other lines stay as they
// are, and the new lines end as the file's first line does (CR LF for an empty file).
std::string replace_help_index(std::string_view defaults, const std::vector<std::string>& index);
