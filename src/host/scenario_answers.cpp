/*
 * Implements the scenario verbs of the scripted user. answer queues the answer the machine's user
 * gives to a coming dialog. The two expect verbs check the message boxes recorded in the
 * transcript and report through context.expectation. kVerbs is the table that answerScenarioVerbs
 * returns.
 */
#include "host/scenario_answers.hpp"

namespace mkw::host {

namespace {

// Compares with the exact names from dialogButtonName, with letter case significant; any other
// word raises ScenarioCommandError.
platform::DialogButton parseButton(const std::string& text)
{
    using platform::DialogButton;
    for (DialogButton button : {DialogButton::Ok, DialogButton::Cancel, DialogButton::Abort, DialogButton::Retry,
                                DialogButton::Ignore, DialogButton::Yes, DialogButton::No, DialogButton::All})
        if (text == platform::dialogButtonName(button)) return button;
    throw ScenarioCommandError("not a button: " + text);
}

// Each verb from word `from` on takes its own number of following words: close none, press one
// control, and the others a control and a value. For example, "check Bold yes close" gives
// Check(Bold, yes) and then Close.
std::vector<sim::FormAction> parseFormActions(const ScenarioCommand& command, std::size_t from)
{
    using Kind = sim::FormAction::Kind;
    std::vector<sim::FormAction> actions;
    for (std::size_t i = from; i < command.words.size();) {
        const std::string& verb = command.words[i++];
        if (verb == "close") {
            actions.push_back({Kind::Close, "", ""});
        } else if (verb == "press") {
            actions.push_back({Kind::Press, commandWord(command, i++, "control"), ""});
        } else if (verb == "select" || verb == "check" || verb == "uncheck" || verb == "type") {
            // Uncheck is the remaining case of the four verbs tested above.
            Kind kind = verb == "select"  ? Kind::Select
                        : verb == "check" ? Kind::Check
                        : verb == "type"  ? Kind::Type
                                          : Kind::Uncheck;
            const std::string& control = commandWord(command, i++, "control");
            actions.push_back({kind, control, commandWord(command, i++, verb == "type" ? "text" : "item")});
        } else {
            throw ScenarioCommandError("not a form action: " + verb);
        }
    }
    return actions;
}

void answer(ScenarioContext& context, const ScenarioCommand& command)
{
    const std::string& kind = commandWord(command, 1, "message, input, file or form");
    auto& user = context.machine.user();
    if (kind == "message") {
        noMoreWords(command, 3);
        user.expect(sim::ScriptedAnswer::press(parseButton(commandWord(command, 2, "button"))));
    } else if (kind == "input" || kind == "file") {
        noMoreWords(command, 3);
        const std::string& value = commandWord(command, 2, "text or cancel");
        // The literal word cancel means the user cancels, so the text "cancel" itself cannot be
        // given as an answer.
        bool cancel = value == "cancel";
        if (kind == "input")
            user.expect(sim::ScriptedAnswer::input(cancel ? std::nullopt : std::optional<std::string>(value)));
        else
            user.expect(sim::ScriptedAnswer::chooseFile(
                cancel ? std::nullopt : std::optional<std::filesystem::path>(context.file(value))));
    } else if (kind == "form") {
        // A form answer has no word limit: every word after the form name is read as an action.
        user.expect(sim::ScriptedAnswer::form(commandWord(command, 2, "form name"), parseFormActions(command, 3)));
    } else {
        throw ScenarioCommandError("answer message|input|file|form");
    }
}

void expectMessage(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    const std::string& wanted = commandWord(command, 2, "text");
    auto boxes = context.transcript.entries("message-box");
    // Only the latest message box is checked, and only for a substring: "saved" passes for the
    // text "File saved.".
    const std::string actual = boxes.empty() ? "(no message box)" : boxes.back().field("text");
    context.expectation(command, actual.find(wanted) != std::string::npos, wanted, actual);
}

void expectMessages(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    const std::uint64_t wanted = parseNumber(commandWord(command, 2, "count"), "count");
    // Counts every message box recorded so far, so "expect messages 0" passes before any dialog.
    const std::uint64_t actual = context.transcript.entries("message-box").size();
    context.expectation(command, actual == wanted, std::to_string(wanted), std::to_string(actual));
}

constexpr ScenarioVerb kVerbs[] = {
    {"answer", answer},
    {"expect message", expectMessage},
    {"expect messages", expectMessages},
};

} // namespace

ScenarioVerbs answerScenarioVerbs()
{
    // kVerbs is a constexpr array at namespace scope, so it lives for the whole program.
    return kVerbs;
}

} // namespace mkw::host
