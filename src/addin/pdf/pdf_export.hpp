#pragma once
// PDF export of documents, workbooks, presentations and mails, with the item's marking in the PDF's metadata.

#include "addin/excel/excel_marking.hpp"
#include "addin/powerpoint/powerpoint_marking.hpp"
#include "addin/ribbon/classification_commands.hpp"
#include "addin/ribbon/ribbon_binding.hpp"
#include "addin/word/word_marking.hpp"
#include "framework/module.hpp"
#include "platform/office/outlook.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace mkw::addin {

class TBalloon;

// What the exports take from the host-marking units: the readers of each host's stored marking, the checks that
// run first, and the classification command for an item without a marking. The export binds them to the module's
// concerns; a step that is not bound raises when an export needs it, so an export never goes on without it.
struct PdfExportSteps {
    std::function<std::string(const std::string& name)> getWordDocVariable;
    std::function<bool()> verifyMarkerInSheet;
    std::function<std::string(const std::string& name)> getExcelDocProperty;
    std::function<bool()> powerPointEnsureMarkings;
    std::function<std::string(const std::string& name)> getPowerPointDocProperty;
    std::function<std::string(const std::shared_ptr<platform::outlook::Item>& item, const std::string& name)>
        GetEmailProp;
    // The classification command, with the module as sender and no ribbon control.
    std::function<void()> classify;
};

// The step when it is bound; raises when the export cannot go on without it.
template <class Step> const Step& requiredStep(const Step& step, const char* name)
{
    if (!step) throw std::logic_error(std::string(name) + " is not available to the PDF export");
    return step;
}

// The host's application object when the module runs in that host; raises otherwise.
template <class Host> Host& requiredHost(Host* host, const char* name)
{
    if (host == nullptr) throw std::logic_error(std::string("the PDF export needs the ") + name);
    return *host;
}

// The user's documents folder with a delimiter at its end, where the export's file dialogs open; empty when the
// shell cannot resolve it, and the dialog opens where it would.
std::string documentsFolder();

// The last step of every export: writes the line xMarkingName=value into the PDF's metadata and shows "PDF document
// created: " with the file in the balloon. Raises PdfMetadataError when the value is empty (the item's marking could
// not be read, and the PDF stays without one) or the PDF cannot be rewritten; nothing is shown then.
void writeMarkingIntoPdf(const std::filesystem::path& file, const std::string& xMarkingName, const std::string& value,
                         TBalloon* balloon);

// PDF export with the item's marking in the PDF's metadata, a concern of the add-in module: the export buttons of the
// four hosts' tabs (the mail host's is hidden), and the presentation export with its Save As dialog.
class PdfExport {
public:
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

protected:
    // Binds the export buttons, and the steps to the hosts' marking and the classification command.
    PdfExport(framework::TadxCOMAddInModule& host, RibbonHandlers& ribbon, WordMarking& word, ExcelMarking& excel,
              PowerPointMarking& powerPoint, ClassificationCommands& classification);

private:
    framework::TadxCOMAddInModule& host_;
};

} // namespace mkw::addin
