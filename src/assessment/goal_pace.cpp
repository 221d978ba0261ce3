#include "assessment/goal_pace.h"

#include "assessment/goal_distance.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

double goal_pace(const FactDatabase& db) {
    auto distance = find_goal_distance(db);
    auto minutes = field_int(db.get_field("race_goal", "GoalTimeMins"));
    auto seconds = field_int(db.get_field("race_goal", "GoalTimeSecs"));
    // A zero distance would divide by zero; it falls through to the ability like a missing time.
    if (distance && *distance != 0 && minutes && seconds && *minutes + *seconds > 0)
        return (*minutes + *seconds / 60.0) / *distance;
    return db.find_real(setting::pace).value_or(unknown_pace);
}
