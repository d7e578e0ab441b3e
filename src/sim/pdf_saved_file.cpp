/*
 * Carries out a simulated host's saving and PDF export for one document. save, saveByUser and
 * saveAs each stop when the before-save callback returns false. saveByUser and saveAs resolve the
 * chosen path through target, then writeAs writes the file and takeFile makes it the document's,
 * so folder and name change only after a write that did not throw. writeFile and exportPdf turn
 * the writers' other failures into ComError, and exportPdf counts each export that got through.
 */
#include "sim/pdf_saved_file.hpp"

#include "platform/com.hpp"
#include "platform/system.hpp"
#include "sim/pdf_render.hpp"
#include "sim/saved_file_names.hpp"

#include <stdexcept>

namespace mkw::sim {

bool SavedFile::save()
{
    if (beforeSave && !beforeSave()) return false;
    // A document never saved has no path to write to, so this reports false after the event has
    // already run, leaving saved unchanged.
    if (folder.empty()) return false;
    writeFile(folder / fileName);
    saved = true;
    return true;
}

bool SavedFile::saveByUser()
{
    if (!folder.empty()) return save();
    // As the office programs do, the before-save event comes first, then the dialog.
    if (beforeSave && !beforeSave()) return false;
    const auto documents = platform::system().shellFolders().folderPath(platform::CSIDL_PERSONAL);
    const auto chosen = platform::system().ui().fileDialog(
        saveAsDialogRequest(formatName, extension, documents ? documents->string() : std::string()));
    if (!chosen) return false;
    writeAs(target(*chosen));
    return true;
}

bool SavedFile::saveAs(const std::filesystem::path& file)
{
    // The name is checked before the event, so a refused extension raises without any handler
    // running.
    const std::filesystem::path saved = target(file);
    if (beforeSave && !beforeSave()) return false;
    writeAs(saved);
    return true;
}

std::filesystem::path SavedFile::target(const std::filesystem::path& chosen) const
{
    // A bare name such as "deck.pptx" has no folder, and a path ending in a separator has no file
    // name; both are refused.
    if (!chosen.has_filename() || chosen.parent_path().empty())
        throw platform::ComError(platform::E_FAIL, "not a file path: " + chosen.string());
    if (!write) return chosen;
    const auto saved = savedFileName(chosen, extension);
    if (!saved) {
        throw platform::ComError(platform::E_FAIL, "The document cannot be saved as \"" + chosen.filename().string() +
                                                       "\": this application saves " + extension +
                                                       " files only (name the file with that extension).");
    }
    return *saved;
}

void SavedFile::writeAs(const std::filesystem::path& file)
{
    writeFile(file);
    takeFile(file);
}

void SavedFile::writeFile(const std::filesystem::path& file) const
{
    // Without a writer nothing is written, yet writeAs still takes the file and marks the document
    // saved.
    if (!write) return;
    try {
        write(file);
    } catch (const platform::ComError&) {
        // A ComError passes through with its own code; any other std::exception becomes E_FAIL
        // carrying its message.
        throw;
    } catch (const std::exception& e) {
        throw platform::ComError(platform::E_FAIL, e.what());
    }
}

void SavedFile::takeFile(const std::filesystem::path& file)
{
    folder = file.parent_path();
    fileName = file.filename().string();
    saved = true;
}

std::string SavedFile::name(const std::string& documentName) const
{
    return folder.empty() ? documentName : fileName;
}

std::string SavedFile::fullName(const std::string& documentName) const
{
    return folder.empty() ? documentName : (folder / fileName).string();
}

void SavedFile::exportPdf(const std::filesystem::path& file, const std::string& creator, std::vector<std::string> lines,
                          bool includeProperties)
{
    SimulatedPdf pdf;
    pdf.creator = creator;
    pdf.lines = std::move(lines);
    // Properties are copied only when asked and when the host supplied a collection; empty values
    // are skipped, so a property set to "" is absent from the PDF.
    if (includeProperties && properties) {
        // The collection is indexed from 1, as Item expects.
        for (int i = 1; i <= properties->Count(); ++i) {
            auto property = properties->Item(i);
            if (!property->Value().empty()) pdf.properties.emplace_back(property->Name(), property->Value());
        }
    }
    try {
        writeSimulatedPdf(file, pdf);
    } catch (const std::runtime_error& e) {
        // The PDF writer reports an unwritable file as std::runtime_error; it leaves here as
        // E_FAIL with the same message.
        throw platform::ComError(platform::E_FAIL, e.what());
    }
    // Reached only when the write did not throw.
    ++exports;
}

} // namespace mkw::sim
