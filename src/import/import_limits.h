#pragma once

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
