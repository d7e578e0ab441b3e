// Protecting a file as a Seal Box envelope (sealbox_format.hpp), in Certificate mode or in PIN mode.
//
// The envelope is written as the plain stream is read, one chunk at a time, so memory stays bounded whatever the
// size. A call that raises has written part of an envelope: write to a temporary file and rename it into place only
// after the call has returned, as the file forms do (AtomicOutputFile): when they raise there is no envelope file,
// and a file that stood in its place keeps its content. A full disk is said so in the exception's message.
#pragma once

#include "crypto/ecc_certificate.hpp"
#include "crypto/sealbox_format.hpp"

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace mkw {

// Certificate mode: a fresh random content key, wrapped for each certificate given (the recipients whose public
// certificates are held, and the sender's own so that the sender can restore), as ECIES messages with the certificate
// wrapper's salts and rounds and AES-256-CFB without compression. A certificate given twice gets one stanza.
// Raises EECCException when fileName is not a name an envelope may record (SealboxNameIsValid), the marking is
// longer than kSealboxMaxMarking, there is no certificate or more than kSealboxMaxStanzas, a certificate is not
// usable (certificate_usability.hpp), two different certificates share an issuer and serial (a stanza names its
// holder by them, so one would stand in for the other), the random source fails, or reading or writing fails.
void SealboxProtectWithCertificates(std::istream& plain, std::ostream& envelope, const std::string& fileName,
                                    const std::string& marking, const std::vector<TECCCertificate>& holders);
void SealboxProtectWithCertificates(const std::filesystem::path& plainFile, const std::filesystem::path& envelopeFile,
                                    const std::string& fileName, const std::string& marking,
                                    const std::vector<TECCCertificate>& holders);

// PIN mode: the content key is scrypt of the PIN (UTF-8, in Unicode normal form C) with a fresh random salt at the
// given cost. The PIN is only read; the caller wipes it. Raises EECCException as above, and when the PIN is empty or
// not UTF-8, or the cost is not one that readers accept.
void SealboxProtectWithPin(std::istream& plain, std::ostream& envelope, const std::string& fileName,
                           const std::string& marking, const std::string& pin,
                           const SealboxScryptCost& cost = kSealboxPinCost);
void SealboxProtectWithPin(const std::filesystem::path& plainFile, const std::filesystem::path& envelopeFile,
                           const std::string& fileName, const std::string& marking, const std::string& pin,
                           const SealboxScryptCost& cost = kSealboxPinCost);

} // namespace mkw
