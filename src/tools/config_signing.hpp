#pragma once
// Signing a configuration file in place.

#include "addin/config/signature.hpp"

#include <string>
#include <string_view>

namespace mkw::tools {

// The file's bytes with the digest as the value of "version_control"."signature", and every other byte as it was:
// its encoding (UTF-8 with or without its mark, UTF-16LE after FF FE), line ends, indentation and member order. A
// missing signature member is added after the last member of "version_control", led and spaced as that member is; a
// missing "version_control" is added to the document the same way. The result is checked before it is returned.
// Throws json::ParseError for bytes that are not a JSON document, std::runtime_error when "version_control" is not
// an object or the file cannot be signed.
std::string signConfigBytes(std::string_view fileBytes, const addin::SignatureFrame& frame);

} // namespace mkw::tools
