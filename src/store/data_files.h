#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where the planner's own data files ("zarnik.scr", "zarnik.def", "zarnik.hlp") are looked for:
// the current folder first, then the data folder of the installation the program runs from. The
// runner's own files are only ever in the current folder and do not come through here.

// The installed data folder that belongs to the running program: for <prefix>/bin/zarnik it is
// <prefix>/share/zarnik. Empty when the program's own path cannot be found.
std::filesystem::path installed_data_folder();

// The path to open for the data file `name`: the name itself when the current folder has it,
// else the file in the first of `other_folders` that has it, else the name again, so that a file
// missing everywhere is reported under its own name.
std::string find_data_file(const std::string& name,
                           const std::vector<std::filesystem::path>& other_folders);

// find_data_file with the installed data folder.
std::string data_file_path(const std::string& name);

// data_file_path when something by the name is there; absent when the file is missing everywhere,
// which for an optional file (the help file) is no failure.
std::optional<std::string> existing_data_file(const std::string& name);
