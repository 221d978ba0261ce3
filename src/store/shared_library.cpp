/*
 * Opens a library and looks up names in it, keeping the loader's message whenever either step
 * gives null.
 */
#include "store/shared_library.h"

#include <dlfcn.h>

namespace {

std::string last_error(const char* fallback) {
    const char* error = dlerror();
    return error != nullptr ? error : fallback;
}

} // namespace

SharedLibrary::SharedLibrary(const char* file_name)
    // Local: its symbols must not stand in for anyone else's.
    : m_handle(dlopen(file_name, RTLD_NOW | RTLD_LOCAL)) {
    if (m_handle == nullptr)
        m_error = last_error(file_name);
}

void* SharedLibrary::address_of(const char* name) {
    if (m_handle == nullptr)
        return nullptr;
    // Drops any older message, so that the one read after dlsym belongs to this lookup.
    dlerror();
    void* address = dlsym(m_handle, name);
    if (address == nullptr)
        m_error = last_error(name);
    return address;
}
