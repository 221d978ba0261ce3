#include "inputs/runner_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <list>
#include <utility>
#include <vector>

#include "forms/form_definition.h"
#include "store/atomic_file.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/fact_reader.h"
#include "store/fatal_error.h"
#include "store/file_reading.h"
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

// The file's stamp as it stands, following a link; absent when there is none.
std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

bool is_syntax_error(const FatalError& error) {
    return error.number() >= fact_error::integer_expected &&
           error.number() <= fact_error::argument_separator_expected;
}

// The 1-based number of the line that the content's last byte is on.
int last_line(std::string_view content) {
    return 1 + static_cast<int>(std::count(content.begin(), content.end() - 1, '\n'));
}

} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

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

LoadResult load_runner_file(FactDatabase& db, Screen& screen, RunnerFileWatch& watch) {
    const std::string file_name = runner_file_name(db);
    if (file_name.empty())
        return LoadResult::no_file;
    return load_runner_file(db, screen, watch, runner_base_name(db));
}

LoadResult load_runner_file(FactDatabase& db, Screen& screen, RunnerFileWatch& watch,
                            const std::string& base_name) {
    const std::string file_name = base_name + ".set";
    const std::string path = file_system_name(file_name);
    // What saves of this runner's file stopped by a kill left beside it goes first.
    remove_stale_temporaries_of(path);
    watch = {file_name, stamp_of(path), false};
    const auto not_loaded = [&](const std::string& why) {
        watch.not_loaded = true;
        message_box(screen, message_row,
                    file_name + " is " + why + ": your details were not loaded");
        return LoadResult::unreadable;
    };
    std::vector<Fact> facts;
    try {
        const std::string content = read_whole_file(path);
        if (content.find_first_not_of(" \t\r\n") == std::string::npos)
            return not_loaded("empty");
        // Every line is written with its end: a last line without one was cut short, and the
        // value it ends with may be cut too.
        if (content.back() != '\n')
            return not_loaded("damaged (line " + std::to_string(last_line(content)) + ")");
        read_fact_text(content, globdata_section(), db.symbols(), path,
                       [&](Fact&& fact) { facts.push_back(std::move(fact)); });
    } catch (const FatalError& error) {
        if (error.number() == os_error_number(ENOENT))
            return LoadResult::no_file;
        if (is_syntax_error(error))
            return not_loaded("damaged (line " + std::to_string(error.line()) + ")");
        watch.not_loaded = true;
        show_error(screen, "Your file " + file_name + " cannot be read", error);
        return LoadResult::unreadable;
    }
    // The names the file was found by stay when it holds none.
    const std::string first_name = db.get_field("input", "FirstName");
    const std::string last_name = db.get_field("input", "LastName");
    const Symbol input = db.symbol("input");
    const Symbol race_goal = db.symbol("race_goal");
    db.remove_if(FactKind::screen, [&](const Fact& fact) {
        return is_value_of(fact, input) || is_value_of(fact, race_goal);
    });
    for (const FactKind kind : setting_kinds)
        db.remove_all(kind);
    for (Fact& fact : facts)
        db.add(std::move(fact));
    if (db.get_field("input", "FirstName").empty() && db.get_field("input", "LastName").empty()) {
        db.set_field("input", "FirstName", first_name);
        db.set_field("input", "LastName", last_name);
    }
    return LoadResult::loaded;
}

SaveResult save_runner_file(FactDatabase& db, Screen& screen, RunnerFileWatch& watch,
                            SaveQuestions questions) {
    const std::string file_name = runner_file_name(db);
    if (file_name.empty())
        return SaveResult::no_name;
    const std::string path = file_system_name(file_name);
    const bool watched = watch.file_name == file_name;
    const std::optional<FileStamp> found = stamp_of(path);
    const bool asks = questions == SaveQuestions::ask;
    if (watched && found != watch.stamp && asks &&
        !ask_yes_no(screen, message_row, file_name + " was changed by another planner.",
                    "Overwrite it with your details? (y/n)"))
        return SaveResult::kept;
    // A file this planner never loaded nor saved (the name left with Tab instead of Enter, or
    // changed to another runner's) holds the details of an earlier run, maybe the only copy.
    std::error_code no_error;
    const bool unseen = !watched && std::filesystem::is_regular_file(path, no_error);
    if (unseen && asks &&
        !ask_yes_no(screen, message_row, file_name + " holds details this planner did not load.",
                    "Overwrite it with your details? (y/n)"))
        return SaveResult::kept;
    // The file that did not load may be the runner's one good copy, as may an unseen one when
    // nobody is there to answer: it is kept beside before anything is written over it.
    const bool keep_old = (watched && watch.not_loaded && found.has_value()) || (unseen && !asks);
    if (keep_old) {
        try {
            const std::string old = read_whole_file(path);
            AtomicFileWriter copy(path + "~");
            copy.write(old);
            copy.commit();
        } catch (const FatalError& error) {
            show_error(screen,
                       "Your file " + file_name + " could not be kept as " + file_name + "~",
                       error);
            return SaveResult::failed;
        }
    }
    Notice notice(screen, Rect{12, 12, 3, 55}, saving_notice);
    // Of the working form only its name, in scr_name, outlasts the clean-up.
    load_working_definition(db, "input");
    try {
        const SessionFacts left_out(db);
        save_fact_file(db, path);
    } catch (const FatalError& error) {
        notice.close();
        show_error(screen, "Your details could not be saved in " + file_name, error);
        return SaveResult::failed;
    }
    notice.close();
    watch = {file_name, stamp_of(path), false};
    if (keep_old && asks)
        message_box(screen, message_row,
                    file_name + " could not be loaded; it is kept as " + file_name + "~");
    return SaveResult::saved;
}

bool plain_base_name(std::string_view base_name) {
    return !base_name.empty() && base_name.front() != '.' &&
           base_name.find('/') == std::string_view::npos &&
           std::none_of(base_name.begin(), base_name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; });
}

std::optional<std::string> remembered_runner() {
    std::string line;
    // Most starts find none: asked first, as an exception thrown at every start costs pages of
    // the unwinder's tables read.
    struct stat status {};
    if (::stat(std::string(last_runner_file).c_str(), &status) != 0)
        return std::nullopt;
    try {
        line = read_whole_file(std::string(last_runner_file));
    } catch (const FatalError&) {
        return std::nullopt;
    }
    if (const auto end = line.find('\n'); end != std::string::npos)
        line.resize(end);
    const std::string base_name = pc_text_of_utf8(line);
    if (!plain_base_name(base_name))
        return std::nullopt;
    return base_name;
}

void remember_runner(const std::string& base_name) {
    if (!plain_base_name(base_name))
        return;
    try {
        AtomicFileWriter file{std::string(last_runner_file)};
        file.write(file_system_name(base_name) + "\n");
        file.commit();
    } catch (const FatalError&) {
        // Remembering saves typing at the next start and no more: Quit goes on without it.
    }
}
