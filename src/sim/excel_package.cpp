// The spreadsheet's package (.xlsx).
#include "sim/excel_app.hpp"
#include "sim/host_packages.hpp"
#include "sim/ooxml_properties.hpp"

namespace mkw::sim {

namespace {

// The SpreadsheetML main namespace, written as the default namespace of the workbook, worksheet
// and chart sheet parts.
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// The relationships namespace, bound to the r: prefix wherever a part refers to another part by
// r:id.
constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// A shared prefix that each part appends its own suffix to, giving its full content type.
constexpr const char* kContentTypes = "application/vnd.openxmlformats-officedocument.";

// A chart sheet's drawing: its chart over the whole page.
constexpr const char* kChartDrawing =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/>"
    "<xdr:ext cx=\"8666667\" cy=\"6293304\"/><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" "
    "name=\"Chart 1\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
    "cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
    "chart\"><c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"http://"
    "schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"rId1\"/></a:graphicData></a:graphic>"
    "</xdr:graphicFrame><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>";

// The simulation keeps no chart data: the chart is an empty column chart with its two axes.
constexpr const char* kEmptyChart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea><c:layout/><c:barChart>"
    "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
    "<c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation "
    "val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>"
    "</c:plotArea></c:chart></c:chartSpace>";

// The centre section of a header or footer; the text keeps the ampersand codes it may hold.
std::string centreSection(const char* element, const std::string& text)
{
    // An empty text writes no element at all, so a sheet with neither header nor footer gets no
    // headerFooter element.
    if (text.empty()) return {};
    // "&amp;C" is the section code "&C" escaped for XML, so when the text is read back, all of it
    // after the code counts as the centre section.
    return std::string("<") + element + ">&amp;C" + xmlText(text) + "</" + element + ">";
}

// A null page, as for the fallback "Sheet1", has no sections to write.
std::string headerFooterXml(const excel::PageSetup* page)
{
    // The header comes before the footer, the order the headerFooter element's schema requires.
    const std::string sections =
        page ? centreSection("oddHeader", page->centerHeader()) + centreSection("oddFooter", page->centerFooter())
             : std::string();
    return sections.empty() ? std::string() : "<headerFooter>" + sections + "</headerFooter>";
}

std::string worksheetXml(const excel::PageSetup* page)
{
    // sheetData is written empty because the simulation keeps no cells, and headerFooter follows
    // it as the schema orders.
    return kXmlDeclaration + std::string("<worksheet xmlns=\"") + kMainNs + "\"><sheetData/>" + headerFooterXml(page) +
           "</worksheet>";
}

std::string chartSheetXml(const excel::PageSetup& page)
{
    // The drawing's rId1 refers to the single relationship in the chart sheet's own rels part,
    // assuming relationshipsXml numbers its first entry rId1.
    return kXmlDeclaration + std::string("<chartsheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelationshipsNs +
           "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>" + headerFooterXml(&page) +
           "<drawing r:id=\"rId1\"/></chartsheet>";
}

// One row of the workbook's sheet list; part is the path relative to xl/, used both as the
// relationship target from workbook.xml and, with "xl/" in front, as the part's name.
struct SheetEntry {
    std::string name;
    std::string relationship; // "worksheet", "chartsheet"
    std::string part;         // under xl/
};

} // namespace

// A workbook needs at least one sheet: one without any is saved with an empty "Sheet1". Its worksheets come first,
// then its chart sheets, the order in which the simulation lists them.
std::vector<PackagePart> workbookPackage(excel::Workbook& workbook)
{
    // sheets feeds the workbook's sheet list, while sheetParts holds the sheets' own parts until
    // they are appended after the workbook parts.
    std::vector<SheetEntry> sheets;
    std::vector<PackagePart> sheetParts;
    const auto addWorksheet = [&](const std::string& name, const excel::PageSetup* page) {
        // Worksheets are added before any chart sheet, so sheets.size() is the count of worksheets
        // so far; the third worksheet becomes worksheets/sheet3.xml.
        const std::string part = "worksheets/sheet" + std::to_string(sheets.size() + 1) + ".xml";
        sheets.push_back({name, "worksheet", part});
        sheetParts.push_back(
            {"xl/" + part, kContentTypes + std::string("spreadsheetml.worksheet+xml"), worksheetXml(page)});
    };
    for (const auto& sheet : workbook.sheets)
        addWorksheet(sheet->Name(), &sheet->pageSetup());
    // The fallback applies only when there are no sheets of either kind; a workbook with chart
    // sheets alone gets no worksheet.
    if (workbook.sheets.empty() && workbook.chartSheets.empty()) addWorksheet("Sheet1", nullptr);
    // Chart sheets are numbered from 1 on their own. Chart sheet N gets chartsheets/sheetN,
    // drawingN and chartN, so each has its own drawing and chart. With two worksheets and one
    // chart sheet, that chart sheet is chartsheets/sheet1.xml but third in the list.
    for (std::size_t i = 0; i < workbook.chartSheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const std::string part = "chartsheets/sheet" + number + ".xml";
        sheets.push_back({workbook.chartSheets[i]->name, "chartsheet", part});
        sheetParts.push_back({"xl/" + part, kContentTypes + std::string("spreadsheetml.chartsheet+xml"),
                              chartSheetXml(workbook.chartSheets[i]->pageSetup)});
        sheetParts.push_back({"xl/chartsheets/_rels/sheet" + number + ".xml.rels", "",
                              relationshipsXml({{"drawing", "../drawings/drawing" + number + ".xml"}})});
        // The drawing is the same constant for every chart sheet; its rId1 reaches this sheet's
        // chart through the drawing's rels part below.
        sheetParts.push_back({"xl/drawings/drawing" + number + ".xml", kContentTypes + std::string("drawing+xml"),
                              kXmlDeclaration + std::string(kChartDrawing)});
        sheetParts.push_back({"xl/drawings/_rels/drawing" + number + ".xml.rels", "",
                              relationshipsXml({{"chart", "../charts/chart" + number + ".xml"}})});
        sheetParts.push_back({"xl/charts/chart" + number + ".xml", kContentTypes + std::string("drawingml.chart+xml"),
                              kXmlDeclaration + std::string(kEmptyChart)});
    }

    std::string list;
    std::vector<Relationship> relationships;
    // Relationships are pushed in list order, and entry i gets both sheetId and rId i+1. This
    // relies on relationshipsXml numbering its nth entry rIdN; the third sheet is written with
    // sheetId="3" and r:id="rId3".
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        relationships.push_back({sheets[i].relationship, sheets[i].part});
        list +=
            "<sheet name=\"" + xmlText(sheets[i].name) + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
    }
    // customProperties is dereferenced, so the workbook must hold a custom property set.
    std::vector<PackagePart> parts{
        packageRelationships("xl/workbook.xml", true, true),
        {"xl/workbook.xml", kContentTypes + std::string("spreadsheetml.sheet.main+xml"),
         kXmlDeclaration + std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelationshipsNs +
             "\"><bookViews><workbookView/></bookViews><sheets>" + list + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "", relationshipsXml(relationships)},
        customPropertiesPart(*workbook.customProperties),
    };
    parts.insert(parts.end(), sheetParts.begin(), sheetParts.end());
    // The built-in property parts are moved from the returned vector and go last, after every
    // sheet part.
    for (PackagePart& part : builtInPropertiesParts(*workbook.builtIn))
        parts.push_back(std::move(part));
    return parts;
}

} // namespace mkw::sim
