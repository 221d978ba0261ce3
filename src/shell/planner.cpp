#include "shell/planner.h"

#include "assessment/goal_suggestion.h"
#include "diary/diary.h"
#include "diary/diary_csv.h"
#include "diary_screens/diary_graph.h"
#include "diary_screens/diary_list.h"
#include "diary_screens/diary_screen.h"
#include "display/program_page.h"
#include "help/help_context.h"
#include "help/help_topics.h"
#include "help/show_help.h"
#include "inputs/goal_race.h"
#include "inputs/goal_summary.h"
#include "inputs/personal_details.h"
#include "inputs/runner_file.h"
#include "inputs/runner_form_hooks.h"
#include "inputs/training_dialogs.h"
#include "planning/kept_plan.h"
#include "planning/plan_program.h"
#include "shell/menu_definition.h"
#include "store/data_files.h"
#include "store/fact_file.h"
#include "store/fatal_error.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/session_end.h"

namespace {

constexpr int message_row = 12;

} // namespace

Planner::Planner(Screen& screen, const PlannerServices& services)
    : m_screen(screen), m_services(services),
      m_hooks(runner_form_hooks(m_db, m_screen, m_services.clock, m_runner_file)) {}

int Planner::run() {
    // A start-up that fails has nothing of the runner's to keep.
    start_up();
    try {
        for (;;) {
            if (const auto status = main_menu())
                return *status;
        }
    } catch (const SessionEnd&) {
        // The terminal is going away: keep what was typed, as Quit would, without a question
        // that nobody could answer.
        save_runner_file(m_db, m_screen, m_runner_file, SaveQuestions::never);
        throw;
    } catch (const FatalError&) {
        // The failure ends the program (the diary's store failing mid-way, say); what was typed
        // is kept all the same, and the failure is the one reported.
        save_runner_file(m_db, m_screen, m_runner_file, SaveQuestions::never);
        throw;
    }
}

void Planner::start_up() {
    m_screen.clear_screen();
    load_fact_file(m_db, data_file_path("zarnik.scr"));
    m_db.add(make_fact(FactKind::helpfile, {Value(std::string("zarnik.hlp"))}));
    load_fact_file(m_db, data_file_path("zarnik.def"));
    suggest_goal_quietly();
}

// Gives time_easy and every goal setting a value before the first menu shows. Whether the
// runner's weeks could be worked out does not matter here: the summary says so when shown.
void Planner::suggest_goal_quietly() {
    (void)suggest_goal(m_db, m_services.clock);
}

// Asks planning for the program and shows what it gives, on the page where the design shows its
// progress. A refusal of the checks says why over the menu, without the page.
void Planner::plan_a_program() {
    ProgramPage page{m_db,
                     m_screen,
                     m_services.clock,
                     m_services.printer,
                     week_form_runner(m_editor, m_screen, m_hooks),
                     runner_base_name(m_db),
                     [this](const WeekPlan& plan) { keep_designed_program(plan); }};
    open_program_page(page);
    PageProgress progress(m_screen);
    const PlanOutcome outcome =
        plan_program({m_db}, {m_services.clock, m_services.random, m_services.memory, progress});
    if (const auto* refusal = std::get_if<PlanRefusal>(&outcome);
        refusal != nullptr && refusal->step == PlanStep::checks) {
        m_screen.remove_window();
        message_box(m_screen, message_row, refusal->message);
        return;
    }
    show_plan_outcome(page, outcome);
    close_program_page(page);
}

std::optional<int> Planner::main_menu() {
    const HelpContextScope context(m_db, help_topic::main_menu);
    PulldownCallbacks callbacks;
    callbacks.action = [this](MenuSelection selection) { menu_action(selection); };
    callbacks.curtain_opened = [this](int title) { menu_action({title, 0}); };
    callbacks.curtain_closed = [this](int title) {
        if (title != menu_title::input)
            m_screen.remove_window(summary_window, RestoreScreen::yes);
    };
    callbacks.help = [this] { show_current_help(m_db, m_screen); };
    pulldown(m_screen, normal_attribute, main_menu_definition(), callbacks);
    return m_exit_status;
}

void Planner::menu_action(MenuSelection selection) {
    using namespace menu_title;
    switch (selection.title) {
    case input:
        if (selection.item == 0)
            edit_personal_details();
        return;
    case program:
        switch (selection.item) {
        case 0:
            open_goal_summary(m_db, m_screen, m_services.clock);
            return;
        case program_item::suggest_goal:
            change_goal([this] { suggest_goal_quietly(); });
            return;
        case program_item::plan:
            plan_a_program();
            return;
        case program_item::running_days:
            change_goal([this] { ask_train_days(m_db, m_screen); });
            return;
        case program_item::long_run_day:
            change_goal([this] { ask_long_run_day(m_db, m_screen); });
            return;
        case program_item::available_days:
            change_goal([this] { ask_available_days(m_db, m_screen); });
            return;
        case program_item::speed_sessions:
            change_goal([this] { ask_speed_days(m_db, m_screen); });
            return;
        case program_item::goal_race:
            change_goal([this] {
                enter_goal_race(m_db, m_screen, m_editor, m_services.clock, m_hooks);
                (void)estimate_current_ability(m_db, m_services.clock);
            });
            return;
        default:
            return;
        }
    case diary:
        switch (selection.item) {
        case diary_item::add_entry:
            add_diary_entry();
            return;
        case diary_item::display:
            display_diary();
            return;
        case diary_item::graph:
            graph_diary();
            return;
        default:
            return;
        }
    case help:
        if (selection.item == 0)
            show_current_help(m_db, m_screen);
        return;
    case quit:
        if (selection.item == 0)
            quit_program();
        return;
    default:
        return;
    }
}

// Every change of the goal or the training ends with the CURRENT GOAL box shown afresh.
void Planner::change_goal(const std::function<void()>& change) {
    change();
    refresh_goal_summary(m_db, m_screen, m_services.clock);
}

// Opens the runner's diary, or makes it; without a name there is no diary to open, and the
// runner is asked for one. A diary whose index was rebuilt is opened with a word about it; one
// that is damaged, or a new one that cannot be made, is not opened, which the runner is told.
std::unique_ptr<Diary> Planner::open_runner_diary() {
    const std::string base_name = runner_base_name(m_db);
    if (base_name.empty()) {
        constexpr std::string_view notice =
            "I can't find your diary.  Have you told me your name ?";
        message_box(m_screen, Rect{message_row, 12, 3, 57}, {notice});
        menu_action({menu_title::input, 0});
        return nullptr;
    }
    try {
        auto diary = open_diary(m_db, m_services.diary_store, base_name);
        if (diary->opened() == DiaryOpened::index_rebuilt)
            message_box(m_screen, message_row,
                        "The diary's index was damaged and has been rebuilt");
        return diary;
    } catch (const DiaryNotOpened& damaged) {
        const std::string first = "Your diary " + damaged.file() + " is not opened:";
        message_box(m_screen, message_row, {first, damaged.what()});
        return nullptr;
    }
}

// Keeps the designed program in the runner's diary, where the diary sets it beside the runs; a
// runner without a name keeps nothing. A diary that cannot take it is reported, and the page goes
// on with the program all the same.
void Planner::keep_designed_program(const WeekPlan& plan) {
    const std::string base_name = runner_base_name(m_db);
    if (base_name.empty())
        return;
    try {
        const auto diary = open_diary(m_db, m_services.diary_store, base_name);
        keep_program(*diary, kept_program_of(plan));
        close_diary(*diary);
    } catch (const FatalError& error) {
        message_box(m_screen, message_row, "Program not kept in your diary: " + error.summary());
    }
}

void Planner::add_diary_entry() {
    const auto diary = open_runner_diary();
    if (diary == nullptr)
        return;
    diary_screen(*diary, m_db, m_screen, m_services.clock, m_editor, m_hooks);
    close_diary(*diary);
}

// The list of entries; Enter edits one in the diary form, E writes the CSV file.
void Planner::display_diary() {
    const auto diary = open_runner_diary();
    if (diary == nullptr)
        return;
    const HelpContextScope context(m_db, help_topic::diary_list);
    DiaryListActions actions;
    actions.open_entry = [&](double day) {
        diary_screen(*diary, m_db, m_screen, m_services.clock, m_editor, m_hooks, DiaryStart{day});
    };
    actions.export_csv = [&] { export_diary(*diary); };
    actions.help = [this] { show_current_help(m_db, m_screen); };
    diary_list_screen(*diary, m_screen, m_services.clock, actions);
    close_diary(*diary);
}

void Planner::export_diary(Diary& diary) {
    const std::string file_name = diary_csv_file_name(runner_base_name(m_db));
    try {
        const std::size_t entries = export_diary_csv(diary, file_name);
        message_box(m_screen, message_row,
                    "Wrote " + std::to_string(entries) + (entries == 1 ? " entry" : " entries") +
                        " to " + file_name);
    } catch (const FatalError& error) {
        message_box(m_screen, message_row, "Not written: " + file_name + ": " + error.summary());
    }
}

void Planner::graph_diary() {
    const auto diary = open_runner_diary();
    if (diary == nullptr)
        return;
    const HelpContextScope context(m_db, help_topic::diary_graph);
    diary_graph_screen(*diary, m_screen, m_services.clock,
                       [this] { show_current_help(m_db, m_screen); });
    close_diary(*diary);
}

// The profile may have changed what the runner can do now.
void Planner::edit_personal_details() {
    ::edit_personal_details(m_db, m_editor, m_screen, m_services.clock, m_hooks);
    (void)estimate_current_ability(m_db, m_services.clock);
}

void Planner::quit_program() {
    // A file that could not be written has been reported; staying keeps what was typed, for the
    // runner who can mend the cause, but one who cannot (a folder that cannot be written) must
    // still be able to leave.
    if (save_runner_file(m_db, m_screen, m_runner_file) == SaveResult::failed &&
        !ask_yes_no(m_screen, message_row, "Your details are not saved.",
                    "Quit all the same? (y/n)"))
        return;
    m_screen.remove_window();
    m_screen.clear_screen();
    m_screen.flush();
    m_exit_status = quit_status;
}
