#include "crypto/cert_wrapper.hpp"

#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/secret_bytes.hpp"

#include "json/file_writer.hpp"
#include <filesystem>
#include <system_error>

namespace mkw {

namespace {

void removeFile(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

} // namespace

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Bytes ECCEncryptWithCert(Bytes& Plain, const std::string& pubFile)
{
    WipeOnExit<Bytes, ZeroFillKeepingLength> wipePlain(Plain);
    TECCCertificate certificate;
    if (!certificate.FromAuth(pubFile, "", "")) return {};
    return certificate.Encrypt(Plain, nullptr, 0, kWrapperKdfSalt, kWrapperKdfRounds, kWrapperMacSalt,
                               kWrapperMacRounds, TECIESAlgo::ecaUnknown);
}

Bytes ECCDecryptWithKey(Bytes& Enc, const std::string& privFile, const std::string& password)
{
    WipeOnExit<Bytes, ZeroFillKeepingLength> wipeEnc(Enc);
    TECCCertificateSecret key;
    if (!key.LoadFromSecureFile(privFile, password, kKeyFileRounds)) return {};
    Bytes decrypted;
    // The result code is not needed: every failure leaves the output empty, which the caller judges.
    (void)key.Decrypt(Enc, decrypted, nullptr, nullptr, nullptr, kWrapperKdfSalt, kWrapperKdfRounds, kWrapperMacSalt,
                      kWrapperMacRounds);
    return decrypted;
}

bool ECCCreateKeyFiles(const std::string& folder, const std::string& address, const std::string& password)
{
    if (!IsPlainFileName(address)) return false;
    // The key is zero-filled by the object's destructor on every way out.
    TECCCertificateSecret pair = TECCCertificateSecret::CreateNew(nullptr, address, 0, 0, true);

    const std::filesystem::path dir(folder);
    const std::filesystem::path newPrivate = dir / pair.SaveToSecureFileName(0);
    std::filesystem::path newPublic = newPrivate;
    newPublic.replace_extension(kPublicExtension);
    const bool privateWritten = pair.SaveToSecureFiles(password, folder, 1, kKeyFileStripes, kKeyFileRounds);
    const bool publicWritten = privateWritten && pair.ToFile(newPublic.string());
    if (!privateWritten || !publicWritten) {
        // Nothing to put in place: the certificate the user has stays as it is.
        removeFile(newPrivate);
        removeFile(newPublic);
        return false;
    }

    const std::filesystem::path ownPublic = dir / (address + kPublicExtension);
    const std::filesystem::path ownPrivate = dir / (address + kPrivateExtension);
    // Each rename replaces a file in one step, so the address never lacks a private key file. The public part goes
    // first: when the key cannot follow, the old public part is put back and the old pair stands as it was.
    Bytes oldPublic;
    const bool hadPublic = ReadWholeFile(ownPublic, oldPublic, kKeyFileMaxSize);
    if (!renameFile(newPublic, ownPublic)) {
        removeFile(newPrivate);
        removeFile(newPublic);
        return false;
    }
    if (!renameFile(newPrivate, ownPrivate)) {
        removeFile(newPrivate);
        if (hadPublic)
            WriteFileAtomically(ownPublic, oldPublic.data(), oldPublic.size(), FileAccess::OwnerOnly);
        else
            removeFile(ownPublic);
        return false;
    }
    json::sync_folder(dir);
    return true;
}

} // namespace mkw
