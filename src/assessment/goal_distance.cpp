#include "assessment/goal_distance.h"

#include "store/fact_database.h"

std::optional<int> find_goal_distance(const FactDatabase& db) {
    return field_int(db.get_field("race_goal", "GoalDist"));
}

int goal_distance(const FactDatabase& db) {
    return find_goal_distance(db).value_or(0);
}
