/*
 * Turns scenario commands into actions on the simulated mail application. Each handler checks its
 * word count, gets the application through context.outlook with the verb, adds the event the host
 * would raise to the transcript, and then acts on the application. Received mails are kept in the
 * explorer's inbox list and found by their exact subject. Reply and forward act on the explorer's
 * selection, so a select of exactly one mail must come before them. kVerbs pairs each command name
 * with its handler, and outlookScenarioVerbs hands that table to the runner.
 */
#include "host/scenario_outlook.hpp"

#include "host/scenario_mail.hpp"
#include "platform/dispatch.hpp"
#include "sim/mail_outbox.hpp"

namespace mkw::host {

namespace {

namespace ol = platform::outlook;

// Scans the inbox in order and returns the first item whose subject matches exactly. If two
// received mails share a subject, the earlier one always wins. If none matches, the command fails
// with ScenarioCommandError.
std::shared_ptr<sim::outlook::Item> inboxItem(sim::outlook::Application& outlook, const std::string& subject)
{
    for (const auto& item : outlook.explorer().inbox)
        if (item->Subject() == subject) return item;
    throw ScenarioCommandError("no received mail with the subject " + subject);
}

// Fills the subject from words[1] and the body from words[2], each only when that word is given.
// For example, "new-mail Hi" gets the subject Hi and leaves the body as the item starts. Callers
// bound the word count, so any further words are not read here.
std::shared_ptr<sim::outlook::Item> newItem(int itemClass, const ScenarioCommand& command)
{
    auto item = std::make_shared<sim::outlook::Item>(itemClass);
    if (command.words.size() > 1) item->setSubject(command.words[1]);
    if (command.words.size() > 2) item->setBody(command.words[2]);
    return item;
}

void newMail(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    auto& outlook = context.outlook("new-mail");
    auto item = newItem(ol::olMail, command);
    // The NewInspector event is recorded before the window opens, so it comes ahead of anything
    // added to the transcript while opening.
    context.transcript.add("event", {{"event", "NewInspector"}, {"subject", item->Subject()}});
    outlook.openInspector(item);
}

void send(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    auto& outlook = context.outlook("send");
    auto inspector = outlook.ActiveInspector();
    // Send needs an active inspector that holds an item; a bare window with no item counts as
    // nothing open.
    if (!inspector || !inspector->CurrentItem()) throw ScenarioCommandError("no mail is open");
    context.transcript.add("event", {{"event", "ItemSend"}, {"subject", inspector->CurrentItem()->Subject()}});
    // Only MailError is turned into a result. Any other exception leaves this handler and stops
    // the run.
    try {
        context.lastResult = mailSendResult(context.machine, outlook.send(inspector->CurrentItem()));
    } catch (const sim::mail::MailError&) {
        context.lastResult = "failed"; // the host told the user; the item stays in its window as it was
    }
    // The result line is written for both a completed and a failed send, and lastResult keeps it
    // for later commands.
    context.transcript.add("result", {{"send", context.lastResult}});
}

void activateExplorer(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    context.outlook("activate-explorer").activateExplorer();
    context.transcript.add("event", {{"event", "ExplorerActivate"}});
}

void options(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    auto& outlook = context.outlook("options");
    context.transcript.add("event", {{"event", "OptionsPagesAdd"}});
    // Each page the options dialog added is listed with its title, in the order openOptions
    // returns them.
    for (const auto& [page, title] : outlook.openOptions())
        context.transcript.add("options-page", {{"page", page}, {"title", title}});
}

void receivedMail(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 3, 5, "received-mail SUBJECT BODY [HEADER VALUE]");
    // Four words would name a header without its value, so only 3 words (no header) or 5 words
    // (one header) are accepted.
    if (command.words.size() == 4) throw ScenarioCommandError("received-mail: a header needs its value");
    auto& outlook = context.outlook("received-mail");
    auto item = newItem(ol::olMail, command);
    // The item is saved before its header is set and before it joins the inbox.
    item->Save();
    // The header is stored as a MAPI property named by headerName, holding the value as text.
    if (command.words.size() == 5)
        item->mapiProperties.set(sim::outlook::MapiPropertyStore::headerName(command.words[3]),
                                 platform::Variant::fromText(command.words[4]));
    // Appended at the end, so an earlier mail with the same subject still shadows it in inboxItem.
    outlook.explorer().inbox.push_back(item);
    context.transcript.add("note", {{"text", "received " + item->Subject()}});
}

// Every word after the verb is a subject. With no subjects the selection becomes empty. An unknown
// subject throws before any event is recorded or the selection changes. The count is items.size(),
// so "select A A" reports 2 with the same item twice.
void select(ScenarioContext& context, const ScenarioCommand& command)
{
    auto& outlook = context.outlook("select");
    std::vector<std::shared_ptr<ol::Item>> items;
    for (std::size_t i = 1; i < command.words.size(); ++i)
        items.push_back(inboxItem(outlook, command.words[i]));
    context.transcript.add("event", {{"event", "ExplorerSelectionChange"}, {"selected", std::to_string(items.size())}});
    outlook.select(std::move(items));
}

// reply, forward and open-mail: a window on a received mail.
void openReceived(ScenarioContext& context, const ScenarioCommand& command)
{
    const std::string& verb = command.words[0];
    auto& outlook = context.outlook(verb);
    std::shared_ptr<ol::Item> original;
    // open-mail names its mail. Reply and forward take no words and use the explorer's single
    // selected mail.
    if (verb == "open-mail") {
        requireWords(command, 2, 2, "open-mail SUBJECT");
        original = inboxItem(outlook, command.words[1]);
    } else {
        requireWords(command, 1, 1, verb.c_str());
        // With zero or several mails selected, the command fails rather than picking one.
        if (outlook.explorer().selected.size() != 1) throw ScenarioCommandError(verb + " needs one selected mail");
        original = outlook.explorer().selected.front();
    }
    context.transcript.add("event", {{"event", "NewInspector"}, {"for", verb}, {"subject", original->Subject()}});
    // Only open-mail falls through to a read-mode window; reply and forward open their own windows
    // through the application.
    if (verb == "reply")
        outlook.reply(original);
    else if (verb == "forward")
        outlook.forward(original);
    else
        outlook.openInspector(original, sim::outlook::Application::Mode::read);
}

void newAppointment(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 1, 3, "new-appointment|new-meeting [SUBJECT [BODY]]");
    const std::string& verb = command.words[0];
    auto& outlook = context.outlook(verb);
    // The verb chooses the item class: new-meeting makes a meeting request, and new-appointment
    // makes an appointment.
    auto item = newItem(verb == "new-meeting" ? ol::olMeetingRequest : ol::olAppointment, command);
    context.transcript.add("event", {{"event", "NewInspector"}, {"subject", item->Subject()}});
    outlook.openInspector(item);
}

void editItem(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "edit-subject|edit-body TEXT");
    // The edit changes the open item in place and adds nothing to the transcript.
    auto item = activeItem(context.outlook(command.words[0]), "no item is open");
    if (command.words[0] == "edit-subject")
        item->setSubject(command.words[1]);
    else
        item->setBody(command.words[1]);
}

void showItemProperties(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "show item-properties|headers");
    auto item = activeItem(context.outlook("show item-properties"), "no item is open");
    // Lists every user property with its value as text and a yes/no flag from printed().
    for (const auto& property : item->userProperties.all())
        context.transcript.add("item-property", {{"name", property->Name()},
                                                 {"value", platform::variantText(property->Value())},
                                                 {"printed", property->printed() ? "yes" : "no"}});
}

void showHeaders(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "show item-properties|headers");
    auto item = activeItem(context.outlook("show headers"), "no item is open");
    // Lists each header pair the item's MAPI property store returns.
    for (const auto& [name, value] : item->mapiProperties.headers())
        context.transcript.add("item-header", {{"name", name}, {"value", value}});
}

// expect subject TEXT and expect body TEXT: the active item's subject or body contains TEXT.
void expectItemText(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    // Only "expect subject" and "expect body" reach this handler, so words[1] is always one of
    // those two.
    const std::string& what = command.words[1];
    const std::string& wanted = commandWord(command, 2, "text");
    auto inspector = context.outlook("expect " + what).ActiveInspector();
    auto item = inspector ? inspector->CurrentItem() : nullptr;
    // A missing item gives a placeholder as the actual text, and that case always fails.
    const std::string actual = !item ? "(no item is open)" : what == "subject" ? item->Subject() : item->Body();
    // The check is a substring match: a subject "Re: Plan" meets "expect subject Plan".
    context.expectation(command, item && actual.find(wanted) != std::string::npos, wanted, actual);
}

// reply, forward and open-mail share openReceived, and new-appointment and new-meeting share
// newAppointment. Each shared handler branches on words[0].
constexpr ScenarioVerb kVerbs[] = {
    {"new-mail", newMail},
    {"send", send},
    {"activate-explorer", activateExplorer},
    {"options", options},
    {"received-mail", receivedMail},
    {"select", select},
    {"reply", openReceived},
    {"forward", openReceived},
    {"open-mail", openReceived},
    {"new-appointment", newAppointment},
    {"new-meeting", newAppointment},
    {"edit-subject", editItem},
    {"edit-body", editItem},
    {"show item-properties", showItemProperties},
    {"show headers", showHeaders},
    {"expect subject", expectItemText},
    {"expect body", expectItemText},
};

} // namespace

ScenarioVerbs outlookScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
