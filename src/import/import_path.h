#pragma once

#include <string>
#include <vector>

// The path a runner types for an import, as a shell would take it: "~" is the home folder
// ($HOME), "~name" that user's; any other path is relative to the current folder.
std::string expand_home(const std::string& typed);

// Tab completion of the last part of a typed path: the one name of its folder that starts with
// it, with "/" after a folder, or else as much as all such names share. The typed text keeps its
// "~". `matches` lists the names when several start alike.
struct PathCompletion {
    std::string text;
    std::vector<std::string> matches;
};
PathCompletion complete_path(const std::string& typed);
