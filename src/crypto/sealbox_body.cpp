/*
 * Seals a stream into a sequence of authenticated chunks and opens them again, holding only one
 * chunk in memory at a time. ChunkCipher keeps one AES-256-GCM context with the key already set.
 * For each chunk it sets only a new nonce (built from the chunk's index and a final flag), feeds
 * the associated data, and transforms the bytes in place, with the tag stored right behind them.
 * Sealing and opening decide which chunk is final by the same rule: a short read, or end of stream
 * right after a full read. The chunk buffer is wiped on exit.
 */
#include "crypto/sealbox_body.hpp"

#include "crypto/ecc_exception.hpp"
#include "crypto/load_store_le.hpp"
#include "crypto/secret_bytes.hpp"

#include <openssl/evp.h>

namespace mkw {

namespace {

// One sealed chunk as stored in the envelope: 65536 plain bytes plus the 16-byte tag, so 65552
// bytes.
constexpr size_t kSealedChunkSize = kSealboxChunkSize + kSealboxChunkTagSize;

// AES-256-GCM under one key and one associated data, for chunk after chunk; only the nonce changes between them.
class ChunkCipher {
public:
    ChunkCipher(const uint8_t* key, const Sha256Digest& aad, bool encrypt) : aad_(aad), encrypt_(encrypt)
    {
        // The key is set here without a nonce. If allocation or this setup fails, ready_ stays
        // false and Start refuses every chunk.
        ready_ = ctx_ != nullptr && EVP_CipherInit_ex(ctx_, EVP_aes_256_gcm(), nullptr, key, nullptr, encrypt) == 1;
    }
    ~ChunkCipher() { EVP_CIPHER_CTX_free(ctx_); }
    ChunkCipher(const ChunkCipher&) = delete;
    ChunkCipher& operator=(const ChunkCipher&) = delete;

    // Encrypts size bytes in place and writes the tag behind them.
    bool Seal(uint64_t index, bool final, uint8_t* data, size_t size)
    {
        // Final must run before GET_TAG because GCM produces the tag only when it finishes. For
        // GCM, Final writes no bytes at data + size.
        return Start(index, final) && Update(data, size) && EVP_CipherFinal_ex(ctx_, data + size, &unused_) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, kSealboxChunkTagSize, data + size) == 1;
    }

    // Decrypts size bytes in place when the tag behind them authenticates them and their place.
    bool Open(uint64_t index, bool final, uint8_t* data, size_t size)
    {
        // The tag is set before Final because Final is where GCM verifies it. The bytes are
        // already decrypted in place at that point, so a caller must discard them when this
        // returns false.
        return Start(index, final) && Update(data, size) &&
               EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_SET_TAG, kSealboxChunkTagSize, data + size) == 1 &&
               EVP_CipherFinal_ex(ctx_, data + size, &unused_) == 1;
    }

private:
    bool Start(uint64_t index, bool final)
    {
        uint8_t nonce[12] = {};
        Store64Le(nonce, index);
        // Chunk 3, when it is last, gets the nonce 03 00 00 00 00 00 00 00 00 00 00 01. Bytes 8 to
        // 10 stay zero.
        nonce[11] = final ? 1 : 0;
        return ready_ && EVP_CipherInit_ex(ctx_, nullptr, nullptr, nullptr, nonce, encrypt_) == 1 &&
               EVP_CipherUpdate(ctx_, nullptr, &unused_, aad_.data(), static_cast<int>(aad_.size())) == 1;
    }
    bool Update(uint8_t* data, size_t size)
    {
        // An empty chunk skips the update but is still authenticated through its associated data
        // and tag.
        return size == 0 || EVP_CipherUpdate(ctx_, data, &unused_, data, static_cast<int>(size)) == 1;
    }

    EVP_CIPHER_CTX* ctx_ = EVP_CIPHER_CTX_new();
    const Sha256Digest aad_;
    const int encrypt_;
    bool ready_ = false;
    int unused_ = 0;
};

// Reads up to size bytes; the count read.
size_t ReadUpTo(std::istream& in, uint8_t* out, size_t size)
{
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount());
}

bool AtEnd(std::istream& in)
{
    return in.peek() == std::istream::traits_type::eof();
}

} // namespace

void SealboxSealBody(std::istream& plain, std::ostream& envelope, const uint8_t* bodyKey, const Sha256Digest& aad)
{
    ChunkCipher cipher(bodyKey, aad, true);
    Bytes chunk(kSealedChunkSize);
    WipeOnExit wipeChunk(chunk);
    for (uint64_t index = 0;; ++index) {
        const size_t size = ReadUpTo(plain, chunk.data(), kSealboxChunkSize);
        // Content of exactly 65536 bytes: the read is full and the peek finds the end, so chunk 0
        // is final and no empty chunk follows. Empty content seals one chunk that is only a tag.
        const bool final = size < kSealboxChunkSize || AtEnd(plain);
        // This check comes after the peek, so a failure during the peek is also reported.
        if (plain.bad()) throw EECCException("SealBox.Protect: the plain file cannot be read");
        if (!cipher.Seal(index, final, chunk.data(), size)) throw EECCException("SealBox.Protect: AES-GCM failed");
        if (!envelope.write(reinterpret_cast<const char*>(chunk.data()),
                            static_cast<std::streamsize>(size + kSealboxChunkTagSize))) {
            throw EECCException("SealBox.Protect: the envelope cannot be written");
        }
        if (final) break;
    }
    if (!envelope.flush()) throw EECCException("SealBox.Protect: the envelope cannot be written");
}

SealboxResult SealboxOpenBody(std::istream& envelope, std::ostream& plain, const uint8_t* bodyKey,
                              const Sha256Digest& aad)
{
    ChunkCipher cipher(bodyKey, aad, false);
    Bytes chunk(kSealedChunkSize);
    WipeOnExit wipeChunk(chunk);
    for (uint64_t index = 0;; ++index) {
        const size_t size = ReadUpTo(envelope, chunk.data(), kSealedChunkSize);
        // This mirrors the sealing rule: a full 65552-byte read followed by the end of the stream
        // is the final chunk.
        const bool final = size < kSealedChunkSize || AtEnd(envelope);
        if (envelope.bad()) return SealboxResult::IoError;
        // Only the content of an empty file ends in an empty chunk; a writer marks a full last chunk final instead.
        if (size < kSealboxChunkTagSize || (final && index > 0 && size == kSealboxChunkTagSize))
            return SealboxResult::Damaged;
        // The check above guarantees size is at least 16, so this cannot wrap.
        const size_t plainSize = size - kSealboxChunkTagSize;
        // On failure nothing from this chunk reaches plain.
        if (!cipher.Open(index, final, chunk.data(), plainSize)) return SealboxResult::Damaged;
        if (!plain.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(plainSize))) {
            return SealboxResult::IoError;
        }
        if (final) break;
    }
    return plain.flush() ? SealboxResult::Ok : SealboxResult::IoError;
}

} // namespace mkw
