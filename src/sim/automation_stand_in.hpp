#pragma once
// The pieces every simulated automation server is made of: the running instance (one hidden office process, which
// lives while any of its objects is referenced and records what it is asked in the transcript), objects whose
// members are looked up by name, and the document files such a server opens, read with the document readers.

#include "platform/automation.hpp"
#include "sim/document_file_reader.hpp"
#include "sim/transcript.hpp"
#include "text/ascii_case.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mkw::sim {

// The transcript the instances of one machine write to, and how many of them are running.
struct AutomationLog {
    Transcript* transcript = nullptr; // null once the machine is gone
    int created = 0;
    int running = 0;
};

// One running server. Each entry it records is of kind "automation" with the fields instance, progid and event
// (create, put, open, close, quit, release) and what the event concerns.
class AutomationInstance {
public:
    AutomationInstance(std::shared_ptr<AutomationLog> log, std::string progId);
    // The last object of the instance was released.
    ~AutomationInstance();
    AutomationInstance(const AutomationInstance&) = delete;
    AutomationInstance& operator=(const AutomationInstance&) = delete;

    void record(const std::string& event, std::vector<std::pair<std::string, std::string>> details = {});
    // After Quit every call raises ComError (RPC_E_DISCONNECTED), as calls into an ended process do.
    void quit() { quit_ = true; }
    void checkRunning() const;

private:
    std::shared_ptr<AutomationLog> log_;
    int number_;
    std::string progId_;
    bool quit_ = false;
};

// An object whose members are looked up by name, ignoring letter case. A property read and a method call reach the
// same handler, as automation lets a property with arguments be called; a member without a handler for what is
// asked raises DISP_E_MEMBERNOTFOUND, an unknown name DISP_E_UNKNOWNNAME.
class StandInObject : public platform::AutomationObject {
public:
    using Args = std::vector<platform::Variant>;
    using Invoke = std::function<platform::AutomationValue(const Args&)>;
    using Put = std::function<void(const platform::Variant&)>;

    explicit StandInObject(std::shared_ptr<AutomationInstance> instance) : instance_(std::move(instance)) {}

    platform::AutomationValue get(const std::string& name, const Args& args) override;
    void put(const std::string& name, const platform::Variant& value) override;
    platform::AutomationValue call(const std::string& name, const Args& args) override;

protected:
    void member(std::string name, Invoke invoke, Put put = nullptr);
    AutomationInstance& instance() { return *instance_; }
    const std::shared_ptr<AutomationInstance>& instancePtr() const { return instance_; }

private:
    struct Member {
        std::string name;
        Invoke invoke;
        Put put;
    };
    const Member& find(const std::string& name) const;

    std::shared_ptr<AutomationInstance> instance_;
    std::vector<Member> members_;
};

// A new object of the stand-in type T, as a member gives it back.
template <class T, class... Args> platform::AutomationValue newObject(Args&&... args)
{
    return std::shared_ptr<platform::AutomationObject>(std::make_shared<T>(std::forward<Args>(args)...));
}

// Argument checks, raising ComError as a dispatch call does: DISP_E_BADPARAMCOUNT for too few or too many
// arguments, DISP_E_TYPEMISMATCH for an argument of another type.
void expectArgs(const StandInObject::Args& args, std::size_t least, std::size_t most);
std::string textArg(const StandInObject::Args& args, std::size_t index);
bool boolArg(const StandInObject::Args& args, std::size_t index);

// A document file as a server opened it: its name (without folder) and what the reader found in it.
struct OpenedFile {
    std::string name;
    std::string path;
    DocumentValues contents; // read, or unsupported: a kind that opens but whose values cannot be read
    bool closed = false;

    // The named value; raises ComError (hr) when there is none, and when the values cannot be read at all.
    std::string value(const std::string& valueName, platform::HResult hr) const;
    // Raises ComError (RPC_E_DISCONNECTED) once the file was closed: its objects are gone with it.
    void checkOpen() const;
};

// The document files one server has open, in the order they were opened; the last is the active one.
struct OpenedFiles {
    std::vector<std::shared_ptr<OpenedFile>> files;
    bool visible = true;

    // Opens a document file as a server of that kind does: a file that is not a readable document of that kind
    // raises ComError, as the host refuses to open it; the attempt is recorded either way. The first argument is
    // the file's path.
    std::shared_ptr<OpenedFile> open(AutomationInstance& instance, const StandInObject::Args& args, DocumentKind kind);
    // The open file of that name (Workbooks(name), Presentations(name)); raises ComError (DISP_E_BADINDEX).
    std::shared_ptr<OpenedFile> named(const std::string& name) const;
    std::shared_ptr<OpenedFile> active() const;
    // Closes the file and records it, with the arguments the caller gave (whether to save changes).
    void close(AutomationInstance& instance, OpenedFile& file, const StandInObject::Args& args);
    // Quit: every file closes.
    void closeAll();
};

// The members every server's document object has: Name, and Close with up to closeArgs arguments (whether to save
// changes, and more).
class StandInDocument : public StandInObject {
protected:
    StandInDocument(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFiles> files,
                    std::shared_ptr<OpenedFile> file, std::size_t closeArgs);
};

// A server's collection of open documents: Open(path, ...) with up to openArgs arguments opens a file of the kind;
// Item(name) gives an open one. Document is the server's document object.
template <class Document> class StandInDocuments : public StandInObject {
public:
    StandInDocuments(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFiles> files,
                     std::size_t openArgs, DocumentKind kind)
        : StandInObject(instance)
    {
        member("Open", [instance, files, openArgs, kind](const Args& args) {
            expectArgs(args, 1, openArgs);
            return newObject<Document>(instance, files, files->open(*instance, args, kind));
        });
        member("Item", [instance, files](const Args& args) {
            expectArgs(args, 1, 1);
            return newObject<Document>(instance, files, files->named(textArg(args, 0)));
        });
    }
};

// CustomDocumentProperties of a workbook or presentation: without an argument the collection, whose Item(name) gives
// a property; with a name that property directly. Each property has Name and Value (text). A name the document does
// not have raises ComError (E_INVALIDARG), as does every name when its values cannot be read.
platform::AutomationValue customDocumentProperties(const std::shared_ptr<AutomationInstance>& instance,
                                                   const std::shared_ptr<OpenedFile>& file,
                                                   const StandInObject::Args& args);

// The members every server's application object has: Visible, read from the open files' flag and written through
// putVisible (by default: the flag is set), and Quit with up to quitArgs arguments, which closes every file and ends
// the instance.
class StandInApplication : public StandInObject {
protected:
    StandInApplication(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFiles> files,
                       std::size_t quitArgs, Put putVisible = nullptr);

    // The collection of open documents under that name, or with a name one of them (Workbooks, Workbooks(name)): the
    // collection's default member.
    template <class Document>
    void documentsMember(std::string name, std::shared_ptr<OpenedFiles> files, std::size_t openArgs, DocumentKind kind)
    {
        member(std::move(name), [instance = instancePtr(), files, openArgs, kind](const Args& args) {
            expectArgs(args, 0, 1);
            if (args.empty()) return newObject<StandInDocuments<Document>>(instance, files, openArgs, kind);
            return newObject<Document>(instance, files, files->named(textArg(args, 0)));
        });
    }
};

// A workbook or presentation: the document members, and CustomDocumentProperties (below) with Close taking up to
// closeArgs arguments.
template <std::size_t closeArgs> class CustomPropertiesDocument : public StandInDocument {
public:
    CustomPropertiesDocument(std::shared_ptr<AutomationInstance> instance, std::shared_ptr<OpenedFiles> files,
                             std::shared_ptr<OpenedFile> file)
        : StandInDocument(instance, files, file, closeArgs)
    {
        member("CustomDocumentProperties",
               [instance, file](const Args& args) { return customDocumentProperties(instance, file, args); });
    }
};

} // namespace mkw::sim
