// The Seal Box envelope over a 20 MiB attachment, beside the cipher library's AES-256-GCM (the raw primitive: one
// nonce, one tag) over the same bytes in the same run. Two peers: one moves the bytes through the same streams in
// the same 64 KiB blocks, so the ratio shows what the envelope's construction costs (a nonce, the associated data and
// a tag per chunk, the look for the end); the other works from buffer to buffer with no I/O at all, so its ratio also
// holds the two memory copies that any stream costs. Measured apart:
// - the body alone;
// - a whole Certificate envelope, made for two holders and opened by one (ECIES stanzas and header included);
// - the PIN derivation at the production cost, beside the cipher library's scrypt called through its KDF interface.
// Streams read from and write to buffers allocated beforehand, so the figures hold no file system. The program ends
// with the peak heap use of protecting and opening at two sizes, to show it does not grow with the attachment, and
// with "RATIO <name> <value>" lines, each the peer's time divided by ours.
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/sealbox_body.hpp"
#include "crypto/sealbox_keys.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"
#include "ratio_recorder.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Heap accounting of this program's allocations and the cipher library's, to find the peak of one operation.
std::atomic<size_t> gCurrent{0};
std::atomic<size_t> gPeak{0};

void* CountedAlloc(size_t size)
{
    void* p = std::malloc(size + 16);
    if (p == nullptr) return nullptr;
    *static_cast<size_t*>(p) = size;
    const size_t now = gCurrent += size;
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + 16;
}

size_t CountedSize(void* p)
{
    return *reinterpret_cast<size_t*>(static_cast<char*>(p) - 16);
}

void CountedFree(void* p)
{
    if (p == nullptr) return;
    gCurrent -= CountedSize(p);
    std::free(static_cast<char*>(p) - 16);
}

void* CryptoMalloc(size_t size, const char*, int)
{
    return CountedAlloc(size);
}

void* CryptoRealloc(void* p, size_t size, const char*, int)
{
    void* fresh = CountedAlloc(size);
    if (fresh != nullptr && p != nullptr) {
        std::memcpy(fresh, p, std::min(size, CountedSize(p)));
        CountedFree(p);
    }
    return fresh;
}

void CryptoFree(void* p, const char*, int)
{
    CountedFree(p);
}

} // namespace

// The replaced operators pair with each other; the compiler cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size)
{
    void* p = CountedAlloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept
{
    CountedFree(p);
}

namespace {

using mkw::Bytes;

constexpr size_t kSize = 20u << 20;
constexpr size_t kSmallSize = 1u << 20;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::exit(1);
    }
}

// A stream buffer over memory that is already there: reads take from it, writes fill it.
class MemoryBuf : public std::streambuf {
public:
    static MemoryBuf ReadingFrom(const uint8_t* data, size_t size)
    {
        MemoryBuf buf;
        char* p = const_cast<char*>(reinterpret_cast<const char*>(data));
        buf.setg(p, p, p + size);
        return buf;
    }
    static MemoryBuf WritingTo(uint8_t* data, size_t capacity)
    {
        MemoryBuf buf;
        char* p = reinterpret_cast<char*>(data);
        buf.setp(p, p + capacity);
        return buf;
    }
    size_t written() const { return static_cast<size_t>(pptr() - pbase()); }
};

// An attachment that does not compress: an office file or a picture.
const Bytes& Input()
{
    static const Bytes input = [] {
        Bytes b(kSize);
        Check(RAND_bytes(b.data(), static_cast<int>(b.size())) == 1, "input");
        return b;
    }();
    return input;
}

struct Keys {
    uint8_t body[32];
    mkw::Sha256Digest aad;
};
const Keys& BodyKeys()
{
    static const Keys keys = [] {
        Keys k;
        RAND_bytes(k.body, 32);
        RAND_bytes(k.aad.data(), 32);
        return k;
    }();
    return keys;
}

const mkw::TECCCertificateSecret& Alice()
{
    static const auto key = mkw::TECCCertificateSecret::CreateNew(nullptr, "alice@example.org", 0, 0, true);
    return key;
}
const std::vector<mkw::TECCCertificate>& Holders()
{
    static const auto bob = mkw::TECCCertificateSecret::CreateNew(nullptr, "bob@example.org", 0, 0, true);
    static const std::vector<mkw::TECCCertificate> holders = {mkw::TECCCertificate::CreateFrom(Alice().Content()),
                                                              mkw::TECCCertificate::CreateFrom(bob.Content())};
    return holders;
}

const std::string kMarking = R"({"type":"Normal","x-class":"CONF","x-rel":[],"app":"Word"})";

// Output room for an envelope of the input: the content, a tag per chunk and the header.
Bytes& Scratch()
{
    static Bytes scratch(kSize + (kSize / mkw::kSealboxChunkSize + 1) * mkw::kSealboxChunkTagSize + 4096);
    return scratch;
}
Bytes& Restored()
{
    static Bytes restored(kSize);
    return restored;
}

size_t SealBody(size_t size)
{
    MemoryBuf inBuf = MemoryBuf::ReadingFrom(Input().data(), size);
    MemoryBuf outBuf = MemoryBuf::WritingTo(Scratch().data(), Scratch().size());
    std::istream in(&inBuf);
    std::ostream out(&outBuf);
    mkw::SealboxSealBody(in, out, BodyKeys().body, BodyKeys().aad);
    return outBuf.written();
}

void OpenBody(size_t sealedSize)
{
    MemoryBuf inBuf = MemoryBuf::ReadingFrom(Scratch().data(), sealedSize);
    MemoryBuf outBuf = MemoryBuf::WritingTo(Restored().data(), Restored().size());
    std::istream in(&inBuf);
    std::ostream out(&outBuf);
    Check(mkw::SealboxOpenBody(in, out, BodyKeys().body, BodyKeys().aad) == mkw::SealboxResult::Ok, "open body");
}

size_t ProtectForHolders(size_t size)
{
    MemoryBuf inBuf = MemoryBuf::ReadingFrom(Input().data(), size);
    MemoryBuf outBuf = MemoryBuf::WritingTo(Scratch().data(), Scratch().size());
    std::istream in(&inBuf);
    std::ostream out(&outBuf);
    mkw::SealboxProtectWithCertificates(in, out, "report.pdf", kMarking, Holders());
    return outBuf.written();
}

void OpenAsAlice(size_t envelopeSize)
{
    MemoryBuf inBuf = MemoryBuf::ReadingFrom(Scratch().data(), envelopeSize);
    MemoryBuf outBuf = MemoryBuf::WritingTo(Restored().data(), Restored().size());
    std::istream in(&inBuf);
    std::ostream out(&outBuf);
    Check(mkw::SealboxOpen(in, out, Alice()) == mkw::SealboxResult::Ok, "open envelope");
}

// The peers: AES-256-GCM with one nonce over the whole attachment, its tag behind the cipher text; from buffer to
// buffer, or through the same streams as ours in blocks of the envelope's chunk size.
class PeerGcm {
public:
    PeerGcm(const uint8_t* key, const uint8_t* iv, bool encrypt) : encrypt_(encrypt)
    {
        Check(EVP_CipherInit_ex(ctx_, EVP_aes_256_gcm(), nullptr, key, iv, encrypt) == 1, "peer init");
    }
    ~PeerGcm() { EVP_CIPHER_CTX_free(ctx_); }
    void Update(const uint8_t* in, uint8_t* out, size_t size)
    {
        int n = 0;
        Check(EVP_CipherUpdate(ctx_, out, &n, in, static_cast<int>(size)) == 1, "peer update");
    }
    void Finish(uint8_t* tag)
    {
        int n = 0;
        if (!encrypt_) Check(EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1, "peer tag");
        Check(EVP_CipherFinal_ex(ctx_, tag, &n) == 1, "peer final");
        if (encrypt_) Check(EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1, "peer tag");
    }

private:
    EVP_CIPHER_CTX* ctx_ = EVP_CIPHER_CTX_new();
    bool encrypt_;
};

void PeerInMemory(const uint8_t* key, const uint8_t* iv, bool encrypt)
{
    PeerGcm gcm(key, iv, encrypt);
    const uint8_t* from = encrypt ? Input().data() : Scratch().data();
    uint8_t* to = encrypt ? Scratch().data() : Restored().data();
    gcm.Update(from, to, kSize);
    gcm.Finish(Scratch().data() + kSize);
}

void PeerStreamed(const uint8_t* key, const uint8_t* iv, bool encrypt)
{
    PeerGcm gcm(key, iv, encrypt);
    MemoryBuf inBuf =
        encrypt ? MemoryBuf::ReadingFrom(Input().data(), kSize) : MemoryBuf::ReadingFrom(Scratch().data(), kSize + 16);
    MemoryBuf outBuf = encrypt ? MemoryBuf::WritingTo(Scratch().data(), Scratch().size())
                               : MemoryBuf::WritingTo(Restored().data(), Restored().size());
    std::istream in(&inBuf);
    std::ostream out(&outBuf);
    static Bytes block(mkw::kSealboxChunkSize);
    for (size_t done = 0; done < kSize; done += block.size()) {
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
        gcm.Update(block.data(), block.data(), block.size());
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    }
    uint8_t tag[16];
    if (!encrypt) in.read(reinterpret_cast<char*>(tag), 16);
    gcm.Finish(tag);
    if (encrypt) out.write(reinterpret_cast<const char*>(tag), 16);
}

// The PIN derivation's peer: the same scrypt through the library's KDF interface.
void PeerScrypt(const std::string& pin, const uint8_t* salt, uint8_t* out)
{
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "SCRYPT", nullptr);
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    uint64_t n = uint64_t{1} << mkw::kSealboxPinCost.LogN;
    uint32_t r = mkw::kSealboxPinCost.R;
    uint32_t p = mkw::kSealboxPinCost.P;
    uint64_t maxmem = 512u << 20;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(pin.data()), pin.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<uint8_t*>(salt), 32),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxmem),
        OSSL_PARAM_construct_end(),
    };
    Check(EVP_KDF_derive(ctx, out, 32, params) == 1, "peer scrypt");
    EVP_KDF_CTX_free(ctx);
    EVP_KDF_free(kdf);
}

void RegisterAll()
{
    static uint8_t key[32];
    static uint8_t iv[12];
    RAND_bytes(key, 32);
    RAND_bytes(iv, 12);
    const auto bytes = static_cast<int64_t>(kSize);
    const auto timed = [](const char* name, auto body) {
        return benchmark::RegisterBenchmark(name, body)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    timed("body/protect/ours", [bytes](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(SealBody(kSize));
        st.SetBytesProcessed(st.iterations() * bytes);
    });
    timed("body/open/ours", [bytes](benchmark::State& st) {
        const size_t sealed = SealBody(kSize);
        for (auto _ : st)
            OpenBody(sealed);
        Check(std::memcmp(Restored().data(), Input().data(), kSize) == 0, "round trip");
        st.SetBytesProcessed(st.iterations() * bytes);
    });
    timed("envelope/protect/ours", [bytes](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(ProtectForHolders(kSize));
        st.SetBytesProcessed(st.iterations() * bytes);
    });
    timed("envelope/open/ours", [bytes](benchmark::State& st) {
        const size_t envelope = ProtectForHolders(kSize);
        for (auto _ : st)
            OpenAsAlice(envelope);
        Check(std::memcmp(Restored().data(), Input().data(), kSize) == 0, "round trip");
        st.SetBytesProcessed(st.iterations() * bytes);
    });
    for (const bool streamed : {false, true}) {
        const std::string kind = streamed ? "gcm_streamed" : "gcm_memory";
        const auto peer = streamed ? PeerStreamed : PeerInMemory;
        timed((kind + "/protect/peer").c_str(), [bytes, peer](benchmark::State& st) {
            for (auto _ : st)
                peer(key, iv, true);
            st.SetBytesProcessed(st.iterations() * bytes);
        });
        timed((kind + "/open/peer").c_str(), [bytes, peer](benchmark::State& st) {
            peer(key, iv, true);
            for (auto _ : st)
                peer(key, iv, false);
            Check(std::memcmp(Restored().data(), Input().data(), kSize) == 0, "peer round trip");
            st.SetBytesProcessed(st.iterations() * bytes);
        });
    }
    benchmark::RegisterBenchmark("pin/derive/ours",
                                 [](benchmark::State& st) {
                                     std::array<uint8_t, mkw::kSealboxSaltSize> salt{};
                                     uint8_t out[32];
                                     for (auto _ : st)
                                         Check(mkw::SealboxPinKey("5ecret-PIN", salt, mkw::kSealboxPinCost, out),
                                               "derive");
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("pin/derive/peer",
                                 [](benchmark::State& st) {
                                     uint8_t salt[32] = {};
                                     uint8_t out[32];
                                     for (auto _ : st)
                                         PeerScrypt("5ecret-PIN", salt, out);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

// Peak heap beyond what was held before, of one operation.
template <class Operation> size_t PeakOf(Operation operation)
{
    const size_t held = gCurrent.load();
    gPeak = held;
    operation();
    return gPeak.load() - held;
}

void ReportPeakMemory()
{
    (void)Input();
    (void)Holders();
    (void)Scratch();
    (void)Restored();
    for (const size_t size : {kSmallSize, kSize}) {
        size_t envelope = 0;
        const size_t protect = PeakOf([&] { envelope = ProtectForHolders(size); });
        const size_t open = PeakOf([&] { OpenAsAlice(envelope); });
        std::printf("MEMORY certificate envelope of %zu MiB: protect %zu KiB, open %zu KiB beyond input and output\n",
                    size >> 20, protect >> 10, open >> 10);
    }
    for (const size_t size : {kSmallSize, kSize}) {
        size_t envelope = 0;
        const size_t protect = PeakOf([&] {
            MemoryBuf inBuf = MemoryBuf::ReadingFrom(Input().data(), size);
            MemoryBuf outBuf = MemoryBuf::WritingTo(Scratch().data(), Scratch().size());
            std::istream in(&inBuf);
            std::ostream out(&outBuf);
            mkw::SealboxProtectWithPin(in, out, "report.pdf", kMarking, "5ecret-PIN");
            envelope = outBuf.written();
        });
        const size_t open = PeakOf([&] {
            MemoryBuf inBuf = MemoryBuf::ReadingFrom(Scratch().data(), envelope);
            MemoryBuf outBuf = MemoryBuf::WritingTo(Restored().data(), Restored().size());
            std::istream in(&inBuf);
            std::ostream out(&outBuf);
            Check(mkw::SealboxOpen(in, out, std::string("5ecret-PIN")) == mkw::SealboxResult::Ok, "open PIN");
        });
        std::printf("MEMORY PIN envelope of %zu MiB at the production cost: protect %zu KiB, open %zu KiB beyond input "
                    "and output (the scrypt table included)\n",
                    size >> 20, protect >> 10, open >> 10);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Check(CRYPTO_set_mem_functions(CryptoMalloc, CryptoRealloc, CryptoFree) == 1, "memory functions");
    RegisterAll();
    // Ours and the peers' runs take turns, so that a machine whose load changes during the run weighs on both alike;
    // a flag given on the command line comes later and wins.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    ReportPeakMemory();
    recorder.printRatio("sealbox_body_protect", "body/protect/ours", "gcm_streamed/protect/peer");
    recorder.printRatio("sealbox_body_open", "body/open/ours", "gcm_streamed/open/peer");
    recorder.printRatio("sealbox_body_protect_vs_memory", "body/protect/ours", "gcm_memory/protect/peer");
    recorder.printRatio("sealbox_body_open_vs_memory", "body/open/ours", "gcm_memory/open/peer");
    recorder.printRatio("sealbox_envelope_protect", "envelope/protect/ours", "gcm_streamed/protect/peer");
    recorder.printRatio("sealbox_envelope_open", "envelope/open/ours", "gcm_streamed/open/peer");
    recorder.printRatio("sealbox_pin_derivation", "pin/derive/ours", "pin/derive/peer");
    return 0;
}
