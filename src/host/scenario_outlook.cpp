#include "host/scenario_outlook.hpp"

#include "platform/dispatch.hpp"

#include <stdexcept>

namespace mkw::host {

namespace {

namespace ol = platform::outlook;
using Fields = std::vector<std::pair<std::string, std::string>>;

class OutlookCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

sim::outlook::Application& mailHost(OfficeHost* host, const std::string& verb)
{
    if (!host || !host->running() || !host->outlook()) throw OutlookCommandError(verb + " needs outlook");
    return *host->outlook();
}

void requireWords(const ScenarioCommand& command, std::size_t least, std::size_t most, const char* usage)
{
    if (command.words.size() < least || command.words.size() > most)
        throw OutlookCommandError(std::string("usage: ") + usage);
}

std::shared_ptr<sim::outlook::Item> activeItem(sim::outlook::Application& outlook)
{
    auto inspector = outlook.ActiveInspector();
    auto item = inspector ? std::dynamic_pointer_cast<sim::outlook::Item>(inspector->CurrentItem()) : nullptr;
    if (!item) throw OutlookCommandError("no item is open");
    return item;
}

std::shared_ptr<sim::outlook::Item> inboxItem(sim::outlook::Application& outlook, const std::string& subject)
{
    for (const auto& item : outlook.explorer().inbox)
        if (item->Subject() == subject) return item;
    throw OutlookCommandError("no received mail with the subject " + subject);
}

std::shared_ptr<sim::outlook::Item> newItem(int itemClass, const ScenarioCommand& command)
{
    auto item = std::make_shared<sim::outlook::Item>(itemClass);
    if (command.words.size() > 1) item->setSubject(command.words[1]);
    if (command.words.size() > 2) item->setBody(command.words[2]);
    return item;
}

bool showCommand(const ScenarioCommand& command, OfficeHost* host, sim::Transcript& transcript)
{
    const std::string what = command.words.size() > 1 ? command.words[1] : "";
    if (what != "item-properties" && what != "headers") return false;
    requireWords(command, 2, 2, "show item-properties|headers");
    auto item = activeItem(mailHost(host, "show " + what));
    if (what == "item-properties") {
        for (const auto& property : item->userProperties.all())
            transcript.add("item-property", {{"name", property->Name()},
                                             {"value", platform::variantText(property->Value())},
                                             {"printed", property->printed() ? "yes" : "no"}});
    } else {
        for (const auto& [name, value] : item->mapiProperties.headers())
            transcript.add("item-header", {{"name", name}, {"value", value}});
    }
    return true;
}

} // namespace

bool runOutlookScenarioCommand(const ScenarioCommand& command, OfficeHost* host, sim::Transcript& transcript)
{
    const std::string& verb = command.words.at(0);
    if (verb == "show") return showCommand(command, host, transcript);
    if (verb == "received-mail") {
        requireWords(command, 3, 5, "received-mail SUBJECT BODY [HEADER VALUE]");
        if (command.words.size() == 4) throw OutlookCommandError("received-mail: a header needs its value");
        auto& outlook = mailHost(host, verb);
        auto item = newItem(ol::olMail, command);
        item->Save();
        if (command.words.size() == 5)
            item->mapiProperties.set(sim::outlook::MapiPropertyStore::headerName(command.words[3]),
                                     platform::Variant::fromText(command.words[4]));
        outlook.explorer().inbox.push_back(item);
        transcript.add("note", {{"text", "received " + item->Subject()}});
    } else if (verb == "select") {
        auto& outlook = mailHost(host, verb);
        std::vector<std::shared_ptr<ol::Item>> items;
        for (std::size_t i = 1; i < command.words.size(); ++i)
            items.push_back(inboxItem(outlook, command.words[i]));
        transcript.add("event", {{"event", "ExplorerSelectionChange"}, {"selected", std::to_string(items.size())}});
        outlook.select(std::move(items));
    } else if (verb == "reply" || verb == "forward" || verb == "open-mail") {
        auto& outlook = mailHost(host, verb);
        std::shared_ptr<ol::Item> original;
        if (verb == "open-mail") {
            requireWords(command, 2, 2, "open-mail SUBJECT");
            original = inboxItem(outlook, command.words[1]);
        } else {
            requireWords(command, 1, 1, verb.c_str());
            if (outlook.explorer().selected.size() != 1) throw OutlookCommandError(verb + " needs one selected mail");
            original = outlook.explorer().selected.front();
        }
        transcript.add("event", {{"event", "NewInspector"}, {"for", verb}, {"subject", original->Subject()}});
        if (verb == "reply")
            outlook.reply(original);
        else if (verb == "forward")
            outlook.forward(original);
        else
            outlook.openInspector(original, sim::outlook::Application::Mode::read);
    } else if (verb == "new-appointment" || verb == "new-meeting") {
        requireWords(command, 1, 3, "new-appointment|new-meeting [SUBJECT [BODY]]");
        auto& outlook = mailHost(host, verb);
        auto item = newItem(verb == "new-meeting" ? ol::olMeetingRequest : ol::olAppointment, command);
        transcript.add("event", {{"event", "NewInspector"}, {"subject", item->Subject()}});
        outlook.openInspector(item);
    } else if (verb == "edit-subject" || verb == "edit-body") {
        requireWords(command, 2, 2, "edit-subject|edit-body TEXT");
        auto item = activeItem(mailHost(host, verb));
        if (verb == "edit-subject")
            item->setSubject(command.words[1]);
        else
            item->setBody(command.words[1]);
    } else {
        return false;
    }
    return true;
}

} // namespace mkw::host
