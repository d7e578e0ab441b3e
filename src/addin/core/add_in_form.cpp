/*
 * Builds the add-in module's form and the record the office hosts register it under. The
 * constructor creates each host event component, ribbon tab, timer and the image list by name and
 * binds the header's references to them, then sets the module's properties. addInRegistration
 * fills its record from the same constants and the same host list, so the registration and the
 * form's own properties agree.
 */
#include "addin/core/add_in_form.hpp"

namespace mkw::addin {

namespace {

// A function rather than a global: the class factory is registered while the library's globals are still being
// made.
std::vector<platform::HostType> supportedApps()
{
    // The four office hosts the add-in serves. The registration record and the form's
    // SupportedApps both take this list, so a host added here reaches both.
    return {platform::HostType::Excel, platform::HostType::Word, platform::HostType::Outlook,
            platform::HostType::PowerPoint};
}

} // namespace

framework::TadxAddInRegistration addInRegistration()
{
    framework::TadxAddInRegistration registration;
    registration.progId = kAddInProgId;
    registration.addInName = kAddInName;
    registration.description = kAddInDescription;
    registration.supportedApps = supportedApps();
    // Matches RegisterForAllUsers set in the form's constructor; the registration and the form
    // must not differ on it.
    registration.registerForAllUsers = true;
    return registration;
}

// Members are initialised in the header's declaration order, which this list follows. Each
// reference is bound to the component its add call returns, so no reference is left unbound once
// the body runs.
AddInModuleForm::AddInModuleForm()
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
    // The module properties repeat what addInRegistration reports, from the same constants and
    // host list.
    Name = "AddInModule";
    AddInName = kAddInName;
    Description = kAddInDescription;
    RegisterForAllUsers = true;
    SupportedApps = supportedApps();
    XLAutomationAddIn = true;
    HandleShortcuts = true;
    // The Seal Box split button's glyphs: 0 encrypt, 1 decrypt.
    ImageList1.Images = {"SealboxEncrypt", "SealboxDecrypt"};
}

} // namespace mkw::addin
