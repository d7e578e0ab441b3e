// The Seal Box reader over outside input. The first byte chooses the path:
// - even: the rest is an envelope. Its header is read; a Certificate envelope is opened with a fixed key (the corpus
//   holds envelopes for it), a PIN envelope with a fixed PIN when its cost is the cheapest a reader accepts (dearer
//   ones are accepted too, but a try may take seconds, which would only slow the search).
// - odd: bytes 1 and 2 give a position, byte 3 a change and byte 4 whether to cut there; the rest is a plain text.
//   It is protected with the fixed PIN, the envelope changed at that position, and opened again: the unchanged
//   envelope must give back the plain text, a changed one must be refused.
#include "crypto/digest.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_random.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

const std::string kPin = "fuzz-pin";
constexpr mkw::SealboxScryptCost kCheapest{10, 1, 1};

// A random source that gives the same bytes on every run: the key, salts and nonces repeat, so inputs replay.
mkw::EccRandomSource CounterSource()
{
    return [counter = uint64_t{0}](std::span<uint8_t> out) mutable {
        for (size_t i = 0; i < out.size(); i += 32) {
            ++counter;
            const mkw::Sha256Digest d = mkw::Sha256(&counter, sizeof counter);
            std::memcpy(out.data() + i, d.data(), std::min<size_t>(32, out.size() - i));
        }
        return true;
    };
}

const mkw::TECCCertificateSecret& Key()
{
    static const mkw::TECCCertificateSecret key = [] {
        mkw::ScopedEccRandomSource fixed(CounterSource());
        return mkw::TECCCertificateSecret::CreateNew(nullptr, "fuzz@example.org", 0, 0, false);
    }();
    return key;
}

void OpenEnvelope(const std::string& envelope)
{
    mkw::SealboxHeader header;
    std::istringstream headerIn(envelope);
    if (mkw::SealboxReadHeader(headerIn, header) != mkw::SealboxResult::Ok) return;
    std::istringstream in(envelope);
    std::ostringstream out;
    if (header.Mode == mkw::SealboxMode::Certificate) {
        (void)mkw::SealboxOpen(in, out, Key());
    } else if (header.Cost == kCheapest) {
        (void)mkw::SealboxOpen(in, out, kPin);
    }
}

void ChangeAndOpen(const uint8_t* data, size_t size)
{
    const std::string plain(reinterpret_cast<const char*>(data) + 4, size - 4);
    std::istringstream plainIn(plain);
    std::ostringstream sealed;
    mkw::SealboxProtectWithPin(plainIn, sealed, "fuzz.bin", "{}", kPin, kCheapest);
    std::string envelope = sealed.str();
    const size_t at = (data[0] | size_t{data[1]} << 8) % envelope.size();
    envelope[at] = static_cast<char>(envelope[at] ^ data[2]);
    if ((data[3] & 1) != 0) envelope.resize(at);
    const bool changed = data[2] != 0 || (data[3] & 1) != 0;

    std::istringstream in(envelope);
    std::ostringstream out;
    const mkw::SealboxResult result = mkw::SealboxOpen(in, out, kPin);
    if (changed ? result == mkw::SealboxResult::Ok : result != mkw::SealboxResult::Ok || out.str() != plain) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    (void)Key();
    mkw::ScopedEccRandomSource fixed(CounterSource());
    if ((data[0] & 1) == 0) {
        OpenEnvelope(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    } else if (size >= 5) {
        ChangeAndOpen(data + 1, size - 1);
    }
    return 0;
}
