/*
 * Writes a key as text: its kind picks a name from a table, and function keys and characters add
 * their argument in brackets.
 */
#include "ui/key.h"

#include <array>
#include <ostream>

namespace {

// Must follow the order of KeyKind. The assertion below compares only the lengths, so two swapped
// names would still compile.
constexpr std::array<const char*, 26> kind_names = {
    "cr",       "esc",      "break",    "tab",       "btab",      "del",      "bdel",
    "ctrlbdel", "ins",      "end",      "home",      "fkey",      "up",       "down",
    "left",     "right",    "ctrlleft", "ctrlright", "ctrlend",   "ctrlhome", "pgup",
    "pgdn",     "ctrlpgup", "ctrlpgdn", "char",      "otherspec",
};
static_assert(kind_names.size() == static_cast<std::size_t>(KeyKind::otherspec) + 1);

} // namespace

std::string to_string(Key key) {
    std::string name = kind_names[static_cast<std::size_t>(key.kind())];
    if (key.kind() == KeyKind::fkey)
        return name + "(" + std::to_string(key.fkey_number()) + ")";
    if (key.kind() == KeyKind::char_) {
        // Unsigned, so that a byte from 128 up prints as its own number, such as 129, even where
        // char is signed.
        const auto c = static_cast<unsigned char>(key.char_value());
        if (c >= 32 && c < 127)
            return name + "(" + static_cast<char>(c) + ")";
        return name + "(#" + std::to_string(c) + ")";
    }
    return name;
}

std::ostream& operator<<(std::ostream& out, Key key) {
    return out << to_string(key);
}
