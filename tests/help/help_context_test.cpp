#include <gtest/gtest.h>

#include "help/help_context.h"
#include "store/fact_database.h"

namespace {

TEST(HelpContext, TheLastPushedIsOnTop) {
    FactDatabase db;
    EXPECT_EQ(current_help_context(db), std::nullopt);
    pop_help_context(db); // nothing to pop: nothing happens
    push_help_context(db, "a");
    push_help_context(db, "b");
    EXPECT_EQ(current_help_context(db), "b");
    EXPECT_EQ(db.facts(FactKind::helpcontext).size(), 2u);
    pop_help_context(db);
    EXPECT_EQ(current_help_context(db), "a");
    pop_help_context(db);
    EXPECT_EQ(current_help_context(db), std::nullopt);
}

TEST(HelpContext, AScopePopsWhatItPushed) {
    FactDatabase db;
    push_help_context(db, "main_menu");
    {
        const HelpContextScope scope(db, "long_run_day");
        EXPECT_EQ(current_help_context(db), "long_run_day");
    }
    EXPECT_EQ(current_help_context(db), "main_menu");
}

} // namespace
