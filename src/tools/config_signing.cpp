#include "tools/config_signing.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <optional>
#include <stdexcept>

namespace mkw::tools {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes with the value of the one "signature" member replaced, or nothing when the file does not have exactly one
// such member with a plain string value.
std::optional<std::string> replaceInPlace(std::string_view bytes, const std::string& digest)
{
    static constexpr std::string_view name = "\"signature\"";
    const auto first = bytes.find(name);
    if (first == std::string_view::npos || bytes.find(name, first + 1) != std::string_view::npos) return std::nullopt;
    std::size_t at = first + name.size();
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    if (at >= bytes.size() || bytes[at] != ':') return std::nullopt;
    ++at;
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    if (at >= bytes.size() || bytes[at] != '"') return std::nullopt;
    const std::size_t start = at + 1;
    const std::size_t end = bytes.find_first_of("\"\\", start);
    if (end == std::string_view::npos || bytes[end] != '"') return std::nullopt;
    std::string signed_(bytes.substr(0, start));
    signed_ += digest;
    signed_ += bytes.substr(end);
    return signed_;
}

std::string rewriteSigned(std::string_view bytes, const addin::SignatureFrame& frame)
{
    json::Value document = json::parse_file_bytes(bytes);
    if (!document.is_object()) throw std::runtime_error("the configuration is not a JSON object");
    json::Value* control = document.get_object("version_control");
    if (control == nullptr) control = &document.put("version_control", json::Value::object());
    control->put("signature", "");
    // The digest is taken over the text as it will be read back from the rewritten file.
    const std::string digest = addin::configDigest(json::saved_text(document), frame);
    control->put("signature", digest);
    return json::saved_text(document);
}

} // namespace

std::string signConfigBytes(std::string_view fileBytes, const addin::SignatureFrame& frame)
{
    const std::string digest = addin::configDigest(fileBytes, frame);
    if (auto inPlace = replaceInPlace(fileBytes, digest); inPlace && addin::verifyConfigSignature(*inPlace, frame))
        return *inPlace;
    std::string rewritten = rewriteSigned(fileBytes, frame);
    if (!addin::verifyConfigSignature(rewritten, frame))
        throw std::runtime_error("the signed document does not verify");
    return rewritten;
}

} // namespace mkw::tools
