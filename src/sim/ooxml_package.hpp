#pragma once
// The package of the office document formats (.docx, .xlsx, .pptx): a zip archive of parts. A package is outside
// input, so what is read of it is read within limits, whatever the size of the whole: its directory (the number of
// entries and the directory's size, as the end record gives them, before the archive library reads any of it) and each
// part unpacked (checked against what the archive declares while the part unpacks). Only the parts asked for are
// unpacked, in chunks, so reading one small part of a large package costs little more than reading its directory.

#include "sim/named_values.hpp"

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
    static constexpr std::uint64_t kMaxEntries = 20'000;
    static constexpr std::uint64_t kMaxDirectoryBytes = 16u << 20;
    // The parts read are the package's relationships and content types and the parts that hold named values, which
    // real documents keep far smaller.
    static constexpr std::uint64_t kMaxPartBytes = 8u << 20;

    // Opens the archive; status() tells how that went. The bytes of openBytes must outlive the package.
    static OoxmlPackage openFile(const std::filesystem::path& file);
    static OoxmlPackage openBytes(std::string_view bytes);
    ~OoxmlPackage();
    OoxmlPackage(OoxmlPackage&&) noexcept;
    OoxmlPackage& operator=(OoxmlPackage&&) noexcept;

    // read when the archive opened; otherwise why not (cannotOpen, also for what is no regular file; notThatKind for
    // what is no zip archive; damaged; tooLarge when an end record claims more entries or a larger directory than
    // the limits).
    ReadStatus status() const { return status_; }
    // Whether the package has a part of that name ("word/document.xml"); part names ignore letter case.
    bool has(const std::string& part) const;
    // Unpacks the part and hands its bytes to `consume` in order, a chunk at a time, while it answers true. The result
    // is read when the whole part arrived as declared; notThatKind when there is no such part; encrypted for an
    // encrypted entry; tooLarge beyond kMaxPartBytes; damaged when it does not unpack to what the archive declares,
    // and also when `consume` stopped it.
    ReadStatus read(const std::string& part, const std::function<bool(std::string_view)>& consume) const;

private:
    struct Archive;
    explicit OoxmlPackage(ReadStatus status, std::unique_ptr<Archive> archive = nullptr);
    ReadStatus status_;
    std::unique_ptr<Archive> archive_;
};

} // namespace mkw::sim
