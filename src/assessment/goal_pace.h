#pragma once

class FactDatabase;

// Minutes per kilometre of the goal time over the goal distance of the race_goal form. Without a
// goal time (or without a usable distance) it is the runner's ability pace, and 7.0 when no
// ability is stored either.
double goal_pace(const FactDatabase& db);

// The pace used when neither a goal time nor a current ability is known.
constexpr double unknown_pace = 7.0;
