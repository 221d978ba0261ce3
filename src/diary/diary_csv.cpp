#include "diary/diary_csv.h"

#include <array>

#include "calc/calendar.h"
#include "diary/entry_pace.h"
#include "store/atomic_file.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view row_end = "\r\n";
// Rows gathered before they go to the file.
constexpr std::size_t write_chunk = 1 << 20;

bool needs_quotes(std::string_view text) {
    if (text.empty())
        return false;
    if (text.front() == ' ' || text.back() == ' ')
        return true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ',' || c == '"' || byte < 32 || byte == 127)
            return true;
    }
    return false;
}

std::string two(int n) {
    std::string text(n < 10 ? "0" : "");
    text += std::to_string(n);
    return text;
}

std::string iso_date(double day) {
    const Date date = date_of_day(day);
    std::string year = std::to_string(date.year);
    if (date.year >= 0 && year.size() < 4)
        year.insert(0, 4 - year.size(), '0');
    return year + "-" + two(date.month) + "-" + two(date.day);
}

} // namespace

std::string csv_field(std::string_view pc_text) {
    std::string utf8;
    utf8.reserve(pc_text.size());
    for (char c : pc_text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128)
            utf8 += c;
        else
            append_utf8(utf8, unicode_of_pc_char(byte));
    }
    if (!needs_quotes(pc_text))
        return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csv_header() {
    std::string header = "date,distance_km";
    for (std::string_view column : diary_text_columns)
        header.append(",").append(column);
    return header + ",planned_type,planned_km,pace" + std::string(row_end);
}

std::string diary_csv_file_name(const std::string& base_name) {
    return base_name + ".csv";
}

std::size_t write_diary_csv(Diary& diary, const CsvSink& sink, const CsvProgress& progress) {
    std::string rows = csv_header();
    const double first_day = first_entry_day(diary).value_or(0);
    const double days = last_entry_day(diary).value_or(0) - first_day + 1;
    std::size_t count = 0;
    // The kept program a year at a time, as the entries pass.
    constexpr double planned_span = 366;
    std::vector<PlannedDay> planned;
    double planned_from = 0;
    double planned_to = -1;
    std::size_t next_planned = 0;
    for_each_entry(diary, [&](const DiaryRecord& entry) {
        rows += iso_date(entry.day) + "," + std::to_string(entry.distance);
        for (const std::string& text : entry.texts)
            rows.append(",").append(csv_field(text));
        if (entry.day < planned_from || entry.day > planned_to) {
            planned_from = entry.day;
            planned_to = entry.day + planned_span;
            planned = diary.store().planned_days(planned_from, planned_to);
            next_planned = 0;
        }
        while (next_planned < planned.size() && planned[next_planned].day < entry.day)
            ++next_planned;
        if (next_planned < planned.size() && planned[next_planned].day == entry.day) {
            const PlannedDay& day = planned[next_planned];
            // Appended piece by piece: a literal in front of a string trips a false -Wrestrict
            // of GCC 12 at -O3.
            rows.append(",").append(csv_field(day.text(PlannedText::type)));
            rows.append(",").append(csv_field(day.text(PlannedText::dist)));
        } else {
            rows += ",,";
        }
        rows.append(",").append(entry_pace_text(entry));
        rows += row_end;
        ++count;
        if (rows.size() >= write_chunk) {
            sink(rows);
            rows.clear();
            if (progress)
                progress((entry.day - first_day + 1) / days);
        }
    });
    sink(rows);
    return count;
}

std::size_t export_diary_csv(Diary& diary, const std::string& file_name,
                             const CsvProgress& progress) {
    AtomicFileWriter writer(file_system_name(file_name));
    const std::size_t count = write_diary_csv(
        diary, [&](std::string_view rows) { writer.write(rows); }, progress);
    writer.commit();
    return count;
}
