/*
 * Keeps the open documents and the active one, wires each opened document's file hooks back to the
 * application, and raises the application's events to the advised sinks.
 */
#include "sim/word_app.hpp"

#include "sim/host_packages.hpp"
#include "sim/package_readers.hpp"

namespace mkw::sim::word {

std::shared_ptr<wd::Document> Application::ActiveDocument()
{
    if (!active_) refuse("This command is not available because no document is open.");
    return active_;
}

std::shared_ptr<Document> Application::newDocument(std::string name)
{
    auto document = std::make_shared<Document>(std::move(name));
    open(document);
    sinks_.raise([&](wd::ApplicationEvents& sink) { sink.NewDocument(document); });
    return document;
}

void Application::open(std::shared_ptr<Document> document)
{
    // The hooks hold weak pointers, so the document does not own itself through its own SavedFile.
    document->file.beforeSave = [this, weak = std::weak_ptr<Document>(document)] { return save(weak.lock()); };
    document->file.extension = ".docx";
    document->file.formatName = "Word Document";
    document->file.properties = document->builtIn;
    document->file.write = [weak = std::weak_ptr<Document>(document)](const std::filesystem::path& file) {
        if (auto saved = weak.lock()) writePackageFile(file, wordDocumentPackage(*saved));
    };
    documents_.push_back(document);
    active_ = std::move(document);
}

std::shared_ptr<Document> Application::openFile(const std::filesystem::path& file)
{
    auto document = std::make_shared<Document>(file.filename().string());
    // The package is read before open, so a file that fails to read throws before the document
    // joins documents_ or becomes active.
    readPackageFile(file, [&](OoxmlPackage& package) { return readWordPackage(package, *document); });
    open(document);
    document->file.takeFile(file);
    return document;
}

bool Application::save(const std::shared_ptr<Document>& document)
{
    bool saveAsUI = false;
    bool cancel = false;
    // saveAsUI and cancel start false; the save is counted only when cancel is still false after
    // every sink has run.
    sinks_.raise([&](wd::ApplicationEvents& sink) { sink.DocumentBeforeSave(document, saveAsUI, cancel); });
    if (!cancel) ++document->saves;
    return !cancel;
}

bool Application::print(const std::shared_ptr<Document>& document)
{
    bool cancel = false;
    sinks_.raise([&](wd::ApplicationEvents& sink) { sink.DocumentBeforePrint(document, cancel); });
    if (!cancel) ++document->prints;
    return !cancel;
}

} // namespace mkw::sim::word
