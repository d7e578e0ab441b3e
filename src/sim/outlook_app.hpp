#pragma once

#include "platform/office/outlook.hpp"
#include "sim/event_sinks.hpp"

#include <string>
#include <utility>
#include <vector>

namespace mkw::sim::outlook {

namespace ol = platform::outlook;

// A mail, appointment, meeting or other item, by its Class value.
class Item : public ol::Item {
public:
    explicit Item(int itemClass = ol::olMail) : class_(itemClass) {}
    int Class() const override { return class_; }
    std::string Subject() const override { return subject_; }
    void setSubject(const std::string& subject) override { subject_ = subject; }
    std::string Body() const override { return body_; }
    void setBody(const std::string& body) override { body_ = body; }
    std::string EntryID() const override { return entryId_; }
    void setEntryID(std::string id) { entryId_ = std::move(id); }

    bool sent = false;

private:
    int class_;
    std::string subject_;
    std::string body_;
    std::string entryId_;
};

class Inspector : public ol::Inspector {
public:
    explicit Inspector(std::shared_ptr<ol::Item> item) : item_(std::move(item)) {}
    std::shared_ptr<ol::Item> CurrentItem() override { return item_; }

    // Saving and fixed-format export
    std::shared_ptr<platform::word::Document> WordEditor() override { return wordEditor; }
    std::shared_ptr<platform::word::Document> wordEditor;

private:
    std::shared_ptr<ol::Item> item_;
};

class Explorer : public ol::Explorer {
public:
    std::shared_ptr<ol::Selection> Selection() override;
    std::vector<std::shared_ptr<ol::Item>> selected;
};

// The options dialog's pages as the add-ins add them.
class PropertyPages : public ol::PropertyPages {
public:
    void Add(const std::string& page, const std::string& title) override { pages.emplace_back(page, title); }
    std::vector<std::pair<std::string, std::string>> pages;
};

class Application : public ol::Application {
public:
    Application();

    std::shared_ptr<ol::Inspector> ActiveInspector() override { return active_; }
    std::shared_ptr<ol::Explorer> ActiveExplorer() override { return explorer_; }
    std::shared_ptr<ol::Inspectors> Inspectors() override;
    void advise(ol::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(ol::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    // What the user does in the host.
    std::shared_ptr<Inspector> openInspector(std::shared_ptr<ol::Item> item); // raises NewInspector and activates it
    void activate(const std::shared_ptr<Inspector>& inspector);               // raises InspectorActivate
    void closeInspector(const std::shared_ptr<Inspector>& inspector);
    void select(std::vector<std::shared_ptr<ol::Item>> items); // raises ExplorerSelectionChange
    // Raises ItemSend; true when the item was sent (no handler cancelled).
    bool send(const std::shared_ptr<ol::Item>& item);
    // Opens the options dialog: raises OptionsPagesAdd and gives the pages added.
    std::vector<std::pair<std::string, std::string>> openOptions();

    const std::vector<std::shared_ptr<Inspector>>& inspectors() const { return inspectors_; }
    std::size_t connectedSinks() const { return sinks_.size(); }

private:
    EventSinks<ol::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Inspector>> inspectors_;
    std::shared_ptr<Inspector> active_;
    std::shared_ptr<Explorer> explorer_;
};

} // namespace mkw::sim::outlook
