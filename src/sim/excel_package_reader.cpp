// The spreadsheet's package (.xlsx), read back: its worksheets and chart sheets by name, in the workbook's order,
// with the centre sections of their headers and footers; their cells, which the simulation does not keep, are not
// read.
#include "sim/excel_app.hpp"
#include "sim/ooxml_properties.hpp"
#include "sim/package_readers.hpp"

namespace mkw::sim {

namespace {

struct Vocabulary {
    const char* main;
    const char* relationships;
};
// Transitional first, then strict.
constexpr std::array<Vocabulary, 2> kVocabularies{{
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", "http://purl.oclc.org/ooxml/officeDocument/relationships"},
}};

const Vocabulary* vocabularyOf(const XmlElement& root, const char* name)
{
    for (const Vocabulary& vocabulary : kVocabularies)
        if (root.is(name, vocabulary.main)) return &vocabulary;
    return nullptr;
}

struct SheetEntry {
    std::string name;
    std::string id;
};

// The workbook part's list of sheets.
class SheetListHandler final : public XmlPartHandler {
public:
    bool startElement(int depth, const XmlElement& element) override
    {
        if (depth == 1) return (vocabulary_ = vocabularyOf(element, "workbook")) != nullptr;
        if (depth == 2) inSheets_ = element.is("sheets", vocabulary_->main);
        if (depth != 3 || !inSheets_ || !element.is("sheet", vocabulary_->main)) return true;
        const auto name = element.attribute("name", nullptr);
        const auto id = element.attribute("id", vocabulary_->relationships);
        if (!name || !id) return false; // both are required
        if (sheets.size() >= PackageLimits::kMaxSheets) {
            tooLarge = true;
            return false;
        }
        sheets.push_back({*name, *id});
        return true;
    }

    std::vector<SheetEntry> sheets;
    bool tooLarge = false; // more sheets than PackageLimits allows

private:
    const Vocabulary* vocabulary_ = nullptr;
    bool inSheets_ = false;
};

// The odd-page header and footer of a worksheet or chart sheet.
class HeaderFooterHandler final : public XmlPartHandler {
public:
    explicit HeaderFooterHandler(const char* root) : root_(root) {}

    bool startElement(int depth, const XmlElement& element) override
    {
        depth_ = depth;
        if (depth == 1) return (vocabulary_ = vocabularyOf(element, root_)) != nullptr;
        if (depth == 2) inHeaderFooter_ = element.is("headerFooter", vocabulary_->main);
        target_ = nullptr;
        if (depth == 3 && inHeaderFooter_) {
            if (element.is("oddHeader", vocabulary_->main)) target_ = &header;
            if (element.is("oddFooter", vocabulary_->main)) target_ = &footer;
        }
        return true;
    }
    void endElement(int depth) override
    {
        target_ = nullptr;
        depth_ = depth - 1;
    }
    void characters(std::string_view text) override
    {
        if (target_ && depth_ == 3) target_->append(text);
    }

    std::string header;
    std::string footer;

private:
    const char* root_;
    const Vocabulary* vocabulary_ = nullptr;
    int depth_ = 0;
    bool inHeaderFooter_ = false;
    std::string* target_ = nullptr;
};

// The centre section of a header or footer text: what follows "&C" up to the next section code ("&L", "&R"); a text
// without section codes is all centre. "&&" is an ampersand, never a code.
std::string centreSection(const std::string& codes)
{
    std::string centre;
    char section = 'C';
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char next = i + 1 < codes.size() ? codes[i + 1] : '\0';
        if (codes[i] == '&' && (next == 'L' || next == 'C' || next == 'R')) {
            section = next;
            ++i;
            continue;
        }
        if (section == 'C') centre += codes[i];
        if (codes[i] == '&' && next == '&') {
            if (section == 'C') centre += next;
            ++i;
        }
    }
    return centre;
}

ReadStatus readSheet(OoxmlPackage& package, const PartRelationships& relationships, const SheetEntry& entry,
                     excel::Workbook& workbook)
{
    const auto worksheet = relationships.part(entry.id, "worksheet");
    const auto chartsheet = relationships.part(entry.id, "chartsheet");
    if (!worksheet && !chartsheet) return ReadStatus::read; // a dialog or macro sheet, which the simulation lacks
    const std::string& part = worksheet ? *worksheet : *chartsheet;
    if (!package.has(part)) return ReadStatus::damaged;
    HeaderFooterHandler page(worksheet ? "worksheet" : "chartsheet");
    const ReadStatus status = parsePart(package, part, page);
    if (status != ReadStatus::read) return status;
    excel::PageSetup* setup = nullptr;
    if (worksheet) {
        workbook.sheets.push_back(workbook.makeSheet(entry.name));
        setup = &workbook.sheets.back()->pageSetup();
    } else {
        workbook.chartSheets.push_back(workbook.makeChartSheet(entry.name));
        setup = &workbook.chartSheets.back()->pageSetup;
    }
    setup->setCenterHeader(centreSection(page.header));
    setup->setCenterFooter(centreSection(page.footer));
    return ReadStatus::read;
}

} // namespace

ReadStatus readWorkbookPackage(OoxmlPackage& package, excel::Workbook& workbook)
{
    const DocumentParts parts = readDocumentParts(package, DocumentKind::spreadsheet);
    SheetListHandler list;
    ReadStatus status = parts.status;
    if (status == ReadStatus::read) status = parsePart(package, parts.main, list);
    if (list.tooLarge) return ReadStatus::tooLarge;
    for (std::size_t i = 0; status == ReadStatus::read && i < list.sheets.size(); ++i)
        status = readSheet(package, parts.mainRelationships, list.sheets[i], workbook);
    if (status == ReadStatus::read)
        status = readPackageProperties(package, parts.packageRelationships, workbook.builtIn.get(),
                                       workbook.customProperties.get());
    return status;
}

} // namespace mkw::sim
