// Key storms on the planner's four forms: whatever the terminal sends, the editor ends, keeps
// each text within its field and draws only inside its window.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/clock.h"
#include "inputs/runner_file.h"
#include "inputs/runner_form_hooks.h"
#include "support/form_drive.h"
#include "ui/terminal/key_parser.h"

namespace {

struct PlannerForm {
    const char* name;
    WeekKeys week_keys; // as the planner edits it
};
constexpr PlannerForm planner_forms[] = {{"input", WeekKeys::off},
                                         {"race_goal", WeekKeys::off},
                                         {"week", WeekKeys::on},
                                         {"diaryin", WeekKeys::on}};

// Of 100 picks about 55 give a character of any byte value, 5 a function key from F1 to F30 and 40
// another kind. In that last group char_ and fkey are skipped because they need a value with them,
// so the result can be shorter than count.
std::vector<Key> random_keys(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> kind(0, static_cast<int>(KeyKind::otherspec));
    std::uniform_int_distribution<int> fkey(1, 30);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) {
        const int p = pick(random);
        if (p < 55) {
            keys.push_back(Key::character(static_cast<char>(byte(random))));
        } else if (p < 60) {
            keys.push_back(Key::fkey(fkey(random)));
        } else {
            const auto k = static_cast<KeyKind>(kind(random));
            if (k != KeyKind::fkey && k != KeyKind::char_)
                keys.push_back(k);
        }
    }
    return keys;
}

class FormKeys : public ::testing::TestWithParam<PlannerForm> {
  protected:
    void SetUp() override { load_planner_data(db, ZARNIK_DATA_DIR); }

    FactDatabase db;
    FixedClock clock{{2024, 3, 11}};
    RunnerFileWatch watch;
};

TEST_P(FormKeys, RandomKeys) {
    // The fixed seed repeats the same keys on each run with the same library, so a failing round
    // can be run again. The generator lives outside the loop, so the rounds get different keys.
    std::mt19937 random(20240311);
    for (int round = 0; round < 20; ++round) {
        const std::vector<Key> keys = random_keys(random, 400);
        // An empty text means that no problem was found. The hooks are made in a callback because
        // they need the screen that drive_form hands to it.
        const std::string problem =
            drive_form(db, GetParam().name, GetParam().week_keys, keys, [this](Screen& screen) {
                return runner_form_hooks(db, screen, clock, watch);
            });
        ASSERT_EQ(problem, "") << GetParam().name << ", round " << round;
    }
}

TEST_P(FormKeys, BytesAsTheTerminalSendsThem) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // Fixed inputs come first: a long run of one letter, UTF-8 text mixed with control bytes and
    // escape sequences, and digits between such sequences. Ten random strings of 500 bytes follow.
    std::vector<std::string> inputs = {
        std::string(5000, 'x'), // a very long paste
        "J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80 \xe5\xa4\xa7\t\x01\x02\x1b[A\x1b[1;5C\x7f\b",
        "\x1b[2~5\x1b[2~" + std::string(200, '9') + "\x1b[5~\x1b[6~\x1b[H\x1b[F\x1bOP\x1b[12~",
    };
    for (int round = 0; round < 10; ++round) {
        std::string bytes;
        for (int i = 0; i < 500; ++i)
            bytes += static_cast<char>(byte(random));
        inputs.push_back(bytes);
    }
    for (const std::string& input : inputs) {
        // The stored texts, no actions.
        const auto no_hooks = [](Screen&) { return FormHooks{}; };
        ASSERT_EQ(
            drive_form(db, GetParam().name, GetParam().week_keys, keys_from_bytes(input), no_hooks),
            "")
            << GetParam().name << ": " << input.substr(0, 40);
    }
}

// gtest builds the test names from the form names, so these must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PlannerForms, FormKeys, ::testing::ValuesIn(planner_forms),
                         [](const auto& form) { return std::string(form.param.name); });

} // namespace
