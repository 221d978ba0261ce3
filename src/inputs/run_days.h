#pragma once

#include <vector>

class FactDatabase;

// Replaces the list of available days (1 = Monday ... 7 = Sunday).
void store_run_days(FactDatabase& db, const std::vector<int>& days);
