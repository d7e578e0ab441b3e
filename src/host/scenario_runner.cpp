#include "host/scenario_runner.hpp"

#include "host/scenario_certs.hpp"
#include "host/scenario_docprops.hpp"
#include "host/scenario_excel.hpp"
#include "host/scenario_outlook.hpp"
#include "host/scenario_powerpoint.hpp"
#include "host/scenario_word.hpp"
#include "host/scenario_pdf.hpp"

#include <charconv>

namespace mkw::host {

using platform::RootKey;

// The balloon's commands, in scenario_balloon.cpp.
bool runBalloonScenarioCommand(sim::Machine& machine, const ScenarioCommand& command);

namespace {

class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const std::string& word(const ScenarioCommand& command, std::size_t index, const char* what)
{
    if (index >= command.words.size()) throw CommandError(std::string("missing ") + what);
    return command.words[index];
}

void noMoreWords(const ScenarioCommand& command, std::size_t count)
{
    if (command.words.size() > count) throw CommandError("unexpected \"" + command.words[count] + "\"");
}

std::uint64_t parseNumber(const std::string& text, const char* what)
{
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw CommandError(std::string("not a ") + what + ": " + text);
    return value;
}

// "500", "500ms", "2s".
std::uint64_t parseDuration(const std::string& text)
{
    if (text.size() > 2 && text.ends_with("ms")) return parseNumber(text.substr(0, text.size() - 2), "duration");
    if (text.size() > 1 && text.ends_with("s")) return parseNumber(text.substr(0, text.size() - 1), "duration") * 1000;
    return parseNumber(text, "duration");
}

RootKey parseRoot(const std::string& text)
{
    if (text == "HKCU" || text == "HKEY_CURRENT_USER") return RootKey::CurrentUser;
    if (text == "HKLM" || text == "HKEY_LOCAL_MACHINE") return RootKey::LocalMachine;
    throw CommandError("not a root key: " + text + " (HKCU or HKLM)");
}

int parseFolder(const std::string& text)
{
    if (text == "appdata") return platform::CSIDL_APPDATA;
    if (text == "localappdata") return platform::CSIDL_LOCAL_APPDATA;
    if (text == "documents") return platform::CSIDL_PERSONAL;
    throw CommandError("not a folder: " + text + " (appdata, localappdata or documents)");
}

platform::DialogButton parseButton(const std::string& text)
{
    using platform::DialogButton;
    for (DialogButton button : {DialogButton::Ok, DialogButton::Cancel, DialogButton::Abort, DialogButton::Retry,
                                DialogButton::Ignore, DialogButton::Yes, DialogButton::No, DialogButton::All})
        if (text == platform::dialogButtonName(button)) return button;
    throw CommandError("not a button: " + text);
}

std::vector<sim::FormAction> parseFormActions(const ScenarioCommand& command, std::size_t from)
{
    using Kind = sim::FormAction::Kind;
    std::vector<sim::FormAction> actions;
    for (std::size_t i = from; i < command.words.size();) {
        const std::string& verb = command.words[i++];
        if (verb == "close") {
            actions.push_back({Kind::Close, "", ""});
        } else if (verb == "press") {
            actions.push_back({Kind::Press, word(command, i++, "control"), ""});
        } else if (verb == "select" || verb == "check" || verb == "uncheck" || verb == "type") {
            Kind kind = verb == "select"  ? Kind::Select
                        : verb == "check" ? Kind::Check
                        : verb == "type"  ? Kind::Type
                                          : Kind::Uncheck;
            const std::string& control = word(command, i++, "control");
            actions.push_back({kind, control, word(command, i++, verb == "type" ? "text" : "item")});
        } else {
            throw CommandError("not a form action: " + verb);
        }
    }
    return actions;
}

std::string valueText(platform::RegistryKey& key, const std::string& name)
{
    auto kind = key.valueKind(name);
    if (!kind) return {};
    if (*kind == platform::RegistryValueKind::Dword) return std::to_string(*key.readDword(name));
    return *key.readString(name);
}

} // namespace

void registerServer(sim::Machine& machine, const std::filesystem::path& library, bool doRegister)
{
    AddInLibrary loaded(std::filesystem::absolute(library));
    platform::HResult hr = doRegister ? loaded.registerServer() : loaded.unregisterServer();
    if (platform::failed(hr))
        throw HostError(std::string(doRegister ? "DllRegisterServer" : "DllUnregisterServer") + " of " +
                        library.string() + " failed (" + hresultText(hr) + ")");
    machine.transcript().add(doRegister ? "registered" : "unregistered", {{"server", library.filename().string()}});
}

ScenarioRunner::ScenarioRunner(sim::Machine& machine, std::filesystem::path library)
    : machine_(machine), library_(std::move(library))
{
}

ScenarioRunner::~ScenarioRunner() = default;

int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands)
{
    const std::size_t problemsBefore = machine_.user().problems().size();
    for (const ScenarioCommand& command : commands) {
        std::string text;
        for (const std::string& w : command.words)
            text += (text.empty() ? "" : " ") + w;
        machine_.transcript().add("command", {{"line", std::to_string(command.line)}, {"text", text}});
        try {
            execute(command);
        } catch (const std::exception& e) {
            fail(command, e.what());
            machine_.transcript().add("scenario-stopped", {{"line", std::to_string(command.line)}});
            break;
        }
    }
    if (host_) host_->quit();
    if (machine_.user().pendingAnswers() > 0) {
        ++failures_;
        machine_.transcript().add("script-problem", {{"problem", std::to_string(machine_.user().pendingAnswers()) +
                                                                     " scripted answer(s) were never asked for"}});
    }
    return failures_ + static_cast<int>(machine_.user().problems().size() - problemsBefore);
}

void ScenarioRunner::fail(const ScenarioCommand& command, const std::string& message)
{
    ++failures_;
    machine_.transcript().add("scenario-error", {{"line", std::to_string(command.line)}, {"message", message}});
}

OfficeHost& ScenarioRunner::currentHost(const ScenarioCommand&)
{
    if (!host_ || !host_->running()) throw CommandError("no host is running (use start)");
    return *host_;
}

void ScenarioRunner::registerLibrary(const ScenarioCommand& command, bool doRegister)
{
    noMoreWords(command, 2);
    std::filesystem::path library = command.words.size() > 1 ? std::filesystem::path(command.words[1]) : library_;
    registerServer(machine_, library, doRegister);
}

void ScenarioRunner::execute(const ScenarioCommand& command)
{
    const std::string& verb = command.words[0];
    if (runBalloonScenarioCommand(machine_, command)) return;
    if (runExcelScenarioCommand(machine_, host_.get(), command)) return;
    if (runOutlookScenarioCommand(command, host_.get(), machine_.transcript())) return;
    if (runPdfScenarioCommand(machine_, host_.get(), command)) return;
    if (verb == "echo") {
        noMoreWords(command, 2);
        machine_.transcript().add("note", {{"text", word(command, 1, "text")}});
    } else if (verb == "register" || verb == "unregister") {
        registerLibrary(command, verb == "register");
    } else if (verb == "start") {
        noMoreWords(command, 2);
        auto type = parseHostType(word(command, 1, "host"));
        if (!type) throw CommandError("not a host: " + command.words[1] + " (outlook, word, excel or powerpoint)");
        if (host_ && host_->running())
            throw CommandError(std::string("quit ") + platform::hostTypeName(host_->type()) + " first");
        host_.reset();
        host_ = std::make_unique<OfficeHost>(*type, machine_);
        host_->start();
    } else if (verb == "quit") {
        noMoreWords(command, 1);
        currentHost(command).quit();
    } else if (verb == "advance") {
        noMoreWords(command, 2);
        machine_.loop().advance(parseDuration(word(command, 1, "duration")));
    } else if (verb == "folder") {
        noMoreWords(command, 3);
        const std::string& state = word(command, 1, "unavailable or available");
        if (state != "unavailable" && state != "available") throw CommandError("folder unavailable|available NAME");
        machine_.profile().setFolderResolvable(parseFolder(word(command, 2, "folder")), state == "available");
    } else if (verb == "registry") {
        registryCommand(command);
    } else if (verb == "answer") {
        answerCommand(command);
    } else if (verb == "show") {
        showCommand(command);
    } else if (verb == "click") {
        noMoreWords(command, 2);
        const std::string& target = word(command, 1, "control id or caption");
        if (!currentHost(command).click(target)) throw CommandError("no usable ribbon control " + target);
    } else if (verb == "new-mail" || verb == "send" || verb == "options") {
        outlookCommand(command);
    } else if (verb == "new-document" || verb == "new-sheet" || verb == "new-slide" || verb == "save" ||
               verb == "print") {
        documentCommand(command);
    } else if (isCertsCommand(verb)) {
        certsCommand(command, currentHost(command), machine_.transcript());
    } else if (verb == "select-slides") {
        selectSlides(currentHost(command), {command.words.begin() + 1, command.words.end()});
    } else if (verb == "expect") {
        expect(command);
    } else if (verb == "property") {
        if (!propertyCommand(machine_, currentHost(command), command)) ++failures_;
    } else {
        throw CommandError("unknown command " + verb);
    }
}

void ScenarioRunner::registryCommand(const ScenarioCommand& command)
{
    const std::string& action = word(command, 1, "set, create or delete");
    RootKey root = parseRoot(word(command, 2, "root key"));
    const std::string& path = word(command, 3, "key path");
    auto& registry = machine_.registry();
    if (action == "create") {
        noMoreWords(command, 4);
        registry.openKey(root, path, true);
    } else if (action == "delete") {
        noMoreWords(command, 5);
        if (command.words.size() == 5) {
            if (auto key = registry.openKey(root, path, false)) key->deleteValue(command.words[4]);
        } else {
            registry.deleteKey(root, path);
        }
    } else if (action == "set") {
        noMoreWords(command, 7);
        const std::string& name = word(command, 4, "value name");
        const std::string& kind = word(command, 5, "string or dword");
        const std::string& value = word(command, 6, "value");
        auto key = registry.openKey(root, path, true);
        if (kind == "string")
            key->writeString(name, value);
        else if (kind == "dword")
            key->writeDword(name, static_cast<std::uint32_t>(parseNumber(value, "DWORD")));
        else
            throw CommandError("registry set: the kind is string or dword");
    } else {
        throw CommandError("registry set|create|delete");
    }
}

void ScenarioRunner::answerCommand(const ScenarioCommand& command)
{
    const std::string& kind = word(command, 1, "message, input, file or form");
    auto& user = machine_.user();
    if (kind == "message") {
        noMoreWords(command, 3);
        user.expect(sim::ScriptedAnswer::press(parseButton(word(command, 2, "button"))));
    } else if (kind == "input" || kind == "file") {
        noMoreWords(command, 3);
        const std::string& value = word(command, 2, "text or cancel");
        bool cancel = value == "cancel";
        if (kind == "input")
            user.expect(sim::ScriptedAnswer::input(cancel ? std::nullopt : std::optional<std::string>(value)));
        else
            user.expect(
                sim::ScriptedAnswer::chooseFile(cancel ? std::nullopt : std::optional<std::filesystem::path>(value)));
    } else if (kind == "form") {
        user.expect(sim::ScriptedAnswer::form(word(command, 2, "form name"), parseFormActions(command, 3)));
    } else {
        throw CommandError("answer message|input|file|form");
    }
}

void ScenarioRunner::showCommand(const ScenarioCommand& command)
{
    auto& transcript = machine_.transcript();
    const std::string& what = word(command, 1, "registry, ribbon, item, addins or document");
    if (what == "registry") {
        noMoreWords(command, 4);
        RootKey root = parseRoot(word(command, 2, "root key"));
        const std::string& path = word(command, 3, "key path");
        auto key = machine_.registry().openKey(root, path, false);
        std::string full = std::string(platform::rootKeyName(root)) + "\\" + path;
        transcript.add("registry-key", {{"key", full}, {"exists", key ? "yes" : "no"}});
        if (!key) return;
        for (const std::string& name : key->valueNames()) {
            auto kind = key->valueKind(name);
            transcript.add("registry-value", {{"name", name.empty() ? "@" : name},
                                              {"kind", kind == platform::RegistryValueKind::Dword ? "dword" : "string"},
                                              {"value", valueText(*key, name)}});
        }
        for (const std::string& sub : key->subKeyNames())
            transcript.add("registry-subkey", {{"name", sub}});
    } else if (what == "ribbon") {
        noMoreWords(command, 2);
        for (const auto& control : currentHost(command).ribbonControls()) {
            std::vector<std::pair<std::string, std::string>> fields{
                {"id", control.id}, {"kind", platform::ribbonControlKindName(control.kind)}};
            if (!control.caption.empty()) fields.emplace_back("caption", control.caption);
            if (!control.visible) fields.emplace_back("visible", "no");
            if (!control.enabled) fields.emplace_back("enabled", "no");
            if (control.toggle) fields.emplace_back("pressed", control.pressed ? "yes" : "no");
            if (control.tag) fields.emplace_back("tag", std::to_string(control.tag));
            transcript.add("ribbon-control", std::move(fields));
        }
    } else if (what == "item") {
        noMoreWords(command, 2);
        OfficeHost& host = currentHost(command);
        if (auto* outlook = host.outlook()) {
            auto inspector = outlook->ActiveInspector();
            auto item = inspector ? inspector->CurrentItem() : nullptr;
            if (!item) {
                transcript.add("item", {{"item", "none"}});
                return;
            }
            transcript.add(
                "item",
                {{"class", std::to_string(item->Class())}, {"subject", item->Subject()}, {"body", item->Body()}});
        } else if (auto* wordApp = host.word()) {
            auto doc = wordApp->active();
            transcript.add("item", {{"document", doc ? doc->Name() : "none"}});
        } else if (auto* excel = host.excel()) {
            auto book = excel->ActiveWorkbook();
            transcript.add("item", {{"workbook", book ? book->Name() : "none"}});
        } else if (auto* powerpoint = host.powerpoint()) {
            auto presentation = powerpoint->ActivePresentation();
            transcript.add("item", {{"presentation", presentation ? presentation->Name() : "none"}});
        }
    } else if (what == "presentation") {
        noMoreWords(command, 2);
        showPresentation(currentHost(command), transcript);
    } else if (what == "addins") {
        noMoreWords(command, 2);
        for (const auto& loaded : currentHost(command).addIns())
            transcript.add("addin", {{"name", loaded.name}});
    } else if (what == "document") {
        noMoreWords(command, 2);
        auto* wordApp = currentHost(command).word();
        if (!wordApp) throw CommandError("show document needs word");
        showWordDocument(transcript, *wordApp);
    } else {
        throw CommandError("show registry|ribbon|item|addins|document");
    }
}

void ScenarioRunner::outlookCommand(const ScenarioCommand& command)
{
    const std::string& verb = command.words[0];
    auto& transcript = machine_.transcript();
    if (verb == "new-mail") {
        noMoreWords(command, 3);
        auto* outlook = currentHost(command).outlook();
        if (!outlook) throw CommandError("new-mail needs outlook");
        auto item = std::make_shared<sim::outlook::Item>(platform::outlook::olMail);
        if (command.words.size() > 1) item->setSubject(command.words[1]);
        if (command.words.size() > 2) item->setBody(command.words[2]);
        transcript.add("event", {{"event", "NewInspector"}, {"subject", item->Subject()}});
        outlook->openInspector(item);
    } else if (verb == "send") {
        noMoreWords(command, 1);
        auto* outlook = currentHost(command).outlook();
        if (!outlook) throw CommandError("send needs outlook");
        auto inspector = outlook->ActiveInspector();
        if (!inspector || !inspector->CurrentItem()) throw CommandError("no mail is open");
        transcript.add("event", {{"event", "ItemSend"}, {"subject", inspector->CurrentItem()->Subject()}});
        lastResult_ = outlook->send(inspector->CurrentItem()) ? "sent" : "cancelled";
        transcript.add("result", {{"send", lastResult_}});
    } else if (verb == "options") {
        noMoreWords(command, 1);
        auto* outlook = currentHost(command).outlook();
        if (!outlook) throw CommandError("options needs outlook");
        transcript.add("event", {{"event", "OptionsPagesAdd"}});
        for (const auto& [page, title] : outlook->openOptions())
            transcript.add("options-page", {{"page", page}, {"title", title}});
    }
}

void ScenarioRunner::documentCommand(const ScenarioCommand& command)
{
    const std::string& verb = command.words[0];
    auto& transcript = machine_.transcript();
    if (verb == "new-document") {
        noMoreWords(command, 2);
        const std::string& name = word(command, 1, "name");
        OfficeHost& host = currentHost(command);
        if (auto* wordApp = host.word()) {
            transcript.add("event", {{"event", "NewDocument"}, {"name", name}});
            wordApp->newDocument(name);
        } else if (auto* excel = host.excel()) {
            transcript.add("event", {{"event", "NewWorkbook"}, {"name", name}});
            excel->newWorkbook(name);
        } else if (auto* powerpoint = host.powerpoint()) {
            transcript.add("note", {{"text", "new presentation " + name}});
            powerpoint->newPresentation(name);
        } else {
            throw CommandError("new-document needs word, excel or powerpoint");
        }
    } else if (verb == "new-sheet" || verb == "new-slide") {
        OfficeHost& host = currentHost(command);
        if (verb == "new-sheet") {
            noMoreWords(command, 2);
            auto* excel = host.excel();
            if (!excel || !excel->ActiveWorkbook()) throw CommandError("new-sheet needs an open workbook in excel");
            const std::string& name = word(command, 1, "sheet name");
            transcript.add("event", {{"event", "WorkbookNewSheet"}, {"name", name}});
            excel->newSheet(excel->workbooks().back(), name);
        } else {
            noMoreWords(command, 1);
            auto* powerpoint = host.powerpoint();
            if (!powerpoint || powerpoint->presentations().empty())
                throw CommandError("new-slide needs an open presentation in powerpoint");
            transcript.add("event", {{"event", "PresentationNewSlide"}});
            powerpoint->newSlide(powerpoint->presentations().back());
        }
    } else if (verb == "save" || verb == "print") {
        noMoreWords(command, 1);
        OfficeHost& host = currentHost(command);
        const bool save = verb == "save";
        bool done;
        if (auto* wordApp = host.word()) {
            if (wordApp->documents().empty()) throw CommandError("no document is open");
            transcript.add("event", {{"event", save ? "DocumentBeforeSave" : "DocumentBeforePrint"}});
            done = save ? wordApp->save(wordApp->documents().back()) : wordApp->print(wordApp->documents().back());
        } else if (auto* excel = host.excel()) {
            if (excel->workbooks().empty()) throw CommandError("no workbook is open");
            transcript.add("event", {{"event", save ? "WorkbookBeforeSave" : "WorkbookBeforePrint"}});
            done = save ? excel->save(excel->workbooks().back()) : excel->print(excel->workbooks().back());
        } else if (auto* powerpoint = host.powerpoint()) {
            if (powerpoint->presentations().empty()) throw CommandError("no presentation is open");
            transcript.add("event", {{"event", save ? "PresentationBeforeSave" : "PresentationPrint"}});
            done = true;
            if (save)
                done = powerpoint->save(powerpoint->presentations().back());
            else
                powerpoint->print(powerpoint->presentations().back());
        } else {
            throw CommandError(verb + " needs word, excel or powerpoint");
        }
        lastResult_ = done ? (save ? "saved" : "printed") : "cancelled";
        transcript.add("result", {{verb, lastResult_}});
    }
}

void ScenarioRunner::expect(const ScenarioCommand& command)
{
    const std::string& what = word(command, 1, "what to expect");
    std::string actual;
    std::string wanted;
    bool holds = false;
    if (what == "registry") {
        noMoreWords(command, 6);
        RootKey root = parseRoot(word(command, 2, "root key"));
        auto key = machine_.registry().openKey(root, word(command, 3, "key path"), false);
        const std::string& name = word(command, 4, "value name");
        wanted = word(command, 5, "value");
        actual = !key ? "(no key)" : key->valueExists(name) ? valueText(*key, name) : "(no value)";
        holds = actual == wanted;
    } else if (what == "absent") {
        noMoreWords(command, 5);
        RootKey root = parseRoot(word(command, 2, "root key"));
        auto key = machine_.registry().openKey(root, word(command, 3, "key path"), false);
        wanted = "absent";
        if (command.words.size() == 5)
            actual = key && key->valueExists(command.words[4]) ? "present" : "absent";
        else
            actual = key ? "present" : "absent";
        holds = actual == wanted;
    } else if (what == "message") {
        noMoreWords(command, 3);
        wanted = word(command, 2, "text");
        auto boxes = machine_.transcript().entries("message-box");
        actual = boxes.empty() ? "(no message box)" : boxes.back().field("text");
        holds = actual.find(wanted) != std::string::npos;
    } else if (what == "messages") {
        noMoreWords(command, 3);
        wanted = word(command, 2, "count");
        actual = std::to_string(machine_.transcript().entries("message-box").size());
        holds = actual == wanted;
    } else if (what == "result") {
        noMoreWords(command, 3);
        wanted = word(command, 2, "result");
        actual = lastResult_.empty() ? "(none)" : lastResult_;
        holds = actual == wanted;
    } else {
        throw CommandError("expect registry|absent|message|messages|result");
    }
    if (holds) {
        machine_.transcript().add("expect-held", {{"line", std::to_string(command.line)}});
    } else {
        ++failures_;
        machine_.transcript().add("expect-failed",
                                  {{"line", std::to_string(command.line)}, {"wanted", wanted}, {"actual", actual}});
    }
}

} // namespace mkw::host
