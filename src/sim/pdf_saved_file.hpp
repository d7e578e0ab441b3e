#pragma once
// What the simulated document hosts keep of a document's file, and what their Save and fixed-format export do.

#include "platform/office/document_properties.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mkw::sim {

class SavedFile {
public:
    std::filesystem::path folder; // empty until the document was saved once
    std::string fileName;         // the saved file's name
    bool saved = false;           // no change since the last save
    // Raises the host's before-save event; false when a handler cancelled the save. Unset: there is no event.
    std::function<bool()> beforeSave;
    // The extension of the one format the host saves in (".docx"), and what writes the document into a file of that
    // format. Unset: saving writes no file and takes any name, as for a document made on its own.
    std::string extension;
    std::function<void(const std::filesystem::path&)> write;
    // The built-in properties an export carries when asked to include them; none when unset.
    std::shared_ptr<platform::DocumentProperties> properties;
    int exports = 0;

    // Save: the before-save event, then, unless a handler cancelled it, the document is written to its file; false
    // when cancelled. A document never saved has no file: nothing is written and it stays unsaved, as when the user
    // cancels the host's Save As dialog.
    bool save();
    // Save As: the before-save event, then the document is written to this file and takes its name; false when a
    // handler cancelled the save. A name without an extension gets the host's; a name with another extension than
    // the host's (in any letter case) is refused before anything happens: the host writes no other format, and a
    // file named for another would not be read as what it holds.
    // Both raise platform::ComError when the file cannot be written; the document then stays as it was.
    bool saveAs(const std::filesystem::path& file);
    // The document's name as its host gives it: the saved file's name, or the name it was made with until it was
    // saved.
    std::string name(const std::string& documentName) const;
    // The saved file's full path, or the document's name until it was saved.
    std::string fullName(const std::string& documentName) const;
    // Renders the document into a PDF (the lines its printout shows, its properties when asked). Raises
    // platform::ComError when the file cannot be written, e.g. into a folder that does not exist.
    void exportPdf(const std::filesystem::path& file, const std::string& creator, std::vector<std::string> lines,
                   bool includeProperties);

private:
    void writeFile(const std::filesystem::path& file) const;
};

} // namespace mkw::sim
