#include "crypto/sealbox_keys.hpp"

#include <cstring>
#include <openssl/evp.h>

namespace mkw {

namespace {

constexpr char kHeaderLabel[] = "MkwSealBox header key";
constexpr char kBodyLabel[] = "MkwSealBox body key";

void DeriveOne(const uint8_t* contentKey, const char* label, SecretArray<kSealboxKeySize>& out)
{
    Sha256Digest derived = HmacSha256(contentKey, kSealboxKeySize, label, std::strlen(label));
    WipeOnExit wipeDerived(derived);
    std::memcpy(out.data(), derived.data(), out.size());
}

} // namespace

void SealboxDeriveKeys(const uint8_t* contentKey, SealboxKeys& keys)
{
    DeriveOne(contentKey, kHeaderLabel, keys.Header);
    DeriveOne(contentKey, kBodyLabel, keys.Body);
}

bool SealboxPinKey(const std::string& pin, const std::array<uint8_t, kSealboxSaltSize>& salt,
                   const SealboxScryptCost& cost, uint8_t* contentKey)
{
    WipeMemory(contentKey, kSealboxKeySize);
    if (!SealboxCostIsAccepted(cost)) return false;
    const uint64_t n = uint64_t{1} << cost.LogN;
    // The library's own accounting: the p blocks of 128 r bytes and the table of N + 2 of them.
    const uint64_t memory = 128ull * cost.R * cost.P + 128ull * cost.R * (n + 2);
    const bool ok = EVP_PBE_scrypt(pin.data(), pin.size(), salt.data(), salt.size(), n, cost.R, cost.P, memory,
                                   contentKey, kSealboxKeySize) == 1;
    if (!ok) WipeMemory(contentKey, kSealboxKeySize);
    return ok;
}

Sha256Digest SealboxHeaderTag(const uint8_t* headerKey, const Bytes& prefix)
{
    return HmacSha256(headerKey, kSealboxKeySize, prefix.data(), prefix.size());
}

Sha256Digest SealboxHeaderCheck(const Bytes& prefix, const Sha256Digest& tag)
{
    Bytes covered(prefix);
    covered.insert(covered.end(), tag.begin(), tag.end());
    return Sha256(covered.data(), covered.size());
}

} // namespace mkw
