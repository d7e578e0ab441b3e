// Certificate and signature records, their checks and the issuer text on arbitrary bytes.
#include "crypto/baudot.hpp"
#include "crypto/ecc_checks.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Unpacking reads exactly its input and yields text that packs back to the same text.
    const std::string text = mkw::BaudotUnpack(std::span<const std::uint8_t>(data, size));
    if (text.size() > size * 8 / 5) std::abort();
    if (mkw::BaudotUnpack(mkw::BaudotPack(text)) != text) std::abort();

    // The buffer starts zeroed, so a short input is padded with zero bytes. Its layout is the
    // certificate content, then the signature record, then a 32-byte digest.
    std::uint8_t buffer[mkw::TECCCertificateContent::Size + mkw::TECCSignatureCertifiedContent::Size + 32] = {};
    std::memcpy(buffer, data, std::min(size, sizeof buffer));
    // The literals 173 and 100, and the offsets 173 and 273, must equal the two Size constants,
    // because a fixed-extent span needs its count to equal its extent.
    const auto content_bytes = std::span<const std::uint8_t, mkw::TECCCertificateContent::Size>(buffer, 173);
    const auto content = mkw::TECCCertificateContent::Load(content_bytes);
    // Loading and writing back must reproduce all 173 bytes, so any byte pattern survives a round
    // trip.
    if (!std::ranges::equal(content.Bytes(), content_bytes)) std::abort();
    const auto signature = mkw::TECCSignatureCertifiedContent::Load(
        std::span<const std::uint8_t, mkw::TECCSignatureCertifiedContent::Size>(buffer + 173, 100));
    const auto digest = std::span<const std::uint8_t, 32>(buffer + 273, 32);

    (void)mkw::EccIssuerText(content.Signed.Issuer);
    (void)mkw::EccIdText(content.Signed.Serial);
    (void)mkw::EccDateText(content.Signed.IssueDate);
    const bool valid = mkw::ContentIsValid(content);
    const auto validity = mkw::SignatureContentVerify(signature, digest, content, 4000);
    const bool accepted =
        validity == mkw::TECCValidity::ecvValidSigned || validity == mkw::TECCValidity::ecvValidSelfSigned;
    // Whichever accepted outcome the verifier returns, it may only accept content that
    // ContentIsValid also accepts.
    if (accepted && !valid) std::abort();
    return 0;
}
