#include "crypto/sealbox_open.hpp"

#include "crypto/atomic_output_file.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/sealbox_body.hpp"
#include "crypto/sealbox_keys.hpp"

#include "json/unicode.hpp"
#include <fstream>
#include <functional>
#include <system_error>

namespace mkw {

namespace {

// True when the header was authenticated with these keys.
bool TagMatches(const SealboxHeader& header, const SealboxKeys& keys)
{
    const Sha256Digest tag = SealboxHeaderTag(keys.Header.data(), SealboxHeaderPrefix(header));
    return EqualConstantTime(tag.data(), header.Tag.data(), tag.size());
}

// Checks the header's tag under the content key, then opens the body. A tag that does not match means the key is
// not the writer's (mismatch is WrongKey) or, when a stanza already proved the key, that the header was changed.
SealboxResult OpenWithContentKey(std::istream& envelope, std::ostream& plain, const SealboxHeader& header,
                                 const uint8_t* contentKey, SealboxResult mismatch)
{
    SealboxKeys keys;
    SealboxDeriveKeys(contentKey, keys);
    if (!TagMatches(header, keys)) return mismatch;
    return SealboxOpenBody(envelope, plain, keys.Body.data(), header.Check);
}

// The content key a PIN gives for a header: WrongKey for a header of the other mode and for a PIN no writer takes
// (one that is not UTF-8), IoError when the derivation cannot have its memory.
SealboxResult PinContentKey(const SealboxHeader& header, const std::string& pin,
                            SecretArray<kSealboxKeySize>& contentKey)
{
    if (header.Mode != SealboxMode::Pin || !json::is_valid_utf8(pin)) return SealboxResult::WrongKey;
    if (!SealboxPinKey(pin, header.Salt, header.Cost, contentKey.data())) return SealboxResult::IoError;
    return SealboxResult::Ok;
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

// Runs a stream form over files. The plain text goes to a temporary file that replaces plainFile only after Ok, so
// that a wrong key or a damaged envelope never touches a file that stood there.
SealboxResult OverFiles(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                        const std::function<SealboxResult(std::istream&, std::ostream&)>& open)
{
    std::error_code ec;
    // The envelope is never replaced by its own plain text.
    if (std::filesystem::equivalent(envelopeFile, plainFile, ec)) return SealboxResult::IoError;
    std::ifstream envelope(envelopeFile, std::ios::binary);
    if (!envelope.is_open()) return SealboxResult::IoError;
    AtomicOutputFile plain(plainFile);
    if (plain.Error() != 0) return SealboxResult::IoError;
    const SealboxResult result = open(envelope, plain.Stream());
    if (result != SealboxResult::Ok) return result;
    return plain.Commit() ? SealboxResult::Ok : SealboxResult::IoError;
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
    SecretArray<kSealboxKeySize> contentKey;
    const SealboxResult key = PinContentKey(header, pin, contentKey);
    if (key != SealboxResult::Ok) return key;
    return OpenWithContentKey(envelope, plain, header, contentKey.data(), SealboxResult::WrongKey);
}

SealboxResult SealboxOpen(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                          const std::string& pin)
{
    return OverFiles(envelopeFile, plainFile,
                     [&](std::istream& envelope, std::ostream& plain) { return SealboxOpen(envelope, plain, pin); });
}

SealboxResult SealboxCheckPin(const SealboxHeader& header, const std::string& pin)
{
    SecretArray<kSealboxKeySize> contentKey;
    const SealboxResult key = PinContentKey(header, pin, contentKey);
    if (key != SealboxResult::Ok) return key;
    SealboxKeys keys;
    SealboxDeriveKeys(contentKey.data(), keys);
    return TagMatches(header, keys) ? SealboxResult::Ok : SealboxResult::WrongKey;
}

} // namespace mkw
