#include "inputs/run_days.h"

#include "store/fact_database.h"

void store_run_days(FactDatabase& db, const std::vector<int>& days) {
    db.set_run_days(days);
}
