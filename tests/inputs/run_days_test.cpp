/*
 * Checks that storing run days replaces the earlier list, keeping the given order and a single
 * rundays fact.
 */
#include "inputs/run_days.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/fact_database.h"

namespace {

TEST(RunDaysTest, StoringReplacesTheList) {
    FactDatabase db;
    store_run_days(db, {1, 2});
    store_run_days(db, {7, 3, 5});
    EXPECT_EQ(db.find_run_days(), (std::vector<int>{7, 3, 5}));
    EXPECT_EQ(db.facts(FactKind::rundays).size(), 1u);
}

} // namespace
