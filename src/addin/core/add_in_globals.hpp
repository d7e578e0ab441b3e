#pragma once

#include "addin/certs/own_certificate.hpp"
#include "addin/config/settings.hpp"
#include "addin/marking/classification_format.hpp"
#include "addin/marking/version_control.hpp"
#include "framework/outlook_item_events.hpp"
#include "platform/office/outlook.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkw::addin {

class TBalloon;
class TProgressForm;
class TfrmCertList;
class TRelForm;
class TWordProp;

using TStringList = std::vector<std::string>;

// A compose window the mail host opened, with the item that was selected in the explorer when the add-in first saw it:
// the mail that a reply or forward answers. It is kept with the window until the window is prepared, whatever the
// user selects meanwhile; its marking header is read under the header name of the configuration in force.
struct TrackedInspector {
    std::shared_ptr<platform::outlook::Inspector> inspector;
    std::shared_ptr<platform::outlook::Item> answered;
    bool runDue = true; // a new-inspector call waits for the 50 ms run
};

// The state of the loaded add-in library: the shared dialog instances, the lists the configuration fills, and the
// marking state. One per loaded library, shared by every module it serves. Later units add their members here.
struct AddInGlobals {
    AddInGlobals();
    ~AddInGlobals();
    AddInGlobals(const AddInGlobals&) = delete;
    AddInGlobals& operator=(const AddInGlobals&) = delete;

    // The formatting record, the translation switches beside it, and the version record of the configuration.
    TClassificationFormat classificationFormat;
    TTranslationSwitches translationSwitches; // requiresTranslatedLabel, requiresTranslatedLabel2
    TVersionControl versionControl;
    // The module settings of the hosts that the configuration sets besides.
    ConfigSettings config;

    // Dialog instances and lists: created by the initialisation handler, freed by the finalisation handler. The
    // document-properties dialog (WordProp) joins them with its unit.
    std::unique_ptr<TRelForm> RelForm;
    std::unique_ptr<TBalloon> Balloon;
    std::unique_ptr<TProgressForm> ProgressForm;
    std::unique_ptr<TfrmCertList> frmCertList;
    std::unique_ptr<TStringList> bannedFileTypes;
    std::unique_ptr<framework::TOutlookMailItemEvents> inspectorMailItem;

    // The document-properties dialog, hidden until a Properties button shows it.
    std::unique_ptr<TWordProp> WordProp;

    // Paths and marking state.
    std::string initialMarkingXJSON;
    std::string xMarkingName;
    std::string defaultMarkingXJSON;
    std::string currentMarkingText;
    std::string currentMarkingXJSON;
    // The single mail, appointment or meeting item selected in the explorer; null for none or several.
    std::shared_ptr<platform::outlook::Item> selectedItem;
    bool useDefaultMarking = false;

    // The windows of new-inspector calls that are not yet prepared, oldest first.
    std::vector<TrackedInspector> newInspectors;

    // The user's own certificate: its name, read at start-up and set by its creation.
    TECCCert myECCCert;
};

AddInGlobals& globals();

// A shared instance that the initialisation handler makes; raises std::logic_error before it has.
template <class Instance> Instance& initialised(const std::unique_ptr<Instance>& instance)
{
    if (!instance) throw std::logic_error("the add-in is not initialised");
    return *instance;
}
// Back to the state of a freshly loaded library (instances freed, strings empty).
void resetGlobals();

} // namespace mkw::addin
