#include "crypto/cert_wrapper.hpp"

#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/secret_bytes.hpp"

#include "json/file_writer.hpp"
#include "json/temporary_file.hpp"
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace mkw {

namespace {

void removeFile(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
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
    Bytes privateFile = pair.SaveToSecureBinary(password, kKeyFileStripes, kKeyFileRounds);
    WipeOnExit<Bytes, ZeroFillKeepingLength> wipePrivateFile(privateFile);
    if (privateFile.empty() || !pair.CheckCRC()) return false;
    const std::string publicFile = pair.ToVariant(true).HumanReadable();

    // Both files are written whole into temporary files of the folder before either takes its name: the certificate
    // the user has stays as it is until then, and a process ended meanwhile leaves no file of a name of its own.
    const std::filesystem::path dir(folder);
    json::TemporaryFile newPrivate(dir), newPublic(dir);
    const auto written = [](json::TemporaryFile& file, std::string_view bytes) {
        return ::fchmod(file.fd(), 0600) == 0 && file.write(bytes, true);
    };
    if (newPrivate.fd() < 0 || newPublic.fd() < 0 ||
        !written(newPrivate, std::string_view(reinterpret_cast<const char*>(privateFile.data()), privateFile.size())) ||
        !written(newPublic, publicFile)) {
        return false;
    }

    const std::filesystem::path ownPublic = dir / (address + kPublicExtension);
    const std::filesystem::path ownPrivate = dir / (address + kPrivateExtension);
    // Each rename replaces a file in one step, so the address never lacks a private key file. The public part goes
    // first: when the key cannot follow, the old public part is put back and the old pair stands as it was.
    Bytes oldPublic;
    const bool hadPublic = ReadWholeFile(ownPublic, oldPublic, kKeyFileMaxSize);
    if (!newPublic.renameOver(ownPublic)) return false;
    if (!newPrivate.renameOver(ownPrivate)) {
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
