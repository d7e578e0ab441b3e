#include "host/scenario_certs.hpp"

#include "sim/file_registry.hpp"
#include "sim/outlook_app.hpp"

#include <filesystem>
#include <stdexcept>

namespace mkw::host {

namespace {

std::shared_ptr<platform::outlook::Item> activeItem(OfficeHost& host, const std::string& verb)
{
    auto* outlook = host.outlook();
    if (!outlook) throw std::runtime_error(verb + " needs outlook");
    auto inspector = outlook->ActiveInspector();
    auto item = inspector ? inspector->CurrentItem() : nullptr;
    if (!item) throw std::runtime_error("no mail is open");
    return item;
}

} // namespace

bool isCertsCommand(const std::string& verb)
{
    return verb == "attach" || verb == "attachments";
}

void certsCommand(const ScenarioCommand& command, OfficeHost& host, sim::Transcript& transcript)
{
    const std::string& verb = command.words[0];
    if (verb == "attach") {
        if (command.words.size() < 2 || command.words.size() > 3) throw std::runtime_error("attach FILE [NAME]");
        const std::filesystem::path file = command.words[1];
        if (!std::filesystem::is_regular_file(file)) throw std::runtime_error("no file " + file.string());
        auto item = std::dynamic_pointer_cast<sim::outlook::Item>(activeItem(host, verb));
        if (!item) throw std::runtime_error("attach needs a simulated item");
        const std::string name = command.words.size() > 2 ? command.words[2] : file.filename().string();
        item->attachments->attach(name, sim::readFileBytes(file));
        transcript.add("attached", {{"name", name}});
    } else {
        if (command.words.size() > 1) throw std::runtime_error("unexpected \"" + command.words[1] + "\"");
        auto attachments = activeItem(host, verb)->Attachments();
        transcript.add("attachments", {{"count", std::to_string(attachments->Count())}});
        for (int i = 1; i <= attachments->Count(); ++i) {
            auto attachment = attachments->Item(i);
            transcript.add("attachment", {{"index", std::to_string(i)},
                                          {"file", attachment->FileName()},
                                          {"display", attachment->DisplayName()}});
        }
    }
}

} // namespace mkw::host
