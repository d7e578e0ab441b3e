#pragma once
// The Properties buttons of the word-processor and spreadsheet tabs: the document-properties dialog on the active
// document or workbook.

#include "addin/ribbon/ribbon_binding.hpp"
#include "framework/module.hpp"

namespace mkw::addin {

// The document-properties commands, a concern of the add-in module.
class DocumentPropertiesCommands {
public:
    void rtMarkwardenWordControls0Controls3Click(framework::TComponent* Sender);
    void rtMarkwardenExcelControls0Controls3Click(framework::TComponent* Sender);

protected:
    // Binds the two Properties buttons.
    DocumentPropertiesCommands(const framework::TadxCOMAddInModule& host, RibbonHandlers& ribbon);

private:
    const framework::TadxCOMAddInModule& host_;
};

} // namespace mkw::addin
