#pragma once

#include <string_view>

// How the system's text printer is to set a printout: characters and lines an inch, and the
// margins all round. Its defaults (10 characters and 6 lines an inch) would wrap the widest line
// of a program, and split its pages of four weeks, on A4 and on Letter paper.
struct PrintLayout {
    int characters_per_inch = 10;
    int lines_per_inch = 6;
    int margin_points = 36; // half an inch
    bool operator==(const PrintLayout&) const = default;
};

// The layout that fits the document on the narrower (A4) and on the shorter (Letter) paper: its
// widest line across the page and its longest page (form feeds part them) down it, never set
// larger than the printer's defaults. The document is UTF-8 text.
PrintLayout print_layout(std::string_view document);
