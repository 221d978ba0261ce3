#pragma once

#include <optional>
#include <string>

#include "diary/diary.h"

// The pace of a run in seconds per km, from its total time (hours, minutes and seconds as typed,
// an empty part counting 0) and its distance, rounded to the second; absent without a time, or
// when a part is not a whole number of 0 or more.
std::optional<int> entry_pace_seconds(const DiaryRecord& entry);

// The pace as minutes and seconds per km, "5:30"; the empty text without one.
std::string entry_pace_text(const DiaryRecord& entry);
