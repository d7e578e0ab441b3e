// The Seal Box envelope: the file that replaces a mail attachment protected in Certificate or PIN mode. A header names
// the mode, the original file name and the plain file's marking, then either one key stanza per certificate holder
// (Certificate mode) or the salt and cost of the PIN derivation (PIN mode); the body that follows is the content,
// encrypted once under a fresh content key, in authenticated chunks. docs/sealbox-format.md gives the byte layout.
//
// The header can be read without any key, so that the send's checks can see the name and marking of a protected
// attachment; nothing in it is authenticated until the envelope has been opened.
#pragma once

#include "crypto/digest.hpp"
#include "crypto/ecc_records.hpp"
#include "crypto/secret_bytes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace mkw {

inline constexpr uint8_t kSealboxMagic[16] = {'M', 'k', 'w', 'S', 'e', 'a', 'l', 'B',
                                              'o', 'x', 'C', 'r', 'y', 'p', 't', 0x1A};
inline constexpr uint8_t kSealboxVersion = 1;

// Limits of a version 1 header; a reader refuses a header beyond them before allocating anything for it.
inline constexpr size_t kSealboxMaxFileName = 1024; // bytes of UTF-8
inline constexpr size_t kSealboxMaxMarking = 65536; // bytes
inline constexpr size_t kSealboxMaxStanzas = 256;   // certificate holders of one envelope
inline constexpr size_t kSealboxStanzaSize = 292;   // an ECIES message of a 32-byte key without compression
inline constexpr size_t kSealboxSaltSize = 32;      // PIN mode
inline constexpr size_t kSealboxChunkSize = 65536;  // plain bytes of every chunk but the last
inline constexpr size_t kSealboxChunkTagSize = 16;  // behind each chunk's cipher text

// The protection modes, by the names of the add-in's methods: "ECC" and "SessionKeyConfidential".
enum class SealboxMode : uint8_t { Certificate = 1, Pin = 2 };
const char* SealboxMethodName(SealboxMode mode);

// True for a name an envelope may record: a plain file name (IsPlainFileName) of well-formed UTF-8, 1 to
// kSealboxMaxFileName bytes long.
bool SealboxNameIsValid(const std::string& fileName);

// The cost of the PIN derivation (scrypt): N = 2^LogN, block size R, parallelism P.
struct SealboxScryptCost {
    uint8_t LogN = 17;
    uint8_t R = 8;
    uint8_t P = 1;
    bool operator==(const SealboxScryptCost&) const = default;
};
// What new envelopes use: 128 MiB of memory and a noticeable fraction of a second, for each try of a PIN.
inline constexpr SealboxScryptCost kSealboxPinCost{17, 8, 1};
// True when a reader will spend the cost: LogN 10 to 18, R 1 to 8, P 1 to 4, so at most 256 MiB of memory.
bool SealboxCostIsAccepted(const SealboxScryptCost& cost);

// The outcome of reading or opening an envelope.
enum class SealboxResult : uint8_t {
    Ok = 0,
    NotAnEnvelope = 1,      // the file does not begin with the magic, nor close to it (a Generic copy, any file)
    UnsupportedVersion = 2, // the magic is there, the version is not one this reader knows
    Damaged = 3,            // near-miss magic, malformed or altered header, altered or reordered chunks, truncated,
                            // bytes appended
    WrongKey = 4,           // the PIN is wrong, or the key does not open its stanza, or the key is of the other mode
    ForSomeoneElse = 5,     // Certificate mode: no stanza for the certificate of the key given
    IoError = 6,            // reading or writing failed, or the PIN derivation could not have its memory
};

// One certificate holder's copy of the content key: an ECIES message whose header names the holder's certificate by
// issuer and serial.
struct SealboxStanza {
    std::array<uint8_t, kSealboxStanzaSize> Message{};

    TECCCertificateIssuer Issuer() const;
    TECCCertificateID Serial() const;
};

struct SealboxHeader {
    uint8_t Version = kSealboxVersion;
    SealboxMode Mode = SealboxMode::Certificate;
    std::string FileName; // the original attachment's name, a plain file name
    std::string Marking;  // the plain file's marking text, as the protecting side passed it; may be empty
    // Certificate mode
    std::vector<SealboxStanza> Stanzas;
    // PIN mode
    SealboxScryptCost Cost{};
    std::array<uint8_t, kSealboxSaltSize> Salt{};
    // Tag: the keyed authentication of the header's prefix (sealbox_keys.hpp). Check: SHA-256 of the prefix and the
    // tag, so that damage anywhere in the header is found without a key; the associated data of every chunk.
    Sha256Digest Tag{};
    Sha256Digest Check{};

    // The first stanza that names the certificate with this issuer and serial; null when there is none.
    const SealboxStanza* FindStanza(const TECCCertificateIssuer& issuer, const TECCCertificateID& serial) const;
};

// The header's prefix: everything from the magic to the end of the mode's fields (the bytes the tag covers).
Bytes SealboxHeaderPrefix(const SealboxHeader& header);

// Reads the header from the start of a stream and leaves the stream at the first chunk. Checks the magic, the
// version, every length and limit, that every field is in the one form a writer makes it (the name, each stanza),
// and the check; nothing needs a key. A file that begins close to the magic is Damaged, not NotAnEnvelope. On any
// result other than Ok the header's contents are unspecified.
SealboxResult SealboxReadHeader(std::istream& envelope, SealboxHeader& header);

} // namespace mkw
