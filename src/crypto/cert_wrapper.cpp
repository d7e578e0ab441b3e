/*
 * Gives each certificate command one call into the certificate classes: checking a file name,
 * encrypting for a public certificate file, decrypting with a private key file, creating a key
 * pair's two files and judging a private key file by its length. Scope guards zero-fill the inputs
 * that hold secrets on every way out. Every call uses the shared salt and round constants.
 */
#include "crypto/cert_wrapper.hpp"

#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/key_pair_files.hpp"
#include "crypto/secret_bytes.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace mkw {

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Bytes ECCEncryptWithCert(Bytes& Plain, const std::string& pubFile)
{
    // The guard is set before anything can fail, so Plain is cleared even when loading the
    // certificate returns early.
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
    // The pair is checked after saving and before anything is written, so a failed save or
    // checksum leaves the existing files untouched.
    if (privateFile.empty() || !pair.CheckCRC()) return false;
    const std::string publicFile = pair.ToVariant(true).HumanReadable();

    return ReplaceKeyPairFiles(folder, address,
                               std::string_view(reinterpret_cast<const char*>(privateFile.data()), privateFile.size()),
                               publicFile);
}

KeyFileCondition ECCKeyFileCondition(const std::string& privFile)
{
    std::error_code ec;
    // When the path cannot be examined, is_regular_file reports false with ec set, so that case
    // also counts as missing.
    if (!std::filesystem::is_regular_file(privFile, ec)) return KeyFileCondition::Missing;
    Bytes file;
    WipeOnExit wipeFile(file);
    // A read that fails, including one of a file past kKeyFileMaxSize, gives Damaged without any
    // password attempt.
    if (!ReadWholeFile(privFile, file, kKeyFileMaxSize)) return KeyFileCondition::Damaged;
    return TECCCertificateSecret::SecureBinaryLengthIsValid(file.data(), file.size()) ? KeyFileCondition::Whole
                                                                                      : KeyFileCondition::Damaged;
}

} // namespace mkw
