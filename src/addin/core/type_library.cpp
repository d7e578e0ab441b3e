/*
 * Describes the add-in's type library as data. It is a Markwarden library, importing stdole2.tlb,
 * that holds the add-in's dual dispatch interface and creatable class, the Options control's
 * dispatch interface, event interface and class, and three enumerations. Helpers fill in TypeInfo
 * records, build assembles them in order, and markwardenTypeLibrary builds the library once and
 * returns that same object on every call.
 */
#include "addin/core/type_library.hpp"

namespace mkw::addin {

namespace {

using framework::TypeInfo;
using framework::TypeLibraryInfo;
using framework::TypeMemberInfo;

TypeInfo type(TypeInfo::Kind kind, std::string name, platform::Guid guid, std::string helpString,
              std::vector<std::string> flags)
{
    TypeInfo info;
    info.kind = kind;
    info.name = std::move(name);
    info.guid = guid;
    info.helpString = std::move(helpString);
    info.flags = std::move(flags);
    return info;
}

TypeInfo enumeration(std::string name, std::vector<std::pair<std::string, int>> values)
{
    TypeInfo info;
    info.kind = TypeInfo::Kind::Enumeration;
    info.name = std::move(name);
    for (auto& [valueName, value] : values)
        info.members.push_back({valueName, "", "", value, ""});
    return info;
}

TypeLibraryInfo build()
{
    TypeLibraryInfo library;
    library.name = "Markwarden";
    library.libraryId = LIBID_Markwarden;
    library.majorVersion = 1;
    library.minorVersion = 0;
    // 1033 is the locale identifier for US English.
    library.locale = 1033;
    library.helpString = "Markwarden Library";
    library.imports = {"stdole2.tlb"};

    library.types.push_back(type(TypeInfo::Kind::DispatchInterface, "IMarkwarden_class", IID_IMarkwarden_class,
                                 "Dispatch interface for Markwarden_class Object", {"dual", "oleautomation"}));

    TypeInfo addIn = type(TypeInfo::Kind::CoClass, "Markwarden_class", CLASS_Markwarden_class,
                          "Markwarden_class Object", {"creatable"});
    // The default interface is given by name, so it must match the name of the dispatch interface
    // pushed above.
    addIn.defaultInterface = "IMarkwarden_class";
    library.types.push_back(addIn);

    TypeInfo options = type(TypeInfo::Kind::DispatchInterface, "IMarkwarden_Options", IID_IMarkwarden_Options,
                            "Dispatch interface for Markwarden_Options Control", {"dual", "oleautomation"});
    // Each member gives name, type, access, number and parameters; Caption and Enabled use -518
    // and -514, the standard dispatch identifiers for those properties, and the rest count up from
    // 1.
    options.members = {
        {"Visible", "Boolean", "read/write", 1, ""},
        {"AutoScroll", "Boolean", "read/write", 2, ""},
        {"AutoSize", "Boolean", "read/write", 3, ""},
        {"AxBorderStyle", "TxActiveFormBorderStyle", "read/write", 4, ""},
        {"Caption", "string", "read/write", -518, ""},
        {"Color", "32-bit integer", "read/write", 5, ""},
        {"KeyPreview", "Boolean", "read/write", 6, ""},
        {"PixelsPerInch", "32-bit integer", "read/write", 7, ""},
        {"PrintScale", "TxPrintScale", "read/write", 8, ""},
        {"Scaled", "Boolean", "read/write", 9, ""},
        {"Active", "Boolean", "read only", 10, ""},
        {"DropTarget", "Boolean", "read/write", 11, ""},
        {"HelpFile", "string", "read/write", 12, ""},
        {"DoubleBuffered", "Boolean", "read/write", 13, ""},
        {"VisibleDockClientCount", "32-bit integer", "read only", 14, ""},
        {"Enabled", "Boolean", "read/write", -514, ""},
        {"Cursor", "16-bit integer", "read/write", 15, ""},
    };
    library.types.push_back(options);

    TypeInfo events = type(TypeInfo::Kind::EventInterface, "IMarkwarden_OptionsEvents", DIID_IMarkwarden_OptionsEvents,
                           "Events interface for Markwarden_Options Control", {});
    // The event numbers leave gaps, and only OnKeyPress has a parameter, Key.
    events.members = {
        {"OnActivate", "", "method", 1, ""},
        {"OnClick", "", "method", 2, ""},
        {"OnCreate", "", "method", 3, ""},
        {"OnDblClick", "", "method", 5, ""},
        {"OnDestroy", "", "method", 6, ""},
        {"OnDeactivate", "", "method", 7, ""},
        {"OnKeyPress", "", "method", 11, "var Key: 16-bit integer"},
        {"OnPaint", "", "method", 16, ""},
    };
    library.types.push_back(events);

    TypeInfo control = type(TypeInfo::Kind::CoClass, "Markwarden_Options", CLASS_Markwarden_Options,
                            "Markwarden_Options Control", {"creatable", "control"});
    control.defaultInterface = "IMarkwarden_Options";
    // Names the events interface pushed above as the control's outgoing source, again matched by
    // text.
    control.defaultSource = "IMarkwarden_OptionsEvents";
    library.types.push_back(control);

    library.types.push_back(
        enumeration("TxActiveFormBorderStyle", {{"afbNone", 0}, {"afbSingle", 1}, {"afbSunken", 2}, {"afbRaised", 3}}));
    library.types.push_back(enumeration("TxPrintScale", {{"poNone", 0}, {"poProportional", 1}, {"poPrintToFit", 2}}));
    library.types.push_back(enumeration("TxMouseButton", {{"mbLeft", 0}, {"mbRight", 1}, {"mbMiddle", 2}}));
    return library;
}

} // namespace

const framework::TypeLibraryInfo& markwardenTypeLibrary()
{
    // A function-local static is built on the first call, with its initialization made thread-safe
    // by the language, and later calls return the same object.
    static const framework::TypeLibraryInfo library = build();
    return library;
}

} // namespace mkw::addin
