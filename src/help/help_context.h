#pragma once

#include <optional>
#include <string>
#include <string_view>

class FactDatabase;

// The stack of help contexts: helpcontext facts, the first one on top. Each menu and dialog
// pushes its key while it runs, so that help explains what the user is looking at.

void push_help_context(FactDatabase& db, std::string_view key);
// Removes the top context; nothing happens on an empty stack.
void pop_help_context(FactDatabase& db);
// The key on top; absent on an empty stack.
std::optional<std::string> current_help_context(const FactDatabase& db);

// Pushes a context for as long as it lives.
class HelpContextScope {
  public:
    HelpContextScope(FactDatabase& db, std::string_view key) : m_db(db) {
        push_help_context(db, key);
    }
    ~HelpContextScope() { pop_help_context(m_db); }
    HelpContextScope(const HelpContextScope&) = delete;
    HelpContextScope& operator=(const HelpContextScope&) = delete;

  private:
    FactDatabase& m_db;
};
