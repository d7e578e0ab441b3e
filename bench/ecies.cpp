// ECIES encryption and decryption of 16 MiB with each AES mode, with and without compression, beside the cipher
// library doing the same mode with PKCS#7 padding plus HMAC-SHA256 over the same bytes. Ends with the peak heap use
// of one encryption and one decryption (as a multiple of the input) and "RATIO <name> <value>" lines, each the
// peer's time divided by ours.
#include "crypto/ecc_certificate_secret.hpp"
#include "ratio_recorder.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <string>
#include <vector>

namespace {

// Heap accounting of this program's own allocations, to find the peak of one operation.
std::atomic<size_t> gCurrent{0};
// Holds the highest total gCurrent has reached since it was last set; ReportPeakMemory sets it to
// the current total before each measured operation, so the peak belongs to that operation alone.
std::atomic<size_t> gPeak{0};

} // namespace

// The replaced operators pair with each other; the compiler cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size)
{
    // Each block gets a 16-byte prefix that stores the requested size, so delete can subtract
    // exactly what new added; the caller receives the address just past that prefix.
    void* p = std::malloc(size + 16);
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(p) = size;
    // The += returns the new total, and the loop raises gPeak to it only while it is larger; a
    // failed compare_exchange_weak reloads peak, so a larger value stored by another thread is
    // kept.
    const size_t now = gCurrent += size;
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept
{
    // Deleting null must leave the count unchanged, so it returns before stepping back to a prefix
    // that does not exist.
    if (p == nullptr) return;
    // Steps back over the prefix written by operator new, to read the size it stored and to free
    // the block that malloc returned.
    char* base = static_cast<char*>(p) - 16;
    gCurrent -= *reinterpret_cast<size_t*>(base);
    std::free(base);
}
void operator delete(void* p, size_t) noexcept
{
    // The sized form ignores its size argument and uses the stored prefix, so both forms subtract
    // the same amount.
    operator delete(p);
}

namespace {

using mkw::Bytes;
using mkw::TECIESAlgo;

// 16 << 20 is 16,777,216 bytes: the input of every operation and the unit of the MEMORY multiples.
constexpr size_t kSize = 16u << 20;
const std::string kKdfSalt = "Rw7pQx2Lm4Nc8Vb1Ty6Hs3Kd5Gf9!Ja@";
const std::string kMacSalt = "Pw3xRv8#kqLs2Ye\xc2\xa4t5Kc9Vd3WbXmNqZr";

// Pairs one AES mode with our plain and compressed algorithm ids and with the cipher library's
// matching cipher, which the peer uses.
struct Mode {
    const char* name;
    TECIESAlgo plain;
    TECIESAlgo compressed;
    const EVP_CIPHER* (*cipher)();
};
const Mode kModes[] = {
    {"cfb", TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB_MKWLZ,
     EVP_aes_256_cfb128},
    {"cbc", TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CBC, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CBC_MKWLZ,
     EVP_aes_256_cbc},
    {"ofb", TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_OFB, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_OFB_MKWLZ,
     EVP_aes_256_ofb},
    {"ctr", TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CTR, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CTR_MKWLZ,
     EVP_aes_256_ctr},
};

// Any failed step ends the program with status 1, so no benchmark goes on to time a broken result.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::exit(1);
    }
}

// Office-like content: text lines with numbers, which compresses but not trivially.
const Bytes& Input()
{
    // Built once, on first use, and shared by every benchmark and by the memory report.
    static const Bytes input = [] {
        Bytes b;
        b.reserve(kSize);
        uint32_t x = 12345;
        while (b.size() < kSize) {
            // A linear congruential step supplies each line's numbers; the fixed seed gives the
            // same input on every run.
            x = x * 1103515245u + 12345u;
            const std::string line = "Item " + std::to_string(x % 100000) + "; status " +
                                     (x & 0x100 ? "approved" : "pending") + "; amount " +
                                     std::to_string((x >> 8) % 997) + "." + std::to_string(x % 100) + "\r\n";
            b.insert(b.end(), line.begin(), line.end());
        }
        // The last line usually runs past kSize, so the input is trimmed to exactly 16 MiB.
        b.resize(kSize);
        return b;
    }();
    return input;
}

mkw::TECCCertificateSecret& Key()
{
    // Made once, on first use, and reused, so no benchmark times the creation of a key.
    static mkw::TECCCertificateSecret key = mkw::TECCCertificateSecret::CreateNew(nullptr, "bench", 0, 0, true);
    return key;
}

Bytes Ours(TECIESAlgo algo)
{
    // Every call encrypts the whole shared input with the same salts and counts, so only the
    // algorithm differs between benchmarks.
    return Key().Encrypt(Input(), nullptr, 0, kKdfSalt, 104, kMacSalt, 143, algo);
}

// The peer: the cipher library's mode with padding and a random IV in front, then HMAC-SHA256 of that output.
Bytes PeerEncrypt(const Mode& m, const uint8_t* key, const uint8_t* macKey)
{
    const Bytes& in = Input();
    // Leaves room for the IV, the input, at most one block of padding and the MAC: 16 + 16,777,216
    // + 16 + 32 bytes.
    Bytes out(16 + in.size() + 16 + 32);
    // The random IV goes in the first 16 bytes, and the init call below reads it from there.
    Check(RAND_bytes(out.data(), 16) == 1, "iv");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0;
    int n2 = 0;
    Check(EVP_EncryptInit_ex(ctx, m.cipher(), nullptr, key, out.data()) == 1, "init");
    Check(EVP_EncryptUpdate(ctx, out.data() + 16, &n1, in.data(), static_cast<int>(in.size())) == 1, "update");
    Check(EVP_EncryptFinal_ex(ctx, out.data() + 16 + n1, &n2) == 1, "final");
    EVP_CIPHER_CTX_free(ctx);
    // Trims the buffer to the IV, the bytes the cipher wrote and the MAC. CFB, OFB and CTR add no
    // padding, so n2 is 0 for them. CBC adds a full 16-byte block because the input is a whole
    // number of blocks.
    out.resize(16 + static_cast<size_t>(n1 + n2) + 32);
    unsigned int macLen = 0;
    // The MAC covers the IV and the ciphertext and fills the last 32 bytes.
    HMAC(EVP_sha256(), macKey, 32, out.data(), out.size() - 32, out.data() + out.size() - 32, &macLen);
    return out;
}

Bytes PeerDecrypt(const Mode& m, const uint8_t* key, const uint8_t* macKey, const Bytes& message)
{
    // body is the IV and the ciphertext, everything before the trailing 32-byte MAC.
    const size_t body = message.size() - 32;
    uint8_t mac[32];
    unsigned int macLen = 0;
    HMAC(EVP_sha256(), macKey, 32, message.data(), body, mac, &macLen);
    // CRYPTO_memcmp compares in constant time, and decryption starts only after the MAC matches.
    Check(CRYPTO_memcmp(mac, message.data() + body, 32) == 0, "peer mac");
    // Sized to body, which is 16 bytes more than the ciphertext; the resize below trims it to n1 +
    // n2, which also drops CBC's padding.
    Bytes out(body);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0;
    int n2 = 0;
    // Takes the IV from the first 16 bytes of the message.
    Check(EVP_DecryptInit_ex(ctx, m.cipher(), nullptr, key, message.data()) == 1, "init");
    Check(EVP_DecryptUpdate(ctx, out.data(), &n1, message.data() + 16, static_cast<int>(body - 16)) == 1, "update");
    Check(EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2) == 1, "final");
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

void RegisterAll()
{
    // Static, so the peer lambdas can use them without capture after RegisterAll returns; the keys
    // are random on each run and shared by all peer benchmarks.
    static uint8_t key[32];
    static uint8_t macKey[32];
    RAND_bytes(key, 32);
    RAND_bytes(macKey, 32);
    const auto bytes = static_cast<int64_t>(kSize);
    for (const Mode& m : kModes) {
        for (bool compressed : {false, true}) {
            const TECIESAlgo algo = compressed ? m.compressed : m.plain;
            // Adds "_mkwlz" to the compressed variant, giving names such as
            // "encrypt/cbc_mkwlz/ours" that main later pairs with peers.
            const std::string base = std::string(m.name) + (compressed ? "_mkwlz" : "");
            benchmark::RegisterBenchmark(("encrypt/" + base + "/ours").c_str(),
                                         [algo, bytes](benchmark::State& st) {
                                             for (auto _ : st)
                                                 benchmark::DoNotOptimize(Ours(algo));
                                             // Counts 16 MiB per iteration, so our throughput and
                                             // the peer's are reported on the same input size.
                                             st.SetBytesProcessed(st.iterations() * bytes);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(("decrypt/" + base + "/ours").c_str(),
                                         [algo, bytes](benchmark::State& st) {
                                             // The message is encrypted once, before timing, so
                                             // the loop times decryption alone.
                                             const Bytes message = Ours(algo);
                                             Bytes plain;
                                             for (auto _ : st) {
                                                 // plain is reused by every iteration, and only its
                                                 // final content is compared with the input, after
                                                 // the timed loop.
                                                 Check(Key().Decrypt(message, plain, nullptr, nullptr, nullptr,
                                                                     kKdfSalt, 104, kMacSalt,
                                                                     143) == mkw::TECCDecrypt::ecdDecrypted,
                                                       "decrypt");
                                                 benchmark::DoNotOptimize(plain.data());
                                             }
                                             Check(plain == Input(), "round trip");
                                             st.SetBytesProcessed(st.iterations() * bytes);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
        // Each mode has one peer, which has no compressed variant; main compares both of our
        // variants of the mode with this same peer.
        benchmark::RegisterBenchmark((std::string("encrypt/") + m.name + "/peer").c_str(),
                                     [&m, bytes](benchmark::State& st) {
                                         for (auto _ : st)
                                             benchmark::DoNotOptimize(PeerEncrypt(m, key, macKey));
                                         st.SetBytesProcessed(st.iterations() * bytes);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("decrypt/") + m.name + "/peer").c_str(),
                                     [&m, bytes](benchmark::State& st) {
                                         // Encrypted once before timing; the same message is
                                         // decrypted and its MAC checked in every iteration.
                                         const Bytes message = PeerEncrypt(m, key, macKey);
                                         for (auto _ : st) {
                                             Bytes plain = PeerDecrypt(m, key, macKey, message);
                                             benchmark::DoNotOptimize(plain.data());
                                         }
                                         st.SetBytesProcessed(st.iterations() * bytes);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
}

// Peak heap beyond what was held before, of one encryption and one decryption, as a multiple of the input.
void ReportPeakMemory()
{
    (void)Input();
    (void)Key();
    for (const Mode& m : kModes) {
        for (bool compressed : {false, true}) {
            const TECIESAlgo algo = compressed ? m.compressed : m.plain;
            // held is the heap already live before the operation, so gPeak minus held afterwards
            // is the operation's own peak.
            const size_t held = gCurrent.load();
            gPeak = held;
            Bytes message = Ours(algo);
            // Adds kSize back because the input was already held; a peak 32 MiB above held gives
            // (32 + 16) / 16 = 3.00x.
            const double encryptPeak = static_cast<double>(gPeak.load() - held + kSize) / kSize;
            // The message now counts as held, so decryption's peak is measured beyond it, and the
            // message's size is added back as the input was.
            const size_t heldWithMessage = gCurrent.load();
            gPeak = heldWithMessage;
            Bytes plain;
            Check(Key().Decrypt(message, plain, nullptr, nullptr, nullptr, kKdfSalt, 104, kMacSalt, 143) ==
                      mkw::TECCDecrypt::ecdDecrypted,
                  "decrypt");
            const double decryptPeak = static_cast<double>(gPeak.load() - heldWithMessage + message.size()) / kSize;
            std::printf("MEMORY %s%s encrypt %.2fx decrypt %.2fx (input and output included)\n", m.name,
                        compressed ? "_mkwlz" : "", encryptPeak, decryptPeak);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    ReportPeakMemory();
    for (const Mode& m : kModes) {
        for (const char* direction : {"encrypt", "decrypt"}) {
            for (const char* variant : {"", "_mkwlz"}) {
                const std::string d = direction;
                // Gives names such as "encrypt_cbc_mkwlz", the time of encrypt/cbc/peer divided by
                // that of encrypt/cbc_mkwlz/ours.
                recorder.printRatio(d + "_" + m.name + variant, d + "/" + m.name + variant + "/ours",
                                    d + "/" + m.name + "/peer");
            }
        }
    }
    return 0;
}
