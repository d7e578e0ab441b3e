// The temporary marking RTF file that the mail and word-processor hosts insert. It is replaced atomically, so a
// reader never sees half a marking, and a failure is reported rather than leaving the previous marking in use.

#include "addin/marking_error.hpp"
#include "addin/rel_form.hpp"

#include <fstream>
#include <system_error>
#include <thread>

namespace mkw::addin {

namespace {

bool writeReplacing(const std::filesystem::path& target, const std::string& bytes)
{
    if (target.empty() || !target.has_filename()) return false;
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

void TRelForm::saveRTFFile() const
{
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
