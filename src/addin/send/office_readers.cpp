/*
 * Reads a marking from a Word, Excel or PowerPoint file by starting a hidden instance of its
 * application through automation. Each reader opens the file, reads a document variable or custom
 * property, and closes the document, in that order. Word and Excel are then told to quit, and
 * QuitOnExit also tells them to quit on any early exit. A refused Open surfaces as
 * DocumentRefused, and a failed read as an empty optional.
 */
#include "addin/send/office_readers.hpp"

#include "platform/automation.hpp"
#include "platform/system.hpp"

#include <functional>
#include <vector>

namespace mkw::addin {

namespace {

using platform::AutomationObject;
using platform::Variant;
using Object = std::shared_ptr<AutomationObject>;

// Word and Excel keep running until told to quit: one that a failure left open is told so on the way out, and any
// failure of that call is ignored, since the instance is released with this object anyway.
class QuitOnExit {
public:
    explicit QuitOnExit(Object app) : app_(std::move(app)) {}
    ~QuitOnExit()
    {
        // After quit() has moved the instance out, the destructor has nothing to do.
        if (!app_) return;
        try {
            app_->call("Quit");
        } catch (...) {
        }
    }
    QuitOnExit(const QuitOnExit&) = delete;
    QuitOnExit& operator=(const QuitOnExit&) = delete;
    // The instance ended as it should; nothing is left to do.
    void quit()
    {
        // The instance is moved out before Quit, so a Quit that throws is not tried again by the
        // destructor, and its error reaches the caller.
        Object app = std::move(app_);
        app->call("Quit");
    }

private:
    Object app_;
};

// Open on the application's collection of documents: a refusal is the file's.
platform::AutomationValue openDocument(const Object& documents, const std::vector<Variant>& args)
{
    // Turning the ComError into DocumentRefused lets the classification check report the file as
    // unreadable and go on, rather than stop the check.
    try {
        return documents->call("Open", args);
    } catch (const platform::ComError& error) {
        throw DocumentRefused(error.result(), error.what());
    }
}

std::optional<std::string> guardedRead(const std::function<Variant()>& read)
{
    try {
        // Any std::exception, including one from variantText, becomes none: the file opened, but
        // its value could not be read.
        return platform::variantText(read());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> readWordMarking(const std::string& file, const std::string& xMarkingName)
{
    Object app = platform::system().automation().createObject("Word.Application");
    QuitOnExit instance(app);
    app->put("Visible", Variant::fromBool(false));
    // The result of Open is not kept; the document is then reached as ActiveDocument, which relies
    // on it being the only one this instance opened.
    openDocument(app->get("Documents").object(), {Variant::fromText(file)});
    const auto v = guardedRead([&] {
        auto variable = app->get("ActiveDocument")
                            .object()
                            ->get("Variables")
                            .object()
                            ->call("Item", {Variant::fromText(xMarkingName)});
        return variable.object()->get("Value").value();
    });
    // Close is called with 0, Word's "do not save changes", so the copy is never written back. If
    // it throws, QuitOnExit still quits Word.
    app->get("ActiveDocument").object()->call("Close", {Variant::fromInt(0)});
    instance.quit();
    return v;
}

std::optional<std::string> readExcelMarking(const std::string& file, const std::string& name,
                                            const std::string& xMarkingName)
{
    Object app = platform::system().automation().createObject("Excel.Application");
    QuitOnExit instance(app);
    app->put("Visible", Variant::fromBool(false));
    openDocument(app->get("Workbooks").object(), {Variant::fromText(file)});
    const auto v = guardedRead([&] {
        auto property =
            app->get("ActiveWorkbook").object()->get("CustomDocumentProperties", {Variant::fromText(xMarkingName)});
        return property.object()->get("Value").value();
    });
    // The workbook is found again by its file name in the Workbooks collection and closed with
    // false, so it is not saved.
    app->get("Workbooks", {Variant::fromText(name)}).object()->call("Close", {Variant::fromBool(false)});
    instance.quit();
    return v;
}

// PowerPoint is not told to quit: it is released once the presentation is closed.
std::optional<std::string> readPowerPointMarking(const std::string& file, const std::string& name,
                                                 const std::string& xMarkingName)
{
    // The Open arguments are the file, then ReadOnly true, Untitled false and WithWindow false, in
    // the mso tri-state values.
    constexpr int msoTrue = -1;
    constexpr int msoFalse = 0;
    Object app = platform::system().automation().createObject("PowerPoint.Application");
    Object presentation =
        openDocument(app->get("Presentations").object(), {Variant::fromText(file), Variant::fromInt(msoTrue),
                                                          Variant::fromInt(msoFalse), Variant::fromInt(msoFalse)})
            .object();
    const auto v = guardedRead([&] {
        auto property = presentation->get("CustomDocumentProperties", {Variant::fromText(xMarkingName)});
        return property.object()->get("Value").value();
    });
    app->get("Presentations", {Variant::fromText(name)}).object()->call("Close");
    return v;
}

} // namespace

std::optional<std::string> readOfficeMarking(AttachmentKind kind, const std::filesystem::path& file,
                                             const std::string& xMarkingName)
{
    // Excel and PowerPoint find the opened document again by this file name alone, without its
    // folder.
    const std::string name = file.filename().string();
    switch (kind) {
    case AttachmentKind::word:
        return readWordMarking(file.string(), xMarkingName);
    case AttachmentKind::excel:
        return readExcelMarking(file.string(), name, xMarkingName);
    case AttachmentKind::powerPoint:
        return readPowerPointMarking(file.string(), name, xMarkingName);
    // A PDF falls through to the logic_error, since its marking is read from its metadata by
    // readAttachmentMarking.
    case AttachmentKind::pdf:
        break;
    }
    throw std::logic_error("a PDF is not read through automation");
}

} // namespace mkw::addin
