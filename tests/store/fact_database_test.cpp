/*
 * Checks the in-memory store that fact files are loaded into: setters replace what is stored under
 * a key, add() appends a fact as it stands, and getters give back a value, a default or an empty
 * optional. The database tests build their own FactDatabase and share no state. The two tables at
 * the end cover turning the text of a form field into a number.
 */
#include "store/fact_database.h"

#include <gtest/gtest.h>

namespace {

// Walks the raw facts, because get_int would hide a second fact under the same key.
std::size_t count_int_facts(const FactDatabase& db, std::string_view key) {
    std::size_t count = 0;
    for (const Fact& fact : db.facts(FactKind::int_value))
        count += fact.args[0].as_symbol().name() == key;
    return count;
}

TEST(FactDatabaseTest, GetIntDefaultsOnEmptyStore) {
    FactDatabase db;
    // The fallback depends on the key: 12 and 5 for these two, 0 for age. find_int tells an absent
    // value from a default.
    EXPECT_EQ(db.get_int("no_weeks"), 12);
    EXPECT_EQ(db.get_int("traindays"), 5);
    EXPECT_EQ(db.get_int("age"), 0);
    EXPECT_FALSE(db.find_int("no_weeks"));
}

TEST(FactDatabaseTest, SetterReplacesAndMovesToTheEnd) {
    FactDatabase db;
    db.set_int("age", 30);
    db.set_int("speed_days", 2);
    // The value stays the same, yet the fact must still move behind speed_days.
    db.set_int("age", 30);
    EXPECT_EQ(count_int_facts(db, "age"), 1u);
    EXPECT_EQ(db.facts(FactKind::int_value).back().args[0].as_symbol().name(), "age");
}

TEST(FactDatabaseTest, FirstLoadedDuplicateIsReadUntilSet) {
    FactDatabase db;
    Symbol age = db.symbol("age");
    // add() does not look for the key, so both facts stay and get_int reads the first, 30. The
    // later set_int leaves a single fact of 50 in their place.
    db.add(make_fact(FactKind::int_value, {Value(age), Value(std::int16_t{30})}));
    db.add(make_fact(FactKind::int_value, {Value(age), Value(std::int16_t{40})}));
    EXPECT_EQ(db.get_int("age"), 30);
    db.set_int("age", 50);
    EXPECT_EQ(count_int_facts(db, "age"), 1u);
    EXPECT_EQ(db.get_int("age"), 50);
}

TEST(FactDatabaseTest, KindsAreSeparateNameSpaces) {
    FactDatabase db;
    db.set_int("age", 30);
    db.set_str("age", "old");
    EXPECT_EQ(db.get_int("age"), 30);
    EXPECT_FALSE(db.find_real("age"));
    EXPECT_EQ(db.find_str("age"), "old");
}

TEST(FactDatabaseTest, FormValuesBelongToTheirForm) {
    FactDatabase db;
    EXPECT_EQ(db.get_field("input", "LongRun"), "");
    db.set_field("diaryin", "Sex", "x");
    db.set_field("input", "Sex", "m");
    db.set_field("input", "Sex", "f");
    EXPECT_EQ(db.get_field("input", "Sex"), "f");
    EXPECT_EQ(db.get_field("diaryin", "Sex"), "x");
    // Three calls leave two facts: f replaced m under input, and the diaryin value stayed apart.
    EXPECT_EQ(db.facts(FactKind::screen).size(), 2u);
}

TEST(FactDatabaseTest, RunDaysAreReplaced) {
    FactDatabase db;
    EXPECT_FALSE(db.find_run_days());
    db.set_run_days({7, 1});
    db.set_run_days({2, 3, 4});
    EXPECT_EQ(db.facts(FactKind::rundays).size(), 1u);
    EXPECT_EQ(db.find_run_days(), (std::vector<int>{2, 3, 4}));
}

TEST(FieldIntTest, Cases) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Blanks on either side are accepted. Empty text gives 0, but blanks alone give no number.
    const Case cases[] = {{"", 0},
                          {"42  ", 42},
                          {"  -7", -7},
                          {"4x", std::nullopt},
                          {"+5", std::nullopt},
                          {"1 2", std::nullopt},
                          {"-", std::nullopt},
                          {"   ", std::nullopt},
                          // The planner's integers are 16-bit.
                          {"32767", 32767},
                          {"-32768", -32768},
                          {"32768", std::nullopt},
                          {"-32769", std::nullopt},
                          {"2147483647", std::nullopt},
                          {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(field_int(c.text), c.expected) << '"' << c.text << '"';
}

TEST(FieldRealTest, Cases) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Unlike in field_int, empty text is no number here. 1e400 is refused as out of range,
    // although read_fact takes the same text as infinity.
    const Case cases[] = {{" 12 ", 12.0},        {"-0.5", -0.5},         {"1e3", 1000.0},
                          {"", std::nullopt},    {"   ", std::nullopt},  {"+5", std::nullopt},
                          {"4x", std::nullopt},  {"1 2", std::nullopt},  {"inf", std::nullopt},
                          {"nan", std::nullopt}, {"1e400", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(field_real(c.text), c.expected) << '"' << c.text << '"';
}

} // namespace
