#include "inputs/runner_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <list>
#include <utility>
#include <vector>

#include "forms/form_definition.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/fatal_error.h"
#include "text/code_page.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace {

constexpr std::string_view saving_notice = "Please Wait.  I'm saving your personal details";
constexpr int message_row = 12;

// Facts that only make sense while the program runs.
constexpr FactKind session_kinds[] = {
    FactKind::program,     FactKind::field,       FactKind::txtfield, FactKind::windowsize,
    FactKind::value,       FactKind::weekdisplay, FactKind::noinput,  FactKind::helptext,
    FactKind::helpcontext, FactKind::helpfile,
};

// Facts a runner's file replaces.
constexpr FactKind setting_kinds[] = {FactKind::int_value, FactKind::str_value,
                                      FactKind::real_value, FactKind::rundays};

bool is_layout(const Fact& screen_fact) {
    const int entry = screen_fact.args.at(1).as_compound().alternative;
    return entry == kind_index(FactKind::field) || entry == kind_index(FactKind::txtfield) ||
           entry == kind_index(FactKind::windowsize);
}

bool is_value_of(const Fact& screen_fact, Symbol form) {
    return screen_fact.args.at(0).as_symbol() == form &&
           screen_fact.args.at(1).as_compound().alternative == kind_index(FactKind::value);
}

// The facts a save leaves out, taken from the database and put back afterwards.
class SessionFacts {
  public:
    explicit SessionFacts(FactDatabase& db) : m_db(db) {
        for (std::size_t i = 0; i < std::size(session_kinds); ++i)
            m_taken[i] = std::exchange(db.facts(session_kinds[i]), {});
        // The week form only ever holds the week on show; the layouts come from zarnik.scr.
        m_screen = std::exchange(db.facts(FactKind::screen), {});
        const Symbol week = db.symbol("week");
        for (const Fact& fact : m_screen)
            if (fact.args.at(0).as_symbol() != week && !is_layout(fact))
                db.facts(FactKind::screen).push_back(fact);
    }
    ~SessionFacts() {
        for (std::size_t i = 0; i < std::size(session_kinds); ++i)
            m_db.facts(session_kinds[i]) = std::move(m_taken[i]);
        m_db.facts(FactKind::screen) = std::move(m_screen);
    }
    SessionFacts(const SessionFacts&) = delete;
    SessionFacts& operator=(const SessionFacts&) = delete;

  private:
    FactDatabase& m_db;
    std::array<std::list<Fact>, std::size(session_kinds)> m_taken;
    std::list<Fact> m_screen;
};

void show_error(Screen& screen, const std::string& what, const FatalError& error) {
    message_box(screen, message_row, what + " (error " + std::to_string(error.number()) + ")");
}

} // namespace

std::string runner_base_name(const FactDatabase& db) {
    std::string name = db.get_field("input", "FirstName").substr(0, 2) +
                       db.get_field("input", "LastName").substr(0, 6);
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    if (!name.empty() && name.front() == '.')
        name.front() = '_';
    return name;
}

std::string runner_file_name(const FactDatabase& db) {
    const std::string base_name = runner_base_name(db);
    return base_name.empty() ? base_name : base_name + ".set";
}

LoadResult load_runner_file(FactDatabase& db, Screen& screen) {
    const std::string file_name = runner_file_name(db);
    if (file_name.empty())
        return LoadResult::no_file;
    std::vector<Fact> facts;
    try {
        load_fact_file(file_system_name(file_name), globdata_section(), db.symbols(),
                       [&](Fact&& fact) { facts.push_back(std::move(fact)); });
    } catch (const FatalError& error) {
        if (error.number() == os_error_number(ENOENT))
            return LoadResult::no_file;
        show_error(screen, "Your file " + file_name + " cannot be read", error);
        return LoadResult::unreadable;
    }
    const Symbol input = db.symbol("input");
    const Symbol race_goal = db.symbol("race_goal");
    db.remove_if(FactKind::screen, [&](const Fact& fact) {
        return is_value_of(fact, input) || is_value_of(fact, race_goal);
    });
    for (const FactKind kind : setting_kinds)
        db.remove_all(kind);
    for (Fact& fact : facts)
        db.add(std::move(fact));
    return LoadResult::loaded;
}

SaveResult save_runner_file(FactDatabase& db, Screen& screen) {
    const std::string file_name = runner_file_name(db);
    if (file_name.empty())
        return SaveResult::no_name;
    Notice notice(screen, Rect{12, 12, 3, 55}, saving_notice);
    // Of the working form only its name, in scr_name, outlasts the clean-up.
    load_working_definition(db, "input");
    try {
        const SessionFacts left_out(db);
        save_fact_file(db, file_system_name(file_name));
    } catch (const FatalError& error) {
        notice.close();
        show_error(screen, "Your details could not be saved in " + file_name, error);
        return SaveResult::failed;
    }
    notice.close();
    return SaveResult::saved;
}
