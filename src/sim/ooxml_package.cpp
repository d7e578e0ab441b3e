/*
 * Opens a zip package from a file or from bytes and unpacks named parts in chunks under one shared
 * budget. Both openers first let judgeZipDirectory check the central directory through a read-at
 * callback, then hand the archive to libzip with consistency checks. opened then refuses too many
 * entries and sets decodedAllowance from the package size. Each read locates its part ignoring
 * case, charges the part's declared size to that allowance before unpacking, and streams the part
 * to the caller's consumer while counting bytes against the declared size. The allowance lives in
 * the Archive, so every read on one package draws on what earlier reads left.
 */
#include "sim/ooxml_package.hpp"

#include "sim/zip_directory.hpp"

#include "json/errors.hpp"
#include "json/regular_file.hpp"
#include <algorithm>
#include <array>
#include <zip.h>

namespace mkw::sim {

namespace {

// Size of the stack buffer in read; no chunk handed to consume is longer than 64 KiB.
constexpr std::size_t kChunkBytes = 64u << 10;

// The directory's verdict for a file, and the file's size; cannotOpen for what cannot be read or is no regular file.
std::pair<ReadStatus, std::uint64_t> judgeFileDirectory(const std::filesystem::path& file)
{
    // The size comes back with the verdict so openFile can base the allowance on it without
    // measuring the file again.
    try {
        const json::RegularFile regular(file);
        return {judgeZipDirectory(regular.size(), [&](std::uint64_t offset,
                                                      std::size_t count) { return regular.readAt(offset, count); }),
                regular.size()};
    } catch (const json::FileError&) {
        // Any FileError from RegularFile, such as a missing file or one that is not regular,
        // becomes cannotOpen with size 0.
        return {ReadStatus::cannotOpen, 0};
    }
}

// Maps libzip's open error to a status; anything unlisted, including an inconsistency that
// ZIP_CHECKCONS finds, counts as damaged.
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
    std::uint64_t decodedAllowance = 0; // what the parts still to be read may unpack to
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
    // The directory is judged before libzip reads the file, so openFailure only decides once that
    // check has passed.
    const auto [directory, size] = judgeFileDirectory(file);
    if (directory != ReadStatus::read) return OoxmlPackage(directory);
    int zipError = 0;
    auto archive = std::make_unique<Archive>();
    archive->zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive->zip) return OoxmlPackage(openFailure(zipError));
    return opened(std::move(archive), size);
}

OoxmlPackage OoxmlPackage::openBytes(std::string_view bytes)
{
    // A read past the end yields an empty string, and substr clips a count that runs past the end.
    const ReadStatus directory = judgeZipDirectory(bytes.size(), [bytes](std::uint64_t offset, std::size_t count) {
        return offset < bytes.size() ? std::string(bytes.substr(static_cast<std::size_t>(offset), count)) : "";
    });
    if (directory != ReadStatus::read) return OoxmlPackage(directory);
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip does not free the buffer, which is why the bytes must outlive the
    // package.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    auto archive = std::make_unique<Archive>();
    if (source) {
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // When the open fails, libzip does not keep the source and it must be freed here; once it
        // succeeds, the archive holds the source and zip_discard releases it.
        if (!archive->zip) zip_source_free(source);
    }
    // error holds the failure of either the source creation or the open.
    const int zipError = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive->zip) return OoxmlPackage(openFailure(zipError));
    return opened(std::move(archive), bytes.size());
}

OoxmlPackage OoxmlPackage::opened(std::unique_ptr<Archive> archive, std::uint64_t size)
{
    // Checked here even after the directory was judged, on the count libzip itself reports.
    if (zip_get_num_entries(archive->zip, 0) > static_cast<zip_int64_t>(kMaxEntries))
        return OoxmlPackage(ReadStatus::tooLarge);
    // Example: a 1 MiB package may unpack 32 MiB in all; a 100 KiB package would get 3.2 MiB, so
    // the 12 MiB floor applies.
    archive->decodedAllowance = std::max(kDecodedFloorBytes, size * kDecodedPerPackageByte);
    return OoxmlPackage(ReadStatus::read, std::move(archive));
}

bool OoxmlPackage::has(const std::string& part) const
{
    // A package that failed to open has no archive and holds no parts.
    return archive_ && zip_name_locate(archive_->zip, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

ReadStatus OoxmlPackage::read(const std::string& part, const std::function<bool(std::string_view)>& consume)
{
    // A package that failed to open answers every read with the status it opened with.
    if (!archive_) return status_;
    const zip_int64_t index = zip_name_locate(archive_->zip, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return ReadStatus::notThatKind;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0) return ReadStatus::damaged;
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // The size is needed for the budget and the length checks, and the two methods for the tests
    // below.
    if ((stat.valid & needed) != needed) return ReadStatus::damaged;
    if (stat.encryption_method != ZIP_EM_NONE) return ReadStatus::encrypted;
    if (!zip_compression_method_supported(stat.comp_method, 0)) return ReadStatus::damaged;
    // The charge is made before unpacking and is never returned, even when the part turns out
    // damaged or consume stops it. Example: with 12 MiB left, a 10 MiB part leaves 2 MiB, and a
    // following 3 MiB part is tooLarge without being unpacked.
    if (stat.size > archive_->decodedAllowance) return ReadStatus::tooLarge;
    archive_->decodedAllowance -= stat.size;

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
            // A part that ends short of its declared size is damaged.
            if (total != stat.size) status = ReadStatus::damaged;
            break;
        }
        total += static_cast<zip_uint64_t>(got);
        // The total is checked before consume, so bytes beyond the declared size never reach the
        // consumer.
        if (total > stat.size || !consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
            status = ReadStatus::damaged;
            break;
        }
    }
    // Reached on every path after the entry opened, so the entry is always closed.
    zip_fclose(entry);
    return status;
}

} // namespace mkw::sim
