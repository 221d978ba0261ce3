/*
 * Checks the pace text made from an entry's distance and time texts, comparing exact strings in a
 * table of cases.
 */
#include "diary/entry_pace.h"

#include <gtest/gtest.h>

namespace {

// The first three texts are hours, minutes and seconds; the other fields keep their defaults.
DiaryRecord timed(std::int16_t km, std::string hours, std::string minutes, std::string seconds) {
    DiaryRecord record;
    record.distance = km;
    record.texts[0] = std::move(hours);
    record.texts[1] = std::move(minutes);
    record.texts[2] = std::move(seconds);
    return record;
}

// Blank parts count as zero: 21 km in 1:50 is 6600 / 21 = 314.3 seconds, "5:14". No usable time or
// distance gives an empty text.
TEST(EntryPaceTest, PaceFromTotalTimeAndDistance) {
    const struct {
        DiaryRecord entry;
        const char* pace;
    } cases[] = {
        {timed(10, "", "55", "0"), "5:30"},
        {timed(12, "1", "05", "30"), "5:28"}, // 327.5 seconds a km, rounded up
        {timed(21, "1", "50", ""), "5:14"},
        {timed(5, " ", " 20 ", ""), "4:00"},
        {timed(1, "2", "", ""), "120:00"},
        {timed(10, "", "", ""), ""},
        {timed(10, "0", "0", "0"), ""},
        {timed(10, "", "fifty", ""), ""},
        {timed(10, "", "-5", ""), ""},
        {timed(0, "", "50", ""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entry_pace_text(c.entry), c.pace)
            << c.entry.distance << " km in " << c.entry.texts[0] << ":" << c.entry.texts[1] << ":"
            << c.entry.texts[2];
}

} // namespace
