#include "cert_test_tools.hpp"
#include "crypto/der_signature.hpp"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

namespace mkw {
namespace {

using test::FromHex;

TEST(DerSignature, FixedCases)
{
    const std::string r7f = "7f" + std::string(62, '1');
    const std::string s80 = "80" + std::string(62, '2');
    struct Case {
        std::string r, s, der;
    } cases[] = {
        {r7f, s80,
         "3045"
         "0220" +
             r7f +
             "0221"
             "00" +
             s80},
        {s80, s80,
         "3046"
         "022100" +
             s80 + "022100" + s80},
        {"00" + r7f.substr(0, 62), r7f,
         "3043"
         "021f" +
             r7f.substr(0, 62) + "0220" + r7f},
        {"0000" + s80.substr(0, 60), r7f,
         "3043"
         "021f00" +
             s80.substr(0, 60) + "0220" + r7f},
        {std::string(62, '0') + "05", r7f,
         "3025"
         "020105"
         "0220" +
             r7f},
        {std::string(64, '0'), r7f,
         "3025"
         "020100"
         "0220" +
             r7f},
    };
    for (const auto& c : cases) {
        const Bytes sig = FromHex(c.r + c.s);
        EXPECT_EQ(test::Hex(SignatureToDer(sig.data())), c.der) << c.r;
    }
}

// The peer writes the same DER for the same r and s, leading zeros included, over many random signatures.
TEST(DerSignature, MatchesTheCipherLibrarysEncoding)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    ASSERT_EQ(EVP_PKEY_sign_init(ctx), 1);
    uint8_t digest[32] = {};
    int shortSeen = 0;
    // A value of 31 bytes or fewer comes about once in 256 signatures: go on past 2000 until one was seen, so the
    // short form is always compared.
    for (int i = 0; i < 2000 || (shortSeen == 0 && i < 60000); ++i) {
        digest[0] = static_cast<uint8_t>(i);
        digest[1] = static_cast<uint8_t>(i >> 8);
        uint8_t der[80];
        size_t len = sizeof der;
        ASSERT_EQ(EVP_PKEY_sign(ctx, der, &len, digest, sizeof digest), 1);
        const uint8_t* p = der;
        ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(len));
        ASSERT_NE(sig, nullptr);
        uint8_t raw[64];
        BN_bn2binpad(ECDSA_SIG_get0_r(sig), raw, 32);
        BN_bn2binpad(ECDSA_SIG_get0_s(sig), raw + 32, 32);
        EXPECT_EQ(SignatureToDer(raw), Bytes(der, der + len));
        shortSeen += len < 70;
        ECDSA_SIG_free(sig);
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    EXPECT_GT(shortSeen, 0);
}

} // namespace
} // namespace mkw
