#include "sim/ooxml_package.hpp"

#include "json/errors.hpp"
#include "json/regular_file.hpp"
#include <array>
#include <zip.h>

namespace mkw::sim {

namespace {

constexpr std::size_t kChunkBytes = 64u << 10;

// Bytes at an offset of the archive; fewer when it ends before.
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t count)>;

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What the end records claim, checked before the archive library reads the directory they describe: its consistency
// check reads every entry, and the number of entries is limited only after it. Every end record in the archive's
// last 64 KiB counts, as the library may take any of them, and with each the Zip64 record its locator points at.
ReadStatus endRecordClaims(std::uint64_t size, const ReadAt& readAt)
{
    constexpr std::size_t kEndRecord = 22;
    constexpr std::size_t kLocator = 20;
    constexpr std::size_t kZip64EndRecord = 56;
    constexpr std::uint64_t kMaxComment = 0xFFFF;
    const std::uint64_t tailStart = size > kEndRecord + kMaxComment ? size - kEndRecord - kMaxComment : 0;
    const std::string tail = readAt(tailStart, static_cast<std::size_t>(size - tailStart));
    const auto tooMuch = [](std::uint64_t entries, std::uint64_t directoryBytes) {
        return entries > OoxmlPackage::kMaxEntries || directoryBytes > OoxmlPackage::kMaxDirectoryBytes;
    };
    constexpr std::string_view kEndSignature("PK\x05\x06", 4);
    const std::string_view records =
        std::string_view(tail).substr(0, tail.size() >= kEndRecord ? tail.size() - kEndRecord + 4 : 0);
    for (std::size_t at = records.find(kEndSignature); at != std::string_view::npos;
         at = records.find(kEndSignature, at + 1)) {
        const std::uint64_t entries = std::max(littleEndian(tail, at + 8, 2), littleEndian(tail, at + 10, 2));
        if (tooMuch(entries, littleEndian(tail, at + 12, 4))) return ReadStatus::tooLarge;
        const std::uint64_t record = tailStart + at;
        if (record < kLocator) continue;
        const std::string locator = readAt(record - kLocator, kLocator);
        if (locator.size() < kLocator || locator.compare(0, 4, "PK\x06\x07") != 0) continue;
        const std::string zip64 = readAt(littleEndian(locator, 8, 8), kZip64EndRecord);
        if (zip64.size() < kZip64EndRecord || zip64.compare(0, 4, "PK\x06\x06") != 0) continue;
        if (tooMuch(std::max(littleEndian(zip64, 24, 8), littleEndian(zip64, 32, 8)), littleEndian(zip64, 40, 8)))
            return ReadStatus::tooLarge;
    }
    return ReadStatus::read;
}

// The claims of a file; cannotOpen for what cannot be read or is no regular file.
ReadStatus fileEndRecordClaims(const std::filesystem::path& file)
{
    try {
        const json::RegularFile regular(file);
        return endRecordClaims(regular.size(),
                               [&](std::uint64_t offset, std::size_t count) { return regular.readAt(offset, count); });
    } catch (const json::FileError&) {
        return ReadStatus::cannotOpen;
    }
}

ReadStatus openFailure(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOZIP:
        return ReadStatus::notThatKind;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ReadStatus::cannotOpen;
    case ZIP_ER_MEMORY:
        return ReadStatus::tooLarge;
    default:
        return ReadStatus::damaged;
    }
}

} // namespace

struct OoxmlPackage::Archive {
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip) zip_discard(zip);
    }
};

OoxmlPackage::OoxmlPackage(ReadStatus status, std::unique_ptr<Archive> archive)
    : status_(status), archive_(std::move(archive))
{
}
OoxmlPackage::~OoxmlPackage() = default;
OoxmlPackage::OoxmlPackage(OoxmlPackage&&) noexcept = default;
OoxmlPackage& OoxmlPackage::operator=(OoxmlPackage&&) noexcept = default;

// The archive is opened with its consistency checked: every entry's local header must agree with the directory.
OoxmlPackage OoxmlPackage::openFile(const std::filesystem::path& file)
{
    const ReadStatus claims = fileEndRecordClaims(file);
    if (claims != ReadStatus::read) return OoxmlPackage(claims);
    int zipError = 0;
    auto archive = std::make_unique<Archive>();
    archive->zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive->zip) return OoxmlPackage(openFailure(zipError));
    if (zip_get_num_entries(archive->zip, 0) > static_cast<zip_int64_t>(kMaxEntries))
        return OoxmlPackage(ReadStatus::tooLarge);
    return OoxmlPackage(ReadStatus::read, std::move(archive));
}

OoxmlPackage OoxmlPackage::openBytes(std::string_view bytes)
{
    const ReadStatus claims = endRecordClaims(bytes.size(), [bytes](std::uint64_t offset, std::size_t count) {
        return offset < bytes.size() ? std::string(bytes.substr(static_cast<std::size_t>(offset), count)) : "";
    });
    if (claims != ReadStatus::read) return OoxmlPackage(claims);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    auto archive = std::make_unique<Archive>();
    if (source) {
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive->zip) zip_source_free(source);
    }
    const int zipError = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive->zip) return OoxmlPackage(openFailure(zipError));
    if (zip_get_num_entries(archive->zip, 0) > static_cast<zip_int64_t>(kMaxEntries))
        return OoxmlPackage(ReadStatus::tooLarge);
    return OoxmlPackage(ReadStatus::read, std::move(archive));
}

bool OoxmlPackage::has(const std::string& part) const
{
    return archive_ && zip_name_locate(archive_->zip, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

ReadStatus OoxmlPackage::read(const std::string& part, const std::function<bool(std::string_view)>& consume) const
{
    if (!archive_) return status_;
    const zip_int64_t index = zip_name_locate(archive_->zip, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return ReadStatus::notThatKind;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0) return ReadStatus::damaged;
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if ((stat.valid & needed) != needed) return ReadStatus::damaged;
    if (stat.encryption_method != ZIP_EM_NONE) return ReadStatus::encrypted;
    if (!zip_compression_method_supported(stat.comp_method, 0)) return ReadStatus::damaged;
    if (stat.size > kMaxPartBytes) return ReadStatus::tooLarge;

    zip_file_t* entry = zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0);
    if (!entry) return ReadStatus::damaged;
    // The declared size is trusted only as a bound: a part that unpacks to more stops at once (a zip bomb), one that
    // ends early or fails its checksum is damaged.
    std::array<char, kChunkBytes> chunk;
    zip_uint64_t total = 0;
    ReadStatus status = ReadStatus::read;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, chunk.data(), chunk.size());
        if (got < 0) {
            status = ReadStatus::damaged;
            break;
        }
        if (got == 0) {
            if (total != stat.size) status = ReadStatus::damaged;
            break;
        }
        total += static_cast<zip_uint64_t>(got);
        if (total > stat.size || !consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
            status = ReadStatus::damaged;
            break;
        }
    }
    zip_fclose(entry);
    return status;
}

} // namespace mkw::sim
