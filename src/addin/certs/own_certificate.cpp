/*
 * This file locates the user's certificate folder under the application data folder, resolves
 * key-file names in it, and creates the own key pair. Creation asks for an address and a password
 * typed twice. It makes the folder owner-only before any key file is written, and records the
 * address as the own name only on success.
 */
#include "addin/certs/own_certificate.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/core/working_folders.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/key_pair_files.hpp"
#include "crypto/secret_bytes.hpp"
#include "platform/system.hpp"
#include "text/ascii_case.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

namespace mkw::addin {

namespace {

constexpr const char* kCreateCaption = "Generate Certificate for you";
// The length is counted in UTF-16 code units, so a character outside the basic plane counts twice.
constexpr std::size_t kMinPasswordLength = 10;
constexpr const char* kPasswordPrompt = "Enter your certificate password (with minimum 10 characters)\r"
                                        "DONT FORGET THE PASSWORD IT CANNOT BE RECOVERED";
constexpr const char* kPasswordAgainPrompt = "Enter your certificate password again";

// Asks until the answer is acceptable; Cancel gives the empty text and so asks again.
template <class Acceptable> std::string askUntil(const std::string& prompt, bool masked, Acceptable acceptable)
{
    // The only way out is an accepted answer. Cancel yields empty text, which the caller's test
    // then judges.
    for (;;) {
        std::optional<std::string> answer =
            platform::system().ui().inputBox({kCreateCaption, prompt, std::string(), masked});
        std::string text = answer.value_or(std::string());
        // For masked prompts, the dialog's own copy is wiped once it has been read, and a rejected
        // answer is wiped before asking again.
        if (masked && answer) WipeText(*answer);
        if (acceptable(text)) return text;
        if (masked) WipeText(text);
    }
}

// The password, typed twice alike: a typo in a password typed unseen would leave a key file nobody can open.
std::string askNewPassword()
{
    for (;;) {
        std::string password = askUntil(kPasswordPrompt, true, [](const std::string& text) {
            return json::utf16_length(text) >= kMinPasswordLength;
        });
        std::string again = askUntil(kPasswordAgainPrompt, true, [](const std::string&) { return true; });
        WipeTextOnExit wipeAgain(again);
        // The lengths are checked first because the byte comparison is given one length for both
        // buffers.
        if (again.size() == password.size() && EqualConstantTime(again.data(), password.data(), again.size()))
            return password;
        // A mismatch discards the first password and restarts both prompts.
        WipeText(password);
        warningBox("WARNING - The two passwords are not the same\r(enter the password again, twice)");
    }
}

} // namespace

std::filesystem::path certFolder()
{
    // The trailing empty component leaves a separator at the end, so callers can append a file
    // name as text.
    return requireSpecialFolder(platform::CSIDL_APPDATA) / "mkw_certs" / "";
}

std::string getCertFileName(const std::string& name, bool isPublic)
{
    // Joined as text: a name is never a path of its own that could replace the folder.
    return certFolder().string() + name + (isPublic ? kPublicExtension : kPrivateExtension);
}

std::string findCertFile(const std::string& name, bool isPublic)
{
    const std::string wanted = name + (isPublic ? kPublicExtension : kPrivateExtension);
    const std::filesystem::path folder = certFolder();
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be read ends the scan quietly with nothing found.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code kind;
        if (text::equalsIgnoringAsciiCase(file, wanted) && it->is_regular_file(kind)) found.push_back(file);
    }
    std::sort(found.begin(), found.end());
    // An exact name wins. Otherwise the first case variant in byte order is used: for a.public,
    // with A.PUBLIC and A.public present, A.PUBLIC is chosen because 'P' sorts before 'p'. With no
    // match the wanted name is returned, and that path may not exist.
    const bool exact = std::binary_search(found.begin(), found.end(), wanted);
    // Joined as text, as getCertFileName joins it.
    return folder.string() + (exact || found.empty() ? wanted : found.front());
}

void settleKeyPairFiles()
{
    const std::string appData = getSpecialFolder(platform::CSIDL_APPDATA);
    // An empty application data path skips the settling rather than acting on a relative folder.
    if (!appData.empty()) FinishKeyPairReplacements(std::filesystem::path(appData) / "mkw_certs");
}

bool ECCCreateOwnCert()
{
    informationBox("Your Digital Certificate will be created now. This is a short process:\r"
                   " 1. Enter your SMTP (Email) address\r"
                   " 2. Enter and REMEMBER the password for protecting the private part of your certificate");
    const std::string address = askUntil("Enter your complete SMTP address (example: firstname.lastname@example.org)",
                                         false, [](const std::string& text) { return !text.empty(); });
    std::string password = askNewPassword();
    WipeTextOnExit wipePassword(password);

    TECCCert& own = globals().myECCCert;
    const std::filesystem::path folder = certFolder();
    // Private keys live here: the folder is the user's alone, also when it was there before.
    makeOwnerOnlyFolder(folder);
    // On failure the own name and password are cleared, so nothing names a pair that was not
    // written.
    if (!ECCCreateKeyFiles(folder.string(), address, password)) {
        own.myECCCertName.clear();
        own.myECCCertPasswd.clear();
        showPlainMessage("unable to create certificate");
        return false;
    }
    showPlainMessage(
        "congratulation - your certificate has been created.\r"
        "It has a public part and a private part. Share the public part with everyone who should be able to "
        "send you encrypted attachments.\r"
        "Path:" +
        folder.string() + address);
    // The name is set only after the files exist; ECCCertCheckOwnCert then writes it to the user
    // data file.
    own.myECCCertName = address;
    return true;
}

} // namespace mkw::addin
