/*
 * Encodes a raw r-then-s signature as DER by wrapping each 32-byte half as a minimal INTEGER
 * inside a SEQUENCE.
 */
#include "crypto/der_signature.hpp"

namespace mkw {

namespace {

void AppendInteger(Bytes& out, const uint8_t* value32)
{
    // Stopping at 31 keeps one byte, so a zero value encodes as 02 01 00.
    size_t skip = 0;
    while (skip < 31 && value32[skip] == 0)
        ++skip;
    const bool pad = value32[skip] >= 0x80;
    out.push_back(0x02);
    out.push_back(static_cast<uint8_t>(32 - skip + (pad ? 1 : 0)));
    if (pad) out.push_back(0x00);
    out.insert(out.end(), value32 + skip, value32 + 32);
}

} // namespace

Bytes SignatureToDer(const uint8_t* signature64)
{
    Bytes body;
    AppendInteger(body, signature64);
    AppendInteger(body, signature64 + 32);
    Bytes der;
    der.reserve(body.size() + 2);
    der.push_back(0x30);
    // Each INTEGER takes at most 35 bytes, so the body is at most 70 and a one-byte length
    // suffices.
    der.push_back(static_cast<uint8_t>(body.size()));
    der.insert(der.end(), body.begin(), body.end());
    return der;
}

} // namespace mkw
