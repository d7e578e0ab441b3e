#include "addin/certs/own_certificate.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/core/working_folders.hpp"
#include "crypto/cert_wrapper.hpp"
#include "platform/system.hpp"

#include "json/unicode.hpp"
#include <optional>

namespace mkw::addin {

namespace {

constexpr const char* kCreateCaption = "Generate Certificate for you";
constexpr std::size_t kMinPasswordLength = 10;

// Asks until the answer is acceptable; Cancel gives the empty text and so asks again.
template <class Acceptable> std::string askUntil(const std::string& prompt, bool masked, Acceptable acceptable)
{
    for (;;) {
        std::optional<std::string> answer =
            platform::system().ui().inputBox({kCreateCaption, prompt, std::string(), masked});
        std::string text = answer.value_or(std::string());
        if (masked && answer) WipeText(*answer);
        if (acceptable(text)) return text;
        if (masked) WipeText(text);
    }
}

} // namespace

std::filesystem::path certFolder()
{
    return requireSpecialFolder(platform::CSIDL_APPDATA) / "mkw_certs" / "";
}

std::string getCertFileName(const std::string& name, bool isPublic)
{
    // Joined as text: a name is never a path of its own that could replace the folder.
    return certFolder().string() + name + (isPublic ? kPublicExtension : kPrivateExtension);
}

bool ECCCreateOwnCert()
{
    informationBox("Your Digital Certificate will be created now. This is a short process:\r"
                   " 1. Enter your SMTP (Email) address\r"
                   " 2. Enter and REMEMBER the password for protecting the private part of your certificate");
    const std::string address = askUntil("Enter your complete SMTP address (example: firstname.lastname@example.org)",
                                         false, [](const std::string& text) { return !text.empty(); });
    std::string password =
        askUntil("Enter your certificate password (with minimum 10 characters)\r"
                 "DONT FORGET THE PASSWORD IT CANNOT BE RECOVERED",
                 true, [](const std::string& text) { return json::utf16_length(text) >= kMinPasswordLength; });
    WipeTextOnExit wipePassword(password);

    TECCCert& own = globals().myECCCert;
    const std::filesystem::path folder = certFolder();
    // Private keys live here: the folder is the user's alone, also when it was there before.
    makeOwnerOnlyFolder(folder);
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
    own.myECCCertName = address;
    return true;
}

} // namespace mkw::addin
