#pragma once

class FactDatabase;

// Minutes per kilometre of the goal time over the goal distance of the race_goal form. Without a
// goal time (or without a usable distance) it is the runner's ability pace, and 7.0 when no
// ability is stored either.
double goal_pace(const FactDatabase& db);

// The pace that stands in for an ability nobody knows: that of a runner without race results, and
// the goal of a runner without a goal time or a stored ability.
constexpr double unknown_pace = 7.0;
