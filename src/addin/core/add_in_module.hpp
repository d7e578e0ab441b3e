#pragma once
// The add-in module: the form with its components, and the concerns built on them, each in a class of its own whose
// handlers and operations the module inherits under their own names.

#include "addin/certs/certificate_commands.hpp"
#include "addin/core/add_in_form.hpp"
#include "addin/docprops/commands.hpp"
#include "addin/excel/excel_marking.hpp"
#include "addin/outlook/outlook_marking.hpp"
#include "addin/pdf/pdf_export.hpp"
#include "addin/powerpoint/powerpoint_marking.hpp"
#include "addin/ribbon/classification_commands.hpp"
#include "addin/sealbox/commands.hpp"
#include "addin/send/attachment_checks.hpp"
#include "addin/send/send_sequence.hpp"
#include "addin/word/word_marking.hpp"

#include <functional>
#include <string>
#include <vector>

namespace mkw::addin {

inline constexpr const char* kOptionsPageProgId = "Markwarden.Markwarden_Options";
inline constexpr const char* kOptionsPageTitle = "Mark Warden";

class TAddInModule : public AddInModuleForm,
                     public WordMarking,
                     public ExcelMarking,
                     public PowerPointMarking,
                     public OutlookMarking,
                     public DocumentPropertiesCommands,
                     public CertificateCommands,
                     public SealboxCommands,
                     public ClassificationCommands,
                     public PdfExport,
                     public AttachmentChecks,
                     public SendSequence {
public:
    TAddInModule();
    ~TAddInModule() override;

    // Creates the shared dialog instances and lists and starts the one-shot start-up timer.
    void adxCOMAddInModuleAddInInitialize(framework::TComponent* Sender);
    // Frees what the initialisation handler created.
    void adxCOMAddInModuleAddInFinalize(framework::TComponent* Sender);
    // The start-up: configuration, user certificate, reading pane, default marking.
    void TimerLoadConfigTimer(framework::TComponent* Sender);
    // Fetches, verifies and loads the configuration; the start-up's second step and the Reload Config button.
    void LoadConfiguration(framework::TComponent* Sender);
    // The Reload Config button of the admin group.
    void rtMarkwardenOutlookControls0Controls6Click(framework::TadxRibbonCustomControl* Sender,
                                                    const platform::RibbonControlRef& Control, bool Pressed);
    // The hidden Test button of the word processor's tab: the text-marking parser on a sample mail text.
    void rtMarkwardenWordControls0Controls4Click(framework::TComponent* Sender);
    // Adds the add-in's page to the mail host's options dialog.
    void DoOptionsPagesAdd(platform::outlook::PropertyPages& PropertyPages) override;

    // The handler names of the ribbon layout that no concern binds: their controls do nothing when clicked.
    std::vector<std::string> unboundRibbonHandlers;

private:
    // Runs one step of the start-up on its own: a failing step is reported and the next one still runs.
    void runStartupStep(const std::function<void()>& step);
    // A per-user data file that cannot be used fails both the dialog's creation and the start-up's reading of the
    // certificate name: the user is told once a start, in a plain message that names the file and says why.
    void reportUserDataProblem(const std::exception& problem);

    bool userDataProblemReported_ = false;
};

} // namespace mkw::addin
