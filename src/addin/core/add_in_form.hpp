#pragma once
// The add-in module's form: its properties, and the host event components, ribbon tabs, image list and timers it
// declares, in form order. The module's concerns are built on these components; the ribbon's click handlers are
// gathered by name before the ribbon is built from its layout.

#include "addin/ribbon/ribbon_binding.hpp"
#include "framework/factory.hpp"
#include "framework/image_list.hpp"
#include "framework/module.hpp"

namespace mkw::addin {

inline constexpr const char* kAddInName = "Markwarden_class";
inline constexpr const char* kAddInDescription = "test of description";
inline constexpr const char* kAddInProgId = "Markwarden.Markwarden_class";

class AddInModuleForm : public framework::TadxCOMAddInModule {
public:
    AddInModuleForm();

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

    // The ribbon's click handlers by name, as the concerns bind them.
    RibbonHandlers ribbonHandlers;
};

// What the office hosts learn of the add-in at registration: the form's name, description and hosts.
framework::TadxAddInRegistration addInRegistration();

} // namespace mkw::addin
