/*
 * Tests the COM server registration. The fixture gives a TComServer a type library with one
 * dispatch interface, plus one factory whose add-in registration lists all four hosts. The tests
 * then read the simulated registry back. One test checks each key registerServer writes under
 * LocalMachine. The other checks that unregisterServer returns the registry file to its exact
 * earlier bytes, also when other software's keys sit beside Demo's.
 */
#include "framework/com_server.hpp"
#include "framework/factory.hpp"
#include "framework_fixture.hpp"
#include "sim/file_registry.hpp"

namespace {

using namespace mkw::framework;
using mkw::platform::Guid;
using mkw::platform::HostType;
using mkw::platform::RootKey;

// Guid fields appear in toString order, so kClass becomes {11111111-2222-3333-4444-555555555555}.
// The first two bytes of the array form the fourth group and the other six the fifth.
const Guid kClass{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
const Guid kLibrary{0xAAAAAAAA, 0xBBBB, 0xCCCC, {0xDD, 0xDD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};
const Guid kInterface{0x12345678, 0x1234, 0x1234, {0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};

class Registration : public FrameworkTest {
protected:
    Registration()
    {
        TypeLibraryInfo library;
        library.name = "Demo";
        library.libraryId = kLibrary;
        // Locale 1033 appears in the TypeLib key as hex 409, since 1033 = 4 × 256 + 9.
        library.locale = 1033;
        library.helpString = "Demo Library";
        TypeInfo dispatch;
        dispatch.name = "IDemo";
        dispatch.guid = kInterface;
        library.types.push_back(dispatch);
        server.setTypeLibrary(library);
        // This supplies the ProgID, the friendly name and the description that the class and
        // Addins keys record. The 3 is the value read back as LoadBehavior under each host.
        TadxAddInRegistration registration{"Demo.Demo_class", "Demo_class", "a demo", {}, true, 3};
        registration.supportedApps = {HostType::Excel, HostType::Word, HostType::Outlook, HostType::PowerPoint};
        // Only registration runs in these tests, so nothing here calls the creator that returns
        // nullptr.
        server.addFactory(std::make_unique<TadxFactory>(
            server, "Demo_class", kClass, [] { return nullptr; }, registration));
    }
    std::string registryFile() { return mkw::sim::readFileBytes(machine.fileRegistry().file()); }

    TComServer server;
};

TEST_F(Registration, WritesTheClassItsServerTheTypeLibraryAndTheFourHosts)
{
    server.registerServer();
    auto& registry = machine.registry();
    const std::string classKey = "Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}";
    auto inproc = registry.openKey(RootKey::LocalMachine, classKey + "\\InprocServer32", false);
    ASSERT_TRUE(inproc);
    // The InprocServer32 default value is the server's own file path.
    EXPECT_EQ(inproc->readString(""), server.serverFileName().string());
    EXPECT_EQ(inproc->readString("ThreadingModel"), "Apartment");
    EXPECT_EQ(registry.openKey(RootKey::LocalMachine, classKey + "\\ProgID", false)->readString(""), "Demo.Demo_class");
    EXPECT_EQ(
        registry.openKey(RootKey::LocalMachine, "Software\\Classes\\Demo.Demo_class\\CLSID", false)->readString(""),
        kClass.toString());
    EXPECT_EQ(
        registry.openKey(RootKey::LocalMachine, "Software\\Classes\\TypeLib\\" + kLibrary.toString() + "\\1.0", false)
            ->readString(""),
        "Demo Library");
    EXPECT_TRUE(registry.keyExists(RootKey::LocalMachine,
                                   "Software\\Classes\\TypeLib\\" + kLibrary.toString() + "\\1.0\\409\\win64"));
    EXPECT_TRUE(registry.keyExists(RootKey::LocalMachine, "Software\\Classes\\Interface\\" + kInterface.toString()));
    for (const char* host : {"Excel", "Word", "Outlook", "PowerPoint"}) {
        auto addIn =
            registry.openKey(RootKey::LocalMachine,
                             std::string("Software\\Microsoft\\Office\\") + host + "\\Addins\\Demo.Demo_class", false);
        ASSERT_TRUE(addIn) << host;
        EXPECT_EQ(addIn->readString("FriendlyName"), "Demo_class");
        EXPECT_EQ(addIn->readString("Description"), "a demo");
        EXPECT_EQ(addIn->readDword("LoadBehavior"), 3u);
    }
    // Every key goes to LocalMachine; the test expects not even a Software key under CurrentUser.
    EXPECT_FALSE(registry.keyExists(RootKey::CurrentUser, "Software"));
}

TEST_F(Registration, UnregisteringLeavesTheRegistryFileAsItWas)
{
    // registryFile returns the raw bytes of the registry file, so any leftover key or value fails
    // the comparison, not only the ones the test names.
    const std::string empty = registryFile();
    server.registerServer();
    server.registerServer(); // twice changes nothing more
    EXPECT_NE(registryFile(), empty);
    server.unregisterServer();
    EXPECT_EQ(registryFile(), empty);
    server.unregisterServer(); // nothing left to remove
    EXPECT_EQ(registryFile(), empty);

    // Beside other software's keys, which stay.
    auto& registry = machine.registry();
    // These are keys of other software: a class key, another Word add-in and an Outlook user key.
    // Registering and unregistering Demo must leave the file byte for byte as it was with them.
    registry.openKey(RootKey::LocalMachine, "Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}", true)
        ->writeString("", "other");
    registry.openKey(RootKey::LocalMachine, "Software\\Microsoft\\Office\\Word\\Addins\\Other.Addin", true)
        ->writeDword("LoadBehavior", 2);
    registry.openKey(RootKey::CurrentUser, "Software\\Microsoft\\Office\\16.0\\Outlook\\Message", true);
    const std::string populated = registryFile();
    server.registerServer();
    server.unregisterServer();
    EXPECT_EQ(registryFile(), populated);
}

} // namespace
