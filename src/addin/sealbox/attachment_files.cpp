#include "addin/sealbox/attachment_files.hpp"

#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"

#include <stdexcept>
#include <system_error>

namespace mkw::addin {

namespace fs = std::filesystem;

void protectAttachmentFile(const SealboxProtection& protection, const fs::path& plainFile, const fs::path& copyFile,
                           const std::string& fileName, const std::string& marking)
{
    if (protection.method == kGenericMethod) {
        fs::copy_file(plainFile, copyFile, fs::copy_options::overwrite_existing);
    } else if (protection.method == kPinMethod) {
        SealboxProtectWithPin(plainFile, copyFile, fileName, marking, protection.pin);
    } else if (protection.method == kCertificateMethod) {
        SealboxProtectWithCertificates(plainFile, copyFile, fileName, marking, protection.holders);
    } else {
        throw std::invalid_argument("unknown protection method " + protection.method);
    }
}

std::optional<SealboxResult> restoreAttachmentFile(const fs::path& copyFile, const fs::path& plainFile,
                                                   SealboxKeySource& keys)
{
    SealboxHeader header;
    const SealboxResult read = SealboxReadHeader(copyFile, header);
    if (read == SealboxResult::NotAnEnvelope) {
        std::error_code ec;
        fs::copy_file(copyFile, plainFile, fs::copy_options::overwrite_existing, ec);
        if (!ec) return SealboxResult::Ok;
        fs::remove(plainFile, ec);
        return SealboxResult::IoError;
    }
    if (read != SealboxResult::Ok) return read;
    // The file forms remove their output themselves on every result but Ok.
    if (header.Mode == SealboxMode::Pin) {
        const std::string* pin = keys.pin();
        if (pin == nullptr) return std::nullopt;
        return SealboxOpen(copyFile, plainFile, *pin);
    }
    bool wrongPassword = false;
    const TECCCertificateSecret* key = keys.ownKey(wrongPassword);
    if (key == nullptr) {
        if (wrongPassword) return SealboxResult::WrongKey;
        return std::nullopt;
    }
    return SealboxOpen(copyFile, plainFile, *key);
}

std::string restoreFailureMessage(SealboxResult result, const std::string& fileName)
{
    switch (result) {
    case SealboxResult::Ok:
        break;
    case SealboxResult::NotAnEnvelope:
    case SealboxResult::Damaged:
        return "ERROR: The attachment " + fileName +
               " is damaged and cannot be decrypted; it stays as it is.\r(ask the sender to send it again)";
    case SealboxResult::UnsupportedVersion:
        return "ERROR: The attachment " + fileName +
               " was encrypted by a newer version of Markwarden; it stays as it is.\r(update Markwarden)";
    case SealboxResult::WrongKey:
        return "ERROR: The key is not correct, the attachment " + fileName +
               " cannot be decrypted; it stays as it is.\r(decrypt again and enter the correct key)";
    case SealboxResult::ForSomeoneElse:
        return "ERROR: The attachment " + fileName +
               " was not encrypted for your certificate; it stays as it is.\r(ask the sender to encrypt it with "
               "your PUBLIC key)";
    case SealboxResult::IoError:
        return "ERROR: The attachment " + fileName + " could not be read or written; it stays as it is.\r(try again)";
    }
    return {};
}

} // namespace mkw::addin
