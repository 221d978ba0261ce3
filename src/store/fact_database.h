#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/globdata.h"
#include "store/symbol_table.h"
#include "store/value.h"

// The one fact database of the planner: for every fact kind of globdata a list of facts in
// insertion order (constant-time append and unlink), the symbol table of their names, and the
// typed settings and form values built on them. Lookups take the first matching fact.
class FactDatabase {
  public:
    FactDatabase() = default;
    // Facts hold symbols of this database's own table, so a copy would point into the original.
    FactDatabase(const FactDatabase&) = delete;
    FactDatabase& operator=(const FactDatabase&) = delete;

    SymbolTable& symbols() { return m_symbols; }
    const SymbolTable& symbols() const { return m_symbols; }
    Symbol symbol(std::string_view name) { return m_symbols.intern(name); }

    std::list<Fact>& facts(FactKind kind) { return m_facts[kind_index(kind)]; }
    const std::list<Fact>& facts(FactKind kind) const { return m_facts[kind_index(kind)]; }

    // Appends at the end of the fact's kind.
    void add(Fact fact);
    // Removes every fact of the kind for which pred(fact) holds; returns how many went.
    template <class Pred> std::size_t remove_if(FactKind kind, Pred pred) {
        return facts(kind).remove_if(pred);
    }
    void remove_all(FactKind kind) { facts(kind).clear(); }

    // Settings: a setter removes every fact of its kind with the key, then appends a new one.
    void set_int(std::string_view key, int value); // kept within the 16-bit range of the files
    void set_str(std::string_view key, std::string value);
    void set_real(std::string_view key, double value);
    // First int_value of the key; otherwise 12 for no_weeks, 5 for traindays, 0 for any other.
    int get_int(std::string_view key) const;
    std::optional<int> find_int(std::string_view key) const;
    std::optional<std::string> find_str(std::string_view key) const;
    std::optional<double> find_real(std::string_view key) const;

    // Form values: screen(form, value(field, text)) facts.
    std::string get_field(std::string_view form, std::string_view field) const;
    void set_field(std::string_view form, std::string_view field, std::string text);

    // The available days: the list of the first rundays fact, absent when there is none.
    std::optional<std::vector<int>> find_run_days() const;
    // Removes every rundays fact, then adds one holding the list.
    void set_run_days(const std::vector<int>& days);

  private:
    const Fact* find_setting(FactKind kind, std::string_view key) const;
    void replace_setting(FactKind kind, std::string_view key, Value value);

    SymbolTable m_symbols;
    std::array<std::list<Fact>, fact_kind_count> m_facts;
};

// Builds a fact of the given kind.
Fact make_fact(FactKind kind, ValueList args);

// The text without the blanks before and after it.
std::string_view without_blanks_around(std::string_view text);

// The integer written in a text: optional blanks, optional minus sign, digits, optional blanks.
// The empty text gives 0; any other text that is not an integer from -32768 to 32767, blanks
// alone included, gives absent.
std::optional<int> field_int(std::string_view text);

// The whole number written in a text of digits alone (a seed on the command line, say); absent
// for anything else, the empty text included, and beyond 64 bits.
std::optional<std::uint64_t> whole_number(std::string_view text);

// The real written in a text, blanks before and after allowed; absent for the empty text, for
// blanks alone and for anything else (an infinity or NaN included).
std::optional<double> field_real(std::string_view text);
