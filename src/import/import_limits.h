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
// One XML value (an attribute value, a text, a name, a whole tag, a comment) and one CSV line:
// each is held whole while it is read.
constexpr std::size_t max_value_bytes = std::size_t{1} << 20;
// XML elements open at once, each of which the reader keeps the name of: a track file nests
// under ten deep.
constexpr std::size_t max_xml_depth = 1000;
// What one CSV file may hold, since it is read whole and each row becomes an activity: a
// lifetime of runs is some thousands of rows and a few MiB.
constexpr std::uint64_t max_csv_bytes = std::uint64_t{16} << 20;
constexpr std::size_t max_csv_rows = 100'000;
// The heart-rate steps of a FIT file's records kept for the time at each rate of a session that
// holds only some of them: 32 MiB, three weeks of a sample a second. A session after them counts
// only the time of those kept.
constexpr std::size_t max_heart_rate_steps = std::size_t{1} << 21;
