/*
 * Checks the library's COM entry points and its type library. DllGetClassObject returns a class
 * factory only for the add-in class asked for through the factory interface. Add-in objects made
 * by that factory and LockServer both keep DllCanUnloadNow at S_FALSE. DllRegisterServer writes
 * the class, type-library and per-host add-in keys, and DllUnregisterServer takes them out so the
 * registry file is byte-for-byte as before. Without a simulated system both registration calls
 * return E_UNEXPECTED, and the type library is checked for its dispatch ids and for GUIDs that are
 * all distinct.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/com_exports.hpp"
#include "addin/core/type_library.hpp"
#include "framework/com_server.hpp"

namespace {

using namespace mkw::addin;
using namespace mkw::platform;

using ComExports = AddInTest;

TEST_F(ComExports, TheClassFactoryIsFoundOnlyByTheAddInsClassAndTheFactoryInterface)
{
    // The out pointer starts non-null so the check after the next failing call shows that the call
    // cleared it.
    void* object = reinterpret_cast<void*>(1);
    // A null out pointer is rejected before the class or the interface is looked at.
    EXPECT_EQ(DllGetClassObject(&CLASS_Markwarden_class, &IID_ClassFactory, nullptr), E_POINTER);
    // The Options class is described in the type library, but this entry point does not hand out a
    // factory for it.
    EXPECT_EQ(DllGetClassObject(&CLASS_Markwarden_Options, &IID_ClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // The right class asked for through the wrong interface still fails.
    EXPECT_EQ(DllGetClassObject(&CLASS_Markwarden_class, &IID_ComAddIn, &object), E_NOINTERFACE);
    ASSERT_EQ(DllGetClassObject(&CLASS_Markwarden_class, &IID_ClassFactory, &object), S_OK);
    auto* factory = static_cast<ClassFactory*>(object);

    // Holding the factory alone does not keep the library loaded.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    void* instance = nullptr;
    EXPECT_EQ(factory->CreateInstance(IID_ClassFactory, &instance), E_NOINTERFACE);
    ASSERT_EQ(factory->CreateInstance(IID_ComAddIn, &instance), S_OK);
    std::unique_ptr<ComAddIn> addIn(static_cast<ComAddIn*>(instance));
    // A live add-in object keeps the library loaded until it is destroyed at reset below.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    addIn->OnConnection(word);
    EXPECT_TRUE(globals().ProgressForm);
    addIn->OnDisconnection();
    addIn.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    // LockServer keeps its own count, separate from live objects: locking holds the library and
    // unlocking releases it.
    factory->LockServer(true);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ComExports, RegistrationWritesTheClassTypeLibraryAndHostsAndUnregistrationUndoesItExactly)
{
    // The key exists before the snapshot, so the final comparison covers only what registration
    // adds and removes.
    machine.registry().openKey(RootKey::CurrentUser, "Software\\Microsoft\\Office\\16.0\\Outlook\\Message", true);
    // The whole registry file is kept as bytes, so unregistration must restore it exactly, not
    // just delete the expected keys.
    const std::string before = registryFile();
    ASSERT_EQ(DllRegisterServer(), S_OK);
    auto& registry = machine.registry();
    const std::string classKey = "Software\\Classes\\CLSID\\" + CLASS_Markwarden_class.toString();
    EXPECT_EQ(registry.openKey(RootKey::LocalMachine, classKey, false)->readString(""), "Markwarden_class Object");
    EXPECT_EQ(registry.openKey(RootKey::LocalMachine, classKey + "\\InprocServer32", false)->readString(""),
              mkw::framework::comServer().serverFileName().string());
    EXPECT_EQ(registry.openKey(RootKey::LocalMachine, classKey + "\\TypeLib", false)->readString(""),
              LIBID_Markwarden.toString());
    EXPECT_EQ(registry
                  .openKey(RootKey::LocalMachine,
                           "Software\\Classes\\TypeLib\\" + LIBID_Markwarden.toString() + "\\1.0", false)
                  ->readString(""),
              "Markwarden Library");
    // Registration writes the same friendly name, description and LoadBehavior under each of the
    // four hosts' Addins keys.
    for (const char* host : {"Outlook", "Word", "Excel", "PowerPoint"}) {
        auto key = registry.openKey(
            RootKey::LocalMachine,
            std::string("Software\\Microsoft\\Office\\") + host + "\\Addins\\Markwarden.Markwarden_class", false);
        ASSERT_TRUE(key) << host;
        EXPECT_EQ(key->readString("FriendlyName"), "Markwarden_class");
        EXPECT_EQ(key->readString("Description"), "test of description");
        EXPECT_EQ(key->readDword("LoadBehavior"), 3u);
    }
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(registryFile(), before);
}

// With no ScopedSystem installed there is no registry to write, and both calls report E_UNEXPECTED
// rather than throwing.
TEST(ComExportsWithoutSystem, RegistrationFailsCleanly)
{
    EXPECT_EQ(DllRegisterServer(), E_UNEXPECTED);
    EXPECT_EQ(DllUnregisterServer(), E_UNEXPECTED);
}

TEST(TypeLibrary, DescribesTheLibraryItsTypesAndTheOptionsControlsProperties)
{
    const auto& library = markwardenTypeLibrary();
    EXPECT_EQ(library.name, "Markwarden");
    EXPECT_EQ(library.version(), "1.0");
    EXPECT_EQ(library.locale, 1033);
    EXPECT_EQ(library.helpString, "Markwarden Library");
    ASSERT_TRUE(library.find("Markwarden_class"));
    EXPECT_EQ(library.find("Markwarden_class")->guid, CLASS_Markwarden_class);
    EXPECT_EQ(library.find("Markwarden_class")->defaultInterface, "IMarkwarden_class");
    EXPECT_EQ(library.find("IMarkwarden_class")->helpString, "Dispatch interface for Markwarden_class Object");
    EXPECT_TRUE(library.find("IMarkwarden_class")->members.empty());
    EXPECT_EQ(library.find("Markwarden_Options")->defaultSource, "IMarkwarden_OptionsEvents");

    std::vector<std::pair<std::string, int>> properties;
    for (const auto& member : library.find("IMarkwarden_Options")->members)
        properties.emplace_back(member.name, member.dispatchId);
    // The properties are numbered 1 to 15 in order, except Caption and Enabled, which carry the
    // standard negative dispatch ids instead.
    EXPECT_EQ(properties, (std::vector<std::pair<std::string, int>>{{"Visible", 1},
                                                                    {"AutoScroll", 2},
                                                                    {"AutoSize", 3},
                                                                    {"AxBorderStyle", 4},
                                                                    {"Caption", -518},
                                                                    {"Color", 5},
                                                                    {"KeyPreview", 6},
                                                                    {"PixelsPerInch", 7},
                                                                    {"PrintScale", 8},
                                                                    {"Scaled", 9},
                                                                    {"Active", 10},
                                                                    {"DropTarget", 11},
                                                                    {"HelpFile", 12},
                                                                    {"DoubleBuffered", 13},
                                                                    {"VisibleDockClientCount", 14},
                                                                    {"Enabled", -514},
                                                                    {"Cursor", 15}}));
    std::vector<int> events;
    for (const auto& member : library.find("IMarkwarden_OptionsEvents")->members)
        events.push_back(member.dispatchId);
    // The event ids are not contiguous; the list pins the exact ids the events interface declares.
    EXPECT_EQ(events, (std::vector<int>{1, 2, 3, 5, 6, 7, 11, 16}));
    EXPECT_EQ(library.find("TxMouseButton")->members.size(), 3u);
    // Every identifier is distinct.
    std::vector<Guid> guids{library.libraryId};
    for (const auto& type : library.types)
        if (type.kind != mkw::framework::TypeInfo::Kind::Enumeration) guids.push_back(type.guid);
    // Every pair is compared once, so a clash names both GUIDs.
    for (std::size_t i = 0; i < guids.size(); ++i)
        for (std::size_t j = i + 1; j < guids.size(); ++j)
            EXPECT_NE(guids[i], guids[j]);
}

} // namespace
