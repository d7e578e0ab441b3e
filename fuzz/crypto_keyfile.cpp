// The secure key binary (the content of a ".private" file) from outside input, opened with the password "pw" and one
// PBKDF2 round, in the default and the counter mode.
#include "crypto/ecc_certificate_secret.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (mkw::AesMode mode : {mkw::AesMode::Cfb, mkw::AesMode::Ctr}) {
        mkw::TECCCertificateSecret key;
        if (key.LoadFromSecureBinary(data, size, "pw", 1, mode)) {
            if (!key.HasSecret() || !key.CheckCRC()) __builtin_trap();
        } else if (key.HasSecret()) {
            __builtin_trap(); // a failed load leaves no key behind
        }
    }
    return 0;
}
