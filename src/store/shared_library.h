#pragma once

#include <string>

// A shared library opened when a feature first needs it rather than by the loader at start-up,
// so that a library the runner may never use (printing, say) costs nothing until then. It stays
// loaded for the life of the program: libraries with state of their own (open connections,
// per-thread data) are not safe to unload.
class SharedLibrary {
  public:
    // Opens the library by its file name ("libcups.so.2"), with all its functions bound now.
    explicit SharedLibrary(const char* file_name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // Why the library or the last function asked for is missing; empty while none is.
    const std::string& error() const { return m_error; }

    // The function of that name, typed as the library's header declares it (`decltype(&name)`);
    // null with error() set when the library lacks it.
    template <typename Function> Function* function(const char* name) {
        return reinterpret_cast<Function*>(address_of(name));
    }
    // The variable of that name, typed as the header declares it (`int` for `extern int x`);
    // null with error() set when the library lacks it.
    template <typename Variable> Variable* variable(const char* name) {
        return static_cast<Variable*>(address_of(name));
    }

  private:
    void* address_of(const char* name);

    void* m_handle = nullptr;
    std::string m_error;
};

// The functions a feature takes from a library are kept in a struct, each a member named and
// typed as the library's header declares it, from one list of names:
//   #define CUPS_FUNCTIONS(X) X(cupsGetNamedDest) X(cupsFreeDests)
//   struct CupsCalls { CUPS_FUNCTIONS(ZARNIK_LIBRARY_FUNCTION) };
// and found with ZARNIK_FIND_FUNCTION, after `SharedLibrary library` and `calls` are declared:
//   CUPS_FUNCTIONS(ZARNIK_FIND_FUNCTION)
// NOLINTBEGIN(bugprone-macro-parentheses): the name is a declarator and a member, not a value.
#define ZARNIK_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define ZARNIK_FIND_FUNCTION(name) calls.name = library.function<decltype(::name)>(#name);
// NOLINTEND(bugprone-macro-parentheses)
