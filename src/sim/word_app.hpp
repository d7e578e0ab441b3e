#pragma once

#include "sim/event_sinks.hpp"
#include "sim/pdf_saved_file.hpp"
#include "sim/word_document.hpp"

#include <optional>
#include <vector>

namespace mkw::sim::word {

class Application : public wd::Application {
public:
    // Raises ComError when no document is open, as the host does.
    std::shared_ptr<wd::Document> ActiveDocument() override;
    void advise(wd::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(wd::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    // Raises NewDocument for a new, active document.
    std::shared_ptr<Document> newDocument(std::string name);
    // Opens a document made elsewhere (by a test, a scenario) as the active one; raises no event.
    void open(std::shared_ptr<Document> document);
    // Opens a document from its package file as the active one, as a user opens a saved file: the file is the
    // document's, which counts as saved; raises no event the add-in handles. Raises ComError, opening nothing, for a
    // file that cannot be read as a document of the word processor (package_readers.hpp).
    std::shared_ptr<Document> openFile(const std::filesystem::path& file);
    // Raise the before-events; true when the action went ahead.
    bool save(const std::shared_ptr<Document>& document);
    bool print(const std::shared_ptr<Document>& document);

    const std::vector<std::shared_ptr<Document>>& documents() const { return documents_; }
    std::shared_ptr<Document> active() const { return active_; }

private:
    EventSinks<wd::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Document>> documents_;
    std::shared_ptr<Document> active_;
};

} // namespace mkw::sim::word
