#pragma once
// The package files of the office document formats (.docx, .xlsx, .pptx): a zip archive of XML parts. The simulated
// hosts read the parts they need from a document file someone else wrote.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace mkw::sim {

// The file is not a readable package, or one of its parts is damaged or too large.
class OoxmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OoxmlPackage {
public:
    // A part larger than this, unpacked, is refused: a package is outside input.
    static constexpr std::size_t kPartLimit = 16u << 20;

    static OoxmlPackage open(const std::filesystem::path& file);
    static OoxmlPackage fromBytes(std::string bytes);
    ~OoxmlPackage();
    OoxmlPackage(OoxmlPackage&&) noexcept;
    OoxmlPackage& operator=(OoxmlPackage&&) noexcept;

    // The unpacked bytes of the part of that name ("word/settings.xml"), or nothing when there is no such part.
    std::optional<std::string> part(const std::string& name) const;

private:
    struct Archive;
    explicit OoxmlPackage(std::unique_ptr<Archive> archive);
    std::unique_ptr<Archive> archive_;
};

} // namespace mkw::sim
