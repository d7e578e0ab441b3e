// P-256 key generation, ECDH, signing and verification beside OpenSSL's EVP equivalents, in the same run.
// Both sides start from the same byte forms: the peer decodes the 33-byte compressed public key wherever ours does.
#include "crypto/p256.hpp"

#include "ratio_recorder.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace mkw;

// Times P-256 key generation, ECDH, signing and verification, pairing each of our functions with
// an EVP counterpart. One shared Fixture holds both sides' keys and a signature from each side
// over kDigest. Verification checks those stored signatures, and ECDH combines one side's private
// key with the other side's public key. Both peer runs that take a public key decode it from 33
// bytes on every iteration, matching our inputs. The digest has 32 bytes; the eight listed here
// are followed by zeros.
const std::array<std::uint8_t, 32> kDigest = {0x5A, 0x11, 0x23, 0x99, 0x01, 0xFE, 0x77, 0x42};

struct Fixture {
    TECCPublicKey our_public{}, peer_public{};
    TECCPrivateKey our_private{};
    EVP_PKEY* peer_key = nullptr;
    std::vector<std::uint8_t> peer_signature;
    TECCSignature our_signature{};

    // Throws if either side's setup fails; main builds the fixture before any benchmark runs.
    Fixture()
    {
        if (!ecc_make_key(our_public, our_private) || !ecdsa_sign(our_private, kDigest, our_signature))
            throw std::runtime_error("key setup failed");
        peer_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        unsigned char* encoded = nullptr; // 04 x y
        // The uncompressed encoding: 0x04, then 32 bytes of x and 32 bytes of y.
        const std::size_t length = EVP_PKEY_get1_encoded_public_key(peer_key, &encoded);
        if (length != 65) throw std::runtime_error("peer key setup failed");
        // The prefix is 02 for even y and 03 for odd y, read from y's last byte. A last byte of
        // 0x3B is odd, so it gives 03.
        peer_public[0] = static_cast<std::uint8_t>(2 + (encoded[64] & 1));
        std::copy_n(encoded + 1, 32, peer_public.begin() + 1);
        OPENSSL_free(encoded);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(peer_key, nullptr);
        EVP_PKEY_sign_init(ctx);
        std::size_t size = 0;
        // The first call only reports a maximum size. The second call signs, and the resize keeps
        // the actual DER length, which varies.
        EVP_PKEY_sign(ctx, nullptr, &size, kDigest.data(), kDigest.size());
        peer_signature.resize(size);
        EVP_PKEY_sign(ctx, peer_signature.data(), &size, kDigest.data(), kDigest.size());
        peer_signature.resize(size);
        EVP_PKEY_CTX_free(ctx);
    }
    // Frees only peer_key; keys returned by decode_peer belong to their caller.
    ~Fixture() { EVP_PKEY_free(peer_key); }

    // A public-only key of the peer, decoded from the compressed form.
    EVP_PKEY* decode_peer(const TECCPublicKey& encoded) const
    {
        // The curve parameters come from peer_key, so the 33-byte point can be accepted. The
        // caller must free the result.
        EVP_PKEY* key = EVP_PKEY_new();
        EVP_PKEY_copy_parameters(key, peer_key);
        if (EVP_PKEY_set1_encoded_public_key(key, encoded.data(), encoded.size()) != 1)
            throw std::runtime_error("peer refused a key");
        return key;
    }
};

Fixture& fixture()
{
    // Built on the first call and kept until the program exits.
    static Fixture f;
    return f;
}

void ours_keygen(benchmark::State& state)
{
    TECCPublicKey pub;
    TECCPrivateKey priv;
    for (auto _ : state)
        benchmark::DoNotOptimize(ecc_make_key(pub, priv));
}

void peer_keygen(benchmark::State& state)
{
    for (auto _ : state)
        EVP_PKEY_free(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

void ours_ecdh(benchmark::State& state)
{
    std::array<std::uint8_t, 32> secret;
    for (auto _ : state)
        benchmark::DoNotOptimize(ecdh_shared_secret(fixture().peer_public, fixture().our_private, secret));
}

void peer_ecdh(benchmark::State& state)
{
    std::array<std::uint8_t, 32> secret;
    for (auto _ : state) {
        // Decoding our compressed key happens inside the timed loop, so point decompression counts
        // here as it does on our side.
        EVP_PKEY* other = fixture().decode_peer(fixture().our_public);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(fixture().peer_key, nullptr);
        // Reset on every iteration, because EVP_PKEY_derive overwrites it.
        std::size_t size = secret.size();
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY_derive_set_peer(ctx, other);
        benchmark::DoNotOptimize(EVP_PKEY_derive(ctx, secret.data(), &size));
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(other);
    }
}

void ours_sign(benchmark::State& state)
{
    TECCSignature signature;
    for (auto _ : state)
        benchmark::DoNotOptimize(ecdsa_sign(fixture().our_private, kDigest, signature));
}

void peer_sign(benchmark::State& state)
{
    // 80 bytes is more than the largest DER ECDSA P-256 signature, which is 72 bytes.
    std::vector<std::uint8_t> signature(80);
    for (auto _ : state) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(fixture().peer_key, nullptr);
        EVP_PKEY_sign_init(ctx);
        // Reset on every iteration, because EVP_PKEY_sign writes the actual length here.
        std::size_t size = signature.size();
        benchmark::DoNotOptimize(EVP_PKEY_sign(ctx, signature.data(), &size, kDigest.data(), kDigest.size()));
        EVP_PKEY_CTX_free(ctx);
    }
}

void ours_verify(benchmark::State& state)
{
    for (auto _ : state)
        if (!ecdsa_verify(fixture().our_public, kDigest, fixture().our_signature)) state.SkipWithError("refused");
}

void peer_verify(benchmark::State& state)
{
    for (auto _ : state) {
        // The public key is decoded from its compressed form on every iteration.
        EVP_PKEY* key = fixture().decode_peer(fixture().peer_public);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_verify_init(ctx);
        if (EVP_PKEY_verify(ctx, fixture().peer_signature.data(), fixture().peer_signature.size(), kDigest.data(),
                            kDigest.size()) != 1)
            state.SkipWithError("refused");
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(key);
    }
}

} // namespace

// printRatio looks these function names up as benchmark names.
BENCHMARK(ours_keygen);
BENCHMARK(peer_keygen);
BENCHMARK(ours_ecdh);
BENCHMARK(peer_ecdh);
BENCHMARK(ours_sign);
BENCHMARK(peer_sign);
BENCHMARK(ours_verify);
BENCHMARK(peer_verify);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fixture();
    mkw::bench::RatioRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // For example, p256_sign prints peer_sign's time divided by ours_sign's.
    for (const std::string op : {"keygen", "ecdh", "sign", "verify"})
        reporter.printRatio("p256_" + op, "ours_" + op, "peer_" + op);
    benchmark::Shutdown();
    return 0;
}
