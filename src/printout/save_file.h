#pragma once

#include <optional>
#include <string>
#include <string_view>

// The name of one of the runner's output files in the current folder: the base name followed by
// the extension (".prn", ".ics"), or "program" and the extension when the runner has no name.
std::string output_file_name(std::string_view base_name, std::string_view extension);

// Replaces the file with the text as a whole (store/atomic_file.h). Absent when it was written;
// otherwise why not, in the system's words.
std::optional<std::string> save_text_file(const std::string& file_name, std::string_view text);
