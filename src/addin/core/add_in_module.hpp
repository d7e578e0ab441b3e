#pragma once

#include "addin/pdf/pdf_export.hpp"
#include "addin/ribbon/ribbon_binding.hpp"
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

    // Spreadsheet marking: every worksheet's centre header and footer, and the workbook's marking property.
    void AddMarker2Excel();
    void VerifyExcelMarker();
    bool verifyMarkerInSheet();
    void setExcelDocProperty(const std::string& name, const std::string& value);
    std::string getExcelDocProperty(const std::string& name);
    void adxExcelAppEvents1NewWorkbook(framework::TComponent* Sender,
                                       const std::shared_ptr<platform::excel::Workbook>& Wb);
    void adxExcelAppEvents1WorkbookNewSheet(framework::TComponent* Sender,
                                            const std::shared_ptr<platform::excel::Workbook>& Wb,
                                            const std::shared_ptr<platform::excel::Worksheet>& Sh);
    void adxExcelAppEvents1WorkbookBeforePrint(framework::TComponent* Sender,
                                               const std::shared_ptr<platform::excel::Workbook>& Wb, bool& Cancel);
    void adxExcelAppEvents1WorkbookBeforeSave(framework::TComponent* Sender,
                                              const std::shared_ptr<platform::excel::Workbook>& Wb, bool& SaveAsUI,
                                              bool& Cancel);
    void rtMarkwardenExcelControls0Controls5Click(framework::TComponent* Sender);
    void bindExcelMarking();
    // Document properties: the Properties buttons show WordProp for the active document or workbook.
    void bindDocumentProperties();
    void rtMarkwardenWordControls0Controls3Click(framework::TComponent* Sender);
    void rtMarkwardenExcelControls0Controls3Click(framework::TComponent* Sender);
    // The certificate commands: the own certificate's name, state, test and creation, the public certificates held,
    // and attaching and saving public certificate files.
    void bindCertificateCommands();
    void LoadUserConfiguration();
    std::string getMyCertName();
    bool testECCCert(const std::string& certName, const std::string& certPasswd);
    int ECCCertTestOwnCert();
    bool ECCCertCheckOwnCert();
    void rtOLExplorerControls0Controls0Controls0Controls1Click(framework::TadxRibbonCustomControl* Sender,
                                                               const platform::RibbonControlRef& Control, bool Pressed);
    void rtOLExplorerControls0Controls0Controls0Controls2Click(framework::TadxRibbonCustomControl* Sender,
                                                               const platform::RibbonControlRef& Control, bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls9Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls1Controls0Controls10Click(framework::TadxRibbonCustomControl* Sender,
                                                                       const platform::RibbonControlRef& Control,
                                                                       bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls7Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls8Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls1Controls2Click(framework::TadxRibbonCustomControl* Sender,
                                                    const platform::RibbonControlRef& Control, bool Pressed);
    // ---- Word document marking: the marking in every section's headers and footers, the document variable that
    // holds its JSON text, and the new-document, before-print and before-save handlers. ----
    void bindWordMarking();
    void AddMarker2Doc();
    void addHeaderFooter(const std::shared_ptr<platform::word::Document>& objDoc, int section, int hfIndex,
                         bool header);
    void setWordDocVariable(const std::string& name, const std::string& value);
    std::string getWordDocVariable(const std::string& name);
    void adxWordAppEvents1NewDocument(framework::TComponent* Sender);
    void adxWordAppEvents1DocumentBeforePrint(framework::TComponent* Sender,
                                              const std::shared_ptr<platform::word::Document>& Doc, bool& Cancel);
    void adxWordAppEvents1DocumentBeforeSave(framework::TComponent* Sender,
                                             const std::shared_ptr<platform::word::Document>& Doc, bool& SaveAsUI,
                                             bool& Cancel);
    // The host's active document; raises when there is none or the add-in runs in another host.
    std::shared_ptr<platform::word::Document> activeWordDocument();
    // Whether the document (the active one when null) holds a non-empty marking variable.
    bool wordDocumentMarked(const std::shared_ptr<platform::word::Document>& doc);

    // Mail host marking: preparing compose windows, the marking of a mail's body and subject, and its send check.
    void bindOutlookMarking();
    void AddMarker();
    void AddMarker2Mail_Word();
    bool verifyXHeaderWithMarking();
    void adxOutlookAppEvents1NewInspector(framework::TComponent* Sender,
                                          const std::shared_ptr<platform::outlook::Inspector>& Inspector);
    void TimerOutlookInspectorTimer(framework::TComponent* Sender);
    void TimerCheckInspectorsTimer(framework::TComponent* Sender);
    void adxOutlookAppEvents1ExplorerSelectionChange(framework::TComponent* Sender);
    void adxOutlookAppEvents1InspectorAttachmentSelectionChange(framework::TComponent* Sender);
    // Presentation marking: slide tags and marker boxes, the checks before save and print, the presentation's custom
    // properties, the default marking of new slides and the Stand. Class button.
    void bindPowerPointMarking();
    void addMarker2PowerPoint(const std::string& xMarking);
    bool powerPointEnsureMarkings();
    void setPowerPointDocProperty(const std::string& name, const std::string& value);
    std::string getPowerPointDocProperty(const std::string& name);
    void rtMarkwardenPowerPointControls0Controls3Click(framework::TComponent* Sender);
    void TimerPptDefaultMarkingTimer(framework::TComponent* Sender);
    void adxPowerPointAppEvents1PresentationNewSlide(framework::TComponent* Sender,
                                                     const std::shared_ptr<platform::powerpoint::Slide>& Sld);
    void adxPowerPointAppEvents1PresentationBeforeSave(framework::TComponent* Sender,
                                                       const std::shared_ptr<platform::powerpoint::Presentation>& Pres,
                                                       bool& Cancel);
    void adxPowerPointAppEvents1PresentationPrint(framework::TComponent* Sender,
                                                  const std::shared_ptr<platform::powerpoint::Presentation>& Pres);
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

    // The classification commands: the split button opens the classification dialog on the open item; Quick Select
    // applies a configured marking at once; the small commands of the mail host's tabs.
    void bindClassificationCommands();
    void adxRibbonTab1Controls0Controls0Click(framework::TComponent* Sender);
    void rtMarkwardenOutlookControls0Controls0Controls0Controls1Click(framework::TadxRibbonCustomControl* Sender);
    // Quick Select with the marking JSON text given (a button's Description, or a combo box item's Id).
    void quickSelect(const std::string& marking);
    // A ribbon combo box's change: Quick Select with the Id of the item whose caption is the combo's text.
    void adxRibbonTab1Controls0Controls1Change(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlookControls0Controls2Click(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlookControls0Controls8Click(framework::TadxRibbonCustomControl* Sender);
    void adxRibbonContextMenu1Controls0Click(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlookControls0Controls5Click(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlook_AppointmentControls0Controls1Click(framework::TadxRibbonCustomControl* Sender);

private:
    // Runs one step of the start-up on its own: a failing step is reported and the next one still runs.
    void runStartupStep(const std::function<void()>& step);
};

// What the office hosts learn of the add-in at registration.
framework::TadxAddInRegistration addInRegistration();

} // namespace mkw::addin
