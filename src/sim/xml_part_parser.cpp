#include "sim/xml_part_parser.hpp"

#include "sim/xml_start_tags.hpp"

#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace mkw::sim {

namespace {

bool same(const xmlChar* a, const char* b)
{
    return a && b && std::strcmp(reinterpret_cast<const char*>(a), b) == 0;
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

// SAX2 gives attributes as five pointers each: local name, prefix, URI, value, end of value.
class SaxElement final : public XmlElement {
public:
    SaxElement(const xmlChar* localName, const xmlChar* uri, int count, const xmlChar** attributes)
        : localName_(localName), uri_(uri), count_(count), attributes_(attributes)
    {
    }
    bool is(const char* localName, const char* ns) const override
    {
        return same(localName_, localName) && inNamespace(ns);
    }
    bool inNamespace(const char* ns) const override { return ns ? same(uri_, ns) : uri_ == nullptr; }
    std::string_view localName() const override { return reinterpret_cast<const char*>(localName_); }
    std::optional<std::string> attribute(const char* localName, const char* ns) const override
    {
        for (int i = 0; i < count_; ++i) {
            const xmlChar** a = attributes_ + 5 * i;
            const bool nsMatches = ns ? same(a[2], ns) : a[2] == nullptr;
            if (same(a[0], localName) && nsMatches) return attributeText(a[3], a[4]);
        }
        return std::nullopt;
    }

private:
    const xmlChar* localName_;
    const xmlChar* uri_;
    int count_;
    const xmlChar** attributes_;
};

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

struct XmlPartParser::State {
    explicit State(XmlPartHandler& handler) : handler(handler) {}

    XmlPartHandler& handler;
    xmlParserCtxtPtr parser = nullptr;
    XmlStartTags startTags;
    int depth = 0;
    bool refused = false;

    void refuse()
    {
        refused = true;
        xmlStopParser(parser);
    }

    static State& of(void* context) { return *static_cast<State*>(context); }

    static void onStartElement(void* context, const xmlChar* localName, const xmlChar* /*prefix*/, const xmlChar* uri,
                               int /*namespaceCount*/, const xmlChar** /*namespaces*/, int attributeCount,
                               int /*defaulted*/, const xmlChar** attributes)
    {
        State& state = of(context);
        if (state.refused) return;
        if (++state.depth > kMaxDepth) return state.refuse();
        if (!state.handler.startElement(state.depth, SaxElement(localName, uri, attributeCount, attributes)))
            state.refuse();
    }

    static void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        State& state = of(context);
        if (state.refused) return;
        state.handler.endElement(state.depth--);
    }

    static void onCharacters(void* context, const xmlChar* characters, int length)
    {
        State& state = of(context);
        if (!state.refused)
            state.handler.characters(
                std::string_view(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length)));
    }

    // Called at "<!DOCTYPE", before any declaration in it is read.
    static void onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { of(context).refuse(); }

    static void ignoreError(void*, xmlErrorPtr) {}

    static xmlSAXHandler saxHandler()
    {
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = onStartElement;
        sax.endElementNs = onEndElement;
        sax.characters = onCharacters;
        sax.cdataBlock = onCharacters;
        sax.internalSubset = onDocumentType;
        sax.serror = ignoreError; // errors are the result, not output
        return sax;
    }
};

XmlPartParser::XmlPartParser(XmlPartHandler& handler) : state_(std::make_unique<State>(handler))
{
    xmlSAXHandler sax = State::saxHandler();
    state_->parser = xmlCreatePushParserCtxt(&sax, state_.get(), nullptr, 0, "part.xml");
    if (!state_->parser) {
        state_->refused = true;
        return;
    }
    // No network, no substitution, no DTD loading: the options a part needs are the ones not given. The encoding is
    // the one the first bytes tell, as the start tags were counted in it.
    xmlCtxtUseOptions(state_->parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC);
}

XmlPartParser::~XmlPartParser()
{
    if (state_->parser) xmlFreeParserCtxt(state_->parser);
}

bool XmlPartParser::feed(std::string_view bytes)
{
    if (state_->refused || !state_->startTags.feed(bytes)) {
        state_->refused = true;
        return false;
    }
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

bool XmlPartParser::finish()
{
    if (state_->refused) return false;
    const QuietGenericErrors quiet;
    return xmlParseChunk(state_->parser, nullptr, 0, 1) == 0 && !state_->refused && state_->parser->wellFormed;
}

} // namespace mkw::sim
