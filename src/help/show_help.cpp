#include "help/show_help.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/rounding.h"
#include "help/help_context.h"
#include "store/data_files.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/fatal_error.h"
#include "ui/menu_layout.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_grid.h"
#include "ui/text_viewer.h"

namespace {

constexpr int notice_row = 12;
constexpr std::string_view notice_start = "Help is not available: ";

// Help windows lie above the viewer's status line on the bottom row. The smallest one that still
// shows text inside a frame: one line of ten characters.
constexpr Rect help_area{0, 0, ScreenGrid::rows - 1, ScreenGrid::columns};
constexpr int smallest_height = 3;
constexpr int smallest_width = 12;

// One helptext fact, read.
struct HelpEntry {
    Attribute window_attribute = normal_attribute;
    Attribute frame_attribute = normal_attribute;
    std::string title;
    int row = 0;
    int column = 0;
    int height = 0;
    int width = 0;
    double position = 0.0;
};

std::optional<HelpEntry> find_entry(const FactDatabase& db, std::string_view key) {
    const auto symbol = db.symbols().find(key);
    if (!symbol)
        return std::nullopt;
    for (const Fact& fact : db.facts(FactKind::helptext)) {
        const ValueList& a = fact.args;
        if (a.at(0).as_symbol() != *symbol)
            continue;
        return HelpEntry{static_cast<Attribute>(a.at(1).as_int()),
                         static_cast<Attribute>(a.at(2).as_int()),
                         a.at(3).as_string(),
                         a.at(4).as_int(),
                         a.at(5).as_int(),
                         a.at(6).as_int(),
                         a.at(7).as_int(),
                         a.at(8).as_real()};
    }
    return std::nullopt;
}

std::optional<std::string> help_file_name(const FactDatabase& db) {
    const auto& files = db.facts(FactKind::helpfile);
    if (files.empty())
        return std::nullopt;
    return files.front().args.at(0).as_string();
}

// The text at the entry's position, or why it cannot be had.
struct HelpText {
    std::optional<std::string> text;
    std::string problem;
};

HelpText read_help_text(FactDatabase& db, const HelpEntry& entry) {
    const auto file_name = help_file_name(db);
    if (!file_name)
        return {std::nullopt, "no help file is named"};
    // Offsets are whole numbers of bytes; anything else cannot point at a line.
    if (!(entry.position >= 0.0 && entry.position < 2147483647.0))
        return {std::nullopt, "its index is damaged"};
    const auto offset = static_cast<std::int64_t>(round_to_int(entry.position));
    // A help file left out of an installation, or one shorter than its index says, is one the
    // runner can live without: said so, not failed.
    const auto path = existing_data_file(*file_name);
    if (!path)
        return {std::nullopt, *file_name + " is missing"};
    std::error_code size_error;
    const auto size = std::filesystem::file_size(*path, size_error);
    if (!size_error && static_cast<std::uintmax_t>(offset) >= size)
        return {std::nullopt, *file_name + " is damaged"};
    try {
        const Fact h = read_fact_at(*path, offset, help_section(), db.symbols());
        return {h.args.at(0).as_string(), {}};
    } catch (const FatalError& error) {
        // What is there is no help file after all: a folder, a file that cannot be read, one that
        // does not hold a help text at the offset.
        if (error.number() > os_error_number(0))
            return {std::nullopt, *file_name + " cannot be read"};
        return {std::nullopt, *file_name + " is damaged"};
    }
}

} // namespace

Rect help_window_place(const Rect& wanted) {
    if (wanted.height < smallest_height || wanted.width < smallest_width)
        return help_area;
    Rect place = wanted;
    place.height = std::min(place.height, help_area.height);
    place.width = std::min(place.width, help_area.width);
    place.row = std::clamp(place.row, help_area.row, help_area.bottom() - place.height);
    place.column = std::clamp(place.column, help_area.column, help_area.right() - place.width);
    return place;
}

HelpFound show_help(FactDatabase& db, Screen& screen, std::string_view key) {
    const auto entry = find_entry(db, key);
    if (!entry)
        return HelpFound::no;
    const HelpText help = read_help_text(db, *entry);
    if (!help.text) {
        message_box(screen, notice_row, std::string(notice_start) + help.problem);
        return HelpFound::yes;
    }
    const Rect place = help_window_place({entry->row, entry->column, entry->height, entry->width});
    screen.open_window(menu_window, entry->window_attribute, entry->frame_attribute, entry->title,
                       place);
    view_text(screen, *help.text);
    screen.remove_window();
    return HelpFound::yes;
}

HelpFound show_current_help(FactDatabase& db, Screen& screen) {
    const auto key = current_help_context(db);
    if (!key)
        return HelpFound::no;
    return show_help(db, screen, *key);
}
