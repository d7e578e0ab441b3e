#pragma once

#include "platform/office/application.hpp"
#include "platform/office/document_properties.hpp"

#include <memory>
#include <string>

// The members of the word processor's object model that the add-in uses.
namespace mkw::platform::word {

class Document {
public:
    virtual ~Document() = default;
    virtual std::string Name() const = 0;
    virtual std::string FullName() const = 0;

    // Document properties: the built-in set by index (Title 1, Subject 2, Author 3, Keywords 4, Comments 5,
    // LastAuthor 7, Category 18, Format 19, Manager 20, Company 21).
    virtual std::shared_ptr<DocumentProperties> BuiltInDocumentProperties() = 0;
};

class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void NewDocument(const std::shared_ptr<Document>&) {}
    virtual void DocumentBeforeSave(const std::shared_ptr<Document>&, bool& /*saveAsUI*/, bool& /*cancel*/) {}
    virtual void DocumentBeforePrint(const std::shared_ptr<Document>&, bool& /*cancel*/) {}
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::Word; }
    Application* asWord() override { return this; }

    virtual std::shared_ptr<Document> ActiveDocument() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::word
