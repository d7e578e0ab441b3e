// Reading and opening Seal Box envelopes (sealbox_format.hpp). Every outcome is a SealboxResult; nothing raises,
// whatever the envelope holds. Streams are used with their exception mask clear (the default).
//
// Opening writes each chunk to the plain output as soon as it authenticated, so memory stays bounded; whether the
// whole content is there is known only at the end. On any result other than Ok the output holds an incomplete plain
// text that must not be used: write to a temporary file and rename it into place only after Ok. The file forms
// remove their output file themselves on any result other than Ok.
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
// Certificate mode. The PIN is only read; the caller wipes it.
SealboxResult SealboxOpen(std::istream& envelope, std::ostream& plain, const std::string& pin);
SealboxResult SealboxOpen(const std::filesystem::path& envelopeFile, const std::filesystem::path& plainFile,
                          const std::string& pin);

} // namespace mkw
