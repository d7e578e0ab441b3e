#pragma once

#include "addin/classification_format.hpp"
#include "addin/config_settings.hpp"
#include "addin/version_control.hpp"
#include "framework/outlook_item_events.hpp"
#include "platform/office/outlook.hpp"

#include <memory>
#include <string>
#include <vector>

namespace mkw::addin {

class TBalloon;
class TProgressForm;
class TRelForm;
class TfrmCertList;

using TStringList = std::vector<std::string>;

// The state of the loaded add-in library: the shared dialog instances, the lists the configuration fills, and the
// marking state. One per loaded library, shared by every module it serves. Later units add their members here.
struct AddInGlobals {
    AddInGlobals();
    ~AddInGlobals();
    AddInGlobals(const AddInGlobals&) = delete;
    AddInGlobals& operator=(const AddInGlobals&) = delete;

    // Dialog instances and lists: created by the initialisation handler, freed by the finalisation handler. The
    // classification dialog (RelForm), the document-properties dialog (WordProp) and the notification balloon
    // (Balloon) join them with their units.
    std::unique_ptr<TProgressForm> ProgressForm;
    std::unique_ptr<TfrmCertList> frmCertList;
    std::unique_ptr<TStringList> bannedFileTypes;
    std::unique_ptr<framework::TOutlookMailItemEvents> inspectorMailItem;
    std::unique_ptr<TBalloon> Balloon;
    std::unique_ptr<TRelForm> RelForm;

    // Paths and marking state. The formatting record (classificationFormat) and the version record
    // (versionControl) join them with the marking unit.
    std::string markingRTFFileName;
    std::string initialMarkingXJSON;
    std::string xMarkingName;
    std::string defaultMarkingXJSON;
    std::string currentMarkingText;
    std::string currentMarkingXJSON;
    std::string selectedItemMarking;
    bool useDefaultMarking = false;

    // What the configuration sets besides: the formatting and version records, the translation switches and the
    // module settings of the hosts.
    TClassificationFormat classificationFormat;
    TVersionControl versionControl;
    TTranslationSwitches translationSwitches;
    ConfigSettings config;

    // The inspector of the last new-inspector event.
    std::shared_ptr<platform::outlook::Inspector> newInspector;
};

AddInGlobals& globals();
// Back to the state of a freshly loaded library (instances freed, strings empty).
void resetGlobals();

} // namespace mkw::addin
