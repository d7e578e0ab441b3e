#include "sim/xml_start_tags.hpp"

#include <cstring>

namespace mkw::sim {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::string_view kCommentStart = "--";
constexpr std::string_view kCdataStart = "[CDATA[";
constexpr std::string_view kCommentEnd = "-->";
constexpr std::string_view kCdataEnd = "]]>";
constexpr std::string_view kInstructionEnd = "?>";
constexpr std::string_view kTagEnd = ">";

} // namespace

bool XmlStartTags::feed(std::string_view bytes)
{
    if (encoding_ == Encoding::unknown) {
        const std::size_t needed = std::min(bytes.size(), 4 - head_.size());
        head_.append(bytes.substr(0, needed));
        bytes.remove_prefix(needed);
        if (head_.size() < 4) return true;
        refused_ = !detectEncoding();
        const std::string head = std::move(head_);
        if (!refused_) feed(head);
    }
    std::size_t at = 0;
    while (at < bytes.size() && !refused_) {
        if (encoding_ == Encoding::bytes) {
            if (state_ == State::text) {
                // Character data cannot hold a tag: only the next "<" matters.
                const void* open = std::memchr(bytes.data() + at, '<', bytes.size() - at);
                if (open == nullptr) break;
                at = static_cast<std::size_t>(static_cast<const char*>(open) - bytes.data());
            }
            refused_ = !take(bytes[at++]);
            continue;
        }
        const int byte = static_cast<unsigned char>(bytes[at++]);
        if (pendingByte_ < 0) {
            pendingByte_ = byte;
            continue;
        }
        const int unit = encoding_ == Encoding::utf16le ? byte << 8 | pendingByte_ : pendingByte_ << 8 | byte;
        pendingByte_ = -1;
        // Every character beyond ASCII is a letter here, as no markup is made of one.
        refused_ = !take(unit < 0x80 ? static_cast<char>(unit) : 'a');
    }
    return !refused_;
}

// The encoding the part's first four bytes tell, as an XML parser tells it without reading the declaration: UTF-16
// by its byte order mark or by "<?" in either byte order, otherwise UTF-8 (the mark skipped). UTF-32 and EBCDIC are
// refused, and so is a part that starts with anything but markup or blanks.
bool XmlStartTags::detectEncoding()
{
    const std::string head = head_;
    const auto starts = [&](std::string_view prefix) { return std::string_view(head).starts_with(prefix); };
    if (starts(std::string_view("\xFF\xFE\0\0", 4)) || starts(std::string_view("<\0\0\0", 4))) return false;
    if (starts("\xFF\xFE") || starts(std::string_view("<\0?\0", 4))) {
        encoding_ = Encoding::utf16le;
        if (starts("\xFF\xFE")) head_.erase(0, 2);
    } else if (starts("\xFE\xFF") || starts(std::string_view("\0<\0?", 4))) {
        encoding_ = Encoding::utf16be;
        if (starts("\xFE\xFF")) head_.erase(0, 2);
    } else if (starts("\xEF\xBB\xBF") || head[0] == '<' || isSpace(head[0])) {
        encoding_ = Encoding::bytes;
        if (starts("\xEF\xBB\xBF")) head_.erase(0, 3);
    } else {
        return false;
    }
    return true;
}

bool XmlStartTags::take(char c)
{
    switch (state_) {
    case State::text:
        if (c == '<') state_ = State::markup;
        break;
    case State::markup:
        if (c == '!') {
            state_ = State::declaration;
            opening_.clear();
        } else if (c == '?' || c == '/') {
            state_ = State::skip;
            terminator_ = c == '?' ? kInstructionEnd : kTagEnd;
            recent_.clear();
        } else {
            state_ = State::name; // the element's name: an attribute's name that never ends in "="
            attributes_ = 0;
            attributeName_.clear();
        }
        break;
    case State::declaration:
        opening_ += c;
        if (opening_ == kCommentStart || opening_ == kCdataStart) {
            state_ = State::skip;
            terminator_ = opening_ == kCommentStart ? kCommentEnd : kCdataEnd;
            recent_.clear();
        } else if (!kCommentStart.starts_with(opening_) && !kCdataStart.starts_with(opening_)) {
            return false; // a document type declaration, or markup XML does not know
        }
        break;
    case State::skip:
        recent_ += c;
        if (recent_.size() > terminator_.size()) recent_.erase(0, 1);
        if (recent_ == terminator_) state_ = State::text;
        break;
    case State::name:
        if (c == '=') return endName();
        if (c == '>') {
            state_ = State::text;
        } else if (isSpace(c) || c == '/') {
            state_ = State::startTag;
        } else if (attributeName_.size() < 6) {
            attributeName_ += c;
        }
        break;
    case State::startTag:
        if (c == '>') {
            state_ = State::text;
        } else if (c == '=') {
            return endName();
        } else if (c == '"' || c == '\'') {
            state_ = State::value;
            quote_ = c;
        } else if (!isSpace(c) && c != '/') {
            state_ = State::name;
            attributeName_.assign(1, c);
        }
        break;
    case State::value:
        if (c == quote_) state_ = State::startTag;
        break;
    }
    return true;
}

// An "=" outside a value follows an attribute's name: one attribute more, and a namespace declaration when its name
// is "xmlns" or starts with "xmlns:".
bool XmlStartTags::endName()
{
    state_ = State::startTag;
    const bool declaration = attributeName_ == "xmlns" || attributeName_ == "xmlns:";
    attributeName_.clear();
    if (++attributes_ > kMaxAttributesPerTag) return false;
    return !declaration || ++declarations_ <= kMaxNamespaceDeclarations;
}

} // namespace mkw::sim
