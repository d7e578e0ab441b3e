// The presentation host's package (.pptx), read back: the slide size, the slides in order with their tags and their
// shapes (name, place, size, and a text frame's formatted text), the notes and handout masters' header and footer
// (their text, and whether they show), and the custom properties. Layouts, themes and pictures are not kept.
#include "sim/ooxml_properties.hpp"
#include "sim/package_readers.hpp"
#include "sim/powerpoint_app.hpp"

#include <algorithm>
#include <charconv>

namespace mkw::sim {

namespace {

namespace pp = powerpoint;

// The three namespace URIs of one conformance class: presentation, drawing and relationships. Each
// handler picks one from its part's root and matches all deeper names against it.
struct Vocabulary {
    const char* presentation;
    const char* drawing;
    const char* relationships;
};
// Transitional first, then strict.
constexpr std::array<Vocabulary, 2> kVocabularies{{
    {"http://schemas.openxmlformats.org/presentationml/2006/main",
     "http://schemas.openxmlformats.org/drawingml/2006/main",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"http://purl.oclc.org/ooxml/presentationml/main", "http://purl.oclc.org/ooxml/drawingml/main",
     "http://purl.oclc.org/ooxml/officeDocument/relationships"},
}};
// The same factor the package writer uses, so sizes read back as written up to rounding.
constexpr double kEmuPerPoint = 12700;

// Returns the first vocabulary whose presentation namespace holds a root with the local name name,
// else nullptr; handlers return that test at depth 1, so a root of another name or namespace
// rejects the part.
const Vocabulary* vocabularyOf(const XmlElement& root, const char* name)
{
    for (const Vocabulary& vocabulary : kVocabularies)
        if (root.is(name, vocabulary.presentation)) return &vocabulary;
    return nullptr;
}

// The whole string must be a decimal integer: "1050" gives 1050, while a missing value, "", "1.5",
// "12a" or a leading '+' give nullopt; a leading '-' is accepted.
std::optional<long long> number(const std::optional<std::string>& value)
{
    long long parsed = 0;
    if (!value) return std::nullopt;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), parsed);
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return parsed;
}

// EMU to points, a missing or unparsable value counting as 0: 9144000 gives 720.
float points(const std::optional<std::string>& emu)
{
    return static_cast<float>(static_cast<double>(number(emu).value_or(0)) / kEmuPerPoint);
}

// Only "1" and "true" count as on; a missing value, "0", "false" or any other spelling is off.
bool isOn(const std::optional<std::string>& value)
{
    return value && (*value == "1" || *value == "true");
}

// The presentation part: the size of slides and notes, and the relationships of its slides and masters.
class PresentationHandler final : public XmlPartHandler {
public:
    // Depth 1 sets vocabulary_, which deeper calls use, so they rely on the root having matched.
    // At depth 2 each child's local name goes to list_ and the slide and notes sizes are read; at
    // depth 3 only presentation-namespace elements carrying an r:id count, filed by the list they
    // sit in.
    bool startElement(int depth, const XmlElement& element) override
    {
        if (depth == 1) return (vocabulary_ = vocabularyOf(element, "presentation")) != nullptr;
        const char* ns = vocabulary_->presentation;
        if (depth == 2) {
            list_ = element.localName();
            if (element.is("sldSz", ns))
                slideSize = {points(element.attribute("cx", nullptr)), points(element.attribute("cy", nullptr))};
            if (element.is("notesSz", ns))
                notesSize = {points(element.attribute("cx", nullptr)), points(element.attribute("cy", nullptr))};
            return true;
        }
        const auto id = element.attribute("id", vocabulary_->relationships);
        if (depth != 3 || !id || !element.inNamespace(ns)) return true;
        if (list_ == "sldIdLst" && element.localName() == "sldId") {
            // The slide over the limit sets tooLarge and returns false; readPresentationPackage
            // checks the flag before the parse status, so it reports tooLarge whatever status the
            // parse gives.
            tooLarge = slides.size() >= PackageLimits::kMaxSlides;
            if (tooLarge) return false;
            slides.push_back(*id);
        }
        // A repeated notes or handout master id replaces the earlier one, while duplicate slide
        // ids are each kept.
        if (list_ == "notesMasterIdLst" && element.localName() == "notesMasterId") notesMaster = id;
        if (list_ == "handoutMasterIdLst" && element.localName() == "handoutMasterId") handoutMaster = id;
        return true;
    }

    // Relationship ids of the slides in the order of the slide id list, which is the order the
    // slides are added.
    std::vector<std::string> slides;
    std::optional<std::string> notesMaster;
    std::optional<std::string> handoutMaster;
    // In points; set only when the element was present.
    std::optional<std::pair<float, float>> slideSize;
    std::optional<std::pair<float, float>> notesSize;
    bool tooLarge = false; // more slides than PackageLimits allows

private:
    const Vocabulary* vocabulary_ = nullptr;
    std::string list_;
};

// One p:sp as read, place and size in points, its text as runs ready for TextStore::assign.
struct ShapeRead {
    std::string name;
    float left = 0, top = 0, width = 0, height = 0;
    std::string placeholder; // the placeholder's type ("hdr", "ftr"), empty for a shape of its own
    bool hasText = false;
    std::vector<pp::TextRun> runs;
};

// What the slides and masters of a presentation may still hold (PackageLimits).
struct PresentationBudget {
    // One budget is shared by every slide, master and tags part of a presentation, so the limits
    // count across the whole file, not per part.
    std::size_t shapes = PackageLimits::kMaxShapes;
    std::size_t textUnits = PackageLimits::kMaxTextUnits;
    std::size_t tags = PackageLimits::kMaxNamedValues;
    bool exceeded = false;
};

// A slide's or a master's shapes, its tags' relationship and, for a notes or handout master, whether its header and
// footer show. Shapes within groups are read as shapes of the slide.
class SlideHandler final : public XmlPartHandler {
public:
    SlideHandler(const char* root, PresentationBudget& budget) : root_(root), budget_(budget) {}

    // capturing_ is cleared on every element start, so characters are kept only while a:t is the
    // innermost open element.
    bool startElement(int depth, const XmlElement& element) override
    {
        if (depth == 1) return (vocabulary_ = vocabularyOf(element, root_)) != nullptr;
        const char* p = vocabulary_->presentation;
        const char* a = vocabulary_->drawing;
        capturing_ = false;
        if (element.is("sp", p)) {
            // Every p:sp counts, one inside a group too; the shape over the limit sets exceeded
            // and stops. shapeDepth_ marks the open shape so its descendants go to
            // startShapeElement.
            budget_.exceeded = budget_.shapes == 0;
            if (budget_.exceeded) return false;
            --budget_.shapes;
            shapes.emplace_back();
            shapeDepth_ = depth;
        } else if (element.is("hf", p)) {
            // Without a p:hf element both stay shown; with <p:hf hdr="0"/> the header is hidden
            // and the footer still shown.
            const auto hdr = element.attribute("hdr", nullptr);
            const auto ftr = element.attribute("ftr", nullptr);
            headerShows = !hdr || isOn(hdr); // each shows unless the element says otherwise
            footerShows = !ftr || isOn(ftr);
        } else if (element.is("tags", p)) {
            // Only the r:id is kept; readSlide resolves it through the slide part's own
            // relationships.
            tags = element.attribute("id", vocabulary_->relationships);
        } else if (shapeDepth_ > 0) {
            startShapeElement(depth, element, p, a);
        }
        return true;
    }
    void endElement(int depth) override
    {
        // Any end tag ends the capture of a:t. Each depth marker clears when the element that set
        // it closes: runPropertiesDepth_ at the end of a:rPr or a:endParaRPr, placeDepth_ at the
        // end of a:xfrm (one level above the depth it holds), shapeDepth_ at the end of p:sp,
        // after which shape elements are ignored again.
        capturing_ = false;
        if (depth == runPropertiesDepth_) runPropertiesDepth_ = 0;
        if (depth + 1 == placeDepth_) placeDepth_ = 0;
        if (depth == shapeDepth_) shapeDepth_ = 0;
    }
    void characters(std::string_view text) override
    {
        // Text may arrive in several calls; appendText merges them into one run while format and
        // alignment stay the same.
        if (capturing_) appendText(text);
    }

    std::vector<ShapeRead> shapes;
    std::optional<std::string> tags;
    bool headerShows = true;
    bool footerShows = true;

private:
    void startShapeElement(int depth, const XmlElement& element, const char* p, const char* a)
    {
        // This runs only while shapeDepth_ is set, so back() is the shape opened by the enclosing
        // p:sp.
        ShapeRead& shape = shapes.back();
        if (element.is("cNvPr", p)) {
            shape.name = element.attribute("name", nullptr).value_or("");
        } else if (element.is("ph", p)) {
            // A p:ph without type counts as "body", so placeholderText matches it for neither
            // "hdr" nor "ftr".
            shape.placeholder = element.attribute("type", nullptr).value_or("body");
        } else if (element.is("xfrm", a)) {
            // a:off and a:ext count only as direct children of this a:xfrm; a:ext also names the
            // entries of an a:extLst, which would otherwise overwrite the size.
            placeDepth_ = depth + 1;
        } else if (element.is("off", a) && depth == placeDepth_) {
            shape.left = points(element.attribute("x", nullptr));
            shape.top = points(element.attribute("y", nullptr));
        } else if (element.is("ext", a) && depth == placeDepth_) {
            shape.width = points(element.attribute("cx", nullptr));
            shape.height = points(element.attribute("cy", nullptr));
        } else if (element.is("txBody", p)) {
            shape.hasText = true;
            paragraphs_ = 0;
        } else if (element.is("p", a)) {
            // From the second a:p on, a '\r' is added for the paragraph before, still with that
            // paragraph's alignment and formats since they are reset only after. So n paragraphs
            // give n - 1 marks, as textBodyXml writes them: "Hi" and "Yo" in two paragraphs read
            // back as "Hi\rYo".
            if (paragraphs_++ > 0) appendMark();
            alignment_ = pp::PpParagraphAlignment::ppAlignLeft;
            markFormatRead_ = false;
        } else if (element.is("pPr", a)) {
            const auto align = element.attribute("algn", nullptr);
            // Only "ctr" and "r" change the alignment; a missing or other algn leaves it left.
            if (align == "ctr") alignment_ = pp::PpParagraphAlignment::ppAlignCenter;
            if (align == "r") alignment_ = pp::PpParagraphAlignment::ppAlignRight;
        } else if (element.is("r", a) || element.is("fld", a)) {
            // A run or field starts in the default format, so a run without a:rPr does not take
            // the format of the run before.
            format_ = pp::CharFormat{};
        } else if (element.is("rPr", a) || element.is("endParaRPr", a)) {
            // Run properties fill format_ and end properties markFormat_, each from the default
            // format; markFormatRead_ stays set until the next a:p, so appendMark then uses the
            // end properties.
            properties_ = element.is("rPr", a) ? &format_ : &markFormat_;
            *properties_ = pp::CharFormat{};
            markFormatRead_ = markFormatRead_ || properties_ == &markFormat_;
            startRunProperties(element, *properties_);
            runPropertiesDepth_ = depth;
        } else if (element.is("srgbClr", a) && runPropertiesDepth_ > 0) {
            // Colour and font are taken only inside run or end properties; a missing typeface
            // keeps the font already set.
            properties_->color = colour(element.attribute("val", nullptr));
        } else if (element.is("latin", a) && runPropertiesDepth_ > 0) {
            properties_->font = element.attribute("typeface", nullptr).value_or(properties_->font);
        } else if (element.is("t", a)) {
            capturing_ = true;
        } else if (element.is("br", a)) {
            // A line break becomes '\v' in the current format, the character textBodyXml turns
            // back into a:br.
            appendText("\v");
        }
    }

    // sz is in hundredths of a point: "1800" gives 18; a missing, unparsable or non-positive sz
    // keeps CharFormat's default size. Any u value but "none" counts as underlined, so "dbl" is
    // written back as sng.
    static void startRunProperties(const XmlElement& element, pp::CharFormat& format)
    {
        if (const auto size = number(element.attribute("sz", nullptr)); size && *size > 0)
            format.size = static_cast<double>(*size) / 100;
        format.bold = isOn(element.attribute("b", nullptr)) ? 1 : 0;
        format.italic = isOn(element.attribute("i", nullptr)) ? 1 : 0;
        const auto underline = element.attribute("u", nullptr);
        format.underline = underline && *underline != "none" ? 1 : 0;
    }

    // Needs exactly six hex digits, either case, else 0. Swaps RRGGBB into the layout with red in
    // the low byte: "FF8000" gives 0x0080FF, which runPropertiesXml prints back as "FF8000".
    static std::uint32_t colour(const std::optional<std::string>& value)
    {
        std::uint32_t rgb = 0;
        if (!value || value->size() != 6) return 0;
        const auto [end, error] = std::from_chars(value->data(), value->data() + 6, rgb, 16);
        if (error != std::errc() || end != value->data() + 6) return 0;
        return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }

    void appendText(std::string_view text)
    {
        // Counted in bytes, which are never fewer than the characters' UTF-16 code units.
        budget_.textUnits -= std::min(budget_.textUnits, text.size());
        // The count saturates at 0, and reaching 0 marks the budget exceeded; parsing goes on, and
        // readSlide or readMaster checks the flag once the part is done.
        if (budget_.textUnits == 0) budget_.exceeded = true;
        auto& runs = shapes.back().runs;
        // A new run starts only when format or alignment differs from the last run's, so adjacent
        // equal text stays in one run.
        if (runs.empty() || !(runs.back().format == format_) || runs.back().alignment != alignment_)
            runs.push_back({"", format_, alignment_});
        runs.back().text += text;
    }
    // The paragraph mark that ends the paragraph before, in the format its end properties give (else its last run's)
    // and its alignment.
    void appendMark()
    {
        const pp::CharFormat& format = markFormatRead_ ? markFormat_ : format_;
        auto& runs = shapes.back().runs;
        if (runs.empty() || !(runs.back().format == format) || runs.back().alignment != alignment_)
            runs.push_back({"", format, alignment_});
        runs.back().text += '\r';
    }

    const char* root_;
    PresentationBudget& budget_;
    const Vocabulary* vocabulary_ = nullptr;
    // Depth of the open p:sp, 0 outside any shape.
    int shapeDepth_ = 0;
    // a:p elements seen so far in the current text body; reset by each p:txBody.
    int paragraphs_ = 0;
    pp::PpParagraphAlignment alignment_ = pp::PpParagraphAlignment::ppAlignLeft;
    pp::CharFormat format_;     // of the run being read
    pp::CharFormat markFormat_; // of the paragraph's mark, once its end properties were read
    bool markFormatRead_ = false;
    // Where the open a:rPr or a:endParaRPr writes colour and font.
    pp::CharFormat* properties_ = &format_;
    bool capturing_ = false;
    int runPropertiesDepth_ = 0; // the depth of the run properties being read; a fill elsewhere is the shape's
    int placeDepth_ = 0;         // the depth of the place and size within the shape's transform being read
};

// A slide's tags part.
class TagsHandler final : public XmlPartHandler {
public:
    explicit TagsHandler(PresentationBudget& budget) : budget_(budget) {}

    // Reads each depth-2 p:tag; a tag lacking name or val makes the whole part fail, and the tag
    // over the limit sets exceeded. Empty names are kept here and dropped by readSlide.
    bool startElement(int depth, const XmlElement& element) override
    {
        if (depth == 1) return (vocabulary_ = vocabularyOf(element, "tagLst")) != nullptr;
        if (depth != 2 || !element.is("tag", vocabulary_->presentation)) return true;
        const auto name = element.attribute("name", nullptr);
        const auto value = element.attribute("val", nullptr);
        if (!name || !value) return false; // both are required
        budget_.exceeded = budget_.tags == 0;
        if (budget_.exceeded) return false;
        --budget_.tags;
        tags.emplace_back(*name, *value);
        return true;
    }

    std::vector<std::pair<std::string, std::string>> tags;

private:
    PresentationBudget& budget_;
    const Vocabulary* vocabulary_ = nullptr;
};

// Resolves id to a part path, requiring the relationship to have the given type and the part to
// exist in the package, else damaged; part, when given, receives the path so the caller can read
// that part's own relationships.
ReadStatus parseRelated(OoxmlPackage& package, const PartRelationships& relationships, const std::string& id,
                        const std::string& type, XmlPartHandler& handler, std::string* part = nullptr)
{
    const auto target = relationships.part(id, type);
    if (!target || !package.has(*target)) return ReadStatus::damaged;
    if (part) *part = *target;
    return parsePart(package, *target, handler);
}

ReadStatus readSlide(OoxmlPackage& package, const PartRelationships& relationships, const std::string& id,
                     PresentationBudget& budget, pp::Presentation& presentation)
{
    // The budget is checked before the status, so running out is reported as tooLarge whatever the
    // parse returned. The slide is added only after its part parsed, with its shapes in document
    // order.
    SlideHandler content("sld", budget);
    std::string part;
    ReadStatus status = parseRelated(package, relationships, id, "slide", content, &part);
    if (budget.exceeded) return ReadStatus::tooLarge;
    if (status != ReadStatus::read) return status;
    const auto slide = presentation.addSlide();
    for (const ShapeRead& read : content.shapes) {
        auto shape = std::make_shared<pp::Shape>(read.name, read.left, read.top, read.width, read.height, read.hasText);
        if (read.hasText) shape->textFrame->store->assign(read.runs);
        slide->shapes->items.push_back(std::move(shape));
    }
    // Tags come through the slide part's own relationships. If they fail to resolve or parse, the
    // slide and its shapes stay added and that status is returned; empty-named tags are skipped.
    if (!content.tags) return ReadStatus::read;
    PartRelationships slideRelationships(part);
    TagsHandler tags(budget);
    status = readRelationships(package, part, slideRelationships);
    if (status == ReadStatus::read) status = parseRelated(package, slideRelationships, *content.tags, "tags", tags);
    if (budget.exceeded) return ReadStatus::tooLarge;
    for (const auto& [name, value] : tags.tags)
        if (!name.empty()) slide->tags->Add(name, value);
    return status;
}

// The text a master's header or footer placeholder shows.
std::string placeholderText(const SlideHandler& master, const char* type)
{
    // Takes the first shape with the given placeholder type and joins its runs, paragraph and line
    // marks included; a master without that placeholder gives an empty text.
    for (const ShapeRead& shape : master.shapes) {
        if (shape.placeholder != type) continue;
        std::string text;
        for (const pp::TextRun& run : shape.runs)
            text += run.text;
        return text;
    }
    return {};
}

ReadStatus readMaster(OoxmlPackage& package, const PartRelationships& relationships,
                      const std::optional<std::string>& id, const char* type, PresentationBudget& budget,
                      pp::Master& master)
{
    // Without a master id the master keeps its current header, footer and flags. Otherwise both
    // texts and both flags are overwritten, even where a placeholder is missing.
    if (!id) return ReadStatus::read;
    SlideHandler content(type, budget);
    const ReadStatus status = parseRelated(package, relationships, *id, type, content);
    if (budget.exceeded) return ReadStatus::tooLarge;
    if (status != ReadStatus::read) return status;
    auto& headersFooters = *master.headersFooters;
    headersFooters.header->text = placeholderText(content, "hdr");
    headersFooters.footer->text = placeholderText(content, "ftr");
    headersFooters.header->visible = content.headerShows ? 1 : 0;
    headersFooters.footer->visible = content.footerShows ? 1 : 0;
    return ReadStatus::read;
}

} // namespace

ReadStatus readPresentationPackage(OoxmlPackage& package, pp::Presentation& presentation)
{
    // Order: the main part's sizes and lists, then each slide in list order, the notes master, the
    // handout master and the package properties; the first status other than read skips the rest.
    // One budget covers all slides and masters.
    const DocumentParts parts = readDocumentParts(package, DocumentKind::presentation);
    const PartRelationships& relationships = parts.mainRelationships;
    PresentationHandler list;
    ReadStatus status = parts.status;
    if (status == ReadStatus::read) status = parsePart(package, parts.main, list);
    if (list.tooLarge) return ReadStatus::tooLarge;
    if (status != ReadStatus::read) return status;
    // Sizes overwrite the slide and notes masters only when the presentation part gives them.
    if (list.slideSize) std::tie(presentation.slideMaster->width, presentation.slideMaster->height) = *list.slideSize;
    if (list.notesSize) std::tie(presentation.notesMaster->width, presentation.notesMaster->height) = *list.notesSize;
    PresentationBudget budget;
    for (std::size_t i = 0; status == ReadStatus::read && i < list.slides.size(); ++i)
        status = readSlide(package, relationships, list.slides[i], budget, presentation);
    if (status == ReadStatus::read)
        status = readMaster(package, relationships, list.notesMaster, "notesMaster", budget, *presentation.notesMaster);
    if (status == ReadStatus::read)
        status = readMaster(package, relationships, list.handoutMaster, "handoutMaster", budget,
                            *presentation.handoutMaster);
    if (status == ReadStatus::read)
        status =
            readPackageProperties(package, parts.packageRelationships, nullptr, presentation.customProperties.get());
    return status;
}

} // namespace mkw::sim
