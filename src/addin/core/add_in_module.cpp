#include "addin/core/add_in_module.hpp"

#include "addin/config/configuration.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/cert_list_form.hpp"
#include "addin/core/notify.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/core/working_folders.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "addin/docprops/user_data_file.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_marking_parser.hpp"
#include "addin/outlook/reading_pane.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "addin/send/attachment_marking.hpp"
#include "framework/event_binding.hpp"
#include "platform/system.hpp"

namespace mkw::addin {

using framework::TComponent;

// The base classes are built in the order of the class's base list, AddInModuleForm first. Its
// components therefore exist before any concern is handed a reference to them.
TAddInModule::TAddInModule()
    : WordMarking(*this, adxWordAppEvents1), ExcelMarking(*this, adxExcelAppEvents1, ribbonHandlers),
      PowerPointMarking(*this, adxPowerPointAppEvents1, TimerPptDefaultMarking, ribbonHandlers),
      OutlookMarking(*this, adxOutlookAppEvents1, TimerOutlookInspector, TimerCheckInspectors, *this, *this, *this,
                     [this] { adxRibbonTab1Controls0Controls0Click(this); }),
      DocumentPropertiesCommands(*this, ribbonHandlers), CertificateCommands(*this, ribbonHandlers),
      SealboxCommands(*this, adxOutlookAppEvents1, TimerInspectorActivate, ImageList1, ribbonHandlers, *this,
                      plainFileMarking),
      ClassificationCommands(*this, ribbonHandlers, *this, *this, *this, *this),
      PdfExport(*this, ribbonHandlers, *this, *this, *this, *this),
      AttachmentChecks(static_cast<framework::TadxCOMAddInModule&>(*this)),
      SendSequence(*this, adxOutlookAppEvents1, *this, *this,
                   [this](const std::shared_ptr<platform::outlook::Item>& item, bool checked) {
                       // The send sequence reaches the attachment protection only through this
                       // callback, with the item and the flag it passes.
                       return protectAttachmentsForSend(item, checked);
                   })
{
    OnAddInInitialize = [this](TComponent* Sender) { adxCOMAddInModuleAddInInitialize(Sender); };
    OnAddInFinalize = [this](TComponent* Sender) { adxCOMAddInModuleAddInFinalize(Sender); };
    framework::bindEvent(TimerLoadConfig.OnTimer, *this, &TAddInModule::TimerLoadConfigTimer);
    bindClick(ribbonHandlers, ribbon::kReloadConfigHandler, *this,
              &TAddInModule::rtMarkwardenOutlookControls0Controls6Click);
    bindClick(ribbonHandlers, "rtMarkwardenWordControls0Controls4Click", *this,
              &TAddInModule::rtMarkwardenWordControls0Controls4Click);
    // Must stay last, because it reads ribbonHandlers after every concern's constructor and the
    // two binds above have filled it. Handler names it finds no binding for are kept in
    // unboundRibbonHandlers.
    unboundRibbonHandlers = buildRibbon(*this, ribbonHandlers);
}

TAddInModule::~TAddInModule() = default;

void TAddInModule::adxCOMAddInModuleAddInInitialize(TComponent*)
{
    AddInGlobals& g = globals();
    FastCommandBarSearch = true;
    // Creating the document-properties dialog creates or completes the per-user data file; a file that cannot be
    // used is reported, and the dialog's operations report it again. A missing application-data folder is reported
    // once, below.
    g.WordProp = std::make_unique<TWordProp>();
    g.WordProp->Hide();
    // Reset on every initialisation, so each start can report one user-data problem again.
    userDataProblemReported_ = false;
    // SpecialFolderError is swallowed here because the missing application-data folder is reported
    // once by the requireSpecialFolder step below.
    guarded([&] {
        try {
            g.WordProp->FormCreate();
        } catch (const SpecialFolderError&) {
        } catch (const UserDataFileError& e) {
            reportUserDataProblem(e);
        }
    });
    // What a host that ended without cleaning up (killed, crashed, a power loss) left in working folders goes now.
    sweepWorkingFolders();
    g.ProgressForm = std::make_unique<TProgressForm>();
    g.ProgressForm->Hide();
    g.bannedFileTypes = std::make_unique<TStringList>();
    // The balloon's timer handlers run under the module's guard, as every other handler does.
    g.Balloon = std::make_unique<TBalloon>(guard());
    g.frmCertList = std::make_unique<TfrmCertList>();
    // The configuration loads on this timer's tick, not inside the initialisation.
    // LoadConfiguration refuses to run until RelForm and bannedFileTypes exist.
    TimerLoadConfig.setEnabled(true);
    // Each marking operation makes its own marking file in the application-data folder; without that folder every
    // one of them is refused, and the user is told once here.
    guarded([] { requireSpecialFolder(platform::CSIDL_APPDATA); });
    // RelForm keeps references to the format, switch and version records in the globals.
    // resetGlobals rebuilds those records in place, so their addresses stay valid.
    g.RelForm = std::make_unique<TRelForm>(g.classificationFormat, g.translationSwitches, g.versionControl);
    g.RelForm->FormCreate();
    g.RelForm->Hide();
    g.inspectorMailItem = std::make_unique<framework::TOutlookMailItemEvents>();
}

void TAddInModule::adxCOMAddInModuleAddInFinalize(TComponent*)
{
    AddInGlobals& g = globals();
    // The wrapper is moved out before it is destroyed, so g.inspectorMailItem is already null
    // while its destructor runs.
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
    // The library stays loaded when its host lets it go, and the next host to start in this process connects a new
    // module to it: nothing of this one (the configuration, the marking state, a window of the host that quit) may
    // reach that module.
    resetGlobals();
}

void TAddInModule::runStartupStep(const std::function<void()>& step)
{
    guarded(step);
}

void TAddInModule::reportUserDataProblem(const std::exception& problem)
{
    // One report per start: the flag is cleared only by the initialisation handler. A file that
    // fails both the dialog's creation and the start-up's reading is therefore shown once.
    if (userDataProblemReported_) return;
    userDataProblemReported_ = true;
    showPlainMessage(problem.what());
}

void TAddInModule::TimerLoadConfigTimer(TComponent*)
{
    // Disabled first, so the timer does not run the start-up a second time.
    TimerLoadConfig.setEnabled(false);
    runStartupStep([this] { LoadConfiguration(this); });
    runStartupStep([this] {
        try {
            // Reported through the same flag as at the dialog's creation, so a problem already
            // shown there is not shown again.
            LoadUserConfiguration();
        } catch (const UserDataFileError& e) {
            reportUserDataProblem(e);
        }
    });
    runStartupStep([] { disableReadingPaneCompose(platform::system().registry()); });
    AddInGlobals& g = globals();
    // Selects in RelForm the marking that the configuration named as default. The initial-marking
    // step below reads the result of this selection.
    runStartupStep([&] { selectMarkingFromXJSON(*g.RelForm, g.defaultMarkingXJSON); });
    g.classificationFormat.app = "Outlook";
    runStartupStep([&] {
        // Cleared before the check, so a failure leaves no initial marking rather than one from an
        // earlier selection.
        g.initialMarkingXJSON.clear();
        // An index below zero means no configured classification is selected. The MarkingError is
        // reported by runStartupStep, and initialMarkingXJSON stays empty.
        if (g.RelForm->classificationIndex() < 0) {
            throw MarkingError("the default marking selects no configured classification; there is no initial "
                               "marking");
        }
        g.initialMarkingXJSON = g.RelForm->getXJSONStrFromRelForm();
    });
}

void TAddInModule::rtMarkwardenWordControls0Controls4Click(TComponent*)
{
    // Dereferences RelForm directly, so the initialisation handler must already have run.
    showMessageBox(kAddInName, iismcTestMessage(*globals().RelForm), platform::MessageIcon::None,
                   {platform::DialogButton::Ok});
}

void TAddInModule::LoadConfiguration(TComponent*)
{
    AddInGlobals& g = globals();
    if (!g.RelForm || !g.bannedFileTypes) throw std::logic_error("the add-in is not initialised");
    // The configuration reaches the ribbon only through this wrapper of the module and its handler
    // table.
    ModuleRibbonAccess ribbon(*this, ribbonHandlers);
    // ConfigTargets holds references into the globals, and the loader writes into them directly.
    // Tips go to the balloon as a raw pointer, which is null before initialisation.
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
    // Runs after the load, so the windows still waiting see the configuration just loaded.
    carryOverToWaitingWindows();
}

void TAddInModule::rtMarkwardenOutlookControls0Controls6Click(framework::TadxRibbonCustomControl*,
                                                              const platform::RibbonControlRef&, bool)
{
    // Reload repeats only the configuration load. It does not go through runStartupStep, and it
    // redoes neither the user configuration, the default-marking selection nor the initial
    // marking.
    LoadConfiguration(this);
}

void TAddInModule::DoOptionsPagesAdd(platform::outlook::PropertyPages& PropertyPages)
{
    // Registers the options page under its ProgID and title.
    PropertyPages.Add(kOptionsPageProgId, kOptionsPageTitle);
}

} // namespace mkw::addin
