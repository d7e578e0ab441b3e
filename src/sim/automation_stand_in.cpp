/*
 * Builds the shared machinery of the simulated servers: a counted, logged instance, objects whose
 * members are name-dispatched closures, and each server's list of opened files. An application
 * object creates collections and documents on demand. Each of them holds shared pointers to the
 * instance, the server's OpenedFiles and, for documents, the OpenedFile. Objects therefore stay
 * reachable after Quit or Close, which only set flags that later calls check. Every lookup first
 * checks that the instance has not quit.
 */
#include "sim/automation_stand_in.hpp"

#include <algorithm>

namespace mkw::sim {

namespace pf = platform;

AutomationInstance::AutomationInstance(std::shared_ptr<AutomationLog> log, std::string progId)
    : log_(std::move(log)), number_(++log_->created), progId_(std::move(progId))
{
    ++log_->running;
    record("create");
}

// Runs when the last object holding this instance is released, which can be well after Quit.
AutomationInstance::~AutomationInstance()
{
    --log_->running;
    record("release");
}

void AutomationInstance::record(const std::string& event, std::vector<std::pair<std::string, std::string>> details)
{
    // Counts still change after the machine is gone; only the transcript entry is skipped.
    if (!log_->transcript) return;
    // The fixed fields come first and the details follow in the order given, e.g. an open entry
    // reads instance, progid, event, file, status.
    std::vector<std::pair<std::string, std::string>> fields{
        {"instance", std::to_string(number_)}, {"progid", progId_}, {"event", event}};
    fields.insert(fields.end(), std::make_move_iterator(details.begin()), std::make_move_iterator(details.end()));
    log_->transcript->add("automation", std::move(fields));
}

void AutomationInstance::checkRunning() const
{
    if (quit_) throw pf::ComError(pf::RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients.");
}

void StandInObject::member(std::string name, Invoke invoke, Put put)
{
    // Members are kept in registration order and find returns the first match, so a repeated name
    // never reaches the later handler.
    members_.push_back({std::move(name), std::move(invoke), std::move(put)});
}

const StandInObject::Member& StandInObject::find(const std::string& name) const
{
    // The quit check precedes the lookup, so after Quit even an unknown name raises
    // RPC_E_DISCONNECTED rather than DISP_E_UNKNOWNNAME.
    instance_->checkRunning();
    for (const Member& member : members_)
        if (text::equalsIgnoringAsciiCase(member.name, name)) return member;
    throw pf::ComError(pf::DISP_E_UNKNOWNNAME, "Unknown name: " + name);
}

pf::AutomationValue StandInObject::get(const std::string& name, const Args& args)
{
    const Member& found = find(name);
    // A member registered with only a put handler cannot be read; Visible has both handlers.
    if (!found.invoke) throw pf::ComError(pf::DISP_E_MEMBERNOTFOUND, "Member not found: " + name);
    return found.invoke(args);
}

void StandInObject::put(const std::string& name, const pf::Variant& value)
{
    const Member& found = find(name);
    if (!found.put) throw pf::ComError(pf::DISP_E_MEMBERNOTFOUND, "Member not found: " + name);
    found.put(value);
}

pf::AutomationValue StandInObject::call(const std::string& name, const Args& args)
{
    // A call and a property read share one path, so Item(name) works either way.
    return get(name, args);
}

void expectArgs(const StandInObject::Args& args, std::size_t least, std::size_t most)
{
    // For example, a workbook's Close takes at most 3 arguments, so a fourth raises here before
    // anything is closed.
    if (args.size() < least || args.size() > most)
        throw pf::ComError(pf::DISP_E_BADPARAMCOUNT, "Invalid number of parameters.");
}

std::string textArg(const StandInObject::Args& args, std::size_t index)
{
    // Callers check the count first; at() would otherwise throw std::out_of_range rather than a
    // ComError.
    if (args.at(index).vt != pf::VarType::Bstr) throw pf::ComError(pf::DISP_E_TYPEMISMATCH, "Type mismatch.");
    return args[index].text;
}

bool boolArg(const StandInObject::Args& args, std::size_t index)
{
    const pf::Variant& value = args.at(index);
    if (value.vt == pf::VarType::Bstr || value.vt == pf::VarType::Empty)
        throw pf::ComError(pf::DISP_E_TYPEMISMATCH, "Type mismatch.");
    // Any other type counts through its integer field, so both 1 and -1 give true.
    return value.integer != 0;
}

std::string OpenedFile::value(const std::string& valueName, pf::HResult hr) const
{
    // The closed check comes first, then readability, then the name; hr lets each caller raise its
    // host's own code.
    checkOpen();
    if (contents.status != ReadStatus::read)
        throw pf::ComError(hr, "The values of " + name + " cannot be read (" + readStatusText(contents.status) + ").");
    for (const auto& [key, text] : contents.values)
        if (text::equalsIgnoringAsciiCase(key, valueName)) return text;
    throw pf::ComError(hr, "The document has no value named " + valueName + ".");
}

void OpenedFile::checkOpen() const
{
    if (closed) throw pf::ComError(pf::RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients.");
}

std::shared_ptr<OpenedFile> OpenedFiles::open(AutomationInstance& instance, const StandInObject::Args& args,
                                              DocumentKind kind)
{
    // A non-text path raises a type mismatch before anything is read or recorded.
    const std::string path = textArg(args, 0);
    auto opened = std::make_shared<OpenedFile>();
    opened->path = path;
    opened->name = std::filesystem::path(path).filename().string();
    opened->contents = readDocumentValues(std::filesystem::path(path), kind);
    const ReadStatus status = opened->contents.status;
    // The attempt is recorded before the status check, so refused files appear in the transcript
    // too.
    instance.record("open", {{"file", path}, {"status", readStatusText(status)}});
    // An unsupported file opens, but every later read of a value raises in OpenedFile::value.
    if (status != ReadStatus::read && status != ReadStatus::unsupported)
        throw pf::ComError(pf::E_FAIL, "The file " + path + " cannot be opened: " + readStatusText(status) + ".");
    // Appending makes the new file the active one.
    files.push_back(opened);
    return opened;
}

std::shared_ptr<OpenedFile> OpenedFiles::named(const std::string& name) const
{
    // When two open files share a name, the one opened first is returned.
    for (const auto& file : files)
        if (text::equalsIgnoringAsciiCase(file->name, name)) return file;
    throw pf::ComError(pf::DISP_E_BADINDEX, "Subscript out of range: " + name);
}

std::shared_ptr<OpenedFile> OpenedFiles::active() const
{
    // After the active file closes, the one opened before it becomes active; with none open the
    // result is null.
    return files.empty() ? nullptr : files.back();
}

void OpenedFiles::close(AutomationInstance& instance, OpenedFile& file, const StandInObject::Args& args)
{
    // Closing a file twice raises RPC_E_DISCONNECTED.
    file.checkOpen();
    // Document objects share this OpenedFile, so the flag makes their later calls raise even after
    // it leaves the list.
    file.closed = true;
    std::erase_if(files, [&](const auto& open) { return open.get() == &file; });
    std::string saveChanges;
    for (const auto& arg : args)
        saveChanges += (saveChanges.empty() ? "" : " ") + pf::variantText(arg);
    instance.record("close", {{"name", file.name}, {"arguments", saveChanges}});
}

void OpenedFiles::closeAll()
{
    // Files are flagged before the list is cleared so surviving document objects see them as
    // closed.
    for (const auto& file : files)
        file->closed = true;
    files.clear();
}

StandInDocument::StandInDocument(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFiles> files,
                                 std::shared_ptr<OpenedFile> file, std::size_t closeArgs)
    : StandInObject(instance)
{
    member("Name", [file](const Args& args) {
        expectArgs(args, 0, 0);
        file->checkOpen();
        return pf::Variant::fromText(file->name);
    });
    member("Close", [instance, files, file, closeArgs](const Args& args) {
        expectArgs(args, 0, closeArgs);
        files->close(*instance, *file, args);
        return pf::AutomationValue();
    });
}

StandInApplication::StandInApplication(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFiles> files,
                                       std::size_t quitArgs, Put putVisible)
    : StandInObject(instance)
{
    // The getter reads the server-wide flag, so every application object of the instance sees the
    // same value.
    member(
        "Visible",
        [files](const Args& args) {
            expectArgs(args, 0, 0);
            return pf::Variant::fromBool(files->visible);
        },
        putVisible ? std::move(putVisible) : [instance, files](const pf::Variant& value) {
            // The value is converted before recording, so a type mismatch raises without a
            // transcript entry.
            files->visible = boolArg({value}, 0);
            instance->record("put", {{"member", "Visible"}, {"value", pf::variantText(value)}});
        });
    member("Quit", [instance, files, quitArgs](const Args& args) {
        expectArgs(args, 0, quitArgs);
        // Files close before the quit flag is set; the instance itself lives on until its last
        // object is released.
        files->closeAll();
        instance->record("quit");
        instance->quit();
        return pf::AutomationValue();
    });
}

namespace {

class PropertyObject : public StandInObject {
public:
    PropertyObject(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFile> file, std::string name)
        : StandInObject(std::move(instance))
    {
        member("Name", [name](const Args& args) {
            expectArgs(args, 0, 0);
            return pf::Variant::fromText(name);
        });
        member("Value", [file, name](const Args& args) {
            expectArgs(args, 0, 0);
            // The file is read on each access, so the value raises once the file is closed.
            return pf::Variant::fromText(file->value(name, pf::E_INVALIDARG));
        });
    }
};

class PropertiesObject : public StandInObject {
public:
    PropertiesObject(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFile> file)
        : StandInObject(instance)
    {
        // The Item arguments go straight through, so Item(name) behaves exactly like
        // CustomDocumentProperties(name).
        member("Item", [instance, file](const Args& args) { return customDocumentProperties(instance, file, args); });
    }
};

} // namespace

pf::AutomationValue customDocumentProperties(const std::shared_ptr<AutomationInstance>& instance,
                                             const std::shared_ptr<OpenedFile>& file, const StandInObject::Args& args)
{
    expectArgs(args, 0, 1);
    file->checkOpen();
    if (args.empty()) return newObject<PropertiesObject>(instance, file);
    const std::string name = textArg(args, 0);
    // Validating up front makes a missing property raise at lookup, not later at Value; an
    // unreadable document raises here for any name.
    file->value(name, pf::E_INVALIDARG); // raises for a property the document does not have
    return newObject<PropertyObject>(instance, file, name);
}

} // namespace mkw::sim
