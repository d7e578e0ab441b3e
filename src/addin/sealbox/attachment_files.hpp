#pragma once
// One attachment's file, protected or restored, in the way of the protection method:
// - "Table" (Generic): the copy holds the same bytes; it promises no secrecy.
// - "SessionKeyConfidential" (PIN) and "ECC" (Certificate): the copy is a Seal Box envelope (crypto/sealbox_*.hpp)
//   that records the file's name and the plain file's marking.
// Restoring tells the kinds apart by the envelope's magic and never writes a plain file that did not authenticate.
// The files live in a working folder of the operation (temp_folder.hpp), under names of the caller's own making.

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

// Turns the attachment's saved plain file into its protected copy copyFile, both working files of the caller's
// naming. fileName is the attachment's name, which an envelope records (SealboxNameIsValid), and marking the plain
// file's marking JSON text (or empty). The plain file is unlinked as soon as it is open (a Generic copy is the plain
// file renamed), so that a host killed meanwhile leaves no plain copy under a name, and it is gone when the call
// returns, however it returns. Raises SealboxError when the copy cannot be written (saying so when the disk is full),
// EECCException when the envelope cannot be made (a name it cannot record among the causes), std::invalid_argument
// for a method that is not one of the three; no copy is left behind then.
void protectAttachmentFile(const SealboxProtection& protection, const std::filesystem::path& plainFile,
                           const std::filesystem::path& copyFile, const std::string& fileName,
                           const std::string& marking);

// The keys a restoration asks the user for, each at its first need.
class SealboxKeySource {
public:
    virtual ~SealboxKeySource() = default;
    // The PIN to try; null when the user gave none.
    virtual const std::string* pin() = 0;
    // The user's own certificate, public part, to find the stanza made for it; null when the user has none.
    virtual const TECCCertificate* ownCertificate() = 0;
    // The user's own private key; null when the user gave no password. wrongPassword tells that the key file did not
    // open with the password given.
    virtual const TECCCertificateSecret* ownKey(bool& wrongPassword) = 0;
};

// What restoring one protected copy gave.
struct Restoration {
    SealboxResult result = SealboxResult::Ok;
    bool diskFull = false;       // an IoError because the disk is full
    std::filesystem::path plain; // Ok: the restored file
};

// Writes the plain content of the protected copy copyFile into plainFile, a working file of the caller's naming: the
// name the copy stands for is the attachment's to show, never a file's. Ok only when the plain file is complete and
// authenticated; on every other result no plain file is left. Nothing when the user gave no key (no plain file is
// written). The copy file is gone when the call returns.
std::optional<Restoration> restoreAttachmentFile(const std::filesystem::path& copyFile,
                                                 const std::filesystem::path& plainFile, SealboxKeySource& keys);

// The message that tells the user why the attachment could not be restored, for every result but Ok.
std::string restoreFailureMessage(const Restoration& restoration, const std::string& fileName);

} // namespace mkw::addin
