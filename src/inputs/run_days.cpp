#include "inputs/run_days.h"

#include <algorithm>

#include "store/fact_database.h"

void store_run_days(FactDatabase& db, const std::vector<int>& days) {
    db.set_run_days(days);
}

std::vector<int> with_day_first(int day, const std::vector<int>& days) {
    std::vector<int> all;
    if (day >= 1 && day <= 7)
        all.push_back(day);
    all.insert(all.end(), days.begin(), days.end());
    std::vector<int> result;
    for (auto at = all.begin(); at != all.end(); ++at)
        if (std::find(at + 1, all.end(), *at) == all.end())
            result.push_back(*at);
    return result;
}
