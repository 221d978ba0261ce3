#pragma once

// What a screen made of a key, for the loop that reads its keys.
enum class KeyResult {
    done,      // the key did its work: a move, an edit, a change of mode
    unchanged, // a key of the screen's with nothing to do now (the list at its end)
    refused,   // a key the screen cannot take now (a field that is not valid has said so)
    ignored,   // not a key of this screen
    open,      // Enter on something that opens (the list's entry)
    command,   // the screen's own command key (E in the list: the CSV file)
    help,      // F1
    leave,     // the screen ends: Esc, F10, or a key its caller handles (the week keys)
};
