#pragma once

#include <optional>

class FactDatabase;

// The goal distance in km: the integer in GoalDist of race_goal; absent when the text is not an
// integer, 0 when it is empty.
std::optional<int> find_goal_distance(const FactDatabase& db);
int goal_distance(const FactDatabase& db); // 0 when not an integer
