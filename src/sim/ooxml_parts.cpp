#include "sim/ooxml_parts.hpp"

#include <array>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <string>

namespace mkw::sim {

namespace {

struct Namespaces {
    const char* main; // the part's own vocabulary
    const char* values;
};
// Transitional first, then strict.
constexpr std::array<Namespaces, 2> kSettingsNs{{
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", nullptr},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", nullptr},
}};
constexpr std::array<Namespaces, 2> kCustomNs{{
    {"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties",
     "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {"http://purl.oclc.org/ooxml/officeDocument/customProperties",
     "http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes"},
}};

// The value types of a custom property whose content is plain text; vectors, arrays, blobs, streams and the like
// are not a value a document property can have and leave the property out.
constexpr std::array<const char*, 21> kSimpleValueTypes{
    "lpwstr", "lpstr", "bstr", "i1", "i2",      "i4",   "i8",   "int",      "ui1", "ui2",  "ui4",
    "ui8",    "uint",  "r4",   "r8", "decimal", "bool", "date", "filetime", "cy",  "error"};

bool same(const xmlChar* a, const char* b)
{
    return a && b && std::strcmp(reinterpret_cast<const char*>(a), b) == 0;
}

bool simpleValueType(const xmlChar* localName)
{
    for (const char* type : kSimpleValueTypes)
        if (same(localName, type)) return true;
    return false;
}

// Without entity substitution the parser hands on an ampersand in an attribute value as "&#38;", for the tree
// builder to read again; every other reference arrives replaced.
std::string attributeText(const xmlChar* begin, const xmlChar* end)
{
    const std::string raw(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 5, "&#38;") == 0) {
            text += '&';
            i += 4;
        } else {
            text += raw[i];
        }
    }
    return text;
}

// The value of the attribute localName in namespace ns (nullptr: an attribute without namespace), if present.
// SAX2 gives attributes as five pointers each: local name, prefix, URI, value, end of value.
std::optional<std::string> attribute(int count, const xmlChar** attributes, const char* localName, const char* ns)
{
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        const bool nsMatches = ns ? same(a[2], ns) : a[2] == nullptr;
        if (same(a[0], localName) && nsMatches) return attributeText(a[3], a[4]);
    }
    return std::nullopt;
}

// libxml2 reports some faults of the input (an encoding that does not convert, say) to its generic error handler,
// which prints them; here every fault is the part's result, so that handler is silent while a part is parsed.
class QuietGenericErrors {
public:
    QuietGenericErrors() : handler_(xmlGenericError), context_(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignore);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(context_, handler_); }
    QuietGenericErrors(const QuietGenericErrors&) = delete;
    QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

private:
    static void ignore(void*, const char*, ...) {}
    xmlGenericErrorFunc handler_;
    void* context_;
};

} // namespace

struct ValuesPartReader::State {
    ValuesPart part;
    xmlParserCtxtPtr parser = nullptr;
    int depth = 0;
    bool refused = false;
    const Namespaces* ns = nullptr; // chosen by the root element
    NamedValues values;

    // In the settings: inside the document variables.
    bool inVariables = false;

    // The custom property being read: its name, and its value once one simple value element closed.
    std::optional<std::string> propertyName;
    bool propertyValid = false;
    bool capturing = false;
    std::optional<std::string> propertyValue;
    std::string text;

    void refuse()
    {
        refused = true;
        xmlStopParser(parser);
    }

    void startRoot(const xmlChar* localName, const xmlChar* uri)
    {
        const auto& table = part == ValuesPart::settings ? kSettingsNs : kCustomNs;
        const char* rootName = part == ValuesPart::settings ? "settings" : "Properties";
        for (const auto& candidate : table)
            if (same(uri, candidate.main) && same(localName, rootName)) ns = &candidate;
        if (!ns) refuse();
    }

    void startSettingsElement(const xmlChar* localName, const xmlChar* uri, int count, const xmlChar** attributes)
    {
        // w:settings / w:docVars / w:docVar
        if (depth == 2) inVariables = same(uri, ns->main) && same(localName, "docVars");
        if (depth != 3 || !inVariables || !same(uri, ns->main) || !same(localName, "docVar")) return;
        auto name = attribute(count, attributes, "name", ns->main);
        auto value = attribute(count, attributes, "val", ns->main);
        if (name && value) values.emplace_back(std::move(*name), std::move(*value));
    }

    void startCustomElement(const xmlChar* localName, const xmlChar* uri, int count, const xmlChar** attributes)
    {
        if (depth == 2) {
            // Properties / property
            propertyName.reset();
            propertyValue.reset();
            propertyValid = same(uri, ns->main) && same(localName, "property");
            if (propertyValid) propertyName = attribute(count, attributes, "name", nullptr);
        } else if (depth == 3 && propertyValid) {
            // property / vt:<type>: exactly one value element, of a simple type
            if (propertyValue || capturing || !same(uri, ns->values) || !simpleValueType(localName)) {
                propertyValid = false;
                return;
            }
            capturing = true;
            text.clear();
        } else if (capturing) {
            // markup inside a simple value
            capturing = false;
            propertyValid = false;
        }
    }

    void endCustomElement()
    {
        if (depth == 3 && capturing) {
            capturing = false;
            propertyValue = std::move(text);
        } else if (depth == 2 && propertyValid && propertyName && propertyValue) {
            values.emplace_back(std::move(*propertyName), std::move(*propertyValue));
        }
    }

    // The parser's callbacks; the context is the state.
    static State& of(void* context) { return *static_cast<State*>(context); }

    static void onStartElement(void* context, const xmlChar* localName, const xmlChar* /*prefix*/, const xmlChar* uri,
                               int /*namespaceCount*/, const xmlChar** /*namespaces*/, int attributeCount,
                               int /*defaulted*/, const xmlChar** attributes)
    {
        State& state = of(context);
        if (state.refused) return;
        if (++state.depth > ValuesPartReader::kMaxDepth) return state.refuse();
        if (state.depth == 1) return state.startRoot(localName, uri);
        if (state.part == ValuesPart::settings)
            state.startSettingsElement(localName, uri, attributeCount, attributes);
        else
            state.startCustomElement(localName, uri, attributeCount, attributes);
    }

    static void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        State& state = of(context);
        if (state.refused) return;
        if (state.part == ValuesPart::customProperties) state.endCustomElement();
        --state.depth;
    }

    static void onCharacters(void* context, const xmlChar* characters, int length)
    {
        State& state = of(context);
        if (state.capturing && !state.refused)
            state.text.append(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length));
    }

    // Called at "<!DOCTYPE", before any declaration in it is read.
    static void onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { of(context).refuse(); }

    static void ignoreError(void*, xmlErrorPtr) {}

    static xmlSAXHandler handler()
    {
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = onStartElement;
        handler.endElementNs = onEndElement;
        handler.characters = onCharacters;
        handler.cdataBlock = onCharacters;
        handler.internalSubset = onDocumentType;
        handler.serror = ignoreError; // errors are the result, not output
        return handler;
    }
};

ValuesPartReader::ValuesPartReader(ValuesPart part) : state_(std::make_unique<State>())
{
    state_->part = part;
    xmlSAXHandler handler = State::handler();
    state_->parser = xmlCreatePushParserCtxt(&handler, state_.get(), nullptr, 0, "part.xml");
    if (!state_->parser) {
        state_->refused = true;
        return;
    }
    // No network, no substitution, no DTD loading: the options a part needs are the ones not given.
    xmlCtxtUseOptions(state_->parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

ValuesPartReader::~ValuesPartReader()
{
    if (state_->parser) xmlFreeParserCtxt(state_->parser);
}

bool ValuesPartReader::feed(std::string_view bytes)
{
    if (state_->refused) return false;
    const QuietGenericErrors quiet;
    // The parser takes chunks of at most INT_MAX bytes; parts are far smaller, but a chunk is split all the same.
    while (!bytes.empty()) {
        const std::size_t size = std::min<std::size_t>(bytes.size(), 1u << 20);
        if (xmlParseChunk(state_->parser, bytes.data(), static_cast<int>(size), 0) != 0) state_->refused = true;
        if (state_->refused) return false;
        bytes.remove_prefix(size);
    }
    return true;
}

std::optional<NamedValues> ValuesPartReader::finish()
{
    if (state_->refused) return std::nullopt;
    const QuietGenericErrors quiet;
    if (xmlParseChunk(state_->parser, nullptr, 0, 1) != 0 || state_->refused || !state_->parser->wellFormed ||
        !state_->ns)
        return std::nullopt;
    return std::move(state_->values);
}

std::optional<NamedValues> readValuesPart(ValuesPart part, std::string_view xml)
{
    ValuesPartReader reader(part);
    if (!reader.feed(xml)) return std::nullopt;
    return reader.finish();
}

} // namespace mkw::sim
