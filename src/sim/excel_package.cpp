// The spreadsheet's package (.xlsx).
#include "sim/excel_app.hpp"
#include "sim/host_packages.hpp"

namespace mkw::sim {

namespace {

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kContentTypes = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// The centre section of a header or footer; the text keeps the ampersand codes it may hold.
std::string centreSection(const char* element, const std::string& text)
{
    if (text.empty()) return {};
    return std::string("<") + element + ">&amp;C" + xmlText(text) + "</" + element + ">";
}

std::string worksheetXml(const excel::PageSetup* page)
{
    std::string xml = kXmlDeclaration + std::string("<worksheet xmlns=\"") + kMainNs + "\"><sheetData/>";
    const std::string sections =
        page ? centreSection("oddHeader", page->centerHeader()) + centreSection("oddFooter", page->centerFooter())
             : std::string();
    if (!sections.empty()) xml += "<headerFooter>" + sections + "</headerFooter>";
    return xml + "</worksheet>";
}

} // namespace

// A workbook needs at least one sheet: one without any is saved with an empty "Sheet1".
std::vector<PackagePart> workbookPackage(excel::Workbook& workbook)
{
    std::vector<std::pair<std::string, std::string>> sheets; // name, worksheet part
    for (const auto& sheet : workbook.sheets)
        sheets.emplace_back(sheet->Name(), worksheetXml(&sheet->pageSetup()));
    if (sheets.empty()) sheets.emplace_back("Sheet1", worksheetXml(nullptr));

    std::string list;
    std::vector<Relationship> relationships;
    std::vector<PackagePart> sheetParts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string part = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
        const std::string number = std::to_string(i + 1);
        relationships.push_back({"worksheet", part});
        list +=
            "<sheet name=\"" + xmlText(sheets[i].first) + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        sheetParts.push_back({"xl/" + part, kContentTypes + std::string("worksheet+xml"), sheets[i].second});
    }
    std::vector<PackagePart> parts{
        packageRelationships("xl/workbook.xml", true),
        {"xl/workbook.xml", kContentTypes + std::string("sheet.main+xml"),
         kXmlDeclaration + std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelationshipsNs +
             "\"><sheets>" + list + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "", relationshipsXml(relationships)},
        customPropertiesPart(*workbook.customProperties),
    };
    parts.insert(parts.end(), sheetParts.begin(), sheetParts.end());
    return parts;
}

} // namespace mkw::sim
