#pragma once

#include <cstddef>
#include <cstdint>

// What an import refuses to read, so that a hostile file or archive can neither fill the memory
// or the disk nor keep the program busy for good.

// A single file, or a single file inside an archive or a gzip stream, unpacked.
constexpr std::uint64_t max_file_bytes = std::uint64_t{1} << 30;
// An archive is refused when what it unpacks to exceeds both this many times its packed size and
// max_archive_bytes: a zip bomb, not an account export of well-compressed XML.
constexpr std::uint64_t max_unpack_ratio = 100;
constexpr std::uint64_t max_archive_bytes = std::uint64_t{4} << 30;
constexpr std::uint64_t max_archive_entries = 100'000;
// Archives and compressed streams inside one another: a .gpx.gz in a .zip is 2 levels.
constexpr int max_nesting = 4;
// One XML value (an attribute value, a text run, a name, a whole tag) and one CSV line: the XML
// parser scans a long token again at every chunk it is given, which makes time grow with its
// square, and a line is held whole.
constexpr std::size_t max_value_bytes = std::size_t{1} << 20;
// What one CSV file may hold, since it is read whole and each row becomes an activity: a
// lifetime of runs is some thousands of rows and a few MiB.
constexpr std::uint64_t max_csv_bytes = std::uint64_t{16} << 20;
constexpr std::size_t max_csv_rows = 100'000;
// The heart-rate steps of a FIT file's records kept for the time at each rate of a session that
// holds only some of them: 32 MiB, three weeks of a sample a second. A session after them counts
// only the time of those kept.
constexpr std::size_t max_heart_rate_steps = std::size_t{1} << 21;
