#include "text/readable_text.hpp"

namespace mkw::text {

namespace {

constexpr std::string_view kEllipsis = "...";

unsigned char byteAt(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

// The length of the well-formed UTF-8 character that starts at `at`, or 0 when none does.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const unsigned char lead = byteAt(text, at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The second byte's range is narrower after some leads: that is what excludes overlong forms, surrogates and
    // code points above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    if (byteAt(text, at + 1) < low || byteAt(text, at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byteAt(text, at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// C0 controls and DEL are single bytes; the C1 controls (U+0080 to U+009F, among them CSI, which begins a terminal's
// escape sequence, and NEL, a line break) are two, C2 80 to C2 9F.
bool isControl(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

std::string escaped(unsigned char c)
{
    constexpr char kDigits[] = "0123456789abcdef";
    return {'\\', 'x', kDigits[c >> 4], kDigits[c & 0x0F]};
}

} // namespace

std::string readableText(std::string_view text, std::size_t maxBytes)
{
    const std::size_t room = maxBytes > kEllipsis.size() ? maxBytes - kEllipsis.size() : 0;
    std::string shown;
    std::size_t kept = std::string::npos; // the length cut to, once a piece goes past the room
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = characterLength(text, at);
        std::string piece;
        if (length == 0) {
            piece = escaped(byteAt(text, at));
            length = 1;
        } else if (isControl(text.substr(at, length))) {
            for (const char byte : text.substr(at, length))
                piece += escaped(static_cast<unsigned char>(byte));
        } else {
            piece = text.substr(at, length);
        }
        if (kept == std::string::npos && shown.size() + piece.size() > room) kept = shown.size();
        shown += piece;
        // Past the limit the rest is not needed: what is shown is the part that fits the room.
        if (shown.size() > maxBytes) return shown.substr(0, kept) + std::string(kEllipsis);
        at += length;
    }
    return shown;
}

std::string readableText(std::string_view text)
{
    return readableText(text, std::string_view::npos);
}

} // namespace mkw::text
