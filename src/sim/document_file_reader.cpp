#include "sim/document_file_reader.hpp"

#include "sim/ole2_bytes.hpp"
#include "sim/ole2_property_set.hpp"
#include "sim/ole2_storage.hpp"
#include "sim/ole2_word_variables.hpp"
#include "sim/ooxml_package.hpp"
#include "sim/ooxml_parts.hpp"
#include "sim/ooxml_reading.hpp"
#include "sim/ooxml_relationships.hpp"

#include "json/errors.hpp"
#include "json/regular_file.hpp"
#include <array>

namespace mkw::sim {

namespace {

constexpr std::string_view kZipSignature{"PK", 2};
constexpr std::string_view kOle2Signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

DocumentValues failed(ReadStatus status)
{
    return {status, {}};
}

// Where a document keeps its values, or why it cannot be told.
struct ValuesPartFound {
    ReadStatus status;
    std::string part; // empty for a document that keeps no values
};

// The part that holds the values, found as the office applications find it: the package's relationships lead to the
// main part, whose content type tells the kind; the word processor's settings are the main part's relationship, the
// custom properties the package's.
ValuesPartFound findValuesPart(OoxmlPackage& package, DocumentKind kind)
{
    const MainPart main = findMainPart(package, kind);
    if (main.status != ReadStatus::read) return {main.status, {}};
    std::optional<std::string> part = main.customProperties;
    if (kind == DocumentKind::wordProcessing) {
        RelationshipsHandler mainRelationships(main.part);
        const ReadStatus status = readRelationships(package, main.part, mainRelationships);
        if (status != ReadStatus::read) return {status, {}};
        part = mainRelationships.first(RelationshipType::settings);
    }
    if (part && !package.has(*part)) return {ReadStatus::damaged, {}};
    return {ReadStatus::read, part.value_or("")};
}

// The file starts as an archive does: one that does not open as an archive is a damaged package.
DocumentValues readPackage(OoxmlPackage package, DocumentKind kind)
{
    if (package.status() == ReadStatus::notThatKind) return failed(ReadStatus::damaged);
    if (package.status() != ReadStatus::read) return failed(package.status());
    const ValuesPartFound found = findValuesPart(package, kind);
    if (found.status != ReadStatus::read || found.part.empty()) return failed(found.status);
    DocumentValues read{ReadStatus::read, {}};
    read.status = readValues(package, found.part,
                             kind == DocumentKind::wordProcessing ? ValuesPart::settings : ValuesPart::customProperties,
                             read.values);
    return read.status == ReadStatus::read ? read : failed(read.status);
}

// The custom document properties of a binary document.
DocumentValues readPropertySet(const Ole2Storage& storage)
{
    const auto size = storage.streamSize(kDocumentSummaryStream);
    if (!size) return {ReadStatus::read, {}};
    if (*size > Ole2Storage::kMaxReadBytes) return failed(ReadStatus::tooLarge);
    const auto stream = storage.read(kDocumentSummaryStream, 0, *size);
    auto values = stream ? readUserDefinedProperties(*stream) : std::nullopt;
    if (!values) return failed(ReadStatus::damaged);
    return {ReadStatus::read, std::move(*values)};
}

DocumentValues readWordBinary(const Ole2Storage& storage)
{
    const auto start = storage.readStart("WordDocument", kWordFileInfoBytes);
    if (!start) return failed(ReadStatus::notThatKind);
    const auto info = readWordFileInfo(*start);
    if (!info) return failed(ReadStatus::damaged);
    if (info->beforeWord97) return failed(ReadStatus::unsupported);
    if (info->encrypted) return failed(ReadStatus::encrypted);
    if (info->variablesLength == 0) return {ReadStatus::read, {}};
    if (info->variablesLength > Ole2Storage::kMaxReadBytes) return failed(ReadStatus::tooLarge);
    const auto table = storage.read(info->tableStream, info->variablesOffset, info->variablesLength);
    auto values = table ? readWordVariables(*table) : std::nullopt;
    if (!values) return failed(ReadStatus::damaged);
    return {ReadStatus::read, std::move(*values)};
}

// A workbook stream starts with its BOF record; a FILEPASS record after it (behind an optional WRITEPROTECT) says the
// workbook is encrypted.
std::optional<bool> workbookEncrypted(std::string_view start)
{
    constexpr std::uint16_t kFilePass = 0x002F;
    ByteReader records(start);
    for (int record = 0; record < 3; ++record) {
        const auto type = records.u16();
        const auto size = records.u16();
        if (!size) return record > 0 ? std::optional<bool>(false) : std::nullopt;
        if (record > 0 && *type == kFilePass) return true;
        records.skip(*size);
    }
    return false;
}

DocumentValues readWorkbookBinary(const Ole2Storage& storage)
{
    auto start = storage.readStart("Workbook", 512);
    if (!start) start = storage.readStart("Book", 512); // Excel 5 and 95
    if (!start) return failed(ReadStatus::notThatKind);
    const auto encrypted = workbookEncrypted(*start);
    if (!encrypted) return failed(ReadStatus::damaged);
    if (*encrypted) return failed(ReadStatus::encrypted);
    return readPropertySet(storage);
}

// The "Current User" stream holds a CurrentUserAtom whose header token tells an encrypted presentation.
DocumentValues readPresentationBinary(const Ole2Storage& storage)
{
    constexpr std::uint16_t kCurrentUserAtom = 0x0FF6;
    constexpr std::uint32_t kPlainToken = 0xE391C05F;
    constexpr std::uint32_t kEncryptedToken = 0xF3D1C4DF;
    if (!storage.streamSize("PowerPoint Document")) return failed(ReadStatus::notThatKind);
    const auto current = storage.readStart("Current User", 16);
    if (!current) return failed(ReadStatus::damaged);
    ByteReader atom(*current);
    atom.skip(2);
    const auto type = atom.u16();
    atom.skip(4 + 4); // record length, atom size
    const auto token = atom.u32();
    if (!token || *type != kCurrentUserAtom) return failed(ReadStatus::damaged);
    if (*token == kEncryptedToken) return failed(ReadStatus::encrypted);
    if (*token != kPlainToken) return failed(ReadStatus::damaged);
    return readPropertySet(storage);
}

DocumentValues readCompoundFile(const Ole2Storage& storage, DocumentKind kind)
{
    if (storage.status() == ReadStatus::notThatKind) return failed(ReadStatus::damaged);
    if (storage.status() != ReadStatus::read) return failed(storage.status());
    // A password-protected package travels as a compound file holding the encrypted package.
    if (storage.streamSize("EncryptedPackage")) return failed(ReadStatus::encrypted);
    switch (kind) {
    case DocumentKind::wordProcessing:
        return readWordBinary(storage);
    case DocumentKind::spreadsheet:
        return readWorkbookBinary(storage);
    case DocumentKind::presentation:
        return readPresentationBinary(storage);
    }
    return failed(ReadStatus::notThatKind);
}

// The first bytes of a file; none when it cannot be read or is no regular file.
std::optional<std::string> fileStart(const std::filesystem::path& file)
{
    try {
        return json::RegularFile(file).readAt(0, 8);
    } catch (const json::FileError&) {
        return std::nullopt;
    }
}

} // namespace

DocumentValues readDocumentValues(const std::filesystem::path& file, DocumentKind kind)
{
    const auto head = fileStart(file);
    if (!head) return failed(ReadStatus::cannotOpen);
    const std::string_view start = *head;
    if (start.starts_with(kZipSignature)) return readPackage(OoxmlPackage::openFile(file), kind);
    if (start.starts_with(kOle2Signature)) return readCompoundFile(Ole2Storage::openFile(file), kind);
    return failed(ReadStatus::notThatKind);
}

DocumentValues readDocumentValues(std::string_view bytes, DocumentKind kind)
{
    if (bytes.starts_with(kZipSignature)) return readPackage(OoxmlPackage::openBytes(bytes), kind);
    if (bytes.starts_with(kOle2Signature)) return readCompoundFile(Ole2Storage::openBytes(bytes), kind);
    return failed(ReadStatus::notThatKind);
}

} // namespace mkw::sim
