#pragma once
// Word document marking: a locked rich-text content control in every header and footer of every section, filled
// from a marking RTF file made for the operation, and the marking JSON text in a document variable. New documents
// get the default marking; saving and printing an unmarked document is refused when the configuration enforces
// marking.

#include "framework/app_events.hpp"
#include "framework/module.hpp"
#include "platform/office/word.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace mkw::addin {

// The marking content control in a header or footer story, found by its tag (compared exactly).
inline constexpr const char* kWordMarkingTag = "Markwarden_Class";
inline constexpr const char* kWordMarkingTitle = "Classification";

inline constexpr const char* kWordNotPrintedMessage =
    "ERROR: Document has not been printed.\r(classify the document and print it afterwards.)";
inline constexpr const char* kWordNotClassifiedMessage =
    "ERROR: Document has not been classified.\r(classify the document and save it afterwards.)";

// The word processor's marking, a concern of the add-in module.
class WordMarking {
public:
    // Writes the marking last composed (RelForm's reOutput and currentMarkingXJSON) into the active document.
    void AddMarker2Doc();
    // One header (header true) or footer story, filled from markingFile.
    void addHeaderFooter(const std::shared_ptr<platform::word::Document>& objDoc, int section, int hfIndex, bool header,
                         const std::filesystem::path& markingFile);
    void setWordDocVariable(const std::string& name, const std::string& value);
    std::string getWordDocVariable(const std::string& name);
    void adxWordAppEvents1NewDocument(framework::TComponent* Sender);
    void adxWordAppEvents1DocumentBeforePrint(framework::TComponent* Sender,
                                              const std::shared_ptr<platform::word::Document>& Doc, bool& Cancel);
    void adxWordAppEvents1DocumentBeforeSave(framework::TComponent* Sender,
                                             const std::shared_ptr<platform::word::Document>& Doc, bool& SaveAsUI,
                                             bool& Cancel);
    // The host's active document; raises when there is none or the add-in runs in another host.
    std::shared_ptr<platform::word::Document> activeWordDocument();
    // Whether the document (the active one when null) holds a non-empty marking variable.
    bool wordDocumentMarked(const std::shared_ptr<platform::word::Document>& doc);

protected:
    // Binds the word processor's events to their handlers.
    WordMarking(const framework::TadxCOMAddInModule& host, framework::TadxWordAppEvents& events);

private:
    const framework::TadxCOMAddInModule& host_;
};

} // namespace mkw::addin
