// The temporary marking RTF file that the mail and word-processor hosts insert. It is replaced atomically, so a
// reader never sees half a marking, and a failure is reported rather than leaving the previous marking in use.

#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"

#include "json/file_writer.hpp"
#include <thread>

namespace mkw::addin {

namespace {

bool writeReplacing(const std::filesystem::path& target, const std::string& bytes)
{
    try {
        json::write_file_atomically(target, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void TRelForm::saveRTFFile() const
{
    // Without a path (no application-data folder) no attempt can succeed: refuse at once.
    if (!markingStrRTFFileName.has_filename()) throw MarkingFileError("there is no folder for the marking file");
    const std::string rtf = toRtf(reOutput_);
    const int attempts = rtfFilePolicy.attempts < 1 ? 1 : rtfFilePolicy.attempts;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (writeReplacing(markingStrRTFFileName, rtf)) return;
        if (attempt == attempts) break;
        if (rtfFilePolicy.wait) {
            rtfFilePolicy.wait(rtfFilePolicy.pause);
        } else {
            std::this_thread::sleep_for(rtfFilePolicy.pause);
        }
    }
    throw MarkingFileError("the marking file \"" + markingStrRTFFileName.string() + "\" could not be written");
}

} // namespace mkw::addin
