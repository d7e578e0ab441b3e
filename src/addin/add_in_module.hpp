#pragma once

#include "addin/pdf_export.hpp"
#include "addin/ribbon_binding.hpp"
#include "framework/factory.hpp"
#include "framework/image_list.hpp"
#include "framework/module.hpp"

namespace mkw::addin {

inline constexpr const char* kAddInName = "Markwarden_class";
inline constexpr const char* kAddInDescription = "test of description";
inline constexpr const char* kAddInProgId = "Markwarden.Markwarden_class";
inline constexpr const char* kOptionsPageProgId = "Markwarden.Markwarden_Options";
inline constexpr const char* kOptionsPageTitle = "Mark Warden";
inline constexpr const char* kMarkingRtfFileName = "MarkwardenTmp.rtf";

// The add-in module: its form declares the host event components, the ribbon tabs, the image list and the five
// timers, in form order. Its state lives in the library's globals (add_in_globals.hpp).
class TAddInModule : public framework::TadxCOMAddInModule {
public:
    TAddInModule();
    ~TAddInModule() override;

    framework::TadxOutlookAppEvents& adxOutlookAppEvents1;
    framework::TadxWordAppEvents& adxWordAppEvents1;
    framework::TadxRibbonTab& rtMarkwardenOutlook;
    framework::TadxRibbonTab& rtMarkwardenWord;
    framework::TadxRibbonTab& rtMarkwardenOutlook_Appointment;
    framework::TadxExcelAppEvents& adxExcelAppEvents1;
    framework::TadxRibbonTab& rtMarkwardenExcel;
    framework::TTimer& TimerLoadConfig;
    framework::TadxRibbonTab& rtMarkwardenOutlook_ReadMail;
    framework::TadxPowerPointAppEvents& adxPowerPointAppEvents1;
    framework::TadxRibbonTab& rtMarkwardenPowerPoint;
    framework::TTimer& TimerPptDefaultMarking;
    framework::TTimer& TimerOutlookInspector;
    framework::TTimer& TimerCheckInspectors;
    framework::TadxRibbonContextMenu& adxRibbonContextMenu1;
    framework::TImageList& ImageList1;
    framework::TTimer& TimerInspectorActivate;
    framework::TadxRibbonTab& rtOLExplorer;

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

    // The ribbon's click handlers by name; the units that own them add theirs.
    RibbonHandlers ribbonHandlers;

    // The hidden Test button of the word processor's tab: the text-marking parser on a sample mail text.
    void rtMarkwardenWordControls0Controls4Click(framework::TComponent* Sender);
    // Adds the add-in's page to the mail host's options dialog.
    void DoOptionsPagesAdd(platform::outlook::PropertyPages& PropertyPages) override;

    // PDF export with the item's marking in the PDF's metadata: the export buttons of the four hosts' tabs (the mail
    // host's is hidden), the presentation export and its Save As dialog, and the steps the exports take from the
    // host-marking units.
    void bindPdfExport();
    void rtMarkwardenWordControls0Controls5Click(framework::TadxRibbonCustomControl* Sender,
                                                 const platform::RibbonControlRef& Control, bool Pressed);
    void rtMarkwardenExcelControls0Controls4Click(framework::TadxRibbonCustomControl* Sender,
                                                  const platform::RibbonControlRef& Control, bool Pressed);
    void rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click(framework::TadxRibbonCustomControl* Sender,
                                                                         const platform::RibbonControlRef& Control,
                                                                         bool Pressed);
    void rtMarkwardenOutlookControls0Controls7Click(framework::TadxRibbonCustomControl* Sender,
                                                    const platform::RibbonControlRef& Control, bool Pressed);
    void exportPresentationToPdf(int outputType);
    bool showPresentationSaveAsDialog();
    std::string getMailSubject();
    PdfExportSteps pdfExportSteps;

private:
    // Runs one step of the start-up on its own: a failing step is reported and the next one still runs.
    void runStartupStep(const std::function<void()>& step);
};

// What the office hosts learn of the add-in at registration.
framework::TadxAddInRegistration addInRegistration();

} // namespace mkw::addin
