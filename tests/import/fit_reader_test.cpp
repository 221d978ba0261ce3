#include "import/fit_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "import/fit_writer.h"

namespace {

constexpr std::int64_t march_4_2026_0630 = 1772605800; // 2026-03-04T06:30:00Z

FitContents decoded(const std::string& bytes) {
    MemorySource source(bytes);
    return decode_fit(source);
}

std::vector<Activity> activities(const std::string& bytes) {
    return fit_activities(decoded(bytes), "run.fit");
}

// The error of a file refused whole, or where the reading of a damaged one stopped and why.
std::string damage_of(const std::string& bytes) {
    try {
        const FitContents contents = decoded(bytes);
        if (contents.damage)
            return "at " + std::to_string(contents.damage->offset) + ": " + contents.damage->reason;
    } catch (const ReadError& error) {
        return error.report();
    }
    return "decoded";
}

TEST(FitReader, CrcIsTheProtocolsCrc16) {
    // CRC-16/ARC of "123456789".
    EXPECT_EQ(fit_crc(0, "123456789"), 0xBB3D);
}

TEST(FitReader, SessionGivesTheActivity) {
    const auto runs = activities(fit_run(march_4_2026_0630, 3600, 3.0, 777));
    ASSERT_EQ(runs.size(), 1u);
    const Activity& run = runs[0];
    EXPECT_EQ(run.start_utc, march_4_2026_0630);
    EXPECT_EQ(run.sport.sport, Sport::run);
    EXPECT_DOUBLE_EQ(run.distance_m, 10800);
    EXPECT_DOUBLE_EQ(run.timer_s, 3600);
    EXPECT_DOUBLE_EQ(run.elapsed_s, 3600);
    EXPECT_EQ(run.average_heart_rate, 149);
    EXPECT_EQ(run.maximum_heart_rate, 159);
    EXPECT_EQ(run.identity, "fit:777:" + std::to_string(march_4_2026_0630 - fit_epoch_utc) + ":0");
    EXPECT_EQ(run.format, SourceFormat::fit);
}

TEST(FitReader, WithoutSessionsLapsThenRecordsGiveTheActivity) {
    // Laps: summed, heart rate weighted by lap time.
    FitWriter laps;
    write_file_id(laps, 1, march_4_2026_0630);
    laps.define(3, fit_message::lap,
                {{2, 4, fit_base::uint32},
                 {7, 4, fit_base::uint32},
                 {8, 4, fit_base::uint32},
                 {9, 4, fit_base::uint32},
                 {15, 1, fit_base::uint8},
                 {25, 1, fit_base::enum8},
                 {39, 1, fit_base::enum8}});
    laps.data(3, {fit_time(march_4_2026_0630), 1'000'000, 900'000, 300'000, 150, 1, 3});
    laps.data(3, {fit_time(march_4_2026_0630 + 1000), 2'000'000, 1'800'000, 500'000, 120, 1, 3});
    const auto from_laps = activities(laps.bytes());
    ASSERT_EQ(from_laps.size(), 1u);
    EXPECT_EQ(from_laps[0].start_utc, march_4_2026_0630);
    EXPECT_DOUBLE_EQ(from_laps[0].distance_m, 8000);
    EXPECT_DOUBLE_EQ(from_laps[0].timer_s, 2700);
    EXPECT_EQ(from_laps[0].average_heart_rate, 130); // (150 * 900 + 120 * 1800) / 2700
    EXPECT_EQ(from_laps[0].sport.sport, Sport::trail);

    // Records only, as an indoor run without positions: distance from the records' distance,
    // moving time without the pause of 5 minutes.
    FitWriter records;
    write_file_id(records, 1, march_4_2026_0630);
    records.define(1, fit_message::record,
                   {{253, 4, fit_base::uint32}, {3, 1, fit_base::uint8}, {5, 4, fit_base::uint32}});
    for (int i = 0; i <= 100; ++i)
        records.data(1,
                     {fit_time(march_4_2026_0630 + i), 140, static_cast<std::uint64_t>(i * 300)});
    for (int i = 0; i <= 100; ++i)
        records.data(1, {fit_time(march_4_2026_0630 + 400 + i), 160,
                         static_cast<std::uint64_t>(30000 + i * 300)});
    const auto from_records = activities(records.bytes());
    ASSERT_EQ(from_records.size(), 1u);
    EXPECT_DOUBLE_EQ(from_records[0].distance_m, 600);
    EXPECT_DOUBLE_EQ(from_records[0].timer_s, 200);
    EXPECT_DOUBLE_EQ(from_records[0].elapsed_s, 500);
    EXPECT_EQ(from_records[0].average_heart_rate, 150);
    EXPECT_EQ(from_records[0].maximum_heart_rate, 160);
    // A FIT file names its sport: one that does not is no run.
    EXPECT_EQ(from_records[0].sport.sport, Sport::other);
    EXPECT_EQ(from_records[0].sport.name, "no sport recorded");
}

TEST(FitReader, TheSportComesFromTheSessionTheSportMessageOrALap) {
    // A session without a sport takes the file's; a file without any is not a run.
    const auto run_of = [](bool sport_message, bool lap_sport) {
        FitWriter fit;
        write_file_id(fit, 1, march_4_2026_0630);
        if (sport_message)
            write_sport(fit, 5, 1, 3);
        fit.define(3, fit_message::lap, {{2, 4, fit_base::uint32}, {25, 1, fit_base::enum8}});
        fit.data(3, {fit_time(march_4_2026_0630), lap_sport ? 1u : 0xFFu});
        fit.define(2, fit_message::session,
                   {{2, 4, fit_base::uint32}, {7, 4, fit_base::uint32}, {9, 4, fit_base::uint32}});
        fit.data(2, {fit_time(march_4_2026_0630), 600'000, 200'000});
        return activities(fit.bytes()).at(0).sport;
    };
    EXPECT_EQ(run_of(true, false).sport, Sport::trail);
    EXPECT_EQ(run_of(false, true).sport, Sport::run);
    EXPECT_EQ(run_of(false, false).sport, Sport::other);
    EXPECT_EQ(run_of(false, false).name, "no sport recorded");
}

TEST(FitReader, SportsAreNamedFromTheProfilesList) {
    const struct {
        int sport;
        const char* name;
    } cases[] = {{0, "generic"},         {2, "cycling"},   {37, "stand up paddleboarding"},
                 {48, "floor climbing"}, {53, "diving"},   {62, "HIIT"},
                 {84, "jump rope"},      {50, "sport 50"}, {200, "sport 200"}};
    for (const auto& c : cases)
        EXPECT_EQ(fit_sport_name(c.sport), c.name) << c.sport;
}

TEST(FitReader, RecordsWithoutTimerEventsLeaveOutOnlyTheStops) {
    // A record every 7 minutes, 900 m apart, is a sparse recording of a run; 10 minutes in one
    // place is a stop.
    FitWriter fit;
    write_file_id(fit, 1, march_4_2026_0630);
    write_sport(fit, 5, 1);
    define_records(fit, 1);
    const std::uint32_t start = fit_time(march_4_2026_0630);
    for (int i = 0; i <= 4; ++i)
        write_record(fit, 1, start + 420 * i, 900.0 * i, 150);
    write_record(fit, 1, start + 420 * 4 + 600, 3600, 150);
    const auto run = activities(fit.bytes()).at(0);
    EXPECT_DOUBLE_EQ(run.timer_s, 4 * 420);
    EXPECT_DOUBLE_EQ(run.elapsed_s, 4 * 420 + 600);
    EXPECT_DOUBLE_EQ(run.distance_m, 3600);
}

TEST(FitReader, TimerEventsGiveTheRecordsMovingTime) {
    FitWriter fit;
    write_file_id(fit, 1, march_4_2026_0630);
    write_sport(fit, 5, 1);
    define_records(fit, 1);
    fit.define(2, fit_message::event,
               {{253, 4, fit_base::uint32}, {0, 1, fit_base::enum8}, {1, 1, fit_base::enum8}});
    const std::uint32_t start = fit_time(march_4_2026_0630);
    fit.data(2, {start, 0, 0}); // timer start
    for (int i = 0; i <= 100; ++i)
        write_record(fit, 1, start + i, 3.0 * i, 140);
    fit.data(2, {start + 100, 0, 4}); // stop all: the runner waits 30 s at a crossing
    fit.data(2, {start + 130, 0, 0});
    for (int i = 130; i <= 200; ++i)
        write_record(fit, 1, start + i, 3.0 * (i - 30), 160);
    // The file ends with the timer running, without its session.
    const auto run = activities(fit.bytes()).at(0);
    EXPECT_DOUBLE_EQ(run.timer_s, 170);
    EXPECT_DOUBLE_EQ(run.elapsed_s, 200);
    // Weighted by time: 100 s at 140, 70 s at 160 and the 30 s between at 150.
    EXPECT_EQ(run.average_heart_rate, 149);
}

TEST(FitReader, DeviceRelativeTimesArePlacedByAnAbsoluteTimeInTheFile) {
    // The device counts from its power-on, 5,000 s before the run.
    constexpr std::uint32_t power_on_s = 5000;
    enum class Anchor { correlation, activity_local_time, time_created, none };
    const auto start_of = [&](Anchor anchor) {
        FitWriter fit;
        const std::uint32_t run_start = fit_time(march_4_2026_0630);
        fit.define(0, fit_message::file_id,
                   {{0, 1, fit_base::enum8}, {3, 4, fit_base::uint32z}, {4, 4, fit_base::uint32}});
        fit.data(0, {4, 1, anchor == Anchor::time_created ? run_start : power_on_s});
        if (anchor == Anchor::correlation) {
            fit.define(4, 162, {{253, 4, fit_base::uint32}, {1, 4, fit_base::uint32}});
            fit.data(4, {run_start + 60, power_on_s + 60});
        }
        write_sport(fit, 5, 1);
        define_records(fit, 1);
        for (int i = 0; i <= 600; ++i)
            write_record(fit, 1, power_on_s + i, 3.0 * i, 150);
        if (anchor == Anchor::activity_local_time) {
            // In Berlin, an hour ahead of UTC.
            fit.define(6, 34, {{253, 4, fit_base::uint32}, {5, 4, fit_base::uint32}});
            fit.data(6, {power_on_s + 600, run_start + 3600 + 600});
        }
        const FitContents contents = decoded(fit.bytes());
        EXPECT_EQ(contents.clock_not_set, anchor == Anchor::none);
        return contents.records.start_utc;
    };
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    EXPECT_EQ(start_of(Anchor::correlation), march_4_2026_0630);
    EXPECT_EQ(start_of(Anchor::activity_local_time), march_4_2026_0630);
    EXPECT_EQ(start_of(Anchor::time_created), march_4_2026_0630);
    EXPECT_EQ(start_of(Anchor::none), std::nullopt);
    unsetenv("TZ");
    tzset();
}

TEST(FitReader, CompressedTimestampsDeveloperFieldsUnknownMessagesAndBigEndian) {
    FitWriter fit(12); // the short header, which has no CRC
    write_file_id(fit, 5, march_4_2026_0630);
    // An unknown message with a developer field, skipped by its declared sizes.
    fit.define(4, 0xFF00, {{1, 7, 0x0D}, {2, 2, fit_base::uint16}}, FitOrder::little, {3, 9});
    fit.data(4, {0, 0});
    // Records, big-endian, with compressed timestamps after the first full one.
    fit.define(1, fit_message::record, {{253, 4, fit_base::uint32}, {5, 4, fit_base::uint32}},
               FitOrder::big);
    fit.define(2, fit_message::record, {{5, 4, fit_base::uint32}}, FitOrder::big, {4});
    const std::uint32_t start = fit_time(march_4_2026_0630);
    fit.data(1, {start, 0});
    // Offsets wrap past 31: each record is 10 s after the one before.
    for (int i = 1; i <= 30; ++i)
        fit.compressed(2, static_cast<int>((start + 10 * i) & 0x1F),
                       {static_cast<std::uint64_t>(i * 2500)});
    const FitContents contents = decoded(fit.bytes());
    EXPECT_EQ(contents.record_count, 31u);
    EXPECT_EQ(contents.records.start_utc, march_4_2026_0630);
    EXPECT_DOUBLE_EQ(contents.records.elapsed_s, 300);
    EXPECT_DOUBLE_EQ(contents.records.distance_m, 750);
}

TEST(FitReader, MultisportGivesOneActivityPerSession) {
    FitWriter fit;
    write_file_id(fit, 9, march_4_2026_0630);
    define_session(fit, 2);
    write_session(fit, 2, {march_4_2026_0630, 1, 0, 1200, 1200, 4000});
    write_session(fit, 2, {march_4_2026_0630 + 1300, 2, 0, 3600, 3500, 30000});
    write_session(fit, 2, {march_4_2026_0630 + 5000, 1, 0, 900, 900, 3000, 160, 175});
    const auto all = activities(fit.bytes());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].sport.sport, Sport::run);
    EXPECT_EQ(all[1].sport.sport, Sport::other);
    EXPECT_EQ(all[1].sport.name, "cycling");
    EXPECT_EQ(all[2].average_heart_rate, 160);
    EXPECT_NE(all[0].identity, all[2].identity);
}

// Each session keeps the seconds at each heart rate of the records within its time; a step
// across the change from one to the next gives each the half on its side.
TEST(FitReader, EachSessionKeepsTheHeartRateTimeOfItsOwnRecords) {
    FitWriter fit;
    write_file_id(fit, 9, march_4_2026_0630);
    define_records(fit, 1);
    // Seconds, metres, beats a minute.
    for (const auto& [second, metres, bpm] : std::vector<std::array<int, 3>>{
             {0, 0, 140}, {10, 30, 140}, {16, 50, 150}, {24, 70, 160}, {40, 110, 160}})
        write_record(fit, 1, fit_time(march_4_2026_0630 + second), metres, bpm);
    define_session(fit, 2);
    write_session(fit, 2, {march_4_2026_0630, 1, 0, 20, 20, 60});
    write_session(fit, 2, {march_4_2026_0630 + 20, 1, 0, 20, 20, 50});
    const auto all = activities(fit.bytes());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].heart_rate_seconds, (std::map<int, double>{{140, 13}, {150, 7}}));
    EXPECT_EQ(all[1].heart_rate_seconds, (std::map<int, double>{{160, 20}}));
}

TEST(FitReader, SportsOfRunsAndOthers) {
    const struct {
        int sport, sub_sport;
        Sport expected;
    } cases[] = {{1, 0, Sport::run},   {1, 1, Sport::treadmill}, {4, 1, Sport::treadmill},
                 {1, 3, Sport::trail}, {1, 4, Sport::track},     {11, 0, Sport::other},
                 {5, 17, Sport::other}};
    for (const auto& c : cases) {
        FitWriter fit;
        write_file_id(fit, 1, march_4_2026_0630);
        define_session(fit, 0);
        write_session(fit, 0, {march_4_2026_0630, c.sport, c.sub_sport, 600, 600, 2000});
        const auto all = activities(fit.bytes());
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].sport.sport, c.expected) << c.sport << "/" << c.sub_sport;
    }
}

TEST(FitReader, FileTypeIsKept) {
    FitWriter fit;
    write_file_id(fit, 1, march_4_2026_0630, 6);
    EXPECT_EQ(decoded(fit.bytes()).file_type, 6);
    EXPECT_EQ(fit_file_type_name(6), "course");
}

TEST(FitReader, HeaderCrcZeroMeansNone) {
    FitWriter fit(14, false);
    write_file_id(fit, 1, march_4_2026_0630);
    EXPECT_EQ(damage_of(fit.bytes()), "decoded");
}

TEST(FitReader, DamagedFilesAreReported) {
    // Refused whole when the damage is before the first message or cannot be placed (a bad
    // CRC); otherwise where the reading stopped.
    const std::string good = fit_run(march_4_2026_0630, 60, 3.0);
    std::string bad_crc = good;
    bad_crc[40] = static_cast<char>(bad_crc[40] ^ 1);
    std::string bad_header = good;
    bad_header[12] = static_cast<char>(bad_header[12] ^ 1);
    std::string not_fit = good;
    not_fit[9] = 'X';
    FitWriter undefined;
    undefined.raw(std::string("\x03\x00", 2));
    FitWriter bad_order;
    bad_order.raw(std::string("\x40\x00\x07\x00\x00\x00", 6));
    const struct {
        std::string bytes;
        std::string report;
    } cases[] = {
        {bad_crc, "damaged: bad CRC"},
        {bad_header, "damaged: bad header CRC"},
        {not_fit, "damaged: not a FIT file"},
        {good.substr(0, good.size() - 1), "at " + std::to_string(good.size() - 2) + ": truncated"},
        {good.substr(0, 5), "damaged: truncated"},
        {undefined.bytes(), "at 14: a data message without its definition"},
        {bad_order.bytes(), "at 14: unknown byte order"},
        {good + std::string(3, '\0'), "at " + std::to_string(good.size()) + ": not a FIT file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(damage_of(c.bytes), c.report);
}

TEST(FitReader, EveryCutOfAFileIsReportedAndKeepsOnlyWhatCameBefore) {
    const std::string good = fit_run(march_4_2026_0630, 20, 3.0);
    for (std::size_t size = 0; size < good.size(); ++size) {
        const std::string cut = good.substr(0, size);
        const std::string damage = damage_of(cut);
        ASSERT_NE(damage, "decoded") << size;
        if (!damage.starts_with("at "))
            continue; // refused whole
        const FitContents contents = decoded(cut);
        EXPECT_LE(contents.damage->offset, size);
        EXPECT_LE(contents.record_count, 20u);
        for (const Activity& a : fit_activities(contents, "cut.fit"))
            EXPECT_LE(a.distance_m, 60);
    }
    // A data size in the header beyond the file (a header without its CRC, which would tell).
    FitWriter fit(12);
    write_file_id(fit, 1, march_4_2026_0630);
    std::string long_size = fit.bytes();
    long_size[7] = '\x7F';
    EXPECT_TRUE(damage_of(long_size).starts_with("at 37: ")) << damage_of(long_size);
    EXPECT_TRUE(fit_activities(decoded(long_size), "long.fit").empty());
}

TEST(FitReader, ChainedFilesReadAsOne) {
    const std::string first = fit_run(march_4_2026_0630, 30, 3.0);
    const std::string second = fit_run(march_4_2026_0630 + 86400, 30, 3.0);
    const FitContents contents = decoded(first + second);
    EXPECT_EQ(contents.sessions.size(), 2u);
    EXPECT_EQ(contents.record_count, 60u);
}

} // namespace
