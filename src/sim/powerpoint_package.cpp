// The presentation host's package (.pptx): one slide master with one layout and a theme, as every presentation
// needs, and the slides.
#include "sim/host_packages.hpp"
#include "sim/ooxml_properties.hpp"
#include "sim/powerpoint_app.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace mkw::sim {

namespace {

// Declares the a, r and p prefixes on the root of every part built by part(), so the content
// strings below can use those prefixes without declaring them again.
constexpr const char* kNamespaces = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// Shared stem of the package's content types; presentation parts append "presentationml." and
// their kind, themes append "theme+xml".
constexpr const char* kContentTypes = "application/vnd.openxmlformats-officedocument.";
// EMU per point; emu() here and points() in the reader use the same factor, so a size written and
// read back keeps its value up to rounding to whole EMU.
constexpr double kEmuPerPoint = 12700;

// The opening of a shape tree, with the group's own properties at id 1, left open so callers add
// their shapes and then the closing </p:spTree>; shape ids therefore start at 2.
constexpr const char* kEmptyShapeTree =
    "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>";

// Body of every theme part, wrapped by themeXml(); the same text is written for the slide master's
// theme and for the notes and handout masters' own themes.
constexpr const char* kTheme =
    "<a:themeElements><a:clrScheme name=\"Office\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr "
    "val=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3>"
    "<a:srgbClr val=\"A5A5A5\"/></a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr "
    "val=\"5B9BD5\"/></a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr "
    "val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme><a:fontScheme "
    "name=\"Office\"><a:majorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
    "</a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
    "</a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
    "<a:ln w=\"6350\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln><a:ln w=\"12700\"><a:solidFill>"
    "<a:schemeClr val=\"phClr\"/></a:solidFill></a:ln><a:ln w=\"19050\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
    "</a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>"
    "<a:bgFillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr "
    "val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst>"
    "</a:fmtScheme></a:themeElements>";

// Colour map written on the slide master and on the notes and handout masters; the layout and the
// slides instead carry a:masterClrMapping and take the master's mapping.
constexpr const char* kColourMap = "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
                                   "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
                                   "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>";

// The root is written here rather than through part(), so only the drawing namespace is declared
// on a:theme.
std::string themeXml()
{
    return kXmlDeclaration +
           std::string("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">") +
           kTheme + "</a:theme>";
}

// Points to EMU as a decimal string, rounded to the nearest whole EMU: 10.5 pt gives 133350 and
// 720 pt gives 9144000. With atLeastZero a negative result becomes 0; callers pass it for widths
// and heights but not for offsets, so a shape may sit left of or above the slide but is never
// written with a negative size.
std::string emu(double points, bool atLeastZero = false)
{
    const double value = std::round(points * kEmuPerPoint);
    return std::to_string(static_cast<long long>(atLeastZero ? std::max(value, 0.0) : value));
}

// Wraps content in the XML declaration and a root element carrying kNamespaces; root must be a
// prefixed name such as "p:sld", since the prefixes come from that declaration.
std::string part(const std::string& root, const std::string& content)
{
    return kXmlDeclaration + ("<" + root + " ") + kNamespaces + ">" + content + "</" + root + ">";
}

// Gives the value of a:pPr's algn attribute; any alignment other than centre or right is written
// as "l", which the reader also takes for any algn it does not know.
const char* alignment(platform::PpParagraphAlignment value)
{
    switch (value) {
    case platform::PpParagraphAlignment::ppAlignCenter:
        return "ctr";
    case platform::PpParagraphAlignment::ppAlignRight:
        return "r";
    default:
        return "l";
    }
}

// A run's properties, as a:rPr or (for a paragraph's end mark) a:endParaRPr.
std::string runPropertiesXml(const char* element, const powerpoint::CharFormat& format)
{
    // Six hex digits and the terminator. format.color holds red in its low byte and blue in bits
    // 16 to 23, so the bytes are printed low to high to give RRGGBB: 0x0080FF prints as "FF8000".
    // The reader's colour() swaps them back.
    char colour[7];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", format.color & 0xFF, format.color >> 8 & 0xFF,
                  format.color >> 16 & 0xFF);
    // sz is the size in hundredths of a point, rounded: 10.5 pt gives 1050 and 11.004 pt gives
    // 1100.
    std::string xml =
        std::string("<") + element + " lang=\"en-US\" sz=\"" + std::to_string(std::lround(format.size * 100)) + "\"";
    // Only flags that are set are written; a missing b, i or u reads back as off.
    if (format.bold) xml += " b=\"1\"";
    if (format.italic) xml += " i=\"1\"";
    if (format.underline) xml += " u=\"sng\"";
    return xml + "><a:solidFill><a:srgbClr val=\"" + colour + "\"/></a:solidFill><a:latin typeface=\"" +
           xmlText(format.font) + "\"/></" + element + ">";
}

// One a:r with its properties and escaped text; text holds no '\r' or '\v', since textBodyXml cuts
// the run at those before calling this.
std::string runXml(const std::string& text, const powerpoint::CharFormat& format)
{
    return "<a:r>" + runPropertiesXml("a:rPr", format) + "<a:t>" + xmlText(text) + "</a:t></a:r>";
}

// The frame's paragraphs: a carriage return ends one, a vertical tab breaks a line.
std::string textBodyXml(const powerpoint::TextStore& store)
{
    // paragraphs collects finished a:p elements and current the runs and breaks of the paragraph
    // being built; align is the alignment of the run read last, so a paragraph takes the alignment
    // of the run holding its end mark.
    std::string paragraphs;
    std::string current;
    platform::PpParagraphAlignment align = platform::PpParagraphAlignment::ppAlignLeft;
    // A paragraph's mark keeps its own format, as the end of the paragraph's properties.
    const auto endParagraph = [&](const powerpoint::CharFormat* mark) {
        // Closes current as one a:p. End properties are written only when a '\r' ended the
        // paragraph; the final paragraph has no mark of its own and gets none.
        paragraphs += std::string("<a:p><a:pPr algn=\"") + alignment(align) + "\"/>" + current +
                      (mark ? runPropertiesXml("a:endParaRPr", *mark) : std::string()) + "</a:p>";
        current.clear();
    };
    // Within each run, text between control characters becomes one a:r in the run's format.
    // Example: a single run "Hi\vthere\rYo" gives a paragraph with "Hi", a:br and "there" plus end
    // properties, then a paragraph with "Yo".
    for (const powerpoint::TextRun& run : store.runs()) {
        align = run.alignment;
        std::string piece;
        for (char c : run.text) {
            if (c != '\r' && c != '\v') {
                piece += c;
                continue;
            }
            // Flushes the text before the control character; two controls in a row leave an empty
            // piece and write no run.
            if (!piece.empty()) current += runXml(piece, run.format);
            piece.clear();
            if (c == '\v')
                current += "<a:br/>";
            else
                endParagraph(&run.format);
        }
        // Text after a run's last control character stays in current, so one paragraph can gather
        // runs of several formats before a later run ends it.
        if (!piece.empty()) current += runXml(piece, run.format);
    }
    // Always closes one last paragraph, so n '\r' marks give n + 1 a:p elements and an empty store
    // still yields one empty a:p; the reader adds a '\r' before each a:p but the first, so this
    // count reads back unchanged.
    endParagraph(nullptr);
    return "<p:txBody><a:bodyPr wrap=\"square\"/><a:lstStyle/>" + paragraphs + "</p:txBody>";
}

std::string shapeXml(const powerpoint::Shape& shape, int id)
{
    // A shape with a text frame is written as a text box and gets a txBody; one without is an
    // empty rectangle. Every shape gets the rect preset geometry.
    const bool text = shape.textFrame != nullptr;
    std::string xml = "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + xmlText(shape.Name()) +
                      "\"/><p:cNvSpPr" + (text ? " txBox=\"1\"" : "") + "/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>" +
                      "<a:off x=\"" + emu(shape.left) + "\" y=\"" + emu(shape.top) + "\"/><a:ext cx=\"" +
                      emu(shape.width, true) + "\" cy=\"" + emu(shape.height, true) +
                      "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>";
    if (text) xml += textBodyXml(*shape.textFrame->store);
    return xml + "</p:sp>";
}

// A header or footer placeholder of a notes or handout master, with the text it shows.
std::string placeholderXml(int id, const char* type, const std::string& text, const powerpoint::Master& master)
{
    // The header sits at the master's top and the footer at 90% of its height; both span the left
    // half of the width and a tenth of the height. For a 540 by 720 pt master the footer is at y =
    // 648 pt (8229600 EMU), 270 pt wide and 72 pt high.
    const double top = std::string_view(type) == "hdr" ? 0 : master.height * 0.9;
    // The text goes through a fresh TextStore in the default format, left-aligned, so it is
    // written like any text body: a '\r' in it starts a new paragraph.
    powerpoint::TextStore store;
    store.assign({{text, powerpoint::CharFormat{}, platform::PpParagraphAlignment::ppAlignLeft}});
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + type +
           "\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"" + type +
           "\" sz=\"quarter\"/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"" + emu(top) +
           "\"/><a:ext cx=\"" + emu(master.width / 2, true) + "\" cy=\"" + emu(master.height * 0.1, true) +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>" + textBodyXml(store) + "</p:sp>";
}

// A notes or handout master: its header and footer placeholders, and whether each shows.
std::string masterXml(const std::string& root, const powerpoint::Master& master)
{
    // Header and footer placeholders take ids 2 and 3 after the group's id 1. In p:hf the slide
    // number and date are always off, while hdr and ftr follow each item's visible flag, any
    // nonzero value counting as shown; the reader's SlideHandler reads these flags back.
    const powerpoint::HeadersFooters& headersFooters = *master.headersFooters;
    const auto shown = [](const powerpoint::HeaderFooter& item) { return item.visible != 0 ? "1" : "0"; };
    return part(root, std::string("<p:cSld>") + kEmptyShapeTree +
                          placeholderXml(2, "hdr", headersFooters.header->text, master) +
                          placeholderXml(3, "ftr", headersFooters.footer->text, master) + "</p:spTree></p:cSld>" +
                          kColourMap + "<p:hf sldNum=\"0\" hdr=\"" + shown(*headersFooters.header) + "\" ftr=\"" +
                          shown(*headersFooters.footer) + "\" dt=\"0\"/>");
}

// Each tag becomes one p:tag with escaped name and value, in the order of tags.entries; an empty
// list would still give an empty p:tagLst, though presentationPackage writes a tags part only for
// a slide with entries.
std::string tagsXml(const powerpoint::Tags& tags)
{
    std::string xml;
    for (const auto& [name, value] : tags.entries)
        xml += "<p:tag name=\"" + xmlText(name) + "\" val=\"" + xmlText(value) + "\"/>";
    return part("p:tagLst", xml);
}

} // namespace

// The fixed parts come first: the slide master and its single layout point at each other through
// their relationship parts, and rId1 in the master's layout list matches the layout being the
// first entry in the master's relationships.
std::vector<PackagePart> presentationPackage(powerpoint::Presentation& presentation)
{
    const std::string pml = std::string(kContentTypes) + "presentationml.";
    std::vector<PackagePart> parts{
        packageRelationships("ppt/presentation.xml", false, true),
        customPropertiesPart(*presentation.customProperties),
        {"ppt/theme/theme1.xml", kContentTypes + std::string("theme+xml"), themeXml()},
        {"ppt/slideMasters/slideMaster1.xml", pml + "slideMaster+xml",
         part("p:sldMaster", std::string("<p:cSld>") + kEmptyShapeTree + "</p:spTree></p:cSld>" + kColourMap +
                                 "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
                                 "</p:sldLayoutIdLst>")},
        {"ppt/slideMasters/_rels/slideMaster1.xml.rels", "",
         relationshipsXml({{"slideLayout", "../slideLayouts/slideLayout1.xml"}, {"theme", "../theme/theme1.xml"}})},
        {"ppt/slideLayouts/slideLayout1.xml", pml + "slideLayout+xml",
         part("p:sldLayout", std::string("<p:cSld>") + kEmptyShapeTree +
                                 "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>")},
        {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", "",
         relationshipsXml({{"slideMaster", "../slideMasters/slideMaster1.xml"}})},
    };

    // The notes and the handout master, each with a theme of its own, as every master has.
    const std::pair<std::string, const powerpoint::Master*> masters[] = {
        {"notesMaster", presentation.notesMaster.get()}, {"handoutMaster", presentation.handoutMaster.get()}};
    // Index 0 is the notes master and 1 the handout master, so their themes are theme2.xml and
    // theme3.xml, theme1.xml being the slide master's. Each adds the master (e.g.
    // ppt/notesMasters/notesMaster1.xml), its relationships naming only its theme, and the theme.
    // Both masters are dereferenced, so the presentation must hold both.
    for (std::size_t i = 0; i < std::size(masters); ++i) {
        const auto& [kind, master] = masters[i];
        const std::string theme = "theme" + std::to_string(i + 2) + ".xml";
        parts.push_back({"ppt/" + kind + "s/" + kind + "1.xml", pml + kind + "+xml", masterXml("p:" + kind, *master)});
        parts.push_back(
            {"ppt/" + kind + "s/_rels/" + kind + "1.xml.rels", "", relationshipsXml({{"theme", "../theme/" + theme}})});
        parts.push_back({"ppt/theme/" + theme, kContentTypes + std::string("theme+xml"), themeXml()});
    }

    // The order here fixes the ids presentation.xml uses: rId1 for the slide master, rId3 for the
    // notes master and rId4 for the handout master, with slides following from rId5. Reordering or
    // adding an entry means changing those ids too.
    std::vector<Relationship> relationships{{"slideMaster", "slideMasters/slideMaster1.xml"},
                                            {"theme", "theme/theme1.xml"},
                                            {"notesMaster", "notesMasters/notesMaster1.xml"},
                                            {"handoutMaster", "handoutMasters/handoutMaster1.xml"}};
    std::string slideList;
    for (std::size_t i = 0; i < presentation.slides.size(); ++i) {
        const powerpoint::Slide& slide = *presentation.slides[i];
        const std::string number = std::to_string(i + 1);
        std::string shapes;
        // Shape ids restart at 2 on each slide, after the tree's group id 1, and follow the order
        // of the slide's shapes.
        int id = 2;
        for (const auto& shape : slide.shapes->items)
            shapes += shapeXml(*shape, id++);
        std::vector<Relationship> slideRelationships{{"slideLayout", "../slideLayouts/slideLayout1.xml"}};
        std::string tags;
        // A tags part is written only for a slide with tags. It shares the slide's number (slide
        // 3's tags go to tag3.xml) and is the slide's second relationship, after the layout, hence
        // rId2.
        if (!slide.tags->entries.empty()) {
            slideRelationships.push_back({"tags", "../tags/tag" + number + ".xml"});
            tags = "<p:custDataLst><p:tags r:id=\"rId2\"/></p:custDataLst>";
            parts.push_back({"ppt/tags/tag" + number + ".xml", pml + "tags+xml", tagsXml(*slide.tags)});
        }
        // The custom data list, when there is one, follows the shape tree inside p:cSld.
        parts.push_back({"ppt/slides/slide" + number + ".xml", pml + "slide+xml",
                         part("p:sld", std::string("<p:cSld>") + kEmptyShapeTree + shapes + "</p:spTree>" + tags +
                                           "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>")});
        parts.push_back({"ppt/slides/_rels/slide" + number + ".xml.rels", "", relationshipsXml(slideRelationships)});
        // Pushed before the id is taken, so relationships.size() is this slide's 1-based position:
        // the first slide gets rId5. Slide ids start at 256 and rise by one in slide order.
        relationships.push_back({"slide", "slides/slide" + number + ".xml"});
        slideList += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId" +
                     std::to_string(relationships.size()) + "\"/>";
    }

    // The slide size comes from the slide master and the notes size from the notes master, both
    // clamped at zero; with no slides the p:sldIdLst is left out rather than written empty.
    const powerpoint::Master& master = *presentation.slideMaster;
    const powerpoint::Master& notes = *presentation.notesMaster;
    parts.push_back(
        {"ppt/presentation.xml", pml + "presentation.main+xml",
         part("p:presentation", "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                                "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId3\"/></p:notesMasterIdLst>"
                                "<p:handoutMasterIdLst><p:handoutMasterId r:id=\"rId4\"/></p:handoutMasterIdLst>" +
                                    (slideList.empty() ? std::string() : "<p:sldIdLst>" + slideList + "</p:sldIdLst>") +
                                    "<p:sldSz cx=\"" + emu(master.width, true) + "\" cy=\"" + emu(master.height, true) +
                                    "\"/><p:notesSz cx=\"" + emu(notes.width, true) + "\" cy=\"" +
                                    emu(notes.height, true) + "\"/>")});
    // Written last, so the list holds every slide added in the loop.
    parts.push_back({"ppt/_rels/presentation.xml.rels", "", relationshipsXml(relationships)});
    return parts;
}

} // namespace mkw::sim
