#pragma once

// Drives the form editor with any keys at all, for the key storms of the tests and the fuzz
// target: whatever the keys, the editor must end without a crash, keep every text within its
// field and free of control bytes, and draw nothing outside its window.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_editor.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"

// Loads zarnik.scr and zarnik.def from the data folder; help comes from its zarnik.hlp.
inline void load_planner_data(FactDatabase& db, const std::string& data_dir) {
    load_fact_file(db, data_dir + "/zarnik.scr");
    db.add(make_fact(FactKind::helpfile, {Value(data_dir + "/zarnik.hlp")}));
    load_fact_file(db, data_dir + "/zarnik.def");
}

// The hooks to edit with, for the screen the editor draws on.
using HooksFor = std::function<FormHooks(Screen&)>;

// Edits the form of the database with the keys, then with keys that end every dialog the editor
// may have opened (the help viewer and its search, the rating report). With week keys, as on the
// week page and the diary screen, editing starts again after each key that ended it until the
// keys are used up. Gives what went wrong, empty when nothing did.
inline std::string drive_form(FactDatabase& db, std::string_view form, WeekKeys week_keys,
                              const std::vector<Key>& keys, const HooksFor& hooks_for) {
    ScriptedTerminal terminal;
    for (const Key key : keys)
        terminal.key(key);
    for (const Key key :
         {Key(KeyKind::esc), Key(KeyKind::cr), Key(KeyKind::esc), Key(KeyKind::cr),
          Key(KeyKind::esc), Key(KeyKind::cr), Key(KeyKind::esc), Key(KeyKind::esc)})
        terminal.key(key);
    Screen screen(terminal);
    for (int row = 0; row < ScreenGrid::rows; ++row)
        screen.write_field(row, 0, ScreenGrid::columns, std::string(ScreenGrid::columns, '#'));
    const ScreenGrid background = screen.grid();

    FormEditor editor(screen, db);
    editor.load_form(form);
    editor.open_form_window(StatusLine::off, 0, 0);
    const Rect window = screen.window_rect();
    const FormHooks hooks = hooks_for(screen);
    try {
        do
            (void)editor.edit_form(week_keys, StatusLine::off, hooks);
        while (terminal.keys_left() > 0);
    } catch (const ScriptExhausted&) {
        return "the editor did not end";
    }
    if (screen.open_window_count() != 1 || screen.current_window() != form_window)
        return "a window was left open or the form window is no longer current";
    for (int row = 0; row < ScreenGrid::rows; ++row)
        for (int column = 0; column < ScreenGrid::columns; ++column) {
            const bool inside = row >= window.row && row < window.bottom() &&
                                column >= window.column && column < window.right();
            if (!inside && !(screen.grid().at(row, column) == background.at(row, column)))
                return "drawn outside the window at " + std::to_string(row) + "," +
                       std::to_string(column);
        }
    const Position cursor = screen.cursor();
    const Size size = screen.window_size();
    if (cursor.row < 0 || cursor.row >= size.rows || cursor.column < 0 ||
        cursor.column >= size.columns)
        return "the cursor left the window";
    for (const FormField& field : working_definition(db).fields) {
        const std::string text = db.get_field(form, field.name);
        if (static_cast<int>(text.size()) > field.length)
            return field.name + " holds more than its length: \"" + text + "\"";
        for (const char c : text)
            if (!typeable(c))
                return field.name + " holds a control byte";
    }
    return {};
}
