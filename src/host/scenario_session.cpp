/*
 * Implements the scenario verbs of the session itself. Each handler first caps its word count with
 * noMoreWords, reads its arguments through commandWord, then acts on the shared ScenarioContext:
 * its simulated machine, the one host it may hold, its transcript and the last result. kVerbs
 * pairs each verb text with its handler, and sessionScenarioVerbs hands that table out. start
 * refuses while a host still runs, so a quit comes between two starts. The advance verb keeps the
 * virtual clock within a hundred years.
 */
#include "host/scenario_session.hpp"

#include "host/scenario_runner.hpp"

namespace mkw::host {

namespace {

// The virtual clock runs for at most a hundred years, so that the date it shows stays a valid date.
constexpr std::uint64_t kMaxVirtualMilliseconds = 36525ull * 24 * 3600 * 1000;

// "500", "500ms", "2s", in milliseconds.
std::uint64_t parseDuration(const std::string& text)
{
    // The ms suffix is tried before s because "500ms" also ends in s; a suffix needs a character
    // before it, so "s" alone is parsed whole as a number.
    if (text.size() > 2 && text.ends_with("ms")) return parseNumber(text.substr(0, text.size() - 2), "duration");
    if (text.size() > 1 && text.ends_with("s")) {
        const std::uint64_t seconds = parseNumber(text.substr(0, text.size() - 1), "duration");
        // Bounding the seconds first keeps seconds * 1000 from overflowing: "2s" gives 2000. A
        // plain millisecond count is not bounded here; advance checks every duration against the
        // clock.
        if (seconds > kMaxVirtualMilliseconds / 1000) throw ScenarioCommandError("the duration is too long: " + text);
        return seconds * 1000;
    }
    return parseNumber(text, "duration");
}

// Maps the three folder names a scenario may use to the platform's CSIDL ids; any other name is an
// error that lists them.
int parseFolder(const std::string& text)
{
    if (text == "appdata") return platform::CSIDL_APPDATA;
    if (text == "localappdata") return platform::CSIDL_LOCAL_APPDATA;
    if (text == "documents") return platform::CSIDL_PERSONAL;
    throw ScenarioCommandError("not a folder: " + text + " (appdata, localappdata or documents)");
}

void echo(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    context.transcript.add("note", {{"text", commandWord(command, 1, "text")}});
}

void registerLibrary(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    // register and unregister share this handler: the verb word itself decides which is done, and
    // without a path the context's own library is used.
    std::filesystem::path library =
        command.words.size() > 1 ? std::filesystem::path(command.words[1]) : context.library;
    registerServer(context.machine, library, command.words[0] == "register");
}

void start(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    auto type = parseHostType(commandWord(command, 1, "host"));
    if (!type) throw ScenarioCommandError("not a host: " + command.words[1] + " (outlook, word, excel or powerpoint)");
    // A host that is still running must be quit first; one that has stopped is simply replaced.
    if (context.host && context.host->running())
        throw ScenarioCommandError(std::string("quit ") + platform::hostTypeName(context.host->type()) + " first");
    // The old host is released before the new one is made, so two hosts never exist at once on the
    // same machine.
    context.host.reset();
    context.host = std::make_unique<OfficeHost>(*type, context.machine);
    context.host->start();
}

void quit(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    context.runningHost().quit();
}

void advance(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    const std::string& text = commandWord(command, 1, "duration");
    const std::uint64_t duration = parseDuration(text);
    // Written as a subtraction so that adding the duration to the current tick cannot overflow:
    // with the clock 1000 ms short of the limit, "2s" (2000) is refused.
    if (duration > kMaxVirtualMilliseconds - context.machine.virtualClock().tickMilliseconds())
        throw ScenarioCommandError("the duration is too long: " + text + " (the virtual clock runs at most 100 years)");
    context.machine.loop().advance(duration);
}

void folder(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    const std::string& state = commandWord(command, 1, "unavailable or available");
    if (state != "unavailable" && state != "available") throw ScenarioCommandError("folder unavailable|available NAME");
    // The state word becomes the flag: available makes the folder resolvable, unavailable clears
    // that.
    context.machine.profile().setFolderResolvable(parseFolder(commandWord(command, 2, "folder")), state == "available");
}

void click(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    const std::string& target = commandWord(command, 1, "control id or caption");
    if (!context.runningHost().click(target)) throw ScenarioCommandError("no usable ribbon control " + target);
}

void showRibbon(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    // One transcript line per control; the optional fields appear only when they say something, so
    // a visible, enabled control without caption, toggle or tag shows just its id and kind.
    for (const auto& control : context.runningHost().ribbonControls()) {
        std::vector<std::pair<std::string, std::string>> fields{
            {"id", control.id}, {"kind", platform::ribbonControlKindName(control.kind)}};
        if (!control.caption.empty()) fields.emplace_back("caption", control.caption);
        if (!control.visible) fields.emplace_back("visible", "no");
        if (!control.enabled) fields.emplace_back("enabled", "no");
        // pressed is written, yes or no, only for toggle controls; a zero tag is left out.
        if (control.toggle) fields.emplace_back("pressed", control.pressed ? "yes" : "no");
        if (control.tag) fields.emplace_back("tag", std::to_string(control.tag));
        context.transcript.add("ribbon-control", std::move(fields));
    }
}

void showAddIns(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    for (const auto& loaded : context.runningHost().addIns())
        context.transcript.add("addin", {{"name", loaded.name}});
}

// The active mail (class, subject, body), or the name of the active document, workbook or presentation.
void showItem(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    OfficeHost& host = context.runningHost();
    auto& transcript = context.transcript;
    // The first application the host gives decides which fields are written; each kind shows its
    // active item, or none.
    if (auto* outlook = host.outlook()) {
        auto inspector = outlook->ActiveInspector();
        // No inspector open and an inspector without an item both show as none.
        auto item = inspector ? inspector->CurrentItem() : nullptr;
        if (!item) {
            transcript.add("item", {{"item", "none"}});
            return;
        }
        transcript.add(
            "item", {{"class", std::to_string(item->Class())}, {"subject", item->Subject()}, {"body", item->Body()}});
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
}

void expectResult(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 3);
    const std::string& wanted = commandWord(command, 2, "result");
    // With no result recorded the actual value is "(none)", which a scenario can also expect
    // literally.
    const std::string actual = context.lastResult.empty() ? "(none)" : context.lastResult;
    context.expectation(command, actual == wanted, wanted, actual);
}

// Verb texts may span two words; handlers get the whole command, so word indexes count the verb
// words too: expect result reads its value at index 2.
constexpr ScenarioVerb kVerbs[] = {
    {"echo", echo},
    {"register", registerLibrary},
    {"unregister", registerLibrary},
    {"start", start},
    {"quit", quit},
    {"advance", advance},
    {"folder", folder},
    {"click", click},
    {"show ribbon", showRibbon},
    {"show addins", showAddIns},
    {"show item", showItem},
    {"expect result", expectResult},
};

} // namespace

ScenarioVerbs sessionScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
