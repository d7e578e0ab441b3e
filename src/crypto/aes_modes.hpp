#pragma once

#include "crypto/secret_bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mkw {

// The AES modes of the certificate library. CFB uses full 128-bit segments; CTR is the library's own counter:
// the first 8 bytes of the counter block count up as a big-endian number (wrapping within those 8 bytes), the last
// 8 bytes never change.
enum class AesMode : uint8_t { Cfb, Cbc, Ofb, Ctr };

// One AES stream in one direction: a key (16 or 32 bytes), an IV and the chaining state of its mode.
// Process takes whole 16-byte blocks and continues the chaining from the previous call.
class TAESAbstract {
public:
    virtual ~TAESAbstract() = default;
    virtual bool Process(const uint8_t* in, uint8_t* out, size_t size) = 0;
};

class TAESCFB;
class TAESCBC;
class TAESOFB;
class TAESCTR;

// The stream for a mode; null when the key size is not 16 or 32 bytes or the cipher library refuses it.
std::unique_ptr<TAESAbstract> NewAesStream(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* iv,
                                           bool encrypt);

// Length of the AES output for a plain length: IV plus the data padded to the next whole block.
constexpr size_t AesPaddedOutputSize(size_t plainSize)
{
    return 16 + (plainSize / 16 + 1) * 16;
}

// Appends a fresh random IV and the encryption of data followed by PKCS#7 padding (1 to 16 bytes, each equal to the
// padding length) to out. False, with out unchanged, when the random source or the cipher fails.
bool AesEncryptPadded(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* data, size_t size, Bytes& out);

enum class AesDecryptStatus : uint8_t { Ok, NotWholeBlocks, BadPadding, CipherError };

// Decrypts IV followed by whole blocks into out (replacing what it held; its buffer is reused) and removes the
// padding, which must be 1 to 16 bytes all equal to its length. On any failure out is left empty and zero-filled.
AesDecryptStatus AesDecryptPadded(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* data, size_t size,
                                  Bytes& out);

// Fills a buffer from the certificate library's random source; false (buffer zero-filled) when it fails.
bool FillRandomBytes(uint8_t* out, size_t size);

} // namespace mkw
