#include "inputs/runner_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/scripted_terminal.h"
#include "support/test_files.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

TEST(RunnerBaseName, FirstTwoOfTheFirstNameAndSixOfTheLastInTheCurrentFolder) {
    struct Case {
        std::string first;
        std::string last;
        std::string base;
    };
    const Case cases[] = {
        {"Jo", "Smith", "JoSmith"},
        {"Ab", "Cdefghij", "AbCdefgh"},
        {"A ", "Bc ", "A Bc "}, // blanks are kept
        {"Anne", "Mortimer", "AnMortim"},
        {"A", "", "A"},
        {"", "", ""},
        {"", "Smith", "Smith"},
        {"Mary Ann", "de Vries", "Made Vri"}, // blanks and case stay
        {"../", "../etc", "_..._etc"},
        {".j", "x", "_jx"},
        {"J.", ".x", "J..x"}, // only a leading dot could hide the file or climb up
        {std::string("J\0", 2), "x/y", "J_x_y"},
    };
    for (const Case& c : cases) {
        FactDatabase db;
        db.set_field("input", "FirstName", c.first);
        db.set_field("input", "LastName", c.last);
        EXPECT_EQ(runner_base_name(db), c.base) << c.first << "|" << c.last;
        EXPECT_EQ(runner_file_name(db), c.base.empty() ? "" : c.base + ".set");
    }
}

// Runs in a folder of its own, where the runner files are written.
class RunnerFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = fs::current_path();
        fs::current_path(folder.path());
    }
    void TearDown() override { fs::current_path(m_previous); }

    static void name(FactDatabase& db, const char* first, const char* last) {
        db.set_field("input", "FirstName", first);
        db.set_field("input", "LastName", last);
    }
    // The state of a runner as the planner holds it while running.
    static void fill_session(FactDatabase& db) {
        name(db, "Jo", "Smith");
        db.set_int("traindays", 6);
        db.set_real("time_easy", 5.25);
        db.set_str("runner", "racer");
        db.set_run_days({1, 3, 5});
        db.set_field("race_goal", "GoalDist", "21");
        db.set_field("diaryin", "D_dist", "12");
        db.set_field("week", "WeekNo", "3");
        const Symbol input = db.symbol("input");
        db.add(make_fact(
            FactKind::screen,
            {Value(input), Value(make_fact(FactKind::windowsize,
                                           {Value(std::int16_t{19}), Value(std::int16_t{77})}))}));
        db.add(make_fact(FactKind::helpfile, {Value(std::string("zarnik.hlp"))}));
        db.add(make_fact(FactKind::noinput, {Value(db.symbol("Age"))}));
    }
    // Another run of the planner, with its defaults, before the runner gives a name.
    static void fill_defaults(FactDatabase& db) {
        db.set_int("traindays", 5);
        db.set_int("speed_days", 2);
        db.set_run_days({1, 2, 3, 4, 5, 6, 7});
        db.set_field("race_goal", "GoalDist", "10");
        db.set_field("input", "Sex", "m");
        db.set_field("diaryin", "D_dist", "5");
    }
    // What the running program needs is still there after a save.
    static void expect_session_kept(const FactDatabase& db) {
        EXPECT_EQ(db.facts(FactKind::helpfile).size(), 1u);
        EXPECT_EQ(db.facts(FactKind::noinput).size(), 1u);
        EXPECT_EQ(db.get_field("week", "WeekNo"), "3");
        EXPECT_EQ(db.get_int("traindays"), 6);
        std::size_t layouts = 0;
        for (const Fact& fact : db.facts(FactKind::screen))
            if (fact.args.at(1).as_compound().alternative == kind_index(FactKind::windowsize))
                ++layouts;
        EXPECT_EQ(layouts, 1u);
    }
    static std::size_t fact_count(const FactDatabase& db) {
        std::size_t count = 0;
        for (int kind = 0; kind < fact_kind_count; ++kind)
            count += db.facts(static_cast<FactKind>(kind)).size();
        return count;
    }

    // The message box the next key closes must show the text.
    void expect_message(const std::string& text) {
        terminal.then([this, text] {
            EXPECT_NE(terminal.screen_text().find(text), std::string::npos)
                << terminal.screen_text();
        });
        terminal.key(KeyKind::esc);
    }

    TempFolder folder;
    ScriptedTerminal terminal;
    Screen screen{terminal};
    RunnerFileWatch watch;

  private:
    fs::path m_previous;
};

TEST_F(RunnerFileTest, SavedFileLoadsBackAndReplacesTheSettingsAndTheGoalRace) {
    FactDatabase first;
    fill_session(first);
    EXPECT_EQ(save_runner_file(first, screen, watch), SaveResult::saved);
    EXPECT_TRUE(fs::exists("JoSmith.set"));
    expect_session_kept(first);
    EXPECT_EQ(screen.open_window_count(), 0);

    FactDatabase saved;
    load_fact_file(saved, "JoSmith.set");
    EXPECT_TRUE(saved.facts(FactKind::helpfile).empty());
    EXPECT_TRUE(saved.facts(FactKind::noinput).empty());
    EXPECT_EQ(saved.get_field("week", "WeekNo"), "");
    for (const Fact& fact : saved.facts(FactKind::screen))
        EXPECT_EQ(fact.args.at(1).as_compound().alternative, kind_index(FactKind::value));

    FactDatabase second;
    fill_defaults(second);
    name(second, "Jo", "Smith");
    EXPECT_EQ(load_runner_file(second, screen, watch), LoadResult::loaded);
    EXPECT_EQ(second.get_int("traindays"), 6);
    EXPECT_EQ(second.find_int("speed_days"), std::nullopt); // not in the file: its default
    EXPECT_EQ(second.find_real("time_easy"), 5.25);
    EXPECT_EQ(second.find_str("runner"), "racer");
    EXPECT_EQ(second.find_run_days(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(second.get_field("race_goal", "GoalDist"), "21");
    EXPECT_EQ(second.get_field("input", "Sex"), "");
    EXPECT_EQ(second.get_field("input", "LastName"), "Smith");
    EXPECT_EQ(second.facts(FactKind::rundays).size(), 1u);
    EXPECT_EQ(terminal.beeps(), 0);
}

TEST_F(RunnerFileTest, ANewRunnerOrNoNameChangesNothing) {
    for (const char* last : {"Newman", ""}) {
        FactDatabase db;
        fill_defaults(db);
        name(db, "", last);
        const std::size_t facts = fact_count(db);
        EXPECT_EQ(load_runner_file(db, screen, watch), LoadResult::no_file) << last;
        EXPECT_EQ(fact_count(db), facts);
        EXPECT_EQ(db.get_int("speed_days"), 2);
    }
    FactDatabase nameless;
    fill_defaults(nameless);
    EXPECT_EQ(save_runner_file(nameless, screen, watch), SaveResult::no_name);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_EQ(terminal.show_count(), 0); // not even the saving notice
}

// Loading is all or nothing: a file that does not read to its end, whose last line is cut (even
// where what is left still reads), or that is empty changes nothing, and the typed name stays.
TEST_F(RunnerFileTest, ADamagedOrEmptyFileIsReportedAndChangesNothing) {
    struct Case {
        std::string content;
        std::string message;
    };
    const std::string good = "int_value(\"traindays\",7)\r\n";
    const Case cases[] = {
        {good + "rubbish\r\n" + good, "JoSmith.set is damaged (line 2)"},
        {good + "screen(\"input\",value(\"FirstName\",\"J", "JoSmith.set is damaged (line 2)"},
        {good + good + "int_value(\"age\",35)", "JoSmith.set is damaged (line 3)"},
        {"", "JoSmith.set is empty"},
        {"\r\n", "JoSmith.set is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        folder.write("JoSmith.set", c.content);
        FactDatabase db;
        fill_defaults(db);
        name(db, "Jo", "Smith");
        const std::size_t facts = fact_count(db);
        expect_message(c.message + ": your details were not loaded");
        EXPECT_EQ(load_runner_file(db, screen, watch), LoadResult::unreadable);
        EXPECT_EQ(terminal.keys_left(), 0u);
        EXPECT_EQ(fact_count(db), facts);
        EXPECT_EQ(db.get_int("traindays"), 5);
        EXPECT_EQ(db.get_field("race_goal", "GoalDist"), "10");
        EXPECT_EQ(runner_file_name(db), "JoSmith.set");
        EXPECT_TRUE(watch.not_loaded);
        EXPECT_EQ(screen.open_window_count(), 0);
    }
}

// The file that did not load may be the runner's one good copy: Quit keeps it as "X.set~", in
// place of an older one, before writing the new file, and says so.
TEST_F(RunnerFileTest, AFileThatDidNotLoadIsKeptBesideBeforeQuitWritesOverIt) {
    const std::string cut = "int_value(\"traindays\",7)\r\nstr_value(\"runner\",\"ra";
    folder.write("JoSmith.set", cut);
    folder.write("JoSmith.set~", "an older copy");
    FactDatabase db;
    fill_session(db);
    expect_message("JoSmith.set is damaged (line 2)");
    ASSERT_EQ(load_runner_file(db, screen, watch), LoadResult::unreadable);
    expect_message("JoSmith.set could not be loaded; it is kept as JoSmith.set~");
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
    EXPECT_EQ(terminal.keys_left(), 0u);
    EXPECT_EQ(file_content("JoSmith.set~"), cut);
    FactDatabase saved;
    load_fact_file(saved, "JoSmith.set");
    EXPECT_EQ(saved.get_int("traindays"), 6);
    // Saved now: the next Quit has nothing more to keep.
    fs::remove("JoSmith.set~");
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
    EXPECT_FALSE(fs::exists("JoSmith.set~"));
}

// Another planner on the same runner saved meanwhile (or made the file of a new runner): Quit
// asks before writing over it; "n" leaves it as it is, "y" writes, other keys are not answers.
TEST_F(RunnerFileTest, AFileAnotherPlannerChangedIsOnlyOverwrittenWhenTheRunnerSaysSo) {
    const std::string question[] = {"│JoSmith.set was changed by another planner.│",
                                    "│Overwrite it with your details? (y/n)      │"};
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "loaded" : "new runner");
        fs::remove("JoSmith.set");
        FactDatabase db;
        fill_session(db);
        if (existed) {
            ASSERT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
        }
        ASSERT_EQ(load_runner_file(db, screen, watch),
                  existed ? LoadResult::loaded : LoadResult::no_file);
        fill_session(db);
        db.set_int("traindays", 4);
        folder.write("JoSmith.set", "int_value(\"traindays\",2)\r\n");
        terminal.then([this, question] {
            EXPECT_NE(terminal.row_text(13).find(question[0]), std::string::npos)
                << terminal.screen_text();
            EXPECT_NE(terminal.row_text(14).find(question[1]), std::string::npos);
        });
        const int beeps = terminal.beeps();
        terminal.type("xn");
        EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::kept);
        EXPECT_EQ(terminal.beeps(), beeps + 1);
        EXPECT_EQ(file_content("JoSmith.set"), "int_value(\"traindays\",2)\r\n");
        EXPECT_EQ(screen.open_window_count(), 0);

        terminal.type("y");
        EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
        FactDatabase saved;
        load_fact_file(saved, "JoSmith.set");
        EXPECT_EQ(saved.get_int("traindays"), 4);
        // Its own save is no one else's: the next Quit asks nothing.
        EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
        EXPECT_EQ(terminal.keys_left(), 0u);
    }
}

// A runner's file this planner never loaded (the name typed and left with Tab, not Enter, or
// changed to another runner's) holds the details of an earlier run: Quit asks before writing
// over it, "n" leaving it as it is. When nobody can answer (the terminal gone), it is kept
// beside as X.set~ before it is written over.
TEST_F(RunnerFileTest, AFileThisPlannerNeverLoadedIsOnlyOverwrittenWhenTheRunnerSaysSo) {
    const std::string earlier = "int_value(\"traindays\",2)\r\n";
    folder.write("JoSmith.set", earlier);
    FactDatabase db;
    fill_session(db);
    terminal.then([this] {
        EXPECT_NE(
            terminal.row_text(13).find("│JoSmith.set holds details this planner did not load.│"),
            std::string::npos)
            << terminal.screen_text();
        EXPECT_NE(terminal.row_text(14).find("│Overwrite it with your details? (y/n)"),
                  std::string::npos);
    });
    terminal.type("n");
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::kept);
    EXPECT_EQ(file_content("JoSmith.set"), earlier);
    terminal.type("y");
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
    EXPECT_EQ(terminal.keys_left(), 0u);
    FactDatabase saved;
    load_fact_file(saved, "JoSmith.set");
    EXPECT_EQ(saved.get_int("traindays"), 6);
    EXPECT_FALSE(fs::exists("JoSmith.set~"));
    // Saved by this planner now: the next Quit asks nothing.
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);

    folder.write("JoSmith.set", earlier);
    RunnerFileWatch unseen;
    EXPECT_EQ(save_runner_file(db, screen, unseen, SaveQuestions::never), SaveResult::saved);
    EXPECT_EQ(file_content("JoSmith.set~"), earlier);
    EXPECT_EQ(terminal.keys_left(), 0u);
    EXPECT_EQ(screen.open_window_count(), 0);
}

// A runner file kept elsewhere through a symbolic link is read and replaced there, the link
// staying a link; a link to a FIFO is refused without waiting on it.
TEST_F(RunnerFileTest, ASymbolicLinkToTheRunnersFileIsFollowed) {
    fs::create_directory("synced");
    folder.write("synced/JoSmith.set", "int_value(\"traindays\",3)\r\n");
    fs::create_symlink("synced/JoSmith.set", "JoSmith.set");
    FactDatabase db;
    fill_session(db);
    ASSERT_EQ(load_runner_file(db, screen, watch), LoadResult::loaded);
    EXPECT_EQ(db.get_int("traindays"), 3);
    db.set_int("traindays", 4);
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::saved);
    EXPECT_TRUE(fs::is_symlink("JoSmith.set"));
    FactDatabase saved;
    load_fact_file(saved, "synced/JoSmith.set");
    EXPECT_EQ(saved.get_int("traindays"), 4);

    fs::remove("JoSmith.set");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    fs::create_symlink("fifo", "JoSmith.set");
    expect_message("Your file JoSmith.set cannot be read (error 7022)");
    EXPECT_EQ(load_runner_file(db, screen, watch), LoadResult::unreadable);
    expect_message("Your file JoSmith.set could not be kept as JoSmith.set~ (error 7022)");
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::failed);
    EXPECT_EQ(terminal.keys_left(), 0u);
    EXPECT_TRUE(fs::is_fifo("fifo"));
}

TEST_F(RunnerFileTest, AFailedSaveIsReportedAndKeepsEverything) {
    // A folder where the file should go: it cannot be replaced by a file.
    fs::create_directory("JoSmith.set");
    FactDatabase db;
    fill_session(db);
    terminal.then([this] {
        const std::string row = terminal.row_text(13);
        EXPECT_NE(row.find("Your details could not be saved in JoSmith.set (error 7"),
                  std::string::npos)
            << row;
    });
    terminal.key(KeyKind::esc);
    EXPECT_EQ(save_runner_file(db, screen, watch), SaveResult::failed);
    EXPECT_EQ(terminal.keys_left(), 0u);
    expect_session_kept(db);
    EXPECT_TRUE(fs::is_directory("JoSmith.set"));
    EXPECT_EQ(screen.open_window_count(), 0);
}

} // namespace
