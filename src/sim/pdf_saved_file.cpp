#include "sim/pdf_saved_file.hpp"

#include "platform/com.hpp"
#include "sim/host_packages.hpp"
#include "sim/pdf_render.hpp"

#include <stdexcept>

namespace mkw::sim {

bool SavedFile::save()
{
    if (beforeSave && !beforeSave()) return false;
    if (folder.empty()) return true;
    writeFile(folder / fileName);
    saved = true;
    return true;
}

bool SavedFile::saveAs(const std::filesystem::path& file)
{
    if (!file.has_filename() || file.parent_path().empty()) {
        throw platform::ComError(platform::E_FAIL, "not a file path: " + file.string());
    }
    // A name without an extension gets the host's, as the hosts add it.
    std::filesystem::path target = file;
    if (write && !target.has_extension()) target += extension;
    if (write && !hasExtension(target, extension)) {
        throw platform::ComError(platform::E_FAIL, "The document cannot be saved as \"" + target.filename().string() +
                                                       "\": this application saves " + extension +
                                                       " files only (name the file with that extension).");
    }
    if (beforeSave && !beforeSave()) return false;
    writeFile(target);
    folder = target.parent_path();
    fileName = target.filename().string();
    saved = true;
    return true;
}

void SavedFile::writeFile(const std::filesystem::path& file) const
{
    if (!write) return;
    try {
        write(file);
    } catch (const platform::ComError&) {
        throw;
    } catch (const std::exception& e) {
        throw platform::ComError(platform::E_FAIL, e.what());
    }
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
    if (includeProperties && properties) {
        for (int i = 1; i <= properties->Count(); ++i) {
            auto property = properties->Item(i);
            if (!property->Value().empty()) pdf.properties.emplace_back(property->Name(), property->Value());
        }
    }
    try {
        writeSimulatedPdf(file, pdf);
    } catch (const std::runtime_error& e) {
        throw platform::ComError(platform::E_FAIL, e.what());
    }
    ++exports;
}

} // namespace mkw::sim
