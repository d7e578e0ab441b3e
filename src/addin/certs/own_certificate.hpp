#pragma once
// The user's own certificate: its record, the certificate folder and the file names in it, and the dialog sequence
// that creates the key pair.

#include "crypto/ecc_certificate_secret.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace mkw::addin {

// The record of the user's own certificate; one lives in the add-in's globals (`myECCCert`).
struct TECCCert {
    std::string myECCCertName;   // the SMTP address the certificate was made for; the stem of its file names
    std::string myECCCertPasswd; // never kept: a password is wiped as soon as the key file is written
    std::unique_ptr<TECCCertificateSecret> myECCPrivateCert; // no operation fills it
    std::unique_ptr<TECCCertificate> myECCPublicCert;        // no operation fills it
};

// The certificate folder: the application-data folder followed by "mkw_certs" and a trailing separator, looked up
// anew on every call. Raises SpecialFolderError when the application-data folder cannot be resolved.
std::filesystem::path certFolder();

// The certificate folder, then name, then ".public" (isPublic) or ".private". The name is used unchanged, so the
// empty name gives the folder followed directly by the extension. Raises as certFolder does.
std::string getCertFileName(const std::string& name, bool isPublic);

// The certificate file of a name as every lookup finds it: the file of the certificate folder whose name is the name
// followed by ".public" (isPublic) or ".private" in any ASCII letter case, as the list of public certificates shows
// them; the exact spelling first, else the first of the others in name order. getCertFileName's path when there is
// none. Raises as certFolder does.
std::string findCertFile(const std::string& name, bool isPublic);

// Settles the replacement of a key pair that a host ended before it was done (crypto/key_pair_files.hpp), so that
// the certificate folder holds whole pairs only. Nothing when the application-data folder cannot be resolved.
void settleKeyPairFiles();

// The dialog sequence that creates the user's own certificate: the address, then the password (masked, at least 10
// UTF-16 code units, typed twice alike), then the key files in the certificate folder. Sets myECCCertName on success
// and empties it on failure; true when the certificate was created.
bool ECCCreateOwnCert();

} // namespace mkw::addin
