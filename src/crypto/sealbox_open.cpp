#include "crypto/sealbox_open.hpp"

#include "crypto/cert_wrapper.hpp"
#include "crypto/sealbox_body.hpp"
#include "crypto/sealbox_keys.hpp"

#include <fstream>
#include <functional>
#include <system_error>

namespace mkw {

namespace {

// Checks the header's tag under the content key, then opens the body. A tag that does not match means the key is
// not the writer's (mismatch is WrongKey) or, when a stanza already proved the key, that the header was changed.
SealboxResult OpenWithContentKey(std::istream& envelope, std::ostream& plain, const SealboxHeader& header,
                                 const uint8_t* contentKey, SealboxResult mismatch)
{
    SealboxKeys keys;
    SealboxDeriveKeys(contentKey, keys);
    const Sha256Digest tag = SealboxHeaderTag(keys.Header.data(), SealboxHeaderPrefix(header));
    if (!EqualConstantTime(tag.data(), header.Tag.data(), tag.size())) return mismatch;
    return SealboxOpenBody(envelope, plain, keys.Body.data(), header.Check);
}

// The content key from the user's stanza.
SealboxResult UnwrapContentKey(const SealboxHeader& header, const TECCCertificateSecret& ownKey,
                               SecretArray<kSealboxKeySize>& contentKey)
{
    if (!ownKey.CheckCRC() || !ownKey.HasSecret()) return SealboxResult::WrongKey;
    const TECCCertificateSigned& id = ownKey.Signed();
    const SealboxStanza* stanza = header.FindStanza(id.Issuer, id.Serial);
    if (stanza == nullptr) return SealboxResult::ForSomeoneElse;
    const Bytes message(stanza->Message.begin(), stanza->Message.end());
    Bytes key;
    WipeOnExit wipeKey(key);
    switch (ownKey.Decrypt(message, key, nullptr, nullptr, nullptr, kWrapperKdfSalt, kWrapperKdfRounds, kWrapperMacSalt,
                           kWrapperMacRounds)) {
    case TECCDecrypt::ecdDecrypted:
        if (key.size() != contentKey.size()) return SealboxResult::Damaged;
        std::copy(key.begin(), key.end(), contentKey.data());
        return SealboxResult::Ok;
    case TECCDecrypt::ecdInvalidMAC:
    case TECCDecrypt::ecdNoPrivateKey:
        return SealboxResult::WrongKey;
    default:
        return SealboxResult::Damaged;
    }
}

// Runs a stream form over files; the plain file is removed unless the result is Ok.
SealboxResult OverFiles(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                        const std::function<SealboxResult(std::istream&, std::ostream&)>& open)
{
    std::error_code ec;
    // The envelope is never replaced by its own plain text.
    if (std::filesystem::equivalent(envelopeFile, plainFile, ec)) return SealboxResult::IoError;
    std::ifstream envelope(envelopeFile, std::ios::binary);
    if (!envelope.is_open()) return SealboxResult::IoError;
    std::ofstream plain(plainFile, std::ios::binary | std::ios::trunc);
    if (!plain.is_open()) return SealboxResult::IoError;
    SealboxResult result = open(envelope, plain);
    plain.close();
    if (result == SealboxResult::Ok && plain.fail()) result = SealboxResult::IoError;
    if (result != SealboxResult::Ok) std::filesystem::remove(plainFile, ec);
    return result;
}

} // namespace

SealboxResult SealboxReadHeader(const std::filesystem::path& envelopeFile, SealboxHeader& header)
{
    std::ifstream envelope(envelopeFile, std::ios::binary);
    if (!envelope.is_open()) return SealboxResult::IoError;
    return SealboxReadHeader(envelope, header);
}

SealboxResult SealboxOpen(std::istream& envelope, std::ostream& plain, const TECCCertificateSecret& ownKey)
{
    SealboxHeader header;
    const SealboxResult read = SealboxReadHeader(envelope, header);
    if (read != SealboxResult::Ok) return read;
    if (header.Mode != SealboxMode::Certificate) return SealboxResult::WrongKey;
    SecretArray<kSealboxKeySize> contentKey;
    const SealboxResult unwrapped = UnwrapContentKey(header, ownKey, contentKey);
    if (unwrapped != SealboxResult::Ok) return unwrapped;
    return OpenWithContentKey(envelope, plain, header, contentKey.data(), SealboxResult::Damaged);
}

SealboxResult SealboxOpen(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                          const TECCCertificateSecret& ownKey)
{
    return OverFiles(envelopeFile, plainFile,
                     [&](std::istream& envelope, std::ostream& plain) { return SealboxOpen(envelope, plain, ownKey); });
}

SealboxResult SealboxOpen(std::istream& envelope, std::ostream& plain, const std::string& pin)
{
    SealboxHeader header;
    const SealboxResult read = SealboxReadHeader(envelope, header);
    if (read != SealboxResult::Ok) return read;
    if (header.Mode != SealboxMode::Pin) return SealboxResult::WrongKey;
    SecretArray<kSealboxKeySize> contentKey;
    if (!SealboxPinKey(pin, header.Salt, header.Cost, contentKey.data())) return SealboxResult::IoError;
    return OpenWithContentKey(envelope, plain, header, contentKey.data(), SealboxResult::WrongKey);
}

SealboxResult SealboxOpen(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                          const std::string& pin)
{
    return OverFiles(envelopeFile, plainFile,
                     [&](std::istream& envelope, std::ostream& plain) { return SealboxOpen(envelope, plain, pin); });
}

} // namespace mkw
