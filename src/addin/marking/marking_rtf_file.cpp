/*
 * Writes the form's composed rich marking as RTF into a file inside a newly made working folder.
 * Both the folder and the file-writing errors are turned into MarkingFileError.
 */
#include "addin/marking/marking_rtf_file.hpp"

#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"

#include "json/errors.hpp"
#include "json/file_writer.hpp"

namespace mkw::addin {

namespace {

WorkingFolder newFolder()
{
    try {
        return WorkingFolder(kMarkingFolders);
    } catch (const std::filesystem::filesystem_error& e) {
        throw MarkingFileError(std::string("the marking file cannot be made: ") + e.what());
    }
}

} // namespace

void TRelForm::saveRTFFile(const std::filesystem::path& file) const
{
    try {
        json::write_file_atomically(file, toRtf(reOutput_), json::FileAccess::OwnerOnly);
    } catch (const json::FileError& e) {
        throw MarkingFileError(e.what());
    }
}

// folder_ is declared before file_, so it is made first and its path is available for file_.
MarkingRtfFile::MarkingRtfFile(const TRelForm& form) : folder_(newFolder()), file_(folder_.path() / kMarkingRtfFileName)
{
    form.saveRTFFile(file_);
}

} // namespace mkw::addin
