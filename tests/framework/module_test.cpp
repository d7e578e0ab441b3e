/*
 * Tests how TadxCOMAddInModule attaches to a host. OnConnection picks the host type from the
 * application object it is given, runs OnAddInInitialize and binds that host's event components.
 * OnDisconnection, or destroying a connected module, runs OnAddInFinalize and unbinds them.
 * EventModule registers one event component per host, each with a handler that logs what reaches
 * it. The tests compare that log with what the simulated Word, Excel, PowerPoint and Outlook
 * applications did.
 */
#include "framework/module.hpp"
#include "framework_fixture.hpp"
#include "sim/excel_app.hpp"
#include "sim/outlook_app.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_app.hpp"

namespace {

using namespace mkw::framework;
using mkw::platform::HostType;

// Binds one handler per host event component and records what reaches it.
class EventModule : public TadxCOMAddInModule {
public:
    // Name is assigned after the handlers, yet the initialize entry still reads adxCOMAddInModule,
    // because Sender->Name is read only when OnConnection calls the handler.
    EventModule()
    {
        AddInName = "Events";
        OnAddInInitialize = [this](TComponent* Sender) { log.push_back("initialize " + Sender->Name); };
        OnAddInFinalize = [this](TComponent*) { log.push_back("finalize"); };
        Name = "adxCOMAddInModule";
        addOutlookAppEvents("ol").OnNewInspector = [this](TComponent* Sender, const auto&) {
            log.push_back(Sender->Name + " NewInspector");
        };
        // Setting Cancel makes the host's save fail, which the events test sees as word.save
        // returning false.
        addWordAppEvents("wd").OnDocumentBeforeSave = [this](TComponent* Sender, const auto& doc, bool&, bool& Cancel) {
            log.push_back(Sender->Name + " BeforeSave " + doc->Name());
            Cancel = true;
        };
        addExcelAppEvents("xl").OnWorkbookNewSheet = [this](TComponent*, const auto& wb, const auto& sh) {
            log.push_back("xl NewSheet " + wb->Name() + " " + sh->Name());
        };
        addPowerPointAppEvents("pp").OnPresentationNewSlide = [this](TComponent*, const auto& slide) {
            log.push_back("pp NewSlide " + std::to_string(slide->SlideIndex()));
        };
    }
    // Called with the host's property pages when Outlook opens its options. The single page added
    // here is the one openOptions returns.
    void DoOptionsPagesAdd(mkw::platform::outlook::PropertyPages& PropertyPages) override
    {
        PropertyPages.Add("Test.Options", "Test");
    }
    std::vector<std::string> log;
};

using Module = FrameworkTest;

TEST_F(Module, ConnectionSetsTheHostCodeAndOnlyThatHostsApplicationObject)
{
    mkw::sim::outlook::Application outlook;
    mkw::sim::word::Application word;
    mkw::sim::excel::Application excel;
    mkw::sim::powerpoint::Application powerpoint;
    struct Case {
        mkw::platform::OfficeApplication* app;
        HostType type;
        int code;
    };
    // Each case uses a fresh module, so the initialize entry is the only log line after
    // connection. The code column shows FHostType holding 0 for Excel, 1 for Word, 2 for Outlook
    // and 3 for PowerPoint.
    for (const Case& c : {Case{&excel, HostType::Excel, 0}, Case{&word, HostType::Word, 1},
                          Case{&outlook, HostType::Outlook, 2}, Case{&powerpoint, HostType::PowerPoint, 3}}) {
        EventModule module;
        module.OnConnection(*c.app);
        EXPECT_EQ(module.HostType(), c.type);
        EXPECT_EQ(static_cast<int>(module.FHostType), c.code);
        EXPECT_EQ(module.FOutlook != nullptr, c.type == HostType::Outlook);
        EXPECT_EQ(module.FWord != nullptr, c.type == HostType::Word);
        EXPECT_EQ(module.FExcel != nullptr, c.type == HostType::Excel);
        EXPECT_EQ(module.FPowerPoint != nullptr, c.type == HostType::PowerPoint);
        EXPECT_EQ(module.log, std::vector<std::string>{"initialize adxCOMAddInModule"});
        module.OnDisconnection();
        EXPECT_EQ(module.log.back(), "finalize");
        EXPECT_FALSE(module.Connected());
    }
}

TEST_F(Module, EventsOfTheConnectedHostReachTheBoundHandlersUntilDisconnection)
{
    mkw::sim::word::Application word;
    mkw::sim::excel::Application excel;
    mkw::sim::powerpoint::Application powerpoint;
    auto module = std::make_unique<EventModule>();
    module->OnConnection(word);
    auto doc = word.newDocument("Doc1");
    // With the handler bound, the save is cancelled and the document's save count stays 0. After
    // disconnection the same save succeeds and adds no log line.
    EXPECT_FALSE(word.save(doc)); // the handler cancelled the save
    EXPECT_EQ(doc->saves, 0);
    module->OnDisconnection();
    EXPECT_TRUE(word.save(doc));
    EXPECT_EQ(module->log,
              (std::vector<std::string>{"initialize adxCOMAddInModule", "wd BeforeSave Doc1", "finalize"}));

    module = std::make_unique<EventModule>();
    module->OnConnection(excel);
    excel.newSheet(excel.newWorkbook("Book1"), "Sheet2");
    // Two modules are connected to different hosts at once, and each logs only the event of its
    // own host.
    auto other = std::make_unique<EventModule>();
    other->OnConnection(powerpoint);
    powerpoint.newSlide(powerpoint.newPresentation("Pres1"));
    EXPECT_EQ(module->log.back(), "xl NewSheet Book1 Sheet2");
    EXPECT_EQ(other->log.back(), "pp NewSlide 1");
    other.reset(); // destroying a connected module disconnects it
    EXPECT_NO_THROW(powerpoint.newSlide(powerpoint.presentations()[0]));
}

TEST_F(Module, TheOptionsPagesHookIsCalledWithTheHostsPages)
{
    mkw::sim::outlook::Application outlook;
    EventModule module;
    module.OnConnection(outlook);
    outlook.openInspector(std::make_shared<mkw::sim::outlook::Item>());
    auto pages = outlook.openOptions();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].first, "Test.Options");
    EXPECT_EQ(module.log.back(), "ol NewInspector");
    module.OnDisconnection();
    // Disconnection leaves the simulated Outlook with no connected event sinks.
    EXPECT_EQ(outlook.connectedSinks(), 0u);
}

} // namespace
