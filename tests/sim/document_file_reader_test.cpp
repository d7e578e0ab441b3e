// Reading the marking values of document files: packages and binary documents written by LibreOffice, documents
// derived from them, packages crafted with python3's zipfile, and what the readers refuse (damaged, encrypted,
// oversized, zip bombs, document type declarations and entities).

#include "document_samples.hpp"
#include "sim/document_file_reader.hpp"
#include "sim/ole2_property_set.hpp"
#include "sim/ole2_storage.hpp"
#include "sim/ole2_word_variables.hpp"
#include "sim/ooxml_parts.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

using testing::crafted;
using testing::fixture;

constexpr auto kWord = DocumentKind::wordProcessing;
constexpr auto kExcel = DocumentKind::spreadsheet;
constexpr auto kPowerPoint = DocumentKind::presentation;

const std::string kReviewer = "Zo\xC3\xAB & \xC5\x81ukasz \xE2\x82\xAC";

std::string describe(const NamedValues& values)
{
    std::string text;
    for (const auto& [name, value] : values)
        text += name + "=" + value + "\n";
    return text;
}

TEST(DocumentFileReader, ReadsWhatLibreOfficeWrote)
{
    struct Case {
        const char* file;
        DocumentKind kind;
        std::string values;
    } cases[] = {
        // A text document's user fields become document variables; its user-defined properties are not variables.
        {"lo_marked.docx", kWord,
         R"(xMarkingName={"type":"Normal","x-class":"SECRET","x-rel":["GER"],"app":"Word"})"
         "\nReviewer=" +
             kReviewer + "\n"},
        {"lo_plain.docx", kWord, ""},
        // LibreOffice writes no document variables into a .doc.
        {"lo_marked.doc", kWord, ""},
        {"lo_plain.doc", kWord, ""},
        // Custom properties, in the order LibreOffice writes them; numbers and Booleans as text.
        {"lo_marked.xlsx", kExcel,
         "Pages=12\nReviewed=1\nReviewer=" + kReviewer +
             "\nxMarkingName={\"type\":\"Normal\",\"x-class\":\"CONFIDENTIAL\",\"x-rel\":[],\"app\":\"Excel\"}\n"},
        {"lo_marked.xls", kExcel,
         "Pages=12\nReviewed=true\nReviewer=" + kReviewer +
             "\nxMarkingName={\"type\":\"Normal\",\"x-class\":\"CONFIDENTIAL\",\"x-rel\":[],\"app\":\"Excel\"}\n"},
        {"lo_marked.pptx", kPowerPoint,
         "Reviewer=" + kReviewer +
             "\nxMarkingName={\"type\":\"Normal\",\"x-class\":\"RESTRICTED\",\"x-rel\":[],\"app\":\"PowerPoint\"}\n"},
        {"lo_marked.ppt", kPowerPoint,
         "Reviewer=" + kReviewer +
             "\nxMarkingName={\"type\":\"Normal\",\"x-class\":\"RESTRICTED\",\"x-rel\":[],\"app\":\"PowerPoint\"}\n"},
        // 45,000 links: the relationships part is 9 MB, packed into a package of 0.5 MB.
        {"links_45k.docx", kWord,
         R"(xMarkingName={"type":"Normal","x-class":"SECRET","x-rel":[],"app":"Word"})"
         "\n"},
        // Variables added to a LibreOffice .doc: names and values in UTF-16, a character beyond the basic plane.
        {"variables.doc", kWord,
         R"(xMarkingName={"type":"Normal","x-class":"TOP SECRET","x-rel":[],"app":"Word"})"
         "\nReviewer=" +
             kReviewer + " \xF0\x9F\x98\x80\nEmpty=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DocumentValues read = readDocumentValues(fixture(c.file), c.kind);
        EXPECT_EQ(read.status, ReadStatus::read) << readStatusText(read.status);
        EXPECT_EQ(describe(read.values), c.values);
    }
}

// The content tells the format and the kind, not the file's name; whatever is not a readable document of the kind
// asked for gives no values and says why.
TEST(DocumentFileReader, TellsWhyAFileGivesNoValues)
{
    struct Case {
        std::filesystem::path file;
        DocumentKind kind;
        ReadStatus status;
    } cases[] = {
        {fixture("lo_marked.docx"), kExcel, ReadStatus::notThatKind},
        {fixture("lo_marked.xlsx"), kPowerPoint, ReadStatus::notThatKind},
        {fixture("lo_marked.xls"), kWord, ReadStatus::notThatKind},
        {fixture("lo_marked.doc"), kPowerPoint, ReadStatus::notThatKind},
        {fixture("marked.fodt"), kWord, ReadStatus::notThatKind},
        {crafted("text.docx"), kWord, ReadStatus::notThatKind},
        {crafted("empty.docx"), kWord, ReadStatus::notThatKind},
        {crafted("missing.docx"), kWord, ReadStatus::cannotOpen},
        // Password protection: a protected package, and each binary format's own flag.
        {fixture("encrypted_package.docx"), kWord, ReadStatus::encrypted},
        {fixture("encrypted_package.docx"), kExcel, ReadStatus::encrypted},
        {fixture("encrypted.doc"), kWord, ReadStatus::encrypted},
        {fixture("encrypted.xls"), kExcel, ReadStatus::encrypted},
        {fixture("encrypted.ppt"), kPowerPoint, ReadStatus::encrypted},
        {crafted("encrypted_entry.docx"), kWord, ReadStatus::encrypted},
        // A Word 95 document keeps its tables otherwise: not read.
        {fixture("word95.doc"), kWord, ReadStatus::unsupported},
        // Damaged archives: cut short, a checksum that fails, a part that unpacks to more than declared.
        {crafted("truncated.docx"), kWord, ReadStatus::damaged},
        {crafted("crc.docx"), kWord, ReadStatus::damaged},
        {crafted("bomb.docx"), kWord, ReadStatus::damaged},
        // Limits: a part declared larger than a package of its size may unpack to, parts that together unpack to more,
        // more entries than a package may have, and end records that claim more entries or a larger directory
        // (refused before the directory is read).
        {crafted("declared_huge.docx"), kWord, ReadStatus::tooLarge},
        {crafted("relationships_bomb.docx"), kWord, ReadStatus::tooLarge},
        {crafted("blank_parts.docx"), kWord, ReadStatus::tooLarge},
        {crafted("many_entries.docx"), kWord, ReadStatus::tooLarge},
        {crafted("claims_entries.docx"), kWord, ReadStatus::tooLarge},
        {crafted("claims_zip64.docx"), kWord, ReadStatus::tooLarge},
        {crafted("claims_directory.docx"), kWord, ReadStatus::tooLarge},
        // Directories that cost the archive library more than their size: records that share a local header,
        // directly or through a Zip64 field, extra fields of megabytes, end records whose directories overlap.
        {fixture("shared_header.docx"), kWord, ReadStatus::damaged},
        {crafted("zip64_shared.docx"), kWord, ReadStatus::damaged},
        {crafted("extra_fields.docx"), kWord, ReadStatus::tooLarge},
        {crafted("end_records.docx"), kWord, ReadStatus::damaged},
        // Relationships that lead to no sound document: none at all, a settings part that is missing, a main part
        // of another kind.
        {crafted("no_relationships.docx"), kWord, ReadStatus::notThatKind},
        {crafted("missing_settings.docx"), kWord, ReadStatus::damaged},
        {crafted("sheet_as_word.docx"), kWord, ReadStatus::notThatKind},
        {crafted("relocated.xlsx"), kWord, ReadStatus::notThatKind},
        // No regular file.
        {testing::craftedPackages(), kWord, ReadStatus::cannotOpen},
        {"/dev/null", kWord, ReadStatus::cannotOpen},
        // Settings parts that are not well-formed, not settings, or carry a document type declaration.
        {crafted("not_xml.docx"), kWord, ReadStatus::damaged},
        {crafted("wrong_root.docx"), kWord, ReadStatus::damaged},
        {crafted("unclosed.docx"), kWord, ReadStatus::damaged},
        {crafted("deep.docx"), kWord, ReadStatus::damaged},
        {crafted("external_entity.docx"), kWord, ReadStatus::damaged},
        {crafted("external_dtd.docx"), kWord, ReadStatus::damaged},
        {crafted("laughs.docx"), kWord, ReadStatus::damaged},
        {crafted("undeclared_entity.docx"), kWord, ReadStatus::damaged},
        // One start tag with 100,000 attributes or namespace declarations.
        {crafted("attributes.docx"), kWord, ReadStatus::damaged},
        {crafted("namespaces.docx"), kWord, ReadStatus::damaged},
        {crafted("attributes.xlsx"), kExcel, ReadStatus::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const DocumentValues read = readDocumentValues(c.file, c.kind);
        EXPECT_EQ(read.status, c.status) << readStatusText(read.status);
        EXPECT_TRUE(read.values.empty());
    }
}

// A reader of python3's own, following the relationships, reads the same values from the packages found through them.
TEST(DocumentFileReader, FollowsTheRelationshipsAsAnIndependentReaderDoes)
{
    const std::pair<const char*, DocumentKind> packages[] = {
        {"relocated.docx", kWord},   {"relocated.xlsx", kExcel}, {"relocated.pptx", kPowerPoint},
        {"video.pptx", kPowerPoint}, {"variables.docx", kWord},  {"strict.docx", kWord},
        {"lo_marked.docx", kWord},   {"lo_marked.xlsx", kExcel}, {"lo_marked.pptx", kPowerPoint},
    };
    for (const auto& [name, kind] : packages) {
        SCOPED_TRACE(name);
        const auto file = std::string(name).starts_with("lo_") ? fixture(name) : crafted(name);
        const char* peerKind = kind == kWord ? "word" : kind == kExcel ? "sheet" : "slides";
        const std::string peer = test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/values_peer.py " +
                                           test::quoted(file) + " " + peerKind);
        EXPECT_EQ(describe(readDocumentValues(file, kind).values), peer);
    }
}

TEST(DocumentFileReader, ReadsPackagesOfAnotherZipWriter)
{
    const std::string kSecretWord = R"(xMarkingName={"type":"Normal","x-class":"SECRET","x-rel":[],"app":"Word"})"
                                    "\n";
    struct Case {
        const char* file;
        DocumentKind kind;
        std::string values;
    } cases[] = {
        // Escapes in attribute values, an ampersand by reference among them; a variable without a value is left out.
        {"variables.docx", kWord, kSecretWord + "R&D=a & b & c <\xE2\x82\xAC>\nSpaces=  two  \n"},
        {"stored.docx", kWord, kSecretWord},
        {"strict.docx", kWord, kSecretWord},
        {"utf16.docx", kWord, kSecretWord},
        {"no_settings.docx", kWord, ""},
        // A variable element outside the document variables is none.
        {"no_variables.docx", kWord, ""},
        // Simple values as their text; a vector, two values or markup inside a value leave the property out.
        {"types.xlsx", kExcel,
         "Text=caf\xC3\xA9\nCount=-12\nDone=true\nRatio=0.5\nWhen=2024-01-02T03:04:05Z\nCdata=<x>&\n"},
        // Parts under other names, found through the relationships.
        {"relocated.docx", kWord, kSecretWord},
        {"relocated.xlsx", kExcel, "xMarkingName=relocated\n"},
        {"relocated.pptx", kPowerPoint, "xMarkingName=relocated\n"},
        // Larger than 256 MiB, of which only the directory and three small parts are read.
        {"video.pptx", kPowerPoint, "xMarkingName=video\n"},
        // The extra fields of a common zip writer on every entry.
        {"timestamps.docx", kWord, kSecretWord + "R&D=a & b & c <\xE2\x82\xAC>\nSpaces=  two  \n"},
        // Relationships of 70,000 links: 14 MB in a package of 0.8 MB.
        {"many_links.docx", kWord, kSecretWord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DocumentValues read = readDocumentValues(crafted(c.file), c.kind);
        EXPECT_EQ(read.status, ReadStatus::read) << readStatusText(read.status);
        EXPECT_EQ(describe(read.values), c.values);
    }
}

// Refused at the document type declaration: nothing is fetched, and the nested entities are never expanded.
TEST(DocumentFileReader, NeverFetchesOrExpandsEntities)
{
    for (const char* file : {"external_entity.docx", "external_dtd.docx", "laughs.docx"}) {
        SCOPED_TRACE(file);
        const DocumentValues read = readDocumentValues(crafted(file), kWord);
        EXPECT_EQ(read.status, ReadStatus::damaged);
        EXPECT_EQ(describe(read.values).find("SECRET-CONTENT"), std::string::npos);
    }
}

TEST(DocumentFileReader, ReadsTheSameFromBytesAsFromTheFile)
{
    for (const char* name : {"lo_marked.docx", "lo_marked.xls", "variables.doc", "encrypted.doc", "shared_header.docx",
                             "links_45k.docx"}) {
        SCOPED_TRACE(name);
        const std::string bytes = test::readFile(fixture(name));
        for (const DocumentKind kind : {kWord, kExcel, kPowerPoint}) {
            const DocumentValues fromFile = readDocumentValues(fixture(name), kind);
            const DocumentValues fromBytes = readDocumentValues(std::string_view(bytes), kind);
            EXPECT_EQ(fromBytes.status, fromFile.status);
            EXPECT_EQ(fromBytes.values, fromFile.values);
        }
    }
}

// A structure cut short is refused whole: never read in part, never read beyond its end.
TEST(DocumentFileReader, BinaryStructuresCutShortAreRefused)
{
    const Ole2Storage workbook = Ole2Storage::openFile(fixture("lo_marked.xls"));
    const auto size = workbook.streamSize(kDocumentSummaryStream);
    ASSERT_TRUE(size);
    const std::string stream = *workbook.read(kDocumentSummaryStream, 0, *size);
    const auto whole = readUserDefinedProperties(stream);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 4u);
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        const auto values = readUserDefinedProperties(std::string_view(stream).substr(0, cut));
        if (values) { // only a cut into what follows the section reads
            EXPECT_EQ(*values, *whole) << cut;
        }
    }

    const Ole2Storage document = Ole2Storage::openFile(fixture("variables.doc"));
    const auto info = readWordFileInfo(*document.readStart("WordDocument", kWordFileInfoBytes));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tableStream, "1Table");
    const std::string table = *document.read(info->tableStream, info->variablesOffset, info->variablesLength);
    ASSERT_EQ(readWordVariables(table)->size(), 3u);
    for (std::size_t cut = 0; cut < table.size(); ++cut)
        EXPECT_FALSE(readWordVariables(std::string_view(table).substr(0, cut))) << cut;
    EXPECT_FALSE(readWordFileInfo(std::string_view("\xEC\xA5", 2)));
}

TEST(ValuesPartReader, TakesAPartInChunksOfAnySize)
{
    const std::string xml = R"(<?xml version="1.0"?><w:settings xmlns:w="http://schemas.openxmlformats.org/)"
                            R"(wordprocessingml/2006/main"><w:docVars><w:docVar w:name="a" w:val="&#x20AC;&amp;"/>)"
                            R"(</w:docVars></w:settings>)";
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, xml.size()}) {
        ValuesPartReader reader(ValuesPart::settings);
        for (std::size_t at = 0; at < xml.size(); at += chunk)
            ASSERT_TRUE(reader.feed(std::string_view(xml).substr(at, chunk)));
        const auto values = reader.finish();
        ASSERT_TRUE(values) << chunk;
        EXPECT_EQ(describe(*values), "a=\xE2\x82\xAC&\n");
    }
    // The custom-properties reader does not take a settings part, nor the other way round.
    EXPECT_FALSE(readValuesPart(ValuesPart::customProperties, xml));
    EXPECT_FALSE(readValuesPart(ValuesPart::settings, ""));
}

} // namespace
} // namespace mkw::sim
