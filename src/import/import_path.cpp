#include "import/import_path.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

std::string expand_home(const std::string& typed) {
    if (typed.empty() || typed.front() != '~')
        return typed;
    const std::size_t slash = typed.find('/');
    const std::string user =
        typed.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string home;
    if (user.empty()) {
        const char* env = std::getenv("HOME");
        if (env != nullptr)
            home = env;
    } else if (const passwd* entry = ::getpwnam(user.c_str())) {
        home = entry->pw_dir;
    }
    if (home.empty())
        return typed;
    return home + (slash == std::string::npos ? "" : typed.substr(slash));
}

PathCompletion complete_path(const std::string& typed) {
    namespace fs = std::filesystem;
    const std::size_t slash = typed.rfind('/');
    const std::string folder_typed = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    const std::string start = typed.substr(folder_typed.size());
    std::string folder = expand_home(folder_typed);
    if (folder.empty())
        folder = ".";
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(start) || (name.front() == '.' && !start.starts_with(".")))
            continue;
        std::error_code ignored;
        if (it->is_directory(ignored))
            name += '/';
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    PathCompletion completion{typed, {}};
    if (names.empty())
        return completion;
    std::string shared = names.front();
    for (const std::string& name : names) {
        std::size_t n = 0;
        while (n < shared.size() && n < name.size() && shared[n] == name[n])
            ++n;
        shared.resize(n);
    }
    completion.text = folder_typed + shared;
    if (names.size() > 1)
        completion.matches = std::move(names);
    return completion;
}
