/*
 * Builds a zip package in memory with libzip and then writes it to a file in one step.
 * packageBytes opens an archive over a growable memory source and adds the generated content-types
 * part. It then adds each given part, deflated, closes the archive and copies the written bytes
 * out of the source. relationshipsXml and contentTypesXml produce the XML of the package's
 * structural parts.
 */
#include "sim/ooxml_writer.hpp"

#include "sim/xml_text.hpp"

#include "json/file_writer.hpp"
#include <stdexcept>
#include <zip.h>

namespace mkw::sim {

namespace {

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string contentTypesXml(const std::vector<PackagePart>& parts)
{
    std::string xml = kXmlDeclaration;
    // Defaults cover the rels and xml extensions. Each part with a content type gets an Override,
    // and parts without one fall back to these defaults by extension.
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const PackagePart& part : parts)
        if (!part.contentType.empty())
            xml += "<Override PartName=\"/" + xmlText(part.name) + "\" ContentType=\"" + part.contentType + "\"/>";
    return xml + "</Types>";
}

struct ZipDiscard {
    // zip_discard closes the archive without writing anything, which is what the error paths need.
    void operator()(zip_t* zip) const { zip_discard(zip); }
};

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("cannot build the document package: " + what);
}

void addPart(zip_t* zip, const std::string& name, const std::string& bytes)
{
    // The buffer is neither copied nor freed by libzip, so the strings must stay alive until
    // zip_close, when the archive reads them; packageBytes keeps them alive until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source) fail(zip_strerror(zip));
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // When zip_file_add fails the source is still the caller's to free; once it is added, the
        // archive owns it.
        zip_source_free(source);
        fail(zip_strerror(zip));
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
}

// The bytes a closed archive wrote into its buffer source.
std::string sourceBytes(zip_source_t* source)
{
    // Reopens the kept buffer source after the archive closed, sizes a string from its stat and
    // reads it in one call; a short read counts as failure.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        fail("the archive cannot be read back");
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) fail("the archive cannot be read back");
    return bytes;
}

} // namespace

std::string relationshipsXml(const std::vector<Relationship>& relationships)
{
    std::string xml = kXmlDeclaration;
    xml += std::string("<Relationships xmlns=\"") + kRelationshipsNs + "\">";
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const std::string& type = relationships[i].type;
        // Identifiers follow position, so the first relationship is rId1. A type without a colon
        // is an office-document segment and gets that vocabulary's prefix, while one with a colon,
        // such as kCorePropertiesRelationship, is written as given.
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" +
               (type.find(':') == std::string::npos ? kRelationshipTypes + type : type) + "\" Target=\"" +
               xmlText(relationships[i].target) + "\"/>";
    }
    return xml + "</Relationships>";
}

std::string packageBytes(const std::vector<PackagePart>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) fail(zip_error_strerror(&error));
    std::unique_ptr<zip_t, ZipDiscard> zip(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    // Until zip_open_from_source succeeds the buffer belongs to the caller; afterwards the archive
    // holds it.
    if (!zip) {
        zip_source_free(buffer);
        fail(zip_error_strerror(&error));
    }
    zip_error_fini(&error);
    zip_source_keep(buffer); // the archive's bytes are read from it after closing

    const std::string contentTypes = contentTypesXml(parts);
    try {
        addPart(zip.get(), "[Content_Types].xml", contentTypes);
        for (const PackagePart& part : parts)
            addPart(zip.get(), part.name, part.xml);
        if (zip_close(zip.get()) != 0) fail(zip_strerror(zip.get()));
        // A successful close frees the archive handle, so release keeps the unique_ptr from
        // discarding it again. The kept buffer survives and now holds the written archive.
        zip.release();
        std::string bytes = sourceBytes(buffer);
        zip_source_free(buffer);
        return bytes;
    } catch (...) {
        // If zip_close failed, the archive is still open, so reset discards it. zip_source_free
        // then drops the reference that zip_source_keep added.
        zip.reset();
        zip_source_free(buffer);
        throw;
    }
}

void writePackageFile(const std::filesystem::path& file, const std::vector<PackagePart>& parts)
{
    // The whole archive is built in memory before the file is touched, so a failure while building
    // leaves an existing file as it was.
    json::write_file_atomically(file, packageBytes(parts));
}

} // namespace mkw::sim
