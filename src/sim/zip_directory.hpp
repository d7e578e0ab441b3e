#pragma once
// A zip archive's directory judged before the archive library reads it. Opening an archive with its consistency
// checked, the library reads every entry's directory record and local header and builds every field of their extra
// fields, and it limits the number of entries only after it read them all: a few kilobytes in which
// thousands of directory records point at one local header with a 64 KiB extra field cost it gigabytes. What it
// would read and build is therefore bounded here from the end records, the directory records and the local headers'
// fixed fields alone:
// - the end records' claims: more entries than kMaxEntries, or a directory larger than kMaxDirectoryBytes, is
//   tooLarge, before the directory is read;
// - two directory records that point at one local header: damaged (every zip writer gives each entry its own);
// - the extra-field bytes of every directory record and of the local header each one points at, in all: tooLarge
//   beyond kMaxExtraFieldBytes; the local headers' names likewise beyond kMaxDirectoryBytes.
// The library may take any end record of the archive's last 64 KiB, so each is judged, with the Zip64 end record its
// locator points at: its directory's records up to the first that does not read as one. A directory that does not
// begin with a record (one the library cannot take either) is passed over; directories that together exceed the
// archive's size (overlapping ones, made to be read many times) are damaged.

#include "sim/named_values.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace mkw::sim {

struct ZipDirectoryLimits {
    static constexpr std::uint64_t kMaxEntries = 20'000;
    static constexpr std::uint64_t kMaxDirectoryBytes = 16u << 20;
    // Zip writers add a few dozen bytes of extra fields to an entry, if any (timestamps, Zip64 sizes, alignment).
    static constexpr std::uint64_t kMaxExtraFieldBytes = 4u << 20;
};

// Bytes of the archive at an offset; fewer where it ends.
using ZipReadAt = std::function<std::string(std::uint64_t offset, std::size_t count)>;

// read when the library may open the archive (which may still refuse it); damaged or tooLarge as above. Never raises
// but what readAt raises.
ReadStatus judgeZipDirectory(std::uint64_t archiveSize, const ZipReadAt& readAt);

} // namespace mkw::sim
