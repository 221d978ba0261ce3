#include "designer/design_settings.h"

#include <algorithm>

#include "calc/list_ops.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

int program_weeks(const FactDatabase& db) {
    return std::max(1, db.get_int(setting::no_weeks));
}

std::vector<int> run_days(const FactDatabase& db) {
    return db.find_run_days().value_or(std::vector<int>{});
}

bool is_run_day(const FactDatabase& db, int day) {
    return list_member(day, run_days(db));
}

bool setting_is(const FactDatabase& db, std::string_view key, std::string_view text) {
    auto value = db.find_str(key);
    return value && *value == text;
}
