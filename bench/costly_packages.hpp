// Costly packages beside clean ones of the same size, for the "COST" lines of bench_document_readers: the package of
// the attachment fixtures whose 2,000 directory records share one local header (refused from its directory), the
// real document of 45,000 links (its relationships part is 9 MB, and it reads), and packages whose relationships
// unpack to the most a package of their size may unpack to: at the fixed floor, and at the ratio to the package's size.
// The clean packages are a settings part and incompressible media; the last is also set beside a clean document of
// its size whose bulk is links, the clean package that unpacks most.
#pragma once

#include "bench_folder.hpp"
#include "cost_ratio.hpp"
#include "sim/document_file_reader.hpp"
#include "sim/ooxml_package.hpp"
#include "word_package.hpp"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace mkw::bench {

namespace costly_packages {

namespace fs = std::filesystem;

inline const std::string kMarking = "<w:docVars><w:docVar w:name=\"xMarkingName\" w:val=\"{&quot;type&quot;:&quot;"
                                    "Normal&quot;,&quot;x-class&quot;:&quot;SECRET&quot;,&quot;x-rel&quot;:[],&quot;"
                                    "app&quot;:&quot;Word&quot;}\"/></w:docVars>";

inline fs::path Fixture(const std::string& name)
{
    return fs::path(MKW_SOURCE_DIR "/tests/data/attachments") / name;
}

// A marked package whose relationships part holds `blanks` blanks before its one relationship, and a stored part of
// `media` incompressible bytes; extraParts are added as they are.
inline fs::path Package(const std::string& name, std::size_t blanks, std::size_t media,
                        std::vector<sim::PackagePart> extraParts = {})
{
    auto parts = WordParts("<w:body/>", kMarking);
    parts[1].xml.insert(parts[1].xml.find("<Relationship "), std::string(blanks, ' '));
    std::mt19937 gen(11);
    std::string bytes(media, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    if (media > 0) parts.push_back({"word/media/image1.bin", "", std::move(bytes)});
    for (auto& part : extraParts)
        parts.push_back(std::move(part));
    const fs::path file = Folder() / name;
    sim::writePackageFile(file, parts);
    return file;
}

// A clean package of the file's size: its bulk incompressible media.
inline fs::path CleanOfSizeOf(const fs::path& file)
{
    const auto size = fs::file_size(file);
    const auto bare = fs::file_size(Package("bare.docx", 0, 0));
    return Package("clean-" + file.filename().string(), 0, size > bare + 256 ? size - bare - 256 : 0);
}

// A clean document whose bulk is `count` links: each one a relationship and a paragraph.
inline fs::path Links(std::size_t count)
{
    std::string relationships = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                "2006/relationships/settings\" Target=\"settings.xml\"/>";
    std::string body = "<w:body>";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "rId" + std::to_string(i + 2);
        relationships += "<Relationship Id=\"" + id +
                         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                         "Target=\"https://intranet.example.org/reports/2024/item-" +
                         std::to_string(i) + ".html\" TargetMode=\"External\"/>";
        body += "<w:p><w:hyperlink r:id=\"" + id + "\"><w:r><w:t>Item " + std::to_string(i) +
                "</w:t></w:r></w:hyperlink></w:p>";
    }
    auto parts = WordParts(body + "</w:body>", kMarking);
    parts[1].xml = std::string(sim::kXmlDeclaration) + relationships + "</Relationships>";
    const fs::path file = Folder() / "links.docx";
    sim::writePackageFile(file, parts);
    return file;
}

inline Cost ReadCost(const fs::path& file, sim::ReadStatus expected)
{
    return MeasureInChild([&] {
        if (sim::readDocumentValues(file, sim::DocumentKind::wordProcessing).status != expected) std::abort();
    });
}

inline void PrintCost(const std::string& name, const fs::path& hostile, sim::ReadStatus expected, const fs::path& clean)
{
    std::printf("SIZE %s %ju bytes\n", name.c_str(), static_cast<std::uintmax_t>(fs::file_size(hostile)));
    bench::PrintCost(name, ReadCost(hostile, expected), ReadCost(clean, sim::ReadStatus::read));
}

} // namespace costly_packages

inline void PrintCostlyPackages()
{
    using namespace costly_packages;
    using sim::OoxmlPackage;
    using sim::ReadStatus;
    const fs::path shared = Fixture("shared_header.docx");
    PrintCost("shared_header", shared, ReadStatus::damaged, CleanOfSizeOf(shared));
    const fs::path links = Fixture("links_45k.docx");
    PrintCost("links_45k", links, ReadStatus::read, CleanOfSizeOf(links));
    const fs::path floor = Package("floor.docx", OoxmlPackage::kDecodedFloorBytes - (1u << 20), 0);
    PrintCost("relationships_at_floor", floor, ReadStatus::read, CleanOfSizeOf(floor));
    const fs::path manyLinks = Links(100'000);
    const auto size = fs::file_size(manyLinks);
    const fs::path ratio = Package("ratio.docx", size * OoxmlPackage::kDecodedPerPackageByte - (1u << 20), size);
    PrintCost("relationships_at_ratio_vs_media", ratio, ReadStatus::read, CleanOfSizeOf(ratio));
    PrintCost("relationships_at_ratio_vs_links", ratio, ReadStatus::read, manyLinks);
}

} // namespace mkw::bench
