#include "printout/save_file.h"

#include "store/atomic_file.h"
#include "store/fatal_error.h"
#include "text/code_page.h"

std::string output_file_name(std::string_view base_name, std::string_view extension) {
    std::string name(base_name.empty() ? std::string_view("program") : base_name);
    name += extension;
    return name;
}

std::optional<std::string> save_text_file(const std::string& file_name, std::string_view text) {
    // A file the runner asked for that cannot be written is worth a message, not the end of the
    // session and of everything typed in it.
    try {
        AtomicFileWriter writer(file_system_name(file_name));
        writer.write(text);
        writer.commit();
    } catch (const FatalError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}
