#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// The alternatives of a key value. `break_` and `char_` carry a trailing underscore only because
// the plain words are C++ keywords.
enum class KeyKind : std::uint8_t {
    cr,
    esc,
    break_,
    tab,
    btab,
    del,
    bdel,
    ctrlbdel,
    ins,
    end,
    home,
    fkey,
    up,
    down,
    left,
    right,
    ctrlleft,
    ctrlright,
    ctrlend,
    ctrlhome,
    pgup,
    pgdn,
    ctrlpgup,
    ctrlpgdn,
    char_,
    otherspec,
};

// One key value as read_key yields it. The plain alternatives convert implicitly, so callers
// write `key == KeyKind::esc` or `switch (key.kind())`; the two alternatives with an argument are
// made with Key::fkey(n) and Key::character(c).
class Key {
  public:
    constexpr Key(KeyKind kind) : m_kind(kind) {}

    // F1..F10 are fkey(1)..fkey(10); shifted and Ctrl function keys are fkey(11)..fkey(30).
    static constexpr Key fkey(int number) { return Key(KeyKind::fkey, number); }
    // An ordinary character in the PC code page. The control characters 3, 8, 9, 13, 27 and 127
    // are never char_ keys: they arrive as break_, bdel, tab, cr, esc and ctrlbdel.
    static constexpr Key character(char c) {
        return Key(KeyKind::char_, static_cast<unsigned char>(c));
    }

    constexpr KeyKind kind() const { return m_kind; }
    // N of fkey(N); 0 for every other key.
    constexpr int fkey_number() const { return m_kind == KeyKind::fkey ? m_value : 0; }
    // C of char(C); '\0' for every other key.
    constexpr char char_value() const {
        return m_kind == KeyKind::char_ ? static_cast<char>(m_value) : '\0';
    }

    friend constexpr bool operator==(const Key&, const Key&) = default;

  private:
    constexpr Key(KeyKind kind, int value) : m_kind(kind), m_value(value) {}

    KeyKind m_kind;
    int m_value = 0;
};

// Esc and F10 leave dialogs, menus and forms.
constexpr bool is_exit_key(Key key) {
    return key == KeyKind::esc || key == Key::fkey(10);
}

// The key's name as the system calls it: "cr", "fkey(10)", "char(a)"; characters outside the
// printable ASCII range are shown by number, as in "char(#129)".
std::string to_string(Key key);
std::ostream& operator<<(std::ostream& out, Key key);
