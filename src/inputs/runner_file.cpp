#include "inputs/runner_file.h"

#include <algorithm>

#include "store/fact_database.h"
#include "store/fact_file.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace {

constexpr std::string_view saving_notice = "Please Wait.  I'm saving your personal details";

// Facts that only make sense while the program runs.
constexpr FactKind session_kinds[] = {
    FactKind::program,     FactKind::field,       FactKind::txtfield, FactKind::windowsize,
    FactKind::value,       FactKind::weekdisplay, FactKind::noinput,  FactKind::helptext,
    FactKind::helpcontext, FactKind::helpfile,
};

bool is_layout(const Fact& screen_fact) {
    const int entry = screen_fact.args.at(1).as_compound().alternative;
    return entry == kind_index(FactKind::field) || entry == kind_index(FactKind::txtfield) ||
           entry == kind_index(FactKind::windowsize);
}

void remove_session_facts(FactDatabase& db) {
    for (FactKind kind : session_kinds)
        db.remove_all(kind);
    // The week form only ever holds the week on show; the layouts come from zarnik.scr.
    const Symbol week = db.symbol("week");
    db.remove_if(FactKind::screen, [&](const Fact& fact) {
        return fact.args.at(0).as_symbol() == week || is_layout(fact);
    });
}

} // namespace

std::string runner_base_name(const FactDatabase& db) {
    std::string name = db.get_field("input", "FirstName").substr(0, 2) +
                       db.get_field("input", "LastName").substr(0, 6);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

void save_runner_file(FactDatabase& db, Screen& screen) {
    const std::string base_name = runner_base_name(db);
    if (base_name.empty())
        return;
    screen.open_window(message_window, normal_attribute, normal_attribute, "", 12, 12, 3, 55);
    screen.write_field(0, 0, static_cast<int>(saving_notice.size()), saving_notice);
    screen.flush();
    // FIXME: load the form "input" here once the form editor exists; of the working form it
    // builds only the form's name in scr_name outlasts the clean-up below.
    db.set_str("scr_name", "input");
    remove_session_facts(db);
    save_fact_file(db, base_name + ".set");
    screen.remove_window(message_window, RestoreScreen::yes);
}
