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
    // The extension of the one format the host saves in (".docx") and its name in the host's Save As dialog ("Word
    // Document"), and what writes the document into a file of that format. Unset: saving writes no file and takes any
    // name, as for a document made on its own.
    std::string extension;
    std::string formatName;
    std::function<void(const std::filesystem::path&)> write;
    // The built-in properties an export carries when asked to include them; none when unset.
    std::shared_ptr<platform::DocumentProperties> properties;
    int exports = 0;

    // Save, as the object model's member: the before-save event, then, unless a handler cancelled it, the document
    // is written to its file; true when it was written. A document never saved has no file: nothing is written and
    // it stays unsaved, as when the user cancels the host's Save As dialog.
    bool save();
    // The user's Save command: a document saved before is saved as by save(); for one never saved, the before-save
    // event, then the host's Save As dialog asks for its file, which is written as by saveAs(). True when the
    // document was written; false when a handler or the user cancelled.
    bool saveByUser();
    // Save As: the before-save event, then the document is written to this file and takes its name; false when a
    // handler cancelled the save. The name is the one the host makes of the chosen one (saved_file_names.hpp): a
    // name ending in another format's extension is refused before anything happens.
    // All three raise platform::ComError when the file cannot be written; the document then stays as it was.
    bool saveAs(const std::filesystem::path& file);
    // The file is now the document's, holding the document as it is (just saved, or opened from it).
    void takeFile(const std::filesystem::path& file);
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
    // The file the document is saved as; raises platform::ComError for a name the host refuses.
    std::filesystem::path target(const std::filesystem::path& chosen) const;
    void writeAs(const std::filesystem::path& file);
    void writeFile(const std::filesystem::path& file) const;
};

} // namespace mkw::sim
