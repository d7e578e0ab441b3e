// The Properties buttons of the word-processor and spreadsheet tabs.
#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "platform/office/excel.hpp"
#include "platform/office/word.hpp"

#include <stdexcept>

namespace mkw::addin {

namespace {

TWordProp& wordProp()
{
    AddInGlobals& g = globals();
    if (!g.WordProp) throw std::logic_error("the add-in is not initialised");
    return *g.WordProp;
}

} // namespace

void TAddInModule::bindDocumentProperties()
{
    ribbonHandlers["rtMarkwardenWordControls0Controls3Click"] = [this](framework::TadxRibbonCustomControl* Sender,
                                                                       const platform::RibbonControlRef&, bool) {
        rtMarkwardenWordControls0Controls3Click(Sender);
    };
    ribbonHandlers["rtMarkwardenExcelControls0Controls3Click"] = [this](framework::TadxRibbonCustomControl* Sender,
                                                                        const platform::RibbonControlRef&, bool) {
        rtMarkwardenExcelControls0Controls3Click(Sender);
    };
}

void TAddInModule::rtMarkwardenWordControls0Controls3Click(framework::TComponent*)
{
    if (FWord == nullptr) throw std::logic_error("the Properties button of the word processor runs outside it");
    TWordProp& dialog = wordProp();
    dialog.activeDoc = FWord->ActiveDocument();
    dialog.ShowModal();
}

void TAddInModule::rtMarkwardenExcelControls0Controls3Click(framework::TComponent*)
{
    if (FExcel == nullptr) throw std::logic_error("the Properties button of the spreadsheet runs outside it");
    TWordProp& dialog = wordProp();
    dialog.activeDoc = FExcel->ActiveWorkbook();
    dialog.ShowModal();
}

} // namespace mkw::addin
