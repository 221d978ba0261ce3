/*
 * Stores each name once and hands out symbols pointing at the stored string; find leaves the table
 * as it is.
 */
#include "store/symbol_table.h"

Symbol SymbolTable::intern(std::string_view name) {
    auto found = m_names.find(name);
    if (found == m_names.end())
        found = m_names.emplace(name).first;
    return Symbol(&*found);
}

std::optional<Symbol> SymbolTable::find(std::string_view name) const {
    auto found = m_names.find(name);
    if (found == m_names.end())
        return std::nullopt;
    return Symbol(&*found);
}
