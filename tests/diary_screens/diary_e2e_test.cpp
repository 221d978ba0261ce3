// The real planner in tmux: three diary entries typed, the diary left and opened again, and
// the entries paged through in date order; an entry kept when the terminal hangs up.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "diary/diary.h"
#include "diary/sqlite_record_store.h"
#include "store/fact_database.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

// The date and distance lines of the diary form as the screen shows them, blanks squeezed.
std::string entry_shown(const TmuxSession& session) {
    const auto rows = session.rows();
    if (rows.size() < 6)
        return {};
    std::string shown;
    for (const std::string& row : {rows[3], rows[5]}) {
        std::string squeezed;
        for (char c : row)
            if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' '))
                squeezed += c;
        shown += squeezed;
    }
    return shown;
}

// Starts the planner in the session's folder with the data files and the runner's name, as if
// typed into the personal details earlier.
void start_planner(TmuxSession& session) {
    for (const char* name : {"zarnik.scr", "zarnik.def", "zarnik.hlp"})
        fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, session.folder() / name);
    std::ofstream(session.folder() / "zarnik.def", std::ios::app)
        << "screen(\"input\",value(\"FirstName\",\"Ab\"))\n"
        << "screen(\"input\",value(\"LastName\",\"Cdefghij\"))\n";
    session.start("env TERM=tmux-256color LC_ALL=C.UTF-8 '" + std::string(ZARNIK_BINARY) +
                      "'\necho \"exit status $?\"\n",
                  80, 25);
}

TEST(DiaryEndToEnd, ThreeEntriesAreKeptAndPagedInDateOrder) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxSession session("zarnik-diary-e2e");
    start_planner(session);
    const Date today = SystemClock().today();
    const std::string day_month = std::to_string(today.day) + " " + std::to_string(today.month);
    const std::string year = std::to_string(today.year - 1900);
    const std::string last_year = std::to_string(today.year - 1901);
    const std::string two_years_ago = std::to_string(today.year - 1902);
    const auto shown = [&](const std::string& entry_year, const std::string& distance) {
        return "│ Date (day month year-1900) : " + day_month + " " + entry_year +
               " ││ Distance (km) : " + (distance.empty() ? "" : distance + " ") + "│";
    };

    ASSERT_TRUE(session.wait_for("Diary")) << session.screen_text();
    session.keys("Right Right Down Enter");
    ASSERT_TRUE(session.wait_for("TRAINING DIARY")) << session.screen_text();
    EXPECT_EQ(entry_shown(session), shown(year, "")); // a new diary, dated today

    // Today 5 km; the same day last year 8 km, two years ago 9 km. The form starts each round
    // in the day field; the distance goes in before the year.
    session.keys("Tab Tab Tab 5 PageUp");
    session.keys("Tab Tab Tab 8 BTab " + std::string(1, last_year[0]) + " " + last_year[1] + " " +
                 last_year[2] + " PageUp");
    ASSERT_TRUE(session.wait_for(day_month + " " + last_year)) << session.screen_text();
    session.keys("Tab Tab Tab 9 BTab " + std::string(1, two_years_ago[0]) + " " + two_years_ago[1] +
                 " " + two_years_ago[2] + " F10");
    ASSERT_TRUE(session.wait_for_gone("TRAINING DIARY")) << session.screen_text();

    session.keys("Right Right Down Enter");
    ASSERT_TRUE(session.wait_for("TRAINING DIARY")) << session.screen_text();
    EXPECT_EQ(entry_shown(session), shown(year, "5")); // the latest first
    const struct {
        const char* key;
        std::string year;
        const char* distance;
    } pages[] = {
        {"Home", two_years_ago, "9"}, {"PageDown", last_year, "8"}, {"PageDown", year, "5"},
        {"PageDown", year, "5"},      {"PageUp", last_year, "8"},   {"End", year, "5"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.key);
        session.keys(page.key);
        ASSERT_TRUE(session.wait_for(day_month + " " + page.year)) << session.screen_text();
        EXPECT_EQ(entry_shown(session), shown(page.year, page.distance));
    }
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("TRAINING DIARY")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();

    EXPECT_TRUE(fs::exists(session.folder() / "AbCdefgh.dba"));
    // Closed properly: the log is back in the file.
    EXPECT_FALSE(fs::exists(session.folder() / "AbCdefgh.dba-wal"));
}

// Closing the terminal window while an entry is being typed keeps the entry.
TEST(DiaryEndToEnd, AnEntryBeingTypedWhenTheTerminalHangsUpIsKept) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxSession session("zarnik-diary-hangup");
    start_planner(session);
    ASSERT_TRUE(session.wait_for("Diary")) << session.screen_text();
    session.keys("Right Right Down Enter");
    ASSERT_TRUE(session.wait_for("TRAINING DIARY")) << session.screen_text();
    session.keys("Tab Tab Tab 3 7"); // no day, month or year reads " 37 "
    ASSERT_TRUE(session.wait_for(" 37 ")) << session.screen_text();
    const pid_t pid = session.program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_TRUE(session.wait_for("exit status 129")) << session.screen_text();

    FactDatabase db;
    SqliteStoreOpener opener;
    auto diary = open_diary(db, opener, (session.folder() / "AbCdefgh").string());
    const auto entry = last_entry(*diary);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->distance, 37);
    EXPECT_EQ(date_of_day(entry->day), SystemClock().today());
    close_diary(*diary);
}

// A year typed with an exponent, far before any date the diary can key, is refused with its
// reason and the planner carries on; no entry is stored.
TEST(DiaryEndToEnd, AYearFarInThePastIsRefusedAndThePlannerCarriesOn) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxSession session("zarnik-diary-early");
    start_planner(session);
    ASSERT_TRUE(session.wait_for("Diary")) << session.screen_text();
    session.keys("Right Right Down Enter");
    ASSERT_TRUE(session.wait_for("TRAINING DIARY")) << session.screen_text();
    session.keys("Tab Tab Tab 7 BTab Delete Delete Delete Delete - 1 e 9 Escape");
    ASSERT_TRUE(session.wait_for("Not saved: the date lies too far in the past"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for_gone("TRAINING DIARY")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();

    FactDatabase db;
    SqliteStoreOpener opener;
    auto diary = open_diary(db, opener, (session.folder() / "AbCdefgh").string());
    EXPECT_FALSE(last_entry(*diary));
    close_diary(*diary);
}

} // namespace
