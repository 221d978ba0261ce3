#pragma once

#include <string>

class FactDatabase;
class Screen;

// The runner's base name: the first two characters of FirstName and the first six of LastName
// (form "input"), shorter names whole; empty when both are. It names the runner's ".set" file
// and diary. A "/" becomes "_", so that a name can only ever name a file in the current folder.
std::string runner_base_name(const FactDatabase& db);

// Writes the runner's file, the base name followed by ".set", at Quit: every fact but the form
// layouts, the working form, the week plan and the help facts, which are removed from the
// database first. A notice shows meanwhile. Nothing is written without a base name.
void save_runner_file(FactDatabase& db, Screen& screen);
