#pragma once

#include <string>

class FactDatabase;
class Screen;

// The runner's base name: the first two characters of FirstName and the first six of LastName
// (form "input"), shorter names whole; empty when both are. It names the runner's ".set" file,
// diary, printout and calendar. Blanks and case stay; a "/", a NUL and a leading "." become
// "_", so that a name can only ever name a file of the current folder.
std::string runner_base_name(const FactDatabase& db);

// The base name followed by ".set"; empty when the base name is.
std::string runner_file_name(const FactDatabase& db);

enum class LoadResult {
    loaded,     // the settings and the goal race are the file's
    no_file,    // no name, or a new runner: nothing changed
    unreadable, // damaged or unreadable: a message said so and nothing changed
};

// Loads the runner's file when the last name has been entered. The file is read whole before
// anything changes; then the values of the forms "input" and "race_goal", every setting and the
// available days are replaced by the file's facts. A file that cannot be read whole changes
// nothing: a message box names the file and the error number.
LoadResult load_runner_file(FactDatabase& db, Screen& screen);

enum class SaveResult {
    saved,
    no_name, // nothing to save under
    failed,  // a message said so; the earlier file, if any, is intact
};

// Writes the runner's file at Quit: every fact but the form layouts, the working form, the week
// plan and the help facts. A notice shows meanwhile. The database is left as it was, so that a
// failed save loses nothing and the runner can carry on.
SaveResult save_runner_file(FactDatabase& db, Screen& screen);
