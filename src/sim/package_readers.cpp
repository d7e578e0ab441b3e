/*
 * Opens a package file and lets a caller's reader fill a document from it; any status other than
 * read becomes a ComError that names the file and a reason looked up by that status.
 */
#include "sim/package_readers.hpp"

#include "platform/com.hpp"

#include <array>

namespace mkw::sim {

namespace {

// Why a file cannot be opened, by how reading it went.
constexpr std::array<std::pair<ReadStatus, const char*>, 6> kReasons{{
    {ReadStatus::cannotOpen, "the file cannot be read"},
    {ReadStatus::notThatKind, "it is no document of this application"},
    {ReadStatus::damaged, "it is damaged"},
    {ReadStatus::encrypted, "it is protected by a password"},
    {ReadStatus::tooLarge, "it is larger than this application reads"},
    {ReadStatus::unsupported, "its format is not supported"},
}};

} // namespace

void readPackageFile(const std::filesystem::path& file, const std::function<ReadStatus(OoxmlPackage&)>& read)
{
    OoxmlPackage package = OoxmlPackage::openFile(file);
    ReadStatus status = package.status();
    // The reader runs only when opening succeeded, so a single status carries either failure into
    // the message.
    if (status == ReadStatus::read) status = read(package);
    if (status == ReadStatus::read) return;
    // A status missing from the table falls back to this general reason.
    const char* reason = "it cannot be read";
    for (const auto& [known, text] : kReasons)
        if (known == status) reason = text;
    throw platform::ComError(platform::E_FAIL,
                             "\"" + file.filename().string() + "\" cannot be opened: " + reason + ".");
}

} // namespace mkw::sim
