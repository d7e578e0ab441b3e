/*
 * Binds the word-processor and spreadsheet Properties ribbon buttons to handlers that pass the
 * active document or workbook to the shared properties dialog and show it modally. Both handlers
 * use the one dialog held in the add-in globals, obtained through initialised. Each handler sets
 * activeDoc before ShowModal, because ShowModal loads the fields from that document.
 */
#include "addin/docprops/commands.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "platform/office/excel.hpp"
#include "platform/office/word.hpp"

#include <stdexcept>

namespace mkw::addin {

DocumentPropertiesCommands::DocumentPropertiesCommands(const framework::TadxCOMAddInModule& host,
                                                       RibbonHandlers& ribbon)
    : host_(host)
{
    bindClick(ribbon, "rtMarkwardenWordControls0Controls3Click", *this,
              &DocumentPropertiesCommands::rtMarkwardenWordControls0Controls3Click);
    bindClick(ribbon, "rtMarkwardenExcelControls0Controls3Click", *this,
              &DocumentPropertiesCommands::rtMarkwardenExcelControls0Controls3Click);
}

void DocumentPropertiesCommands::rtMarkwardenWordControls0Controls3Click(framework::TComponent*)
{
    // Without a word-processor host there is no document to pass on, so the click is refused with
    // an error instead of opening the dialog empty.
    if (host_.FWord == nullptr) throw std::logic_error("the Properties button of the word processor runs outside it");
    TWordProp& dialog = initialised(globals().WordProp);
    // This replaces whatever document an earlier click left in the shared dialog.
    dialog.activeDoc = host_.FWord->ActiveDocument();
    dialog.ShowModal();
}

void DocumentPropertiesCommands::rtMarkwardenExcelControls0Controls3Click(framework::TComponent*)
{
    if (host_.FExcel == nullptr) throw std::logic_error("the Properties button of the spreadsheet runs outside it");
    TWordProp& dialog = initialised(globals().WordProp);
    dialog.activeDoc = host_.FExcel->ActiveWorkbook();
    dialog.ShowModal();
}

} // namespace mkw::addin
