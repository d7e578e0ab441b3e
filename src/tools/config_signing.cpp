#include "tools/config_signing.hpp"

#include "tools/json_layout.hpp"

#include "json/parser.hpp"
#include <stdexcept>

namespace mkw::tools {

namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One change of the text: the units [offset, offset + length) become before, the signature and after (all ASCII).
struct SignatureEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string before;
    std::string after;
};

template <typename Char> std::basic_string<Char> widen(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

// Blanks and colons between tokens: ASCII in any encoding.
template <typename Char> std::string narrow(std::basic_string_view<Char> blanks)
{
    std::string ascii;
    for (const Char c : blanks)
        ascii += static_cast<char>(c);
    return ascii;
}

// The member the parser keeps when a name is repeated: the last.
const MemberSpan* lastNamed(const ObjectLayout& object, std::string_view name)
{
    const MemberSpan* found = nullptr;
    for (const auto& member : object.members)
        if (member.name == name) found = &member;
    return found;
}

// A new member after the object's last one, led and spaced like it; the first member of an empty object.
template <typename Char>
SignatureEdit memberAdded(std::basic_string_view<Char> text, const ObjectLayout& object, std::size_t open,
                          std::string_view name, const std::string& valueBefore, const std::string& valueAfter)
{
    const std::string quotedName = "\"" + std::string(name) + "\"";
    if (object.members.empty()) return {open + 1, 0, quotedName + ": " + valueBefore, valueAfter};
    const MemberSpan& last = object.members.back();
    const std::string lead = narrow(text.substr(last.leadStart, last.nameStart - last.leadStart));
    const std::string colon = narrow(text.substr(last.nameEnd, last.valueStart - last.nameEnd));
    return {last.valueEnd, 0, "," + lead + quotedName + colon + valueBefore, valueAfter};
}

template <typename Char> SignatureEdit planSignature(std::basic_string_view<Char> text)
{
    const auto top = topLevelObject(text);
    if (!top) throw std::runtime_error("the configuration is not a JSON object");
    const ObjectLayout document = objectLayout(text, *top);
    const MemberSpan* control = lastNamed(document, "version_control");
    if (control == nullptr) return memberAdded(text, document, *top, "version_control", "{\"signature\": \"", "\"}");
    if (text[control->valueStart] != '{') throw std::runtime_error("\"version_control\" is not an object");
    const ObjectLayout controlMembers = objectLayout(text, control->valueStart);
    if (const MemberSpan* signature = lastNamed(controlMembers, "signature"))
        return {signature->valueStart, signature->valueEnd - signature->valueStart, "\"", "\""};
    return memberAdded(text, controlMembers, control->valueStart, "signature", "\"", "\"");
}

template <typename Char>
std::basic_string<Char> applied(std::basic_string_view<Char> text, const SignatureEdit& edit, std::string_view digest)
{
    std::basic_string<Char> out(text.substr(0, edit.offset));
    out += widen<Char>(edit.before + std::string(digest) + edit.after);
    out += text.substr(edit.offset + edit.length);
    return out;
}

// Signs the text and turns it back into the file's bytes with encode. The digest leaves the signature out, so a
// placeholder of the same place gives it.
template <typename Char, typename Encode>
std::string signText(std::basic_string_view<Char> text, Encode encode, const addin::SignatureFrame& frame)
{
    const SignatureEdit edit = planSignature(text);
    const std::string digest = addin::configDigest(encode(applied(text, edit, std::string(40, '0'))), frame);
    std::string signedBytes = encode(applied(text, edit, digest));
    if (!addin::verifyConfigSignature(signedBytes, frame))
        throw std::runtime_error("the signed document does not verify");
    return signedBytes;
}

std::string signUtf16(std::string_view units, const addin::SignatureFrame& frame)
{
    if (units.size() % 2 != 0) throw std::runtime_error("a UTF-16 file of an odd number of bytes");
    std::u16string text;
    for (std::size_t i = 0; i < units.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                      (static_cast<unsigned char>(units[i + 1]) << 8));
    const auto encode = [](const std::u16string& signedText) {
        std::string bytes(kUtf16Mark);
        for (const char16_t unit : signedText) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    return signText(std::u16string_view(text), encode, frame);
}

} // namespace

std::string signConfigBytes(std::string_view fileBytes, const addin::SignatureFrame& frame)
{
    json::parse_file_bytes(fileBytes, addin::kOneDocument); // the layout scan trusts a well-formed document
    if (fileBytes.starts_with(kUtf16Mark)) return signUtf16(fileBytes.substr(kUtf16Mark.size()), frame);
    // Every other file is scanned byte by byte: the characters that make its structure are ASCII in UTF-8 and in the
    // single-byte code pages alike.
    const std::string mark(fileBytes.starts_with(kUtf8Mark) ? kUtf8Mark : "");
    const auto encode = [&mark](const std::string& signedText) { return mark + signedText; };
    return signText(fileBytes.substr(mark.size()), encode, frame);
}

} // namespace mkw::tools
