#include "import/fit_reader.h"

#include <gtest/gtest.h>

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

std::string damage_of(const std::string& bytes) {
    try {
        decoded(bytes);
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
    EXPECT_EQ(from_records[0].sport.sport, Sport::unspecified);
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
        {good.substr(0, good.size() - 1), "damaged: truncated"},
        {good.substr(0, 5), "damaged: truncated"},
        {undefined.bytes(), "damaged: a data message without its definition"},
        {bad_order.bytes(), "damaged: unknown byte order"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(damage_of(c.bytes), c.report);
}

TEST(FitReader, EveryCutOfAFileIsReportedNotTrusted) {
    const std::string good = fit_run(march_4_2026_0630, 20, 3.0);
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_NE(damage_of(good.substr(0, size)), "decoded") << size;
    // A data size in the header beyond the file (a header without its CRC, which would tell).
    FitWriter fit(12);
    write_file_id(fit, 1, march_4_2026_0630);
    std::string long_size = fit.bytes();
    long_size[7] = '\x7F';
    EXPECT_TRUE(damage_of(long_size).starts_with("damaged: ")) << damage_of(long_size);
}

TEST(FitReader, ChainedFilesReadAsOne) {
    const std::string first = fit_run(march_4_2026_0630, 30, 3.0);
    const std::string second = fit_run(march_4_2026_0630 + 86400, 30, 3.0);
    const FitContents contents = decoded(first + second);
    EXPECT_EQ(contents.sessions.size(), 2u);
    EXPECT_EQ(contents.record_count, 60u);
}

} // namespace
