/*
 * Checks the add-in module against the simulated hosts: its ribbon bindings match the layout, its
 * declared properties, components and timers, the start-up run on connection and on the
 * configuration timer, how failures during that start-up are reported, the mail host's options
 * page, and the layouts of the progress and certificate-list windows. Each test builds a
 * TAddInModule in the fixture, connects it to a host, drives the virtual loop and reads the shared
 * globals and the message-box transcript. Each test that connects also calls OnDisconnection,
 * which empties the globals again.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/cert_list_form.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/reading_pane.hpp"
#include "framework/handler_guard.hpp"

#include <filesystem>

namespace {

using namespace mkw::addin;
using mkw::platform::HostType;
using mkw::platform::RootKey;

// The start-up test loops over all four hosts in this order, which differs from the order of
// SupportedApps checked below.
const HostType kHosts[] = {HostType::Excel, HostType::Word, HostType::Outlook, HostType::PowerPoint};

using AddInModule = AddInTest;

// Every handler the layout names is bound; and every handler bound is one the layout names, but the two the form
// declares for no control. A misspelt name on either side shows here.
TEST_F(AddInModule, EveryRibbonHandlerOfTheLayoutIsBound)
{
    TAddInModule module;
    EXPECT_EQ(module.unboundRibbonHandlers, std::vector<std::string>{});
    // handlersOutsideLayout returns the bound names that no layout control refers to, so exactly
    // these two may be bound without a control.
    EXPECT_EQ(handlersOutsideLayout(module.ribbonHandlers),
              (std::vector<std::string>{"rtMarkwardenOutlookControls0Controls5Click",
                                        "rtMarkwardenOutlook_AppointmentControls0Controls1Click"}));
}

TEST_F(AddInModule, TheFormDeclaresItsPropertiesComponentsAndTimers)
{
    TAddInModule module;
    EXPECT_EQ(module.AddInName, "Markwarden_class");
    EXPECT_EQ(module.Description, "test of description");
    EXPECT_TRUE(module.RegisterForAllUsers);
    EXPECT_TRUE(module.XLAutomationAddIn);
    EXPECT_TRUE(module.HandleShortcuts);
    EXPECT_EQ(module.SupportedApps,
              (std::vector<HostType>{HostType::Excel, HostType::Word, HostType::Outlook, HostType::PowerPoint}));
    std::vector<std::string> names;
    for (const auto& component : module.Components())
        names.push_back(component->Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"adxOutlookAppEvents1", "adxWordAppEvents1", "rtMarkwardenOutlook",
                                        "rtMarkwardenWord", "rtMarkwardenOutlook_Appointment", "adxExcelAppEvents1",
                                        "rtMarkwardenExcel", "TimerLoadConfig", "rtMarkwardenOutlook_ReadMail",
                                        "adxPowerPointAppEvents1", "rtMarkwardenPowerPoint", "TimerPptDefaultMarking",
                                        "TimerOutlookInspector", "TimerCheckInspectors", "adxRibbonContextMenu1",
                                        "ImageList1", "TimerInspectorActivate", "rtOLExplorer"}));
    struct Timer {
        mkw::framework::TTimer& timer;
        std::uint32_t interval;
        bool enabled;
    };
    // Each row gives a timer's interval in milliseconds and whether it runs from construction;
    // TimerLoadConfig starts disabled and is enabled only by OnConnection.
    for (const Timer& t :
         {Timer{module.TimerLoadConfig, 500, false}, Timer{module.TimerOutlookInspector, 50, true},
          Timer{module.TimerCheckInspectors, 1000, true}, Timer{module.TimerInspectorActivate, 5, false},
          Timer{module.TimerPptDefaultMarking, 100, false}}) {
        // Streaming the name labels the failing row, since all rows share these two assertions.
        EXPECT_EQ(t.timer.Interval(), t.interval) << t.timer.Name;
        EXPECT_EQ(t.timer.Enabled(), t.enabled) << t.timer.Name;
    }
}

TEST_F(AddInModule, EveryHostGetsTheSameInstancesAndTheSameStartUp)
{
    publishExampleConfiguration();
    for (HostType type : kHosts) {
        SCOPED_TRACE(mkw::platform::hostTypeName(type));
        // Each host gets a library state as freshly loaded, so one iteration's instances cannot
        // satisfy the next iteration's checks.
        resetGlobals();
        // Deleting the whole user Software tree and recreating only the Outlook 16 message key
        // means DisableReadingPaneCompose starts absent for every host.
        machine.registry().deleteKey(RootKey::CurrentUser, "Software");
        machine.registry().openKey(RootKey::CurrentUser, kOutlook16MessageKey, true);

        const std::size_t boxesBefore = boxes().size();
        TAddInModule module;
        // The flag is false on a new module and only OnConnection sets it.
        EXPECT_FALSE(module.FastCommandBarSearch);
        module.OnConnection(host(type));
        const AddInGlobals& g = globals();
        EXPECT_TRUE(module.FastCommandBarSearch);
        ASSERT_TRUE(g.ProgressForm);
        EXPECT_FALSE(g.ProgressForm->Visible());
        ASSERT_TRUE(g.frmCertList);
        EXPECT_FALSE(g.frmCertList->Visible());
        ASSERT_TRUE(g.bannedFileTypes);
        EXPECT_TRUE(g.bannedFileTypes->empty());
        ASSERT_TRUE(g.inspectorMailItem);
        EXPECT_FALSE(g.inspectorMailItem->Connected());
        EXPECT_TRUE(module.TimerLoadConfig.Enabled());

        // The start-up runs once the loop runs again, half a second later, and only once.
        auto messageKey = [&] { return machine.registry().openKey(RootKey::CurrentUser, kOutlook16MessageKey, false); };
        EXPECT_EQ(messageKey()->readDword(kDisableReadingPaneCompose), std::nullopt);
        // 499 ms is one short of TimerLoadConfig's 500 ms interval, so nothing has run yet; the
        // next millisecond fires it.
        machine.loop().advance(499);
        EXPECT_EQ(messageKey()->readDword(kDisableReadingPaneCompose), std::nullopt);
        machine.loop().advance(1);
        EXPECT_EQ(messageKey()->readDword(kDisableReadingPaneCompose), 1u);
        // The timer disables itself after its first tick, which makes the start-up run once.
        EXPECT_FALSE(module.TimerLoadConfig.Enabled());
        ASSERT_TRUE(g.Balloon);
        ASSERT_TRUE(g.RelForm);
        EXPECT_EQ(g.RelForm->classifications().size(), 5u); // the configuration loaded
        EXPECT_EQ(g.bannedFileTypes->size(), 6u);
        // Removing the value and running another 5000 ms shows that no later tick writes it again.
        messageKey()->deleteValue(kDisableReadingPaneCompose);
        machine.loop().advance(5000);
        EXPECT_EQ(messageKey()->readDword(kDisableReadingPaneCompose), std::nullopt);
        // The configuration's default marking is selected and kept as the initial marking.
        EXPECT_EQ(boxes().size(), boxesBefore);
        EXPECT_NE(g.initialMarkingXJSON.find("\"INTERNAL\""), std::string::npos);

        // Disconnection clears every global pointer, so the reference g is not used after this
        // line.
        module.OnDisconnection();
        // The state the next module of the library finds: the instance read above is gone with the module.
        const AddInGlobals& after = globals();
        EXPECT_FALSE(after.ProgressForm);
        EXPECT_FALSE(after.frmCertList);
        EXPECT_FALSE(after.bannedFileTypes);
        EXPECT_FALSE(after.inspectorMailItem);
        EXPECT_FALSE(after.Balloon);
        EXPECT_FALSE(after.RelForm);
    }
}

// With the application-data folder unresolvable, the connection shows one error box and then
// finishes the rest of its initialisation.
TEST_F(AddInModule, AnUnresolvableApplicationDataFolderIsReportedOnce)
{
    machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, false);
    TAddInModule module;
    module.OnConnection(outlook);
    const AddInGlobals& g = globals();
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("text"),
              mkw::framework::addInErrorText("Markwarden_class",
                                             "ERROR: The application data folder cannot be found, so Markwarden cannot "
                                             "use its files there (please contact your administrator)."));
    // The rest of the initialisation went on.
    EXPECT_TRUE(g.inspectorMailItem);
    EXPECT_TRUE(module.TimerLoadConfig.Enabled());
    module.OnDisconnection();
}

TEST_F(AddInModule, AFailingStartUpStepIsReportedAndTheLaterStepsStillRun)
{
    // The Outlook 15 message key and the Word host give a second path through the registry step.
    machine.registry().openKey(RootKey::CurrentUser, kOutlook15MessageKey, true);
    publishExampleConfiguration();
    TAddInModule module;
    module.OnConnection(word);
    // The registry can no longer be written: a folder sits where its file goes.
    std::filesystem::remove(machine.fileRegistry().file());
    std::filesystem::create_directory(machine.fileRegistry().file());
    // Exactly the timer's 500 ms, so the start-up runs here with the broken registry.
    machine.loop().advance(500);
    auto shown = boxes();
    // The failing registry step is the only box; selecting the default marking adds none.
    ASSERT_EQ(shown.size(), 1u); // the registry step; the configuration's default marking selects a classification
    EXPECT_NE(shown[0].field("text").find("Markwarden_class error: the add-in has fired an exception.\r\ncannot write"),
              std::string::npos);
    EXPECT_FALSE(module.TimerLoadConfig.Enabled());
    // The steps after the failing one ran: the default marking was selected and kept as the initial marking.
    EXPECT_FALSE(globals().initialMarkingXJSON.empty());
    // Further time brings no second box, since the timer stopped after its single run.
    machine.loop().advance(2000);
    EXPECT_EQ(boxes().size(), 1u);
    module.OnDisconnection();
}

TEST_F(AddInModule, TheOptionsPageIsAddedToTheMailHostsOptions)
{
    TAddInModule module;
    module.OnConnection(outlook);
    // openOptions returns one pair per page the add-in registered: the page's ProgId and its
    // caption.
    auto pages = outlook.openOptions();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].first, "Markwarden.Markwarden_Options");
    EXPECT_EQ(pages[0].second, "Mark Warden");

    // A host that refuses the page: the failure is raised to the framework's error handling.
    class RefusingPages : public mkw::platform::outlook::PropertyPages {
    public:
        void Add(const std::string&, const std::string&) override
        {
            // The throw imitates a host whose page class cannot be created.
            throw mkw::platform::ComError(mkw::platform::E_FAIL, "Class not registered");
        }
    } refusing;
    // DoOptionsPagesAdd does not catch the host's error; the ComError reaches the caller.
    EXPECT_THROW(module.DoOptionsPagesAdd(refusing), mkw::platform::ComError);
    module.OnDisconnection();
}

TEST_F(AddInModule, TheTwoCodeLessWindowsHaveTheirDeclaredLayout)
{
    TProgressForm progress;
    EXPECT_EQ(progress.Caption, "Markwarden_ProgressBar");
    EXPECT_EQ(progress.ClientWidth, 201);
    EXPECT_EQ(progress.ClientHeight, 24);
    EXPECT_EQ(progress.BorderStyle, "none");
    EXPECT_FALSE(progress.BorderIcons);
    EXPECT_EQ(progress.FontName, "Tahoma");
    EXPECT_EQ(progress.FontHeight, 11);
    EXPECT_EQ(progress.pb.Kind, "progressbar");
    EXPECT_EQ(progress.pb.Align, "client");
    EXPECT_EQ(progress.pb.Color, "red");
    EXPECT_EQ(progress.pb.Step, 1);
    // With Max 3 and Step 1, four StepIt calls leave Position at 3: the bar stops at Max.
    progress.pb.Max = 3;
    progress.pb.StepIt();
    progress.pb.StepIt();
    progress.pb.StepIt();
    progress.pb.StepIt();
    EXPECT_EQ(progress.pb.Position, 3);

    TfrmCertList list;
    EXPECT_EQ(list.Caption, "Certificate List");
    EXPECT_EQ(list.ClientWidth, 497);
    EXPECT_EQ(list.ClientHeight, 297);
    EXPECT_EQ(list.Label1.Text, "Available Certificates in your Certificate Store");
    EXPECT_EQ(list.Label1.Left, 16);
    EXPECT_EQ(list.Label1.Top, 7);
    EXPECT_EQ(list.ListBox1.Align, "bottom");
    EXPECT_EQ(list.ListBox1.Top, 32);
    EXPECT_EQ(list.ListBox1.Height, 265);
    EXPECT_EQ(list.ListBox1.ItemHeight, 18);
    EXPECT_EQ(list.ListBox1.Hint, "You can use Certificate Encryption to Recipients listed here");
    list.ListBox1.Items = {"alice", "bob"};
    // The scripted user selects "bob" and then closes the window without confirming.
    machine.user().expect(
        mkw::sim::ScriptedAnswer::form("frmCertList", {{mkw::sim::FormAction::Kind::Select, "ListBox1", "bob"},
                                                       {mkw::sim::FormAction::Kind::Close, "", ""}}));
    // Closing the window gives Cancel, yet the selection stays, so ItemIndex reads 1 afterwards.
    EXPECT_EQ(list.ShowModal(), mkw::platform::ModalResult::Cancel);
    EXPECT_EQ(list.ListBox1.ItemIndex, 1);
}

} // namespace
