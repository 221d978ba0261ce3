#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

// An interned name. Two symbols of the same table are equal exactly when they are the same entry,
// so comparing them is comparing pointers.
class Symbol {
  public:
    Symbol() = default;
    explicit Symbol(const std::string* name) : m_name(name) {}

    const std::string& name() const { return *m_name; }
    bool operator==(const Symbol& other) const { return m_name == other.m_name; }

  private:
    const std::string* m_name = nullptr;
};

class SymbolTable {
  public:
    Symbol intern(std::string_view name);
    // Absent when no symbol of that name was ever interned (so no fact can hold it).
    std::optional<Symbol> find(std::string_view name) const;
    std::size_t size() const { return m_names.size(); }
    // Room for this many symbols in all, so that loading a large file does not grow the table
    // step by step.
    void reserve(std::size_t count) { m_names.reserve(count); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Node-based, so the addresses that symbols hold stay valid as the table grows.
    std::unordered_set<std::string, Hash, std::equal_to<>> m_names;
};
