#include "help/help_context.h"

#include "store/fact_database.h"

void push_help_context(FactDatabase& db, std::string_view key) {
    auto& stack = db.facts(FactKind::helpcontext);
    stack.push_front(make_fact(FactKind::helpcontext, {Value(db.symbol(key))}));
}

void pop_help_context(FactDatabase& db) {
    auto& stack = db.facts(FactKind::helpcontext);
    if (!stack.empty())
        stack.pop_front();
}

std::optional<std::string> current_help_context(const FactDatabase& db) {
    const auto& stack = db.facts(FactKind::helpcontext);
    if (stack.empty())
        return std::nullopt;
    return stack.front().args.at(0).as_symbol().name();
}
