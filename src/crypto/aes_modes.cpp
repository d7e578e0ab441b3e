/*
 * Builds AES streams over the OpenSSL EVP interface, and the padded encrypt and decrypt helpers
 * above them. NewAesStream returns a TAESEvp subclass for CFB, CBC or OFB, whose AesEvpContext
 * runs the library's own mode. For CTR it returns a TAESCTR, which makes its keystream by
 * encrypting counter blocks with ECB. AesEncryptPadded lays out the IV, the whole blocks and one
 * final padded block in the caller's buffer. AesDecryptPadded takes the IV from the input's first
 * 16 bytes, decrypts the rest and checks the padding, wiping plaintext buffers when it fails.
 */
#include "crypto/aes_modes.hpp"

#include "crypto/ecc_random.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <openssl/evp.h>

namespace mkw {

namespace {

// The cipher library takes int lengths: feed it in slices well below that bound.
constexpr size_t kSlice = size_t{1} << 30;

// Any key size other than 32 gets the 128-bit cipher; NewAesStream has already refused every size
// except 16 and 32. CTR maps to ECB because TAESCTR only needs single-block encryptions.
const EVP_CIPHER* CipherFor(AesMode mode, size_t keySize)
{
    const bool aes256 = keySize == 32;
    switch (mode) {
    case AesMode::Cfb:
        return aes256 ? EVP_aes_256_cfb128() : EVP_aes_128_cfb128();
    case AesMode::Cbc:
        return aes256 ? EVP_aes_256_cbc() : EVP_aes_128_cbc();
    case AesMode::Ofb:
        return aes256 ? EVP_aes_256_ofb() : EVP_aes_128_ofb();
    case AesMode::Ctr:
        return aes256 ? EVP_aes_256_ecb() : EVP_aes_128_ecb();
    }
    return nullptr;
}

// The counter block holds its counter with the most significant byte first, so on a little-endian
// host the bytes are swapped before the memcpy.
uint64_t ToBigEndian(uint64_t v)
{
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
}

} // namespace

// One cipher context of the cipher library, without padding.
class AesEvpContext {
public:
    AesEvpContext() : ctx_(EVP_CIPHER_CTX_new()) {}
    AesEvpContext(const AesEvpContext&) = delete;
    AesEvpContext& operator=(const AesEvpContext&) = delete;
    ~AesEvpContext() { EVP_CIPHER_CTX_free(ctx_); }

    // Padding is switched off so that each update writes exactly as many bytes as it reads and no
    // final call is needed; callers must feed whole blocks.
    bool Init(const EVP_CIPHER* cipher, const uint8_t* key, const uint8_t* iv, bool encrypt)
    {
        if (ctx_ == nullptr || cipher == nullptr) return false;
        if (EVP_CipherInit_ex(ctx_, cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
        return EVP_CIPHER_CTX_set_padding(ctx_, 0) == 1;
    }

    // A short write is treated as failure, so on success out always matches in byte for byte.
    bool Update(const uint8_t* in, uint8_t* out, size_t size)
    {
        while (size > 0) {
            const size_t n = std::min(size, kSlice);
            int written = 0;
            if (EVP_CipherUpdate(ctx_, out, &written, in, static_cast<int>(n)) != 1) return false;
            if (static_cast<size_t>(written) != n) return false;
            in += n;
            out += n;
            size -= n;
        }
        return true;
    }

private:
    EVP_CIPHER_CTX* ctx_;
};

// CFB, CBC and OFB are the cipher library's own modes.
class TAESEvp : public TAESAbstract {
public:
    bool Init(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* iv, bool encrypt)
    {
        return ctx_.Init(CipherFor(mode, keySize), key, iv, encrypt);
    }
    bool Process(const uint8_t* in, uint8_t* out, size_t size) override { return ctx_.Update(in, out, size); }

private:
    AesEvpContext ctx_;
};

class TAESCFB : public TAESEvp {};
class TAESCBC : public TAESEvp {};
class TAESOFB : public TAESEvp {};

// The counter mode is built over single AES block encryptions, a batch of counter blocks at a time, since the
// cipher library's own counter carries into all 16 bytes.
class TAESCTR : public TAESAbstract {
public:
    ~TAESCTR() override { WipeMemory(stream_, sizeof stream_); }

    // For example, an IV whose first eight bytes are 0,0,0,0,0,0,0,5 starts counter_ at 5, and
    // every counter block ends with the IV's last eight bytes. The direction is not needed, as
    // ecb_ always encrypts.
    bool Init(const uint8_t* key, size_t keySize, const uint8_t* iv)
    {
        if (!ecb_.Init(CipherFor(AesMode::Ctr, keySize), key, nullptr, true)) return false;
        for (int i = 0; i < 8; ++i)
            counter_ = counter_ << 8 | iv[i];
        std::memcpy(fixed_, iv + 8, 8);
        return true;
    }

    // Works in batches of up to 512 counter blocks (8192 bytes). It fills stream_ with consecutive
    // counter blocks, encrypts them in place into keystream, then XORs the keystream into the
    // input 16 bytes at a time. counter_ carries over between calls, so chained calls continue one
    // stream, and the uint64_t increment wraps from its maximum to 0.
    bool Process(const uint8_t* in, uint8_t* out, size_t size) override
    {
        while (size > 0) {
            const size_t n = std::min(size, sizeof stream_);
            for (size_t b = 0; b < n; b += 16) {
                const uint64_t high = ToBigEndian(counter_++);
                std::memcpy(stream_ + b, &high, 8);
                std::memcpy(stream_ + b + 8, fixed_, 8);
            }
            if (!ecb_.Update(stream_, stream_, n)) return false;
            for (size_t i = 0; i < n; i += 16) {
                uint64_t a[2];
                uint64_t k[2];
                std::memcpy(a, in + i, 16);
                std::memcpy(k, stream_ + i, 16);
                a[0] ^= k[0];
                a[1] ^= k[1];
                std::memcpy(out + i, a, 16);
            }
            in += n;
            out += n;
            size -= n;
        }
        return true;
    }

private:
    AesEvpContext ecb_;
    uint64_t counter_ = 0;
    uint8_t fixed_[8] = {};
    // One batch of counter blocks, then of keystream; the destructor wipes it.
    uint8_t stream_[8192] = {};
};

std::unique_ptr<TAESAbstract> NewAesStream(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* iv,
                                           bool encrypt)
{
    if (keySize != 16 && keySize != 32) return nullptr;
    // CTR ignores encrypt: the keystream is XORed in the same way in both directions.
    if (mode == AesMode::Ctr) {
        auto ctr = std::make_unique<TAESCTR>();
        if (!ctr->Init(key, keySize, iv)) return nullptr;
        return ctr;
    }
    std::unique_ptr<TAESEvp> stream;
    switch (mode) {
    case AesMode::Cfb:
        stream = std::make_unique<TAESCFB>();
        break;
    case AesMode::Cbc:
        stream = std::make_unique<TAESCBC>();
        break;
    // Only OFB reaches this case, since CTR returned above.
    default:
        stream = std::make_unique<TAESOFB>();
        break;
    }
    if (!stream->Init(mode, key, keySize, iv, encrypt)) return nullptr;
    return stream;
}

bool FillRandomBytes(uint8_t* out, size_t size)
{
    return ecc_random_bytes(std::span<uint8_t>(out, size));
}

bool AesEncryptPadded(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* data, size_t size, Bytes& out)
{
    const size_t start = out.size();
    // Example: size 20 gives whole 16 and pad 12, so last holds the 4 leftover bytes and twelve
    // bytes of value 12, and out grows by 16 + 16 + 16 = 48. With size 32, last is a whole block
    // of sixteen 16s.
    const size_t whole = size / 16 * 16;
    out.resize(start + AesPaddedOutputSize(size));
    // The random IV is written at the start of the appended region, and the ciphertext follows it
    // at iv + 16.
    uint8_t* iv = out.data() + start;
    uint8_t last[16];
    const auto pad = static_cast<uint8_t>(16 - size % 16);
    std::memset(last, pad, sizeof last);
    if (size > whole) std::memcpy(last, data + whole, size - whole);

    bool ok = FillRandomBytes(iv, 16);
    std::unique_ptr<TAESAbstract> stream;
    if (ok) stream = NewAesStream(mode, key, keySize, iv, true);
    ok = stream != nullptr && stream->Process(data, iv + 16, whole) && stream->Process(last, iv + 16 + whole, 16);
    WipeMemory(last, sizeof last);
    if (!ok) {
        WipeMemory(out.data() + start, out.size() - start);
        out.resize(start);
    }
    return ok;
}

AesDecryptStatus AesDecryptPadded(AesMode mode, const uint8_t* key, size_t keySize, const uint8_t* data, size_t size,
                                  Bytes& out)
{
    out.clear();
    // An IV plus at least one block is needed, hence 32 bytes at minimum.
    if (size < 32 || size % 16 != 0) return AesDecryptStatus::NotWholeBlocks;
    // The first 16 bytes of data are the IV, and the ciphertext starts after them.
    auto stream = NewAesStream(mode, key, keySize, data, false);
    if (stream == nullptr) return AesDecryptStatus::CipherError;
    out.resize(size - 16);
    if (!stream->Process(data + 16, out.data(), out.size())) {
        WipeBytes(out);
        return AesDecryptStatus::CipherError;
    }
    // Every padding byte is examined whatever the padding length, so the time taken tells nothing about it.
    const uint8_t pad = out.back();
    uint8_t bad = static_cast<uint8_t>((pad == 0) | (pad > 16));
    for (size_t i = 0; i < 16; ++i) {
        const uint8_t inPad = static_cast<uint8_t>(i < pad);
        bad |= static_cast<uint8_t>(inPad & (out[out.size() - 1 - i] != pad));
    }
    if (bad != 0) {
        WipeBytes(out);
        return AesDecryptStatus::BadPadding;
    }
    // The padding bytes are wiped before resize drops them from out.
    WipeMemory(out.data() + out.size() - pad, pad);
    out.resize(out.size() - pad);
    return AesDecryptStatus::Ok;
}

} // namespace mkw
