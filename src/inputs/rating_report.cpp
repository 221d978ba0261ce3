#include "inputs/rating_report.h"

#include "assessment/rating_advice.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace {

constexpr Rect report_rect{0, 0, 12, 80};

} // namespace

void show_rating_help(const FactDatabase& db, Screen& screen) {
    screen.open_window(rating_report_window, normal_attribute, normal_attribute, "Success Rating",
                       report_rect);
    const int width = screen.window_size().columns;
    const RatingAdvice advice = rating_advice(db);
    // The first line stays empty.
    for (std::size_t line = 0; line < advice.size(); ++line)
        screen.write_field(static_cast<int>(line) + 1, 0, width, advice[line]);
    wait_for_any_key(screen);
    screen.remove_window();
}
