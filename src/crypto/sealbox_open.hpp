// Reading and opening Seal Box envelopes (sealbox_format.hpp). Every outcome is a SealboxResult; nothing raises,
// whatever the envelope holds. Streams are used with their exception mask clear (the default).
//
// Opening writes each chunk to the plain output as soon as it authenticated, so memory stays bounded; whether the
// whole content is there is known only at the end. On any result other than Ok the output holds an incomplete plain
// text that must not be used: write to a temporary file and rename it into place only after Ok, as the file forms
// do (AtomicOutputFile): on any result other than Ok they leave no output file, and a file that stood in its place
// keeps its content.
#pragma once

#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/sealbox_format.hpp"

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace mkw {

// The header of an envelope file, read without a key (see SealboxReadHeader); IoError when it cannot be opened.
SealboxResult SealboxReadHeader(const std::filesystem::path& envelopeFile, SealboxHeader& header);

// Certificate mode, with the user's own certificate and private key (a key file opened by the caller). The stanza
// is the one naming the key's certificate by issuer and serial: ForSomeoneElse when there is none. WrongKey when the
// key holds no private key, does not open its stanza, or the envelope is in PIN mode.
SealboxResult SealboxOpen(std::istream& envelope, std::ostream& plain, const TECCCertificateSecret& ownKey);
SealboxResult SealboxOpen(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                          const TECCCertificateSecret& ownKey);

// PIN mode. WrongKey when the PIN does not give the key the header was authenticated with, or the envelope is in
// Certificate mode. The PIN is taken in Unicode normal form C (sealbox_keys.hpp). It is only read; the caller wipes
// it.
SealboxResult SealboxOpen(std::istream& envelope, std::ostream& plain, const std::string& pin);
SealboxResult SealboxOpen(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                          const std::string& pin);

// PIN mode, without opening: Ok when the PIN gives the key the header was authenticated with, WrongKey when it does
// not (or the header is in Certificate mode), IoError when the derivation cannot have its memory. It costs one PIN
// derivation.
SealboxResult SealboxCheckPin(const SealboxHeader& header, const std::string& pin);

} // namespace mkw
