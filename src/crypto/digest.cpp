/*
 * Wraps OpenSSL's one-shot SHA-256, SHA-1, MD5, HMAC-SHA256 and PBKDF2 calls so each returns a
 * fixed-size array or fills a 32-byte buffer, and converts bytes to and from hexadecimal text. The
 * byte count OpenSSL reports is ignored, since each array already has the digest's length.
 */
#include "crypto/digest.hpp"

#include "text/hex_escapes.hpp"

#include <climits>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace mkw {

namespace {

template <size_t N> std::array<uint8_t, N> DigestWith(const EVP_MD* md, const void* data, size_t size)
{
    std::array<uint8_t, N> out{};
    unsigned int written = 0;
    static const uint8_t empty = 0;
    // A zero size passes a static byte instead of data, so the library never sees a null pointer,
    // even when the caller passes one with size 0.
    EVP_Digest(size == 0 ? &empty : data, size, out.data(), &written, md, nullptr);
    return out;
}

std::string Hex(const void* data, size_t size, const char* digits)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        // Each byte yields two digits, high nibble first: 0xA5 gives "a5" or "A5".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

} // namespace

Sha256Digest Sha256(const void* data, size_t size)
{
    return DigestWith<32>(EVP_sha256(), data, size);
}

Sha1Digest Sha1(const void* data, size_t size)
{
    return DigestWith<20>(EVP_sha1(), data, size);
}

Md5Digest Md5(const void* data, size_t size)
{
    return DigestWith<16>(EVP_md5(), data, size);
}

Sha256Digest HmacSha256(const void* key, size_t keySize, const void* data, size_t size)
{
    Sha256Digest out{};
    unsigned int written = 0;
    static const uint8_t empty = 0;
    HMAC(EVP_sha256(), keySize == 0 ? &empty : key, static_cast<int>(keySize),
         size == 0 ? &empty : static_cast<const uint8_t*>(data), size, out.data(), &written);
    return out;
}

bool Pbkdf2HmacSha256(const void* password, size_t passwordSize, const void* salt, size_t saltSize, int rounds,
                      uint8_t* out32)
{
    static const char empty = 0;
    // OpenSSL takes int lengths, so larger sizes are refused rather than truncated; the round
    // count is raised to at least 1 and one 32-byte block is derived.
    if (passwordSize > INT_MAX || saltSize > INT_MAX) return false;
    return PKCS5_PBKDF2_HMAC(
               passwordSize == 0 ? &empty : static_cast<const char*>(password), static_cast<int>(passwordSize),
               saltSize == 0 ? reinterpret_cast<const uint8_t*>(&empty) : static_cast<const uint8_t*>(salt),
               static_cast<int>(saltSize), rounds < 1 ? 1 : rounds, EVP_sha256(), 32, out32) == 1;
}

std::string HexLower(const void* data, size_t size)
{
    return Hex(data, size, "0123456789abcdef");
}

std::string HexUpper(const void* data, size_t size)
{
    return Hex(data, size, "0123456789ABCDEF");
}

bool HexToBytes(const std::string& text, uint8_t* out, size_t size)
{
    // Only the first 2*size characters are read and any rest is ignored; on a bad digit the bytes
    // before it stay written in out.
    if (text.size() < size * 2) return false;
    for (size_t i = 0; i < size; ++i) {
        const int high = text::hexDigitValue(text[2 * i]);
        const int low = text::hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

} // namespace mkw
