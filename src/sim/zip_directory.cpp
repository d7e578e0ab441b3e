#include "sim/zip_directory.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace mkw::sim {

namespace {

using Limits = ZipDirectoryLimits;

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kLocator = 20;
constexpr std::size_t kZip64EndRecord = 56;
constexpr std::size_t kDirectoryRecord = 46;
constexpr std::size_t kLocalHeader = 30;
constexpr std::uint64_t kMaxComment = 0xFFFF;
constexpr std::uint64_t kSaturated32 = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraField = 0x0001;

constexpr std::string_view kEndSignature("PK\x05\x06", 4);
constexpr std::string_view kLocatorSignature("PK\x06\x07", 4);
constexpr std::string_view kZip64EndSignature("PK\x06\x06", 4);
constexpr std::string_view kDirectorySignature("PK\x01\x02", 4);
constexpr std::string_view kLocalSignature("PK\x03\x04", 4);

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Where end records say a directory stands, and the most entries one of them claims there.
struct Directory {
    std::uint64_t offset;
    std::uint64_t bytes;
    auto operator<=>(const Directory&) const = default;
};
using DirectoryClaims = std::map<Directory, std::uint64_t>;

// Adds a claim; false when it claims beyond the limits.
bool addClaim(DirectoryClaims& claims, std::uint64_t entries, std::uint64_t offset, std::uint64_t bytes)
{
    if (entries > Limits::kMaxEntries || bytes > Limits::kMaxDirectoryBytes) return false;
    std::uint64_t& most = claims[{offset, bytes}];
    most = std::max(most, entries);
    return true;
}

// The claims of every end record in the archive's last 64 KiB and of the Zip64 end record each one's locator points
// at; none when one claims beyond the limits.
std::optional<DirectoryClaims> directoryClaims(std::uint64_t size, const ZipReadAt& readAt)
{
    const std::uint64_t tailStart = size > kEndRecord + kMaxComment ? size - kEndRecord - kMaxComment : 0;
    const std::string tail = readAt(tailStart, static_cast<std::size_t>(size - tailStart));
    const std::string_view records =
        std::string_view(tail).substr(0, tail.size() >= kEndRecord ? tail.size() - kEndRecord + 4 : 0);
    DirectoryClaims claims;
    for (std::size_t at = records.find(kEndSignature); at != std::string_view::npos;
         at = records.find(kEndSignature, at + 1)) {
        if (!addClaim(claims, std::max(littleEndian(tail, at + 8, 2), littleEndian(tail, at + 10, 2)),
                      littleEndian(tail, at + 16, 4), littleEndian(tail, at + 12, 4)))
            return std::nullopt;
        const std::uint64_t record = tailStart + at;
        if (record < kLocator) continue;
        const std::string locator = readAt(record - kLocator, kLocator);
        if (locator.size() < kLocator || !locator.starts_with(kLocatorSignature)) continue;
        const std::string zip64 = readAt(littleEndian(locator, 8, 8), kZip64EndRecord);
        if (zip64.size() < kZip64EndRecord || !zip64.starts_with(kZip64EndSignature)) continue;
        if (!addClaim(claims, std::max(littleEndian(zip64, 24, 8), littleEndian(zip64, 32, 8)),
                      littleEndian(zip64, 48, 8), littleEndian(zip64, 40, 8)))
            return std::nullopt;
    }
    return claims;
}

// The local header offset a directory record's Zip64 extra field holds: its values stand in the order uncompressed
// size, compressed size, offset, each present only where the record's own field is saturated.
std::optional<std::uint64_t> zip64LocalOffset(std::string_view record, std::string_view extra)
{
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto id = littleEndian(extra, at, 2);
        const auto length = static_cast<std::size_t>(littleEndian(extra, at + 2, 2));
        if (at + 4 + length > extra.size()) return std::nullopt;
        if (id == kZip64ExtraField) {
            std::size_t value = at + 4;
            for (const std::size_t field : {24, 20})
                if (littleEndian(record, field, 4) == kSaturated32) value += 8;
            if (value + 8 > at + 4 + length) return std::nullopt;
            return littleEndian(extra, value, 8);
        }
        at += 4 + length;
    }
    return std::nullopt;
}

// Whether the directory lies within the archive and begins with a directory record.
bool startsWithRecord(std::uint64_t size, const Directory& directory, const ZipReadAt& readAt)
{
    return directory.offset <= size && directory.bytes <= size - directory.offset &&
           readAt(directory.offset, 4) == kDirectorySignature;
}

// What the directory records hold, up to the claimed number or the first that does not read: the local header
// offsets that can be told, and the records' extra-field bytes.
struct DirectoryRecords {
    std::vector<std::uint64_t> localHeaders;
    std::uint64_t extraFieldBytes = 0;
};

DirectoryRecords readRecords(const Directory& directory, std::uint64_t entries, const ZipReadAt& readAt)
{
    const std::string bytes = readAt(directory.offset, static_cast<std::size_t>(directory.bytes));
    const std::string_view view = bytes;
    DirectoryRecords records;
    std::size_t at = 0;
    for (std::uint64_t entry = 0; entry < entries; ++entry) {
        if (at + kDirectoryRecord > view.size() || view.compare(at, 4, kDirectorySignature) != 0) break;
        const auto name = static_cast<std::size_t>(littleEndian(view, at + 28, 2));
        const auto extra = static_cast<std::size_t>(littleEndian(view, at + 30, 2));
        const auto comment = static_cast<std::size_t>(littleEndian(view, at + 32, 2));
        const std::size_t next = at + kDirectoryRecord + name + extra + comment;
        if (next > view.size()) break;
        const std::string_view record = view.substr(at, kDirectoryRecord);
        std::optional<std::uint64_t> local = littleEndian(record, 42, 4);
        if (*local == kSaturated32) local = zip64LocalOffset(record, view.substr(at + kDirectoryRecord + name, extra));
        if (local) records.localHeaders.push_back(*local);
        records.extraFieldBytes += extra;
        at = next;
    }
    return records;
}

// One directory's verdict, from its records and the local headers they point at.
ReadStatus judgeRecords(DirectoryRecords records, const ZipReadAt& readAt)
{
    std::sort(records.localHeaders.begin(), records.localHeaders.end());
    if (std::adjacent_find(records.localHeaders.begin(), records.localHeaders.end()) != records.localHeaders.end())
        return ReadStatus::damaged;
    std::uint64_t extraFieldBytes = records.extraFieldBytes;
    std::uint64_t nameBytes = 0;
    const auto beyondLimits = [&] {
        return extraFieldBytes > Limits::kMaxExtraFieldBytes || nameBytes > Limits::kMaxDirectoryBytes;
    };
    for (const std::uint64_t offset : records.localHeaders) {
        if (beyondLimits()) return ReadStatus::tooLarge;
        const std::string header = readAt(offset, kLocalHeader);
        if (header.size() < kLocalHeader || !header.starts_with(kLocalSignature)) return ReadStatus::damaged;
        nameBytes += littleEndian(header, 26, 2);
        extraFieldBytes += littleEndian(header, 28, 2);
    }
    return beyondLimits() ? ReadStatus::tooLarge : ReadStatus::read;
}

} // namespace

ReadStatus judgeZipDirectory(std::uint64_t archiveSize, const ZipReadAt& readAt)
{
    const auto claims = directoryClaims(archiveSize, readAt);
    if (!claims) return ReadStatus::tooLarge;
    std::uint64_t directoryBytes = 0;
    for (const auto& [directory, entries] : *claims) {
        if (!startsWithRecord(archiveSize, directory, readAt)) continue;
        directoryBytes += directory.bytes;
        if (directoryBytes > archiveSize) return ReadStatus::damaged;
        if (const ReadStatus status = judgeRecords(readRecords(directory, entries, readAt), readAt);
            status != ReadStatus::read)
            return status;
    }
    return ReadStatus::read;
}

} // namespace mkw::sim
