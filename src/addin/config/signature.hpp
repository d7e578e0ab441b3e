#pragma once
// The configuration's signature: the SHA-1 digest, in upper-case hexadecimal, of the document's compact text with the
// member "version_control"."signature" removed, framed by two fixed texts. The administrator's tool and the add-in
// compute it the same way, so both must use the same framing texts.

#include "json/parser.hpp"
#include <string>
#include <string_view>

namespace mkw::addin {

// A configuration file holds one JSON document and nothing else: text after it is no part of what the signature
// covers, so the add-in and the administrator's tool take a file that holds any as no JSON.
inline constexpr json::text_after kOneDocument = json::text_after::refused;

// The framing texts used unless the registry names others (26 and 19 characters).
inline constexpr std::string_view kDefaultSignaturePrefix = "--BEGIN-MARKWARDEN-CONFIG-";
inline constexpr std::string_view kDefaultSignatureSuffix = "-END-MARKWARDEN-CFG";

struct SignatureFrame {
    std::string prefix{kDefaultSignaturePrefix};
    std::string suffix{kDefaultSignatureSuffix};
};

enum class ConfigCheck {
    Valid,
    NotJson,           // the bytes do not parse as a JSON document
    NoVersionControl,  // no "version_control" object
    NoSignature,       // "version_control" has no "signature" member
    SignatureMismatch, // the stored signature is not the digest of the document
};

struct ConfigCheckResult {
    ConfigCheck outcome = ConfigCheck::NotJson;
    std::string stored;   // the signature the file carries
    std::string expected; // the digest it should carry; empty when the document cannot be read
    std::string detail;   // when the bytes are not JSON: where and why, "9:86: not JSON: expected ',' or '}'"
};

// True when the bytes parse strictly as a JSON document.
bool isConfigFileValid(std::string_view fileBytes);

// The bytes hashed between the framing texts. Throws json::ParseError when the bytes are not a JSON document.
std::string configCanonicalBytes(std::string_view fileBytes);

// sha1Hex of the framed canonical bytes: the signature the document should carry. Throws json::ParseError.
std::string configDigest(std::string_view fileBytes, const SignatureFrame& frame);

// Checks well-formedness, then the signature. Never throws.
ConfigCheckResult checkConfigBytes(std::string_view fileBytes, const SignatureFrame& frame);

// True when the signature matches (compared case-sensitively). Never throws.
bool verifyConfigSignature(std::string_view fileBytes, const SignatureFrame& frame);

// A short text that says which check failed, for the log. It never names the digest the file should carry: under the
// site's own framing texts that would be a valid signature for whoever altered the file.
std::string describeConfigCheck(const ConfigCheckResult& result);

} // namespace mkw::addin
