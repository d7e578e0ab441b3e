/*
 * Turns an attachment's saved plain file into its protected copy, and turns a copy back into a
 * plain file. With the Generic method the copy is simply the plain file renamed. With PIN or
 * certificate the plain bytes are sealed into an envelope, written through AtomicOutputFile so
 * that a half-written copy never gets its name. Restoring reads the envelope header first, so a
 * Generic copy is told apart from a sealed one, and asks the key source only for the key that
 * header's mode needs. Both functions hand their input file to a RemovedOnExit guard. Failures
 * become thrown SealboxErrors when protecting, and Restoration results when restoring;
 * restoreFailureMessage turns those results into user text.
 */
#include "addin/sealbox/attachment_files.hpp"

#include "addin/core/private_temp_folder.hpp"
#include "addin/sealbox/sealbox_error.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "crypto/atomic_output_file.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

// Raises the reason a protected copy could not be written, when its file knows one.
void raiseWhenNotWritten(const AtomicOutputFile& copy, const std::string& fileName)
{
    // Disk-full is checked before the errno, so that case always gets its own message. When the
    // file knows neither reason, nothing is thrown and the caller decides what to raise.
    if (copy.DiskFull())
        throw SealboxError("The disk is full: the encrypted copy of the attachment " + shownName(fileName) +
                           " cannot be written (free some disk space and encrypt again).");
    if (copy.Error() != 0)
        throw SealboxError("the encrypted copy of the attachment " + shownName(fileName) +
                           " cannot be written: " + std::strerror(copy.Error()));
}

// Removes a file when the scope ends.
class RemovedOnExit {
public:
    // Holds the file name only. The removal runs in the destructor, so it also happens when the
    // scope is left by an exception.
    explicit RemovedOnExit(fs::path file) : file_(std::move(file)) {}
    ~RemovedOnExit() { PrivateTempFolder::remove(file_); }
    RemovedOnExit(const RemovedOnExit&) = delete;
    RemovedOnExit& operator=(const RemovedOnExit&) = delete;

private:
    fs::path file_;
};

// diskFull matters only with IoError: restoreFailureMessage reads it only in that case.
Restoration refused(SealboxResult result, bool diskFull = false)
{
    Restoration restoration;
    restoration.result = result;
    restoration.diskFull = diskFull;
    return restoration;
}

// Sets only the plain path; result keeps Restoration's default.
Restoration restoredAs(fs::path plain)
{
    Restoration restoration;
    restoration.plain = std::move(plain);
    return restoration;
}

// Opens an envelope with the key its mode needs: nothing when the user gives none.
std::optional<SealboxResult> openWithAskedKey(const SealboxHeader& header, std::istream& envelope, std::ostream& plain,
                                              SealboxKeySource& keys)
{
    // A null pin means the user gave no PIN. The caller sees nullopt, which is different from a
    // wrong key.
    if (header.Mode == SealboxMode::Pin) {
        const std::string* pin = keys.pin();
        if (pin == nullptr) return std::nullopt;
        return SealboxOpen(envelope, plain, *pin);
    }
    // The password of the key file is asked for only when a stanza was made for the user's certificate.
    const TECCCertificate* certificate = keys.ownCertificate();
    if (certificate == nullptr) return std::nullopt;
    // The stanza check comes before asking for the key, so a user whose certificate has no stanza
    // gets ForSomeoneElse without being asked for a password. Any mode other than Pin takes this
    // certificate path.
    if (header.FindStanza(certificate->Signed().Issuer, certificate->Signed().Serial) == nullptr)
        return SealboxResult::ForSomeoneElse;
    bool wrongPassword = false;
    // ownKey reports through wrongPassword whether a null key came from a wrong password
    // (WrongKey) or from the user giving none (nullopt).
    const TECCCertificateSecret* key = keys.ownKey(wrongPassword);
    if (key == nullptr) {
        if (wrongPassword) return SealboxResult::WrongKey;
        return std::nullopt;
    }
    return SealboxOpen(envelope, plain, *key);
}

} // namespace

void protectAttachmentFile(const SealboxProtection& protection, const fs::path& plainFile, const fs::path& copyFile,
                           const std::string& fileName, const std::string& marking)
{
    // The guard is created first, so every exit, including the invalid_argument and SealboxError
    // throws below, ends with the plain file removed.
    const RemovedOnExit plainGoes(plainFile);
    // The Generic copy holds the plain bytes unchanged. restoreAttachmentFile recognises such a
    // copy when reading its header gives NotAnEnvelope.
    if (protection.method == kGenericMethod) {
        std::error_code ec;
        fs::rename(plainFile, copyFile, ec);
        if (ec)
            throw SealboxError("the copy of the attachment " + shownName(fileName) +
                               " cannot be made: " + ec.message());
        return;
    }
    if (protection.method != kPinMethod && protection.method != kCertificateMethod)
        throw std::invalid_argument("unknown protection method " + protection.method);
    std::ifstream plain(plainFile, std::ios::binary);
    // Unlinked as soon as it is open: from here on no plain copy has a name, whatever ends the host.
    PrivateTempFolder::remove(plainFile);
    // The open check comes after the removal, so even a file that could not be opened does not
    // stay on disk.
    if (!plain.is_open()) throw SealboxError("the saved attachment " + shownName(fileName) + " cannot be read");
    AtomicOutputFile copy(copyFile);
    try {
        if (protection.method == kPinMethod) {
            SealboxProtectWithPin(plain, copy.Stream(), fileName, marking, protection.pin);
        } else {
            SealboxProtectWithCertificates(plain, copy.Stream(), fileName, marking, protection.holders);
        }
    } catch (const EECCException&) {
        raiseWhenNotWritten(copy, fileName);
        throw;
    }
    // A failed commit gets the specific reason when one is known, and the generic message
    // otherwise.
    if (!copy.Commit(false)) {
        raiseWhenNotWritten(copy, fileName);
        throw SealboxError("the encrypted copy of the attachment " + shownName(fileName) + " cannot be written");
    }
}

std::optional<Restoration> restoreAttachmentFile(const fs::path& copyFile, const fs::path& plainFile,
                                                 SealboxKeySource& keys)
{
    const RemovedOnExit copyGoes(copyFile);
    std::ifstream envelope(copyFile, std::ios::binary);
    if (!envelope.is_open()) return refused(SealboxResult::IoError);
    SealboxHeader header;
    const SealboxResult read = SealboxReadHeader(envelope, header);
    // Any header result other than NotAnEnvelope or Ok (for example Damaged or UnsupportedVersion)
    // is returned as the refusal reason without asking for a key.
    if (read == SealboxResult::NotAnEnvelope) {
        // A Generic copy holds the plain bytes themselves.
        std::error_code ec;
        fs::rename(copyFile, plainFile, ec);
        if (ec) return refused(SealboxResult::IoError);
        return restoredAs(plainFile);
    }
    if (read != SealboxResult::Ok) return refused(read);
    // Reading the header moved the stream and may have set eof or fail flags. clear lets seekg
    // rewind it, so SealboxOpen reads the envelope from its first byte.
    envelope.clear();
    envelope.seekg(0);
    // The plain file is written whole before it has its name.
    AtomicOutputFile out(plainFile);
    const std::optional<SealboxResult> opened = openWithAskedKey(header, envelope, out.Stream(), keys);
    // No key given: the empty optional tells the caller there is nothing to report, rather than a
    // failure.
    if (!opened) return std::nullopt;
    if (*opened == SealboxResult::Ok && out.Commit(false)) return restoredAs(plainFile);
    // Key and content failures keep their own result. An IoError from opening, or an Ok whose
    // commit failed, falls through as IoError with the output file's disk-full flag. For example,
    // a full disk during commit gives IoError with diskFull true, which produces the disk-full
    // message.
    if (*opened != SealboxResult::Ok && *opened != SealboxResult::IoError) return refused(*opened);
    return refused(SealboxResult::IoError, out.DiskFull());
}

std::string restoreFailureMessage(const Restoration& restoration, const std::string& fileName)
{
    // The messages use "\r" to start the hint line. Ok, and any result that no case lists, ends
    // with an empty string.
    switch (restoration.result) {
    case SealboxResult::Ok:
        break;
    case SealboxResult::NotAnEnvelope:
    case SealboxResult::Damaged:
        return "ERROR: The attachment " + shownName(fileName) +
               " is damaged and cannot be decrypted; it stays as it is.\r(ask the sender to send it again)";
    case SealboxResult::UnsupportedVersion:
        return "ERROR: The attachment " + shownName(fileName) +
               " was encrypted by a newer version of Markwarden; it stays as it is.\r(update Markwarden)";
    case SealboxResult::WrongKey:
        return "ERROR: The key is not correct, the attachment " + shownName(fileName) +
               " cannot be decrypted; it stays as it is.\r(decrypt again and enter the correct key)";
    case SealboxResult::ForSomeoneElse:
        return "ERROR: The attachment " + shownName(fileName) +
               " was not encrypted for your certificate; it stays as it is.\r(ask the sender to encrypt it with "
               "your PUBLIC key)";
    case SealboxResult::IoError:
        if (restoration.diskFull)
            return "ERROR: The disk is full, the attachment " + shownName(fileName) +
                   " cannot be decrypted; it stays as it is.\r(free some disk space and decrypt again)";
        return "ERROR: The attachment " + shownName(fileName) +
               " could not be read or written; it stays as it is.\r(try again)";
    }
    return {};
}

} // namespace mkw::addin
