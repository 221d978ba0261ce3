/*
 * Applies one key to a text in place, then cuts the result to the maximum length.
 */
#include "ui/line_edit.h"

KeyResult edit_line(std::string& text, std::size_t offset, Key key, EditMode mode,
                    std::size_t max_length) {
    switch (key.kind()) {
    case KeyKind::char_: {
        const char c = key.char_value();
        if (!typeable(c))
            return KeyResult::ignored;
        // Nothing past the maximum can stay, so a far offset needs no padding up to it.
        if (offset >= max_length)
            break;
        // After padding, the offset equals the size, so both modes append: c typed at offset 4 of
        // "ab" gives "ab  c".
        if (offset > text.size())
            text.resize(offset, ' ');
        if (mode == EditMode::insert || offset == text.size())
            text.insert(offset, 1, c);
        else
            text[offset] = c;
        break;
    }
    case KeyKind::del:
        if (offset < text.size())
            text.erase(offset, 1);
        break;
    case KeyKind::bdel:
        if (offset > 0 && offset <= text.size())
            text.erase(offset - 1, 1);
        break;
    default:
        return KeyResult::ignored;
    }
    // Inserting into a full text drops its last character: with a maximum of 3, x at offset 0
    // turns "abc" into "xab".
    if (text.size() > max_length)
        text.resize(max_length);
    return KeyResult::done;
}
