/*
 * Builds the add-in's whole ribbon as one flat, ordered list of RibbonItem records and serves it
 * read-only. LayoutBuilder appends items in the order buildLayout adds them and copies each
 * child's host from its already added parent, so a tab's host flows down to every group, button,
 * menu and menu item below it. ribbonLayout builds the list once on first use and keeps it for the
 * program's life. findRibbonItem looks items up through an index that points into that same list.
 * The ribbon namespace functions rebuild the Quick Select slot ids that classifyButton creates.
 */
#include "addin/ribbon/ribbon_layout.hpp"

#include <unordered_map>

namespace mkw::addin {

namespace {

using K = RibbonKind;
using H = RibbonHost;

// Collects items in add order; the list it hands out is the layout itself, so the order of add
// calls is the order that callers of ribbonLayout see.
class LayoutBuilder {
public:
    // The returned reference points into the vector and stays valid only until the next add, since
    // push_back may reallocate.
    RibbonItem& add(RibbonItem item)
    {
        // Any host set on a child is overwritten by its parent's: a button under "Word.Markwarden"
        // gets Word because that group got Word from the "rtMarkwardenWord" tab. Items without a
        // parent (tabs, context menus) keep the host they were given.
        if (!item.parent.empty()) item.host = hostOf(item.parent);
        items_.push_back(std::move(item));
        return items_.back();
    }

    // A large classification split button whose menu holds the Quick Select separator and its ten empty slots.
    void classifyButton(const std::string& group, const std::string& caption, bool firstSlotBound)
    {
        // For group "Excel.Markwarden" this yields "Excel.Markwarden.Classify", then
        // "….Classify.Menu", "….Classify.Menu.QuickSelect" and "….Classify.Menu.Slot1" to
        // "….Slot10". Every classify button shares the one classify handler name.
        const std::string button = group + ".Classify";
        add({.id = button,
             .parent = group,
             .kind = K::SplitButton,
             .caption = caption,
             .handler = std::string(ribbon::kClassifyHandler),
             .large = true,
             .picture = true});
        add({.id = button + ".Menu", .parent = button, .kind = K::Menu});
        add({.id = button + ".Menu.QuickSelect",
             .parent = button + ".Menu",
             .kind = K::Separator,
             .caption = "Quick Select"});
        // The slots are plain buttons with no caption. Only slot 1 gets a handler name, and only
        // when firstSlotBound is true. In buildLayout only the Outlook compose tab passes true, so
        // the slots of the other four tabs carry no handler name at all.
        for (int n = 1; n <= ribbon::kQuickSelectSlots; ++n)
            add({.id = button + ".Menu.Slot" + std::to_string(n),
                 .parent = button + ".Menu",
                 .handler = n == 1 && firstSlotBound ? std::string(ribbon::kQuickSelectHandler) : std::string()});
    }

    // Moves the list out, so it is meant to be called once, after the last add.
    std::vector<RibbonItem> take() { return std::move(items_); }

private:
    // A linear search over the items added so far. When no item has that id, the result is
    // Outlook. A child added before its parent, or given a misspelled parent, therefore quietly
    // gets the Outlook host.
    H hostOf(const std::string& id) const
    {
        for (const auto& item : items_)
            if (item.id == id) return item.host;
        return H::Outlook;
    }
    std::vector<RibbonItem> items_;
};

// These handler names are shared: the same name appears on items in more than one tab or menu, so
// one bound handler serves all of them.
constexpr const char* kDecrypt = "rtMarkwardenOutlookControls0Controls4Controls0Controls5Click";
constexpr const char* kSavePublicKey = "rtMarkwardenOutlookControls0Controls4Controls0Controls7Click";
constexpr const char* kGenerateCertificate = "rtMarkwardenOutlookControls0Controls4Controls0Controls9Click";
constexpr const char* kShowPublicKeys = "rtMarkwardenOutlookControls0Controls1Controls0Controls10Click";

// Parents must be added before their children, because hostOf only sees earlier items. Within a
// parent, the order of add calls is the order the header promises as form order.
std::vector<RibbonItem> buildLayout()
{
    LayoutBuilder b;

    // Outlook compose and meeting request.
    b.add({.id = "rtMarkwardenOutlook",
           .kind = K::Tab,
           .host = H::Outlook,
           .caption = "Markwarden",
           .component = "rtMarkwardenOutlook",
           .idMso = {"TabNewMailMessage"},
           .ribbons = {"msrOutlookMailCompose", "msrOutlookMeetingRequestSend"}});
    b.add({.id = "OutlookCompose.Markwarden",
           .parent = "rtMarkwardenOutlook",
           .kind = K::Group,
           .caption = "Markwarden",
           .picture = true});
    // Passing true makes slot 1 of this tab's Quick Select menu the only slot in the layout with
    // the Quick Select handler name.
    b.classifyButton("OutlookCompose.Markwarden", "Mark Warden", true);
    // Its id comes from ribbon::kSealBox so that commands can reach this control by the same
    // constant. It is the only split button here marked toggle, so it stays pressed.
    const std::string seal(ribbon::kSealBox);
    b.add({.id = seal,
           .parent = "OutlookCompose.Markwarden",
           .kind = K::SplitButton,
           .caption = "Seal Box",
           .handler = "rtMarkwardenOutlookControls0Controls4Click",
           .large = true,
           .toggle = true,
           .picture = true,
           .screenTip = "Encrypt Attachments",
           .superTip = "In the menu select the encryption method. Press the Sealbox buttom to encrypt attachments."});
    const std::string sealMenu = seal + ".Menu";
    b.add({.id = sealMenu, .parent = seal, .kind = K::Menu});
    b.add({.id = sealMenu + ".ModeSeparator", .parent = sealMenu, .kind = K::Separator, .caption = "Encryption Mode"});
    // The three encryption modes are separate toggle buttons, each with its own handler name,
    // under the one Seal Box menu.
    b.add({.id = sealMenu + ".Generic",
           .parent = sealMenu,
           .kind = K::ToggleButton,
           .caption = "Generic",
           .handler = "rtMarkwardenOutlookControls0Controls4Controls0Controls1Click",
           .large = true,
           .screenTip = "Generic Encryption",
           .superTip = "everyone with Markwarden can decrypt"});
    b.add({.id = sealMenu + ".Pin",
           .parent = sealMenu,
           .kind = K::ToggleButton,
           .caption = "PIN",
           .handler = "rtMarkwardenOutlookControls0Controls4Controls0Controls2Click",
           .large = true,
           .screenTip = "PIN based Encryption",
           .superTip = "only those who know the PIN can decrypt"});
    b.add({.id = sealMenu + ".Certificate",
           .parent = sealMenu,
           .kind = K::ToggleButton,
           .caption = "Certificate",
           .handler = "rtMarkwardenOutlookControls0Controls4Controls0Controls3Click",
           .large = true,
           .screenTip = "Certificate based Encryption",
           .superTip = "only those with the certificate of recipients (To, CC, BCC) can decrypt"});
    b.add({.id = sealMenu + ".DecryptSeparator", .parent = sealMenu, .kind = K::Separator, .caption = "Decrypt"});
    // kDecrypt is also used by the read-mail Seal Box menu, so both Decrypt items run the same
    // handler.
    b.add({.id = sealMenu + ".Decrypt", .parent = sealMenu, .caption = "Decrypt", .handler = kDecrypt, .large = true});
    b.add({.id = sealMenu + ".KeySeparator", .parent = sealMenu, .kind = K::Separator, .caption = "Key Management"});
    b.add({.id = sealMenu + ".SavePublicKey",
           .parent = sealMenu,
           .caption = "Safe a Public Key (from attachment)",
           .handler = kSavePublicKey,
           .large = true});
    b.add({.id = sealMenu + ".AttachPublicKey",
           .parent = sealMenu,
           .caption = "Attach my Public Key",
           .handler = "rtMarkwardenOutlookControls0Controls4Controls0Controls8Click",
           .large = true});
    b.add({.id = sealMenu + ".GenerateCertificate",
           .parent = sealMenu,
           .caption = "Generate my Certificate",
           .handler = kGenerateCertificate,
           .large = true});
    b.add({.id = sealMenu + ".ShowPublicKeys",
           .parent = sealMenu,
           .caption = "Show Available Public Keys",
           .handler = kShowPublicKeys,
           .large = true});
    // Starts both hidden and disabled; the layout alone never shows it.
    b.add({.id = "OutlookCompose.Markwarden.PdfExport",
           .parent = "OutlookCompose.Markwarden",
           .caption = "PDF Export",
           .handler = "rtMarkwardenOutlookControls0Controls7Click",
           .large = true,
           .visible = false,
           .enabled = false,
           .picture = true});
    // Unlike the Word and appointment launchers below, this launcher has a handler name.
    b.add({.id = "OutlookCompose.Markwarden.Launcher",
           .parent = "OutlookCompose.Markwarden",
           .kind = K::DialogLauncher,
           .handler = "rtMarkwardenOutlookControls0Controls8Click"});
    // Hidden until a loaded configuration turns admin_mode on.
    b.add({.id = std::string(ribbon::kAdminGroup),
           .parent = "rtMarkwardenOutlook",
           .kind = K::Group,
           .caption = "Markwarden (Admin)",
           .visible = false});
    // The id and handler name come from ribbon constants so that the configuration load and
    // commands can reach this control.
    b.add({.id = std::string(ribbon::kReloadConfig),
           .parent = std::string(ribbon::kAdminGroup),
           .caption = "Reload Config",
           .handler = std::string(ribbon::kReloadConfigHandler),
           .large = true,
           .picture = true});
    b.add({.id = "OutlookCompose.Admin.ShowXHeader",
           .parent = std::string(ribbon::kAdminGroup),
           .caption = "ShowXHeader",
           .handler = "rtMarkwardenOutlookControls0Controls2Click",
           .superTip = "Displays X-Header information written or detected by Markwarden "});
    b.add({.id = "OutlookCompose.Admin.Test",
           .parent = std::string(ribbon::kAdminGroup),
           .caption = "Test",
           .handler = "rtMarkwardenOutlookControls1Controls2Click"});

    // Word.
    b.add({.id = "rtMarkwardenWord",
           .kind = K::Tab,
           .host = H::Word,
           .caption = "Markwarden Word",
           .component = "rtMarkwardenWord",
           .idMso = {"TabHome"},
           .ribbons = {"msrWordDocument"}});
    // This group has no picture. The classify call after it passes false, so none of Word's Quick
    // Select slots has a handler name.
    b.add({.id = "Word.Markwarden", .parent = "rtMarkwardenWord", .kind = K::Group, .caption = "Markwarden"});
    b.classifyButton("Word.Markwarden", "Markwarden", false);
    b.add({.id = "Word.Markwarden.Properties",
           .parent = "Word.Markwarden",
           .caption = "Properties",
           .handler = "rtMarkwardenWordControls0Controls3Click",
           .large = true,
           .picture = true});
    b.add({.id = "Word.Markwarden.Test",
           .parent = "Word.Markwarden",
           .caption = "Test",
           .handler = "rtMarkwardenWordControls0Controls4Click",
           .visible = false,
           .description = "Test"});
    b.add({.id = "Word.Markwarden.PdfExport",
           .parent = "Word.Markwarden",
           .caption = "PDF Export",
           .handler = "rtMarkwardenWordControls0Controls5Click",
           .large = true,
           .picture = true,
           .screenTip = "Export to PDF"});
    // It has no handler name, so it never appears among the names buildRibbon reports or binds.
    b.add({.id = "Word.Markwarden.Launcher", .parent = "Word.Markwarden", .kind = K::DialogLauncher});

    // Outlook appointment.
    b.add({.id = "rtMarkwardenOutlook_Appointment",
           .kind = K::Tab,
           .host = H::Outlook,
           .caption = "Markwarden_Appointment",
           .component = "rtMarkwardenOutlook_Appointment",
           .idMso = {"TabAppointment"},
           .ribbons = {"msrOutlookAppointment"}});
    b.add({.id = "OutlookAppointment.Markwarden",
           .parent = "rtMarkwardenOutlook_Appointment",
           .kind = K::Group,
           .caption = "Markwarden"});
    b.classifyButton("OutlookAppointment.Markwarden", "Markwarden", false);
    b.add({.id = "OutlookAppointment.Markwarden.Launcher",
           .parent = "OutlookAppointment.Markwarden",
           .kind = K::DialogLauncher});

    // Excel.
    b.add({.id = "rtMarkwardenExcel",
           .kind = K::Tab,
           .host = H::Excel,
           .caption = "rtMarkwardenExcel",
           .component = "rtMarkwardenExcel",
           .idMso = {"TabHome"},
           .ribbons = {"msrExcelWorkbook"}});
    b.add({.id = "Excel.Markwarden", .parent = "rtMarkwardenExcel", .kind = K::Group, .caption = "Markwarden"});
    b.classifyButton("Excel.Markwarden", "Mark Warden", false);
    b.add({.id = "Excel.Markwarden.Properties",
           .parent = "Excel.Markwarden",
           .caption = "Pro- perties",
           .handler = "rtMarkwardenExcelControls0Controls3Click",
           .large = true,
           .picture = true});
    b.add({.id = "Excel.Markwarden.PdfExport",
           .parent = "Excel.Markwarden",
           .caption = "PDF Export",
           .handler = "rtMarkwardenExcelControls0Controls4Click",
           .large = true,
           .picture = true});
    b.add({.id = "Excel.Markwarden.Test",
           .parent = "Excel.Markwarden",
           .caption = "Test",
           .handler = "rtMarkwardenExcelControls0Controls5Click",
           .visible = false});

    // Outlook read mail.
    b.add({.id = "rtMarkwardenOutlook_ReadMail",
           .kind = K::Tab,
           .host = H::Outlook,
           .caption = "Markwarden",
           .component = "rtMarkwardenOutlook_ReadMail",
           .idMso = {"TabReadMessage"},
           .ribbons = {"msrOutlookMailRead"}});
    // Its id is the kReadMailGroup constant, so code outside the layout can reach this group.
    const std::string read(ribbon::kReadMailGroup);
    b.add({.id = read,
           .parent = "rtMarkwardenOutlook_ReadMail",
           .kind = K::Group,
           .caption = "Markwarden",
           .picture = true});
    // The Seal Box split button itself has no handler name; only the Decrypt and Save items in its
    // menu have one.
    b.add({.id = read + ".SealBox",
           .parent = read,
           .kind = K::SplitButton,
           .caption = "Seal Box",
           .large = true,
           .picture = true});
    b.add({.id = read + ".SealBox.Menu", .parent = read + ".SealBox", .kind = K::Menu});
    b.add({.id = read + ".SealBox.Menu.DecryptSeparator",
           .parent = read + ".SealBox.Menu",
           .kind = K::Separator,
           .caption = "Decrypt"});
    b.add({.id = read + ".SealBox.Menu.Decrypt",
           .parent = read + ".SealBox.Menu",
           .caption = "Decrypt",
           .handler = kDecrypt});
    b.add({.id = read + ".SealBox.Menu.KeySeparator",
           .parent = read + ".SealBox.Menu",
           .kind = K::Separator,
           .caption = "Key Management"});
    b.add({.id = read + ".SealBox.Menu.SavePublicKey",
           .parent = read + ".SealBox.Menu",
           .caption = "Safe a Public Key (from attachment)",
           .handler = kSavePublicKey});

    // PowerPoint.
    b.add({.id = "rtMarkwardenPowerPoint",
           .kind = K::Tab,
           .host = H::PowerPoint,
           .caption = "rtMarkwardenPowerPoint",
           .component = "rtMarkwardenPowerPoint",
           .idMso = {"TabHome"},
           .ribbons = {"msrPowerPointPresentation"}});
    b.add(
        {.id = "PowerPoint.Markwarden", .parent = "rtMarkwardenPowerPoint", .kind = K::Group, .caption = "Markwarden"});
    b.classifyButton("PowerPoint.Markwarden", "Mark Warden", false);
    b.add({.id = "PowerPoint.Markwarden.StandardClass",
           .parent = "PowerPoint.Markwarden",
           .caption = "Stand. Class",
           .handler = "rtMarkwardenPowerPointControls0Controls3Click",
           .large = true,
           .picture = true});
    b.add({.id = "PowerPoint.Markwarden.PdfExport",
           .parent = "PowerPoint.Markwarden",
           .kind = K::SplitButton,
           .caption = "PDF Export",
           .large = true,
           .picture = true});
    b.add({.id = "PowerPoint.Markwarden.PdfExport.Menu", .parent = "PowerPoint.Markwarden.PdfExport", .kind = K::Menu});
    // Each pair is a menu caption and the Tag its item carries. All seven items share one handler
    // name, so the Tag is the only field besides id and caption that tells them apart. The Tag is
    // taken from this table as it stands, not from the caption's position.
    const std::pair<const char*, int> pdfKinds[] = {{"One Slide per page", 1},
                                                    {"Two Slides per page", 2},
                                                    {"Four Slides per page", 8},
                                                    {"Six Slides per page", 4},
                                                    {"Nine Slides per page", 9},
                                                    {"Notes", 5},
                                                    {"Outline", 6}};
    // The counter numbers the items from 1 in table order. For example, the sixth pair, "Notes",
    // becomes "PowerPoint.Markwarden.PdfExport.Menu.Item6" with tag 5.
    int item = 0;
    for (const auto& [caption, tag] : pdfKinds)
        b.add({.id = "PowerPoint.Markwarden.PdfExport.Menu.Item" + std::to_string(++item),
               .parent = "PowerPoint.Markwarden.PdfExport.Menu",
               .caption = caption,
               .handler = "rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click",
               .tag = tag});

    // Outlook explorer.
    b.add({.id = "rtOLExplorer",
           .kind = K::Tab,
           .host = H::Outlook,
           .caption = "Markwarden",
           .component = "rtOLExplorer",
           .idMso = {"TabMail"},
           .ribbons = {"msrOutlookExplorer", "msrOutlookExplorer2010"}});
    const std::string explorer(ribbon::kExplorerGroup);
    // The explorer's Seal Box menu offers only certificate and key commands; it has no encrypt or
    // decrypt items.
    const std::string explorerMenu = explorer + ".SealBox.Menu";
    b.add({.id = explorer, .parent = "rtOLExplorer", .kind = K::Group, .caption = "Markwarden"});
    b.add({.id = explorer + ".SealBox",
           .parent = explorer,
           .kind = K::SplitButton,
           .caption = "Seal Box",
           .large = true,
           .picture = true});
    b.add({.id = explorerMenu, .parent = explorer + ".SealBox", .kind = K::Menu});
    b.add({.id = explorerMenu + ".CertificateSeparator",
           .parent = explorerMenu,
           .kind = K::Separator,
           .caption = "My Certificate"});
    b.add({.id = explorerMenu + ".ShowCertificate",
           .parent = explorerMenu,
           .caption = "Show My Certificate",
           .handler = "rtOLExplorerControls0Controls0Controls0Controls1Click"});
    b.add({.id = explorerMenu + ".TestCertificate",
           .parent = explorerMenu,
           .caption = "Test My Certificate",
           .handler = "rtOLExplorerControls0Controls0Controls0Controls2Click"});
    b.add({.id = explorerMenu + ".KeySeparator",
           .parent = explorerMenu,
           .kind = K::Separator,
           .caption = "Key Management"});
    // The same generate handler name is used by the compose Seal Box menu.
    b.add({.id = explorerMenu + ".GenerateCertificate",
           .parent = explorerMenu,
           .caption = "Generate My Certificate",
           .handler = kGenerateCertificate,
           .large = true});
    b.add({.id = explorerMenu + ".ShowPublicKeys",
           .parent = explorerMenu,
           .caption = "Show Available Public Keys",
           .handler = kShowPublicKeys});

    // Attachment context menu of read mails and the explorer.
    b.add({.id = "adxRibbonContextMenu1",
           .kind = K::ContextMenu,
           .host = H::Outlook,
           .component = "adxRibbonContextMenu1",
           .idMso = {"Outlook.Mail.Read.ContextMenuAttachments", "Outlook.Explorer.ContextMenuAttachments"},
           .ribbons = {"msrOutlookMailCompose", "msrOutlookExplorer", "msrOutlookExplorer2010"}});
    b.add({.id = "AttachmentMenu.ShowName",
           .parent = "adxRibbonContextMenu1",
           .caption = "Show Attachment Name",
           .handler = "adxRibbonContextMenu1Controls0Click"});
    // The builder is discarded after this, so the moved-out list is the only copy.
    return b.take();
}

} // namespace

// Built on the first call (a function-local static, so its construction is thread-safe). Every
// later call returns the same list, which is never changed afterwards.
const std::vector<RibbonItem>& ribbonLayout()
{
    static const std::vector<RibbonItem> layout = buildLayout();
    return layout;
}

const RibbonItem* findRibbonItem(std::string_view id)
{
    // Built once, on first lookup. The string_view keys point into the ids of the static layout,
    // and stay valid because that list lives until program end and is never modified.
    static const auto index = [] {
        std::unordered_map<std::string_view, const RibbonItem*> map;
        // If two items ever shared an id, emplace would keep the first one and ignore the later
        // one.
        for (const auto& item : ribbonLayout())
            map.emplace(item.id, &item);
        return map;
    }();
    const auto found = index.find(id);
    // Looking up by string_view needs no allocation; an id that is not in the layout gives null.
    return found == index.end() ? nullptr : found->second;
}

namespace ribbon {

// Each entry followed by ".Markwarden" is the id of a group that classifyButton filled, which is
// how quickSelectSlot builds ids that exist in the layout.
const std::vector<std::string>& quickSelectTabs()
{
    static const std::vector<std::string> tabs{"OutlookCompose", "Word", "OutlookAppointment", "Excel", "PowerPoint"};
    return tabs;
}

// For example, ("Excel", 3) gives "Excel.Markwarden.Classify.Menu.Slot3". n is not checked: 0 or
// 11 builds an id that findRibbonItem does not find.
std::string quickSelectSlot(std::string_view tab, int n)
{
    return std::string(tab) + ".Markwarden.Classify.Menu.Slot" + std::to_string(n);
}

} // namespace ribbon

} // namespace mkw::addin
