#include "store/fatal_error.h"

#include <cstdio>
#include <cstring>
#include <exception>

FatalError::FatalError(int number, const std::string& what, std::string file, int line, int column)
    : std::runtime_error(what), m_number(number), m_file(std::move(file)), m_line(line),
      m_column(column) {}

std::string FatalError::summary() const {
    return "error " + std::to_string(m_number) + " (" + what() + ")";
}

std::string FatalError::report() const {
    std::string text = "zarnik: " + summary();
    if (!m_file.empty())
        text += " in " + m_file;
    if (m_line > 0)
        text += ", line " + std::to_string(m_line);
    if (m_column > 0)
        text += ", column " + std::to_string(m_column);
    return text;
}

bool refuses_writing(const FatalError& error) {
    for (const int err : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EFBIG})
        if (error.number() == os_error_number(err))
            return true;
    return false;
}

void throw_os_error(int err, const std::string& file_name) {
    throw FatalError(os_error_number(err), std::strerror(err), file_name);
}

int run_entry(const std::function<int()>& body) {
    try {
        return body();
    } catch (const FatalError& error) {
        std::fprintf(stderr, "%s\n", error.report().c_str());
        return error.number();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zarnik: %s\n", error.what());
        return 1;
    }
}
