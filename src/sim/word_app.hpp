#pragma once

#include "platform/office/word.hpp"
#include "sim/event_sinks.hpp"
#include "sim/pdf_saved_file.hpp"

#include <optional>
#include <vector>

namespace mkw::sim::word {

namespace wd = platform::word;

class Document : public wd::Document {
public:
    explicit Document(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    std::string FullName() const override { return name_; }

    int saves = 0;
    int prints = 0;

    // Saving and fixed-format export
    void Save() override { file.save(); }
    bool Saved() const override { return file.saved; }
    std::string Path() const override { return file.folder.string(); }
    void ExportAsFixedFormat(const ExportOptions& options) override;
    SavedFile file;
    std::optional<ExportOptions> lastExport;

private:
    std::string name_;
};

class Application : public wd::Application {
public:
    std::shared_ptr<wd::Document> ActiveDocument() override { return active_; }
    void advise(wd::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(wd::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    // Raises NewDocument for a new, active document.
    std::shared_ptr<Document> newDocument(std::string name);
    // Raise the before-events; true when the action went ahead.
    bool save(const std::shared_ptr<Document>& document);
    bool print(const std::shared_ptr<Document>& document);

    const std::vector<std::shared_ptr<Document>>& documents() const { return documents_; }

private:
    EventSinks<wd::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Document>> documents_;
    std::shared_ptr<Document> active_;
};

} // namespace mkw::sim::word
