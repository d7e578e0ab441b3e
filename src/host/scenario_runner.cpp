/*
 * Sets up and runs a scenario. ScenarioRunner collects every command module's verb table into one
 * map at construction. run plays the commands in order: it records each command line, dispatches
 * it through handlerFor, and turns exceptions and unanswered dialogs into a ScenarioStop that ends
 * the loop. It copies the add-in's new log lines after each command, quits the host at the end,
 * and returns the failure count. registerServer loads an add-in library and calls its register or
 * unregister entry.
 */
#include "host/scenario_runner.hpp"

#include "host/scenario_answers.hpp"
#include "host/scenario_certs.hpp"
#include "host/scenario_docprops.hpp"
#include "host/scenario_documents.hpp"
#include "host/scenario_excel.hpp"
#include "host/scenario_mail.hpp"
#include "host/scenario_outlook.hpp"
#include "host/scenario_pdf.hpp"
#include "host/scenario_powerpoint.hpp"
#include "host/scenario_registry.hpp"
#include "host/scenario_sealbox.hpp"
#include "host/scenario_session.hpp"
#include "host/scenario_word.hpp"

#include "json/errors.hpp"
#include <optional>

namespace mkw::host {

void registerServer(sim::Machine& machine, const std::filesystem::path& library, bool doRegister)
{
    // The library is loaded from its absolute path, whatever the current directory is.
    AddInLibrary loaded(std::filesystem::absolute(library));
    platform::HResult hr = doRegister ? loaded.registerServer() : loaded.unregisterServer();
    if (platform::failed(hr))
        throw HostError(std::string(doRegister ? "DllRegisterServer" : "DllUnregisterServer") + " of " +
                        library.string() + " failed (" + hresultText(hr) + ")");
    machine.transcript().add(doRegister ? "registered" : "unregistered", {{"server", library.filename().string()}});
}

ScenarioRunner::ScenarioRunner(sim::Machine& machine, std::filesystem::path library)
    : context_(machine, std::move(library)), addInLog_(context_.addInLog)
{
    for (ScenarioVerbs verbs :
         {sessionScenarioVerbs(), registryScenarioVerbs(), answerScenarioVerbs(), documentScenarioVerbs(),
          outlookScenarioVerbs(), certsScenarioVerbs(), wordScenarioVerbs(), excelScenarioVerbs(),
          powerpointScenarioVerbs(), pdfScenarioVerbs(), docPropsScenarioVerbs(), noticeScenarioVerbs(),
          mailScenarioVerbs(), sealboxScenarioVerbs()})
        for (const ScenarioVerb& verb : verbs)
            if (!handlers_.emplace(verb.name, verb.handler).second)
                throw std::logic_error(std::string("two scenario commands are named ") + verb.name);
}

ScenarioRunner::~ScenarioRunner() = default;

int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands)
{
    sim::Machine& machine = context_.machine;
    // Only problems the scripted user records during this run are added to the result.
    const std::size_t problemsBefore = machine.user().problems().size();
    // stop_ is cleared so stop() describes this run only.
    stop_.reset();
    // A scenario answers every dialog its run shows.
    machine.user().requireAnswers();
    for (const ScenarioCommand& command : commands) {
        std::string text;
        for (const std::string& w : command.words)
            text += (text.empty() ? "" : " ") + w;
        context_.transcript.add("command", {{"line", std::to_string(command.line)}, {"text", text}});
        std::optional<ScenarioStop> stopped;
        // FileError is caught before the general handler so a file problem is marked File rather
        // than Command.
        try {
            handlerFor(command)(context_, command);
        } catch (const sim::UnansweredDialog&) {
            // Seen below, also when the add-in caught it.
        } catch (const json::FileError& e) {
            stopped = ScenarioStop{command.line, e.what(), ScenarioStop::Cause::File};
        } catch (const std::exception& e) {
            stopped = ScenarioStop{command.line, e.what(), ScenarioStop::Cause::Command};
        }
        // Checked even when the handler returned normally, since the add-in may have caught the
        // dialog's exception itself.
        if (!stopped && machine.user().unanswered())
            stopped = ScenarioStop{command.line, *machine.user().unanswered(), ScenarioStop::Cause::UnansweredDialog};
        // The log is copied before a stop is recorded, so the stopping command's log lines come
        // before "scenario-stopped".
        showNewLogLines();
        if (stopped) {
            stopAt(std::move(*stopped));
            break;
        }
    }
    // The host quits even after a stop, and the log is read again to catch lines written while
    // quitting.
    if (context_.host) context_.host->quit();
    showNewLogLines();
    // Any number of unused scripted answers adds exactly one failure.
    if (machine.user().pendingAnswers() > 0) {
        ++context_.failures;
        context_.transcript.add("script-problem", {{"problem", std::to_string(machine.user().pendingAnswers()) +
                                                                   " scripted answer(s) were never asked for"}});
    }
    return context_.failures + static_cast<int>(machine.user().problems().size() - problemsBefore);
}

// The handler named by the command's first two words, else by its verb. A verb that only has handlers under two
// words ("show", "expect") is answered with the words it takes.
ScenarioHandler ScenarioRunner::handlerFor(const ScenarioCommand& command) const
{
    // The verb is the first word; at() throws on an empty command, which run records as a Command
    // stop.
    const std::string& verb = command.words.at(0);
    // The two-word name is tried first: "show registry HKCU X" reaches "show registry", while
    // "registry set ..." falls back to "registry".
    if (command.words.size() > 1)
        if (auto found = handlers_.find(verb + " " + command.words[1]); found != handlers_.end()) return found->second;
    if (auto found = handlers_.find(verb); found != handlers_.end()) return found->second;
    std::string choices;
    // The map is sorted, so a bare "show" lists its second words in alphabetical order, joined by
    // "|".
    for (const auto& [name, handler] : handlers_)
        if (name.starts_with(verb + " ")) choices += (choices.empty() ? "" : "|") + name.substr(verb.size() + 1);
    if (!choices.empty()) throw ScenarioCommandError(verb + " " + choices);
    throw ScenarioCommandError("unknown command " + verb);
}

void ScenarioRunner::showNewLogLines()
{
    for (std::string& line : addInLog_.newLines())
        context_.transcript.add("log", {{"line", std::move(line)}});
}

void ScenarioRunner::stopAt(ScenarioStop stop)
{
    const std::string line = std::to_string(stop.line);
    // An unanswered dialog is already counted by the scripted user, so only the other causes add a
    // failure and an error line.
    if (stop.cause != ScenarioStop::Cause::UnansweredDialog) {
        ++context_.failures;
        context_.transcript.add("scenario-error", {{"line", line}, {"message", stop.message}});
    }
    context_.transcript.add("scenario-stopped", {{"line", line}});
    stop_ = std::move(stop);
}

} // namespace mkw::host
