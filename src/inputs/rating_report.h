#pragma once

class FactDatabase;
class Screen;

// The window of the rating report.
constexpr int rating_report_window = 2;

// The rating report (F2 in a form): window 2 "Success Rating" at the top of the screen with the
// advice on the stored factors of the success rating, or a plain note when no program has been
// rated yet. Any key removes it and uncovers what it covered.
void show_rating_help(const FactDatabase& db, Screen& screen);
