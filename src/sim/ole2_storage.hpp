#pragma once
// The compound file (OLE2 structured storage) of the binary office formats (.doc, .xls, .ppt) and of password-
// protected packages, read with libgsf. A compound file is outside input: its size is limited, and its streams are
// read a bounded piece at a time, never whole unless asked for.

#include "sim/named_values.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim {

class Ole2Storage {
public:
    static constexpr std::uint64_t kMaxFileBytes = 256u << 20;
    static constexpr std::uint64_t kMaxReadBytes = 4u << 20;

    // Opens the compound file; status() tells how that went. The bytes of openBytes must outlive the storage.
    static Ole2Storage openFile(const std::filesystem::path& file);
    static Ole2Storage openBytes(std::string_view bytes);
    ~Ole2Storage();
    Ole2Storage(Ole2Storage&&) noexcept;
    Ole2Storage& operator=(Ole2Storage&&) noexcept;

    // read when it opened; otherwise cannotOpen, notThatKind (no compound file), damaged or tooLarge.
    ReadStatus status() const { return status_; }
    // The size of a stream at the top of the storage (names ignore letter case), or nothing when there is none.
    std::optional<std::uint64_t> streamSize(const std::string& name) const;
    // length bytes of the stream from offset on; nothing when the stream is missing or shorter, or length is beyond
    // kMaxReadBytes.
    std::optional<std::string> read(const std::string& name, std::uint64_t offset, std::uint64_t length) const;
    // The first bytes of the stream, at most length of them.
    std::optional<std::string> readStart(const std::string& name, std::uint64_t length) const;

private:
    struct File;
    explicit Ole2Storage(ReadStatus status, std::unique_ptr<File> file = nullptr);
    ReadStatus status_;
    std::unique_ptr<File> file_;
};

} // namespace mkw::sim
