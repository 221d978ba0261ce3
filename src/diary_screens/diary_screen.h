#pragma once

#include <functional>
#include <optional>
#include <string>

#include "diary/diary.h"
#include "forms/form_editor.h"
#include "ui/key.h"

class Clock;
class FactDatabase;
class FormEditor;
class Screen;

// The diary screen: window 5 over the whole screen, borderless, attribute 7.
constexpr int diary_window = 5;
constexpr std::string_view diary_form = "diaryin";

// The form values of "diaryin" read as an entry: the record, or why it cannot be saved.
struct DiaryFormEntry {
    std::optional<DiaryRecord> record;
    std::string refusal; // empty when there is a record
};

// Reads the form. The date parts are numbers with blanks around them allowed; the year is the
// year minus 1900 ("91" is 1991, "101" is 2001), and one typed in full (1900 or more) is taken
// as it stands. A day beyond the month's end is that many days later (31 April is 1 May), day 0
// the month's eve. The date must not lie after today and the distance is a whole number from 1
// to 32767.
DiaryFormEntry read_diary_form(const FactDatabase& db, const Clock& clock);

// The day number of the date in the form, future or not; absent when the date parts are not
// numbers or the month is not one.
std::optional<double> form_day_number(const FactDatabase& db);

// What the kept program planned for the day, as the diary form shows it:
// "Planned: Tue  intervals  8 km  4:30/km  36:00  ..."; empty when it has nothing for the day.
std::string planned_line(Diary& diary, double day_number);
// The form's display-only field that shows it, on a line of its own below the entry's notes.
constexpr std::string_view planned_field = "D_planned";

// The hooks of the diary form: the given ones, and the planned line of the date in the form for
// the field D_planned, followed as the date is typed.
FormHooks diary_form_hooks(Diary& diary, const FactDatabase& db, const FormHooks& hooks);

// Writes the record into the form values of "diaryin": the date as day, month and year minus
// 1900, the distance, the sixteen texts.
void show_entry(FactDatabase& db, const DiaryRecord& record);

enum class FormStore { saved, refused, failed };

// Saves the form as the entry of its date. A form that cannot be saved, and a save that fails
// (a full disk: the diary stays as it was), are reported in a message box saying why; the
// program goes on either way. A form holding nothing but a date is not saved without a word.
FormStore store_form(Diary& diary, FactDatabase& db, Screen& screen, const Clock& clock);

// One round of editing the form "diaryin" in its window: the key that ended it.
using DiaryFormEdit = std::function<Key()>;

// Where the diary screen starts: the latest entry, or the entry of a day (the latest when the
// day has none).
struct DiaryStart {
    std::optional<double> day;
};

// The diary screen: starts with the latest entry (or, in a new diary, an empty form dated
// today), then edits the form over and over, saving it each time it is left; PgUp, PgDn, Home
// and End show the entry before, after, first or last, F10 and Esc end the screen.
void diary_screen(Diary& diary, FactDatabase& db, Screen& screen, const Clock& clock,
                  const DiaryFormEdit& edit_form, DiaryStart start = {});

// The diary screen in the form editor: each round loads "diaryin", opens its window at the top
// left without a status line, edits it with the paging keys ending the editing (and the hooks
// of diary_form_hooks), and removes the window again.
void diary_screen(Diary& diary, FactDatabase& db, Screen& screen, const Clock& clock,
                  FormEditor& editor, const FormHooks& hooks, DiaryStart start = {});
