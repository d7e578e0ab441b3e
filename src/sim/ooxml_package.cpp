#include "sim/ooxml_package.hpp"

#include <fstream>
#include <iterator>
#include <zip.h>

namespace mkw::sim {

struct OoxmlPackage::Archive {
    std::string bytes; // the archive reads from here for its whole life
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip) zip_discard(zip);
    }
};

OoxmlPackage::OoxmlPackage(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
OoxmlPackage::~OoxmlPackage() = default;
OoxmlPackage::OoxmlPackage(OoxmlPackage&&) noexcept = default;
OoxmlPackage& OoxmlPackage::operator=(OoxmlPackage&&) noexcept = default;

OoxmlPackage OoxmlPackage::open(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw OoxmlError("cannot read " + file.string());
    return fromBytes(std::string(std::istreambuf_iterator<char>(in), {}));
}

OoxmlPackage OoxmlPackage::fromBytes(std::string bytes)
{
    auto archive = std::make_unique<Archive>();
    archive->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
    if (source) {
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive->zip) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!archive->zip) throw OoxmlError("not a document package");
    return OoxmlPackage(std::move(archive));
}

std::optional<std::string> OoxmlPackage::part(const std::string& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_->zip, name.c_str(), 0, &stat) != 0) return std::nullopt;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kPartLimit) throw OoxmlError("the part " + name + " is too large");
    zip_file_t* file = zip_fopen(archive_->zip, name.c_str(), 0);
    if (!file) throw OoxmlError("the part " + name + " cannot be read");
    // One byte more than declared tells a part that unpacks to more than its directory entry says.
    std::string bytes(static_cast<std::size_t>(stat.size) + 1, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) throw OoxmlError("the part " + name + " is damaged");
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

} // namespace mkw::sim
