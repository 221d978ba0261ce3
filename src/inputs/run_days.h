#pragma once

#include <vector>

class FactDatabase;

// Replaces the list of available days (1 = Monday ... 7 = Sunday).
void store_run_days(FactDatabase& db, const std::vector<int>& days);

// The day followed by the days, each day once: a day that comes again later keeps only its later
// place, so the day stays where it was among the days, or else comes first. A number that is no
// week day (an unset long-run day reads 0) is left out.
std::vector<int> with_day_first(int day, const std::vector<int>& days);
