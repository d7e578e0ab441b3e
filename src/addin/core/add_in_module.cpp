#include "addin/core/add_in_module.hpp"

#include "addin/config/configuration.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/cert_list_form.hpp"
#include "addin/core/notify.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_marking_parser.hpp"
#include "addin/outlook/reading_pane.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "platform/system.hpp"

namespace mkw::addin {

using framework::TComponent;
using platform::HostType;

namespace {

const std::vector<HostType> kSupportedApps = {HostType::Excel, HostType::Word, HostType::Outlook, HostType::PowerPoint};

} // namespace

framework::TadxAddInRegistration addInRegistration()
{
    framework::TadxAddInRegistration registration;
    registration.progId = kAddInProgId;
    registration.addInName = kAddInName;
    registration.description = kAddInDescription;
    registration.supportedApps = kSupportedApps;
    registration.registerForAllUsers = true;
    return registration;
}

// The form, in its order. The ribbon layout of the tabs and the context menu, and the host event handlers of the
// marking, send and certificate units, are bound by those units.
TAddInModule::TAddInModule()
    : adxOutlookAppEvents1(addOutlookAppEvents("adxOutlookAppEvents1")),
      adxWordAppEvents1(addWordAppEvents("adxWordAppEvents1")),
      rtMarkwardenOutlook(addComponent<framework::TadxRibbonTab>("rtMarkwardenOutlook")),
      rtMarkwardenWord(addComponent<framework::TadxRibbonTab>("rtMarkwardenWord")),
      rtMarkwardenOutlook_Appointment(addComponent<framework::TadxRibbonTab>("rtMarkwardenOutlook_Appointment")),
      adxExcelAppEvents1(addExcelAppEvents("adxExcelAppEvents1")),
      rtMarkwardenExcel(addComponent<framework::TadxRibbonTab>("rtMarkwardenExcel")),
      TimerLoadConfig(addTimer("TimerLoadConfig", 500, false)),
      rtMarkwardenOutlook_ReadMail(addComponent<framework::TadxRibbonTab>("rtMarkwardenOutlook_ReadMail")),
      adxPowerPointAppEvents1(addPowerPointAppEvents("adxPowerPointAppEvents1")),
      rtMarkwardenPowerPoint(addComponent<framework::TadxRibbonTab>("rtMarkwardenPowerPoint")),
      TimerPptDefaultMarking(addTimer("TimerPptDefaultMarking", 100, false)),
      TimerOutlookInspector(addTimer("TimerOutlookInspector", 50, true)),
      TimerCheckInspectors(addTimer("TimerCheckInspectors", 1000, true)),
      adxRibbonContextMenu1(addComponent<framework::TadxRibbonContextMenu>("adxRibbonContextMenu1")),
      ImageList1(addComponent<framework::TImageList>("ImageList1", 256, 256)),
      TimerInspectorActivate(addTimer("TimerInspectorActivate", 5, false)),
      rtOLExplorer(addComponent<framework::TadxRibbonTab>("rtOLExplorer"))
{
    Name = "AddInModule";
    AddInName = kAddInName;
    Description = kAddInDescription;
    RegisterForAllUsers = true;
    SupportedApps = kSupportedApps;
    XLAutomationAddIn = true;
    HandleShortcuts = true;
    OnAddInInitialize = [this](TComponent* Sender) { adxCOMAddInModuleAddInInitialize(Sender); };
    OnAddInFinalize = [this](TComponent* Sender) { adxCOMAddInModuleAddInFinalize(Sender); };
    TimerLoadConfig.OnTimer = [this](TComponent* Sender) { TimerLoadConfigTimer(Sender); };
    ribbonHandlers[std::string(ribbon::kReloadConfigHandler)] =
        [this](framework::TadxRibbonCustomControl* Sender, const platform::RibbonControlRef& Control, bool Pressed) {
            rtMarkwardenOutlookControls0Controls6Click(Sender, Control, Pressed);
        };
    ribbonHandlers["rtMarkwardenWordControls0Controls4Click"] = [this](framework::TadxRibbonCustomControl* Sender,
                                                                       const platform::RibbonControlRef&, bool) {
        rtMarkwardenWordControls0Controls4Click(Sender);
    };
    bindExcelMarking();
    bindDocumentProperties();
    bindCertificateCommands();
    bindWordMarking();
    bindOutlookMarking();
    bindPowerPointMarking();
    bindPdfExport();
    bindClassificationCommands();
    buildRibbon(*this, ribbonHandlers);
}

TAddInModule::~TAddInModule() = default;

void TAddInModule::adxCOMAddInModuleAddInInitialize(TComponent*)
{
    AddInGlobals& g = globals();
    FastCommandBarSearch = true;
    // Creating the document-properties dialog creates or completes the per-user data file; a file that cannot be
    // used is reported, and the dialog's operations report it again. A missing application-data folder is reported
    // once, with the marking file below.
    g.WordProp = std::make_unique<TWordProp>();
    g.WordProp->Hide();
    guarded([&] {
        try {
            g.WordProp->FormCreate();
        } catch (const SpecialFolderError&) {
        }
    });
    g.ProgressForm = std::make_unique<TProgressForm>();
    g.ProgressForm->Hide();
    g.bannedFileTypes = std::make_unique<TStringList>();
    g.Balloon = std::make_unique<TBalloon>(guard());
    g.frmCertList = std::make_unique<TfrmCertList>();
    TimerLoadConfig.setEnabled(true);
    // Without an application-data folder there is no marking file: the path stays empty, which every writer of it
    // refuses, and the user is told once here.
    guarded([&] { g.markingRTFFileName = specialFolderFile(platform::CSIDL_APPDATA, kMarkingRtfFileName).string(); });
    g.RelForm = std::make_unique<TRelForm>(g.classificationFormat, g.translationSwitches, g.versionControl);
    g.RelForm->FormCreate();
    g.RelForm->Hide();
    g.RelForm->markingStrRTFFileName = g.markingRTFFileName;
    g.inspectorMailItem = std::make_unique<framework::TOutlookMailItemEvents>();
}

void TAddInModule::adxCOMAddInModuleAddInFinalize(TComponent*)
{
    AddInGlobals& g = globals();
    if (g.inspectorMailItem) {
        std::unique_ptr<framework::TOutlookMailItemEvents> wrapper = std::move(g.inspectorMailItem);
        wrapper.reset();
    }
    g.RelForm.reset();
    g.WordProp.reset();
    g.ProgressForm.reset();
    g.bannedFileTypes.reset();
    g.Balloon.reset();
    g.frmCertList.reset();
}

void TAddInModule::runStartupStep(const std::function<void()>& step)
{
    guarded(step);
}

void TAddInModule::TimerLoadConfigTimer(TComponent*)
{
    TimerLoadConfig.setEnabled(false);
    runStartupStep([this] { LoadConfiguration(this); });
    runStartupStep([this] { LoadUserConfiguration(); });
    runStartupStep([] { disableReadingPaneCompose(platform::system().registry()); });
    AddInGlobals& g = globals();
    runStartupStep([&] { selectMarkingFromXJSON(*g.RelForm, g.defaultMarkingXJSON); });
    g.classificationFormat.app = "Outlook";
    runStartupStep([&] {
        g.initialMarkingXJSON.clear();
        if (g.RelForm->classificationIndex() < 0) {
            throw MarkingError("the default marking selects no configured classification; there is no initial "
                               "marking");
        }
        g.initialMarkingXJSON = g.RelForm->getXJSONStrFromRelForm();
    });
}

void TAddInModule::rtMarkwardenWordControls0Controls4Click(TComponent*)
{
    platform::system().ui().messageBox({kAddInName, iismcTestMessage(*globals().RelForm)});
}

void TAddInModule::LoadConfiguration(TComponent*)
{
    AddInGlobals& g = globals();
    if (!g.RelForm || !g.bannedFileTypes) throw std::logic_error("the add-in is not initialised");
    ModuleRibbonAccess ribbon(*this, ribbonHandlers);
    ConfigTargets targets{*g.RelForm,
                          g.classificationFormat,
                          g.translationSwitches,
                          g.versionControl,
                          g.config,
                          g.xMarkingName,
                          g.defaultMarkingXJSON,
                          g.useDefaultMarking,
                          *g.bannedFileTypes,
                          ribbon,
                          [&g](const std::string& message) { logAndShowTip(g.Balloon.get(), message); }};
    addin::LoadConfiguration(targets);
}

void TAddInModule::rtMarkwardenOutlookControls0Controls6Click(framework::TadxRibbonCustomControl*,
                                                              const platform::RibbonControlRef&, bool)
{
    LoadConfiguration(this);
}

void TAddInModule::DoOptionsPagesAdd(platform::outlook::PropertyPages& PropertyPages)
{
    PropertyPages.Add(kOptionsPageProgId, kOptionsPageTitle);
}

} // namespace mkw::addin
