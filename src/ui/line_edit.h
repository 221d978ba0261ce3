#pragma once

#include <cstddef>
#include <string>

#include "ui/key.h"
#include "ui/key_result.h"

// Whether typed characters go in before the one under the cursor or take its place.
enum class EditMode { overwrite, insert };

// Whether a byte may be typed into a text: any PC character but the control codes, which would
// break the lines of the fact files and mean nothing on the screen.
constexpr bool typeable(char c) {
    return static_cast<unsigned char>(c) >= 32;
}

// Edits the text at the offset (the cursor's place in it), as every text entry of the planner
// does:
//   a typeable character  inserted at the offset or put in place of the character there (or
//                         appended); an offset beyond the end pads the text with blanks first
//   Del                   removes the character at the offset, if there is one
//   Backspace             removes the character before the offset, if there is one
// The result is cut to max_length characters. The caller moves the cursor. KeyResult::done for a
// character, Del or Backspace (the text is as the key leaves it), KeyResult::ignored for any other
// key (the text is unchanged).
KeyResult edit_line(std::string& text, std::size_t offset, Key key, EditMode mode,
                    std::size_t max_length);
