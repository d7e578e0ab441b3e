#pragma once
// One attachment's file, protected or restored, in the way of the protection method:
// - "Table" (Generic): the copy holds the same bytes; it promises no secrecy.
// - "SessionKeyConfidential" (PIN) and "ECC" (Certificate): the copy is a Seal Box envelope (crypto/sealbox_*.hpp)
//   that records the file's name and the plain file's marking.
// Restoring tells the kinds apart by the envelope's magic and never writes a plain file that did not authenticate.

#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/sealbox_format.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mkw::addin {

inline constexpr const char* kGenericMethod = "Table";
inline constexpr const char* kPinMethod = "SessionKeyConfidential";
inline constexpr const char* kCertificateMethod = "ECC";

// The method of one protection run and its key material.
struct SealboxProtection {
    std::string method;
    std::string pin;                      // PIN mode; wiped by the holder of the protection
    std::vector<TECCCertificate> holders; // Certificate mode: the recipients' certificates and the user's own
};

// Writes the protected copy of plainFile to copyFile. fileName is the attachment's file name and marking the plain
// file's marking JSON text (or empty). Raises EECCException when the envelope cannot be made, std::invalid_argument
// for a method that is not one of the three, std::filesystem::filesystem_error when the copy cannot be written; no
// copy is left behind then.
void protectAttachmentFile(const SealboxProtection& protection, const std::filesystem::path& plainFile,
                           const std::filesystem::path& copyFile, const std::string& fileName,
                           const std::string& marking);

// The keys a restoration asks the user for, each at its first need.
class SealboxKeySource {
public:
    virtual ~SealboxKeySource() = default;
    // The PIN to try; null when the user gave none.
    virtual const std::string* pin() = 0;
    // The user's own private key; null when the user has none or gave no password. wrongPassword tells that the key
    // file did not open with the password given.
    virtual const TECCCertificateSecret* ownKey(bool& wrongPassword) = 0;
};

// Writes the plain content of the protected copy copyFile to plainFile: the bytes themselves for a copy that is no
// envelope, the opened envelope otherwise. Ok only when plainFile is complete and authenticated; on every other
// result no plainFile is left. Nothing when the user gave no key (plainFile is not written).
std::optional<SealboxResult> restoreAttachmentFile(const std::filesystem::path& copyFile,
                                                   const std::filesystem::path& plainFile, SealboxKeySource& keys);

// The message that tells the user why the attachment could not be restored, for every result but Ok.
std::string restoreFailureMessage(SealboxResult result, const std::string& fileName);

} // namespace mkw::addin
