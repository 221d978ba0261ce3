/*
 * Decides which path a data file is opened under by testing the possible places in order; opening
 * and reading are left to the caller. Each lookup ends in find_data_file, and existing_data_file
 * then tests the resulting path once more.
 */
#include "store/data_files.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Anything by that name counts, a directory or a FIFO too: the reader reports what is wrong
// with it rather than looking further.
bool anything_at(const fs::path& path) {
    std::error_code error;
    // The link itself is examined, not what it leads to, so a dangling link counts as there. A
    // path that cannot be examined counts as absent.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

} // namespace

fs::path installed_data_folder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return {};
    return (program.parent_path() / ZARNIK_DATA_FROM_BIN).lexically_normal();
}

std::string find_data_file(const std::string& name, const std::vector<fs::path>& other_folders) {
    if (anything_at(name))
        return name;
    for (const fs::path& folder : other_folders) {
        // Joined with an empty folder, the name would only mean the current folder again.
        if (folder.empty())
            continue;
        const fs::path candidate = folder / name;
        if (anything_at(candidate))
            return candidate.string();
    }
    return name;
}

std::string data_file_path(const std::string& name) {
    return find_data_file(name, {installed_data_folder()});
}

std::optional<std::string> existing_data_file(const std::string& name) {
    std::string path = data_file_path(name);
    if (!anything_at(path))
        return std::nullopt;
    return path;
}
