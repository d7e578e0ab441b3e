#include "crypto/sealbox_keys.hpp"

#include "json/unicode.hpp"
#include <cstring>
#include <openssl/evp.h>
#include <unicode/unorm2.h>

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

// The bytes the derivation takes for a PIN: its UTF-8 in Unicode normal form C, so that a PIN typed as composed or
// as decomposed characters is the same PIN. False for a PIN that is not well-formed UTF-8.
bool PinBytes(const std::string& pin, std::string& bytes)
{
    WipeText(bytes);
    if (!json::is_valid_utf8(pin) || pin.size() > INT32_MAX / 4) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    std::u16string typed;
    WipeOnExit wipeTyped(typed);
    // A PIN has no more UTF-16 units than UTF-8 bytes: the units never move while they are added.
    typed.reserve(pin.size());
    json::for_each_utf16_unit(pin, [&](char16_t unit) { typed.push_back(unit); });
    const auto length = static_cast<int32_t>(typed.size());
    if (U_FAILURE(status)) return false;
    if (unorm2_isNormalized(nfc, typed.data(), length, &status) && U_SUCCESS(status)) {
        bytes.assign(pin);
        return true;
    }
    // Composition never lengthens a text by more than a factor of three.
    std::u16string normal(3 * typed.size(), u'\0');
    WipeOnExit wipeNormal(normal);
    status = U_ZERO_ERROR;
    const int32_t size =
        unorm2_normalize(nfc, typed.data(), length, normal.data(), static_cast<int32_t>(normal.size()), &status);
    if (U_FAILURE(status)) return false;
    bytes.reserve(3 * static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        json::append_utf16_unit(bytes, normal[static_cast<size_t>(i)]);
    return true;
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
    std::string bytes;
    WipeOnExit wipeBytes(bytes);
    if (!SealboxCostIsAccepted(cost) || !PinBytes(pin, bytes)) return false;
    const uint64_t n = uint64_t{1} << cost.LogN;
    // The library's own accounting: the p blocks of 128 r bytes and the table of N + 2 of them.
    const uint64_t memory = 128ull * cost.R * cost.P + 128ull * cost.R * (n + 2);
    const bool ok = EVP_PBE_scrypt(bytes.data(), bytes.size(), salt.data(), salt.size(), n, cost.R, cost.P, memory,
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
