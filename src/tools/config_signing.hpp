#pragma once
// Signing a configuration file in place.

#include "addin/config/signature.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace mkw::tools {

// The file's bytes with the digest written into "version_control"."signature". The file's own layout is kept when it
// carries exactly one "signature" member whose value is a plain string; otherwise the document is written out again
// in the saved form (pure ASCII, no indentation), with "version_control" and its signature added where missing.
// The result is checked before it is returned. Throws json::ParseError for bytes that are not a JSON document.
std::string signConfigBytes(std::string_view fileBytes, const addin::SignatureFrame& frame);

} // namespace mkw::tools
