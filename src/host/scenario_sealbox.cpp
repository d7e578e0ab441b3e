/*
 * Handles mail-window commands: activate brings the open window whose item has a given subject to
 * the front, expect attachment checks the active item's attachment by position, name and
 * optionally content, and the two hold commands tie a step of attachment file handling to a FIFO.
 * Each handler reads its words through commandWord or a size check before touching the
 * application.
 */
#include "host/scenario_sealbox.hpp"

#include "sim/file_registry.hpp"
#include "sim/outlook_app.hpp"

#include <filesystem>

namespace mkw::host {

namespace {

void activate(ScenarioContext& context, const ScenarioCommand& command)
{
    const std::string& subject = commandWord(command, 1, "SUBJECT");
    noMoreWords(command, 2);
    auto& outlook = context.outlook("activate");
    // The first open window whose item's subject matches exactly is activated, and the event is
    // recorded before activation.
    for (const auto& inspector : outlook.inspectors()) {
        if (inspector->CurrentItem()->Subject() != subject) continue;
        context.transcript.add("event", {{"event", "InspectorActivate"}, {"subject", subject}});
        outlook.activate(inspector);
        return;
    }
    throw ScenarioCommandError("no open window on " + subject);
}

void expectAttachment(ScenarioContext& context, const ScenarioCommand& command)
{
    if (command.words.size() < 4 || command.words.size() > 5)
        throw ScenarioCommandError("expect attachment INDEX NAME [FILE]");
    const std::string& name = command.words[3];
    auto item = activeItem(context.outlook("expect attachment"), "no mail is open");
    const auto& attachments = item->attachments->items();
    // "last" stands for the attachment count, so with no attachments it gives 0 and fails the
    // range check.
    const std::uint64_t index =
        command.words[2] == "last" ? attachments.size() : parseNumber(command.words[2], "attachment index");
    // A missing index or a wrong name is a failed expectation, so the run goes on.
    if (index < 1 || index > attachments.size()) {
        context.expectation(command, false, name, "(no attachment " + command.words[2] + ")");
        return;
    }
    const auto& attachment = *attachments[index - 1];
    if (attachment.FileName() != name) {
        context.expectation(command, false, name, attachment.FileName());
        return;
    }
    if (command.words.size() == 5) {
        const std::filesystem::path file = command.words[4];
        // Compares the whole attachment content with the file's bytes and reports the attachment's
        // size when they differ.
        const bool same = attachment.content() == sim::readFileBytes(file);
        context.expectation(command, same, "the bytes of " + file.string(),
                            same ? "the same bytes" : std::to_string(attachment.content().size()) + " other bytes");
        return;
    }
    context.expectation(command, true, name, name);
}

// The template fixes the step per verb. The words are "hold", the step word and the FIFO, and the
// step word is what the transcript shows.
template <sim::outlook::AttachmentFileStep step>
void holdAttachmentFiles(ScenarioContext& context, const ScenarioCommand& command)
{
    const std::string& fifo = commandWord(command, 2, "FIFO");
    noMoreWords(command, 3);
    context.transcript.add("hold", {{"step", command.words[1]}, {"fifo", fifo}});
    sim::outlook::holdAttachmentFiles(step, fifo);
}

constexpr ScenarioVerb kVerbs[] = {
    {"activate", activate},
    {"expect attachment", expectAttachment},
    {"hold attachment-saves", holdAttachmentFiles<sim::outlook::AttachmentFileStep::save>},
    {"hold attachment-adds", holdAttachmentFiles<sim::outlook::AttachmentFileStep::add>},
};

} // namespace

ScenarioVerbs sealboxScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
