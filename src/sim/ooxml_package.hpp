#pragma once
// The package of the office document formats (.docx, .xlsx, .pptx): a zip archive of parts. A package is outside
// input, so what is read of it is read within limits: its directory is judged before the archive library reads any
// of it (zip_directory.hpp), and the parts unpacked may give, in all, a multiple of the package's size (a real
// document's parts grow with its content: its relationships with every link it holds), checked against what the
// archive declares while each part unpacks. Only the parts asked for are unpacked, in chunks, and their readers keep
// only what they look for, so reading one small part of a large package costs little more than reading its directory.

#include "sim/named_values.hpp"
#include "sim/zip_directory.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mkw::sim {

class OoxmlPackage {
public:
    static constexpr std::uint64_t kMaxEntries = ZipDirectoryLimits::kMaxEntries;
    // What the parts read may unpack to in all: kDecodedPerPackageByte times the package's size, and at least
    // kDecodedFloorBytes. Deflate packs markup some ten to thirty times; a document of 45,000 links keeps 9 MB of
    // relationships in 0.5 MB.
    static constexpr std::uint64_t kDecodedPerPackageByte = 32;
    static constexpr std::uint64_t kDecodedFloorBytes = 12u << 20;

    // Opens the archive; status() tells how that went. The bytes of openBytes must outlive the package.
    static OoxmlPackage openFile(const std::filesystem::path& file);
    static OoxmlPackage openBytes(std::string_view bytes);
    ~OoxmlPackage();
    OoxmlPackage(OoxmlPackage&&) noexcept;
    OoxmlPackage& operator=(OoxmlPackage&&) noexcept;

    // read when the archive opened; otherwise why not (cannotOpen, also for what is no regular file; notThatKind for
    // what is no zip archive; damaged, also for entries that share a local header; tooLarge for a directory beyond
    // the limits of zip_directory.hpp).
    ReadStatus status() const { return status_; }
    // Whether the package has a part of that name ("word/document.xml"); part names ignore letter case.
    bool has(const std::string& part) const;
    // Unpacks the part and hands its bytes to `consume` in order, a chunk at a time, while it answers true. The result
    // is read when the whole part arrived as declared; notThatKind when there is no such part; encrypted for an
    // encrypted entry; tooLarge when it declares more than what the parts read before left of the allowance; damaged
    // when it does not unpack to what the archive declares, and also when `consume` stopped it.
    ReadStatus read(const std::string& part, const std::function<bool(std::string_view)>& consume);

private:
    struct Archive;
    explicit OoxmlPackage(ReadStatus status, std::unique_ptr<Archive> archive = nullptr);
    // The package of an archive the library opened from `size` bytes.
    static OoxmlPackage opened(std::unique_ptr<Archive> archive, std::uint64_t size);
    ReadStatus status_;
    std::unique_ptr<Archive> archive_;
};

} // namespace mkw::sim
