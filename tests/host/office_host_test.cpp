#include "host/addin_catalog.hpp"
#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;
using mkw::platform::HostType;
using mkw::platform::RootKey;

const char* const kMessage16 = "Software\\Microsoft\\Office\\16.0\\Outlook\\Message";

using OfficeHostTest = HostTest;

TEST_F(OfficeHostTest, EachHostLoadsTheRegisteredLibraryAndRunsTheSameStartUp)
{
    registerServer(machine, library, true);
    machine.registry()
        .openKey(RootKey::LocalMachine, "SOFTWARE\\MARK_WARDEN", true)
        ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
    const std::pair<HostType, const char*> hosts[] = {{HostType::Outlook, "rtMarkwardenOutlook"},
                                                      {HostType::Word, "rtMarkwardenWord"},
                                                      {HostType::Excel, "rtMarkwardenExcel"},
                                                      {HostType::PowerPoint, "rtMarkwardenPowerPoint"}};
    for (const auto& [type, firstTab] : hosts) {
        SCOPED_TRACE(mkw::platform::hostTypeName(type));
        machine.registry().deleteKey(RootKey::CurrentUser, "Software");
        machine.registry().openKey(RootKey::CurrentUser, kMessage16, true);
        machine.transcript().clear();

        OfficeHost host(type, machine);
        host.start();
        ASSERT_EQ(host.addIns().size(), 1u);
        EXPECT_EQ(host.addIns()[0].name, "Markwarden_class");
        EXPECT_EQ(machine.transcript().entries("addin-not-loaded").size(), 0u);
        machine.loop().advance(600);
        EXPECT_EQ(
            machine.registry().openKey(RootKey::CurrentUser, kMessage16, false)->readDword("disablereadingpanecompose"),
            1u);
        // The add-in's ribbon components reach the host through its own interface; the host shows the tabs made
        // for its own ribbons only.
        auto controls = host.ribbonControls();
        ASSERT_FALSE(controls.empty());
        EXPECT_EQ(controls[0].id, firstTab);
        const std::string prefix = std::string("msr") + mkw::platform::hostTypeName(type);
        for (const auto& control : controls) {
            if (!control.parentId.empty()) continue;
            ASSERT_FALSE(control.ribbons.empty()) << control.id;
            EXPECT_EQ(control.ribbons[0].rfind(prefix, 0), 0u) << control.id;
        }
        host.quit();
        EXPECT_TRUE(machine.transcript().entries("message-box").empty());
    }
}

TEST_F(OfficeHostTest, AnAddInWhoseClassOrServerIsMissingIsReportedAndSkipped)
{
    auto& registry = machine.registry();
    auto addIn = registry.openKey(RootKey::LocalMachine, "Software\\Microsoft\\Office\\Word\\Addins\\Gone.Addin", true);
    addIn->writeDword("LoadBehavior", 3);
    auto ignored =
        registry.openKey(RootKey::LocalMachine, "Software\\Microsoft\\Office\\Word\\Addins\\Off.Addin", true);
    ignored->writeDword("LoadBehavior", 0);
    std::vector<std::string> problems;
    EXPECT_TRUE(findStartupAddIns(registry, HostType::Word, problems).empty());
    EXPECT_EQ(problems, std::vector<std::string>{"Gone.Addin: no class registered"});

    registry.openKey(RootKey::LocalMachine, "Software\\Classes\\Gone.Addin\\CLSID", true)
        ->writeString("", "{765926D6-A91E-4FFC-8445-DF4F3E0EF195}");
    registry
        .openKey(RootKey::LocalMachine,
                 "Software\\Classes\\CLSID\\{765926D6-A91E-4FFC-8445-DF4F3E0EF195}\\InprocServer32", true)
        ->writeString("", "/nonexistent/libgone.so");
    OfficeHost host(HostType::Word, machine);
    host.start();
    EXPECT_TRUE(host.addIns().empty());
    auto notLoaded = machine.transcript().entries("addin-not-loaded");
    ASSERT_EQ(notLoaded.size(), 1u);
    EXPECT_NE(notLoaded[0].field("problem").find("cannot load /nonexistent/libgone.so"), std::string::npos);
}

// The library stays loaded when a host quits, and the next host started in the same process connects a new module to
// it: that module starts as the first did, whatever the host before it had open or selected. A mail window left open
// in the mail host once reached the word processor's first timer, which showed the add-in's exception box; a secret
// mail selected before the mail host quit once gave its marking to the first new mail after it started again.
TEST_F(OfficeHostTest, AHostStartedAfterAnotherQuitStartsAsTheFirstDid)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
register
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
start outlook
advance 1s
received-mail Plans "Secret plans" X-Markwarden-Marking "{""type"":""Normal"",""x-class"":""SECRET"",""x-rel"":[],""app"":""email""}"
select Plans
new-mail Draft text
advance 2s
expect subject "[SECRET] Draft"
quit
start outlook
advance 1s
new-mail New
advance 2s
expect subject "[INTERNAL] New"
quit
start word
advance 600ms
new-document Letter
quit
)"));
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(machine.transcript().entries("script-problem").empty());
    EXPECT_TRUE(machine.transcript().entries("message-box").empty());
    EXPECT_EQ(machine.transcript().entries("log").size(), 3u); // one per start
}

} // namespace
