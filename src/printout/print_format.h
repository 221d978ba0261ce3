#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The printout's printf-like formatter. In the format, "%" with an optional "-" and an optional
// width stands for the next text: padded with blanks to the width, on the left (right-aligned)
// without "-", on the right (left-aligned) with it; a longer text is printed whole, and without
// a width the text is printed as it is. Every other character stands for itself. A "%" with no
// text left stands for nothing.
void append_formatted(std::string& out, std::string_view format,
                      std::initializer_list<std::string_view> texts);

std::string print_format(std::string_view format, std::initializer_list<std::string_view> texts);
