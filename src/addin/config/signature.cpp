/*
 * Decides whether a configuration file's bytes form one JSON document, and whether the signature
 * in version_control matches SHA-1 over the prefix, the compact text of the document with that
 * signature removed, and the suffix. The bytes are parsed twice: parse_file_bytes only shows
 * whether and where they fail, and parse_signed_form gives the document that is hashed.
 * checkConfigBytes computes the digest the same way configDigest does and records an outcome,
 * which verifyConfigSignature and describeConfigCheck read.
 */
#include "addin/config/signature.hpp"

#include "addin/config/problems.hpp"
#include "addin/config/sha1_hex.hpp"

#include "json/parser.hpp"
#include <exception>

namespace mkw::addin {

namespace {

constexpr std::string_view kVersionControl = "version_control";
constexpr std::string_view kSignature = "signature";

} // namespace

bool isConfigFileValid(std::string_view fileBytes)
{
    try {
        // The parsed value is dropped; only whether the call throws matters.
        json::parse_file_bytes(fileBytes, kOneDocument);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string configCanonicalBytes(std::string_view fileBytes)
{
    json::Value document = json::parse_signed_form(fileBytes, kOneDocument);
    // The signature is removed before hashing because it cannot cover itself; without
    // version_control the whole document is hashed.
    if (json::Value* control = document.get_object(kVersionControl)) control->remove(kSignature);
    return json::digest_text(document);
}

std::string configDigest(std::string_view fileBytes, const SignatureFrame& frame)
{
    return sha1Hex(frame.prefix + configCanonicalBytes(fileBytes) + frame.suffix);
}

ConfigCheckResult checkConfigBytes(std::string_view fileBytes, const SignatureFrame& frame)
{
    ConfigCheckResult result;
    try {
        json::parse_file_bytes(fileBytes, kOneDocument);
    } catch (const json::ParseError& error) {
        // A syntax error gets a line and column, any other failure only its message, and in both
        // cases the outcome stays NotJson.
        result.detail = positionedDetail(notJsonProblem(fileBytes, error));
        return result;
    } catch (const std::exception& error) {
        result.detail = error.what();
        return result;
    }
    try {
        json::Value document = json::parse_signed_form(fileBytes, kOneDocument);
        json::Value* control = document.get_object(kVersionControl);
        if (control == nullptr) {
            result.outcome = ConfigCheck::NoVersionControl;
            return result;
        }
        // Presence is taken before the member is removed, so a missing signature is told apart
        // from a wrong one.
        const bool hasSignature = control->member(kSignature) != nullptr;
        result.stored = control->get_string(kSignature);
        control->remove(kSignature);
        result.expected = sha1Hex(frame.prefix + json::digest_text(document) + frame.suffix);
        if (!hasSignature)
            result.outcome = ConfigCheck::NoSignature;
        else
            result.outcome = result.stored == result.expected ? ConfigCheck::Valid : ConfigCheck::SignatureMismatch;
    } catch (const std::exception& error) {
        // Clearing the result drops a stored signature read before the throw, so a NotJson result
        // carries only its detail.
        result = {};
        result.outcome = ConfigCheck::NotJson;
        result.detail = error.what();
    }
    return result;
}

bool verifyConfigSignature(std::string_view fileBytes, const SignatureFrame& frame)
{
    return checkConfigBytes(fileBytes, frame).outcome == ConfigCheck::Valid;
}

std::string describeConfigCheck(const ConfigCheckResult& result)
{
    switch (result.outcome) {
    case ConfigCheck::Valid:
        return "valid: the signature matches";
    case ConfigCheck::NotJson:
        return result.detail;
    case ConfigCheck::NoVersionControl:
        return "not signed: no \"version_control\" object";
    case ConfigCheck::NoSignature:
        return "not signed: no \"signature\" member in \"version_control\"";
    case ConfigCheck::SignatureMismatch:
        return "the signature does not match";
    }
    // Only a value outside the enumeration gets here, and it is described by an empty text.
    return {};
}

} // namespace mkw::addin
