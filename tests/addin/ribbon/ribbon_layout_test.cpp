// The ribbon table: its shape, the Quick Select menus, captions per host, states at start and handler names.
#include "addin/ribbon/ribbon_layout.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace mkw::addin {
namespace {

// Table order is checked by walking ribbonLayout() once. `seen` holds only the ids already passed,
// so a control listed before its parent fails the count check. Tabs and context menus are the only
// items whose parent is empty. Every other item must sit on the same host as its parent.
TEST(RibbonLayout, IdsAreUniqueAndParentsComeFirst)
{
    std::set<std::string> seen;
    for (const auto& item : ribbonLayout()) {
        EXPECT_FALSE(item.id.empty());
        EXPECT_TRUE(seen.insert(item.id).second) << "duplicate id " << item.id;
        const bool root = item.kind == RibbonKind::Tab || item.kind == RibbonKind::ContextMenu;
        EXPECT_EQ(item.parent.empty(), root) << item.id;
        if (!root) {
            EXPECT_TRUE(seen.count(item.parent)) << item.id << " comes before its parent " << item.parent;
            EXPECT_EQ(findRibbonItem(item.parent)->host, item.host) << item.id;
        }
        // findRibbonItem must return the address of the table entry itself, so results can be
        // compared as pointers. An unknown id gives nullptr.
        EXPECT_EQ(findRibbonItem(item.id), &item);
    }
    EXPECT_EQ(findRibbonItem("no such control"), nullptr);
}

TEST(RibbonLayout, TabsExtendTheirBuiltInTabs)
{
    // The map is keyed by component because captions repeat: three Outlook tabs share the caption
    // "Markwarden". Each value holds the caption, the single built-in tab that is extended, and
    // the host.
    const std::map<std::string, std::tuple<std::string, std::string, RibbonHost>> expected{
        {"rtMarkwardenOutlook", {"Markwarden", "TabNewMailMessage", RibbonHost::Outlook}},
        {"rtMarkwardenWord", {"Markwarden Word", "TabHome", RibbonHost::Word}},
        {"rtMarkwardenOutlook_Appointment", {"Markwarden_Appointment", "TabAppointment", RibbonHost::Outlook}},
        {"rtMarkwardenExcel", {"rtMarkwardenExcel", "TabHome", RibbonHost::Excel}},
        {"rtMarkwardenOutlook_ReadMail", {"Markwarden", "TabReadMessage", RibbonHost::Outlook}},
        {"rtMarkwardenPowerPoint", {"rtMarkwardenPowerPoint", "TabHome", RibbonHost::PowerPoint}},
        {"rtOLExplorer", {"Markwarden", "TabMail", RibbonHost::Outlook}},
    };
    // The count at the end catches tabs the map expects but the layout lacks. The find at the top
    // of the loop catches layout tabs the map lacks.
    std::size_t tabs = 0;
    for (const auto& item : ribbonLayout()) {
        if (item.kind != RibbonKind::Tab) continue;
        ++tabs;
        const auto found = expected.find(item.component);
        ASSERT_NE(found, expected.end()) << item.component;
        EXPECT_EQ(item.caption, std::get<0>(found->second));
        // idMso is a vector, and each tab must name exactly one built-in tab.
        EXPECT_EQ(item.idMso, std::vector<std::string>{std::get<1>(found->second)});
        EXPECT_EQ(item.host, std::get<2>(found->second));
        // A tab with no ribbons entry fails here.
        EXPECT_FALSE(item.ribbons.empty());
    }
    EXPECT_EQ(tabs, expected.size());
}

TEST(RibbonLayout, FiveTabsCarryTheQuickSelectMenu)
{
    // Captions differ by host. Outlook compose, Excel and PowerPoint show "Mark Warden", while
    // Word and appointments show "Markwarden".
    const std::map<std::string, std::string> classifyCaption{{"OutlookCompose", "Mark Warden"},
                                                             {"Word", "Markwarden"},
                                                             {"OutlookAppointment", "Markwarden"},
                                                             {"Excel", "Mark Warden"},
                                                             {"PowerPoint", "Mark Warden"}};
    ASSERT_EQ(ribbon::quickSelectTabs().size(), 5u);
    for (const auto& tab : ribbon::quickSelectTabs()) {
        // The group is found only through the id pattern tab + ".Markwarden", for example
        // "Word.Markwarden".
        const auto* group = findRibbonItem(tab + ".Markwarden");
        ASSERT_NE(group, nullptr) << tab;
        // The classification split button is the group's first control.
        const RibbonItem* first = nullptr;
        std::vector<const RibbonItem*> menu;
        // The layout is walked in table order. The first child of the group becomes `first`, and
        // any later item whose parent is first->id + ".Menu" is gathered into `menu` in order.
        // This relies on the parents-first rule checked above.
        for (const auto& item : ribbonLayout()) {
            if (!first && item.parent == group->id) first = &item;
            if (first && item.parent == first->id + ".Menu") menu.push_back(&item);
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->kind, RibbonKind::SplitButton);
        EXPECT_TRUE(first->large);
        EXPECT_EQ(first->caption, classifyCaption.at(tab)) << tab;
        EXPECT_EQ(first->handler, ribbon::kClassifyHandler);
        // The menu holds a "Quick Select" separator followed by the slot buttons. That is why the
        // slot loop starts at index 1.
        ASSERT_EQ(menu.size(), 11u) << tab;
        EXPECT_EQ(menu[0]->kind, RibbonKind::Separator);
        EXPECT_EQ(menu[0]->caption, "Quick Select");
        for (int n = 1; n <= ribbon::kQuickSelectSlots; ++n) {
            const auto* slot = menu[n];
            EXPECT_EQ(slot->id, ribbon::quickSelectSlot(tab, n));
            EXPECT_EQ(slot->kind, RibbonKind::Button);
            EXPECT_TRUE(slot->visible);
            // Slots start with empty captions.
            EXPECT_TRUE(slot->caption.empty());
            // Only slot 1 of the Outlook compose tab is bound to the Quick Select handler. Every
            // other slot must have an empty handler.
            const bool bound = tab == "OutlookCompose" && n == 1;
            EXPECT_EQ(slot->handler, bound ? std::string(ribbon::kQuickSelectHandler) : std::string()) << slot->id;
        }
    }
}

TEST(RibbonLayout, StatesAtStart)
{
    const auto* admin = findRibbonItem(ribbon::kAdminGroup);
    ASSERT_NE(admin, nullptr);
    // The admin group's caption is checked even though it starts hidden.
    EXPECT_FALSE(admin->visible); // until a configuration turns admin_mode on
    EXPECT_EQ(admin->caption, "Markwarden (Admin)");
    EXPECT_EQ(findRibbonItem(ribbon::kReloadConfig)->handler, ribbon::kReloadConfigHandler);

    // The compose PDF export button starts both hidden and disabled. The Test buttons for Word and
    // Excel start hidden only.
    const auto* pdf = findRibbonItem("OutlookCompose.Markwarden.PdfExport");
    EXPECT_FALSE(pdf->visible);
    EXPECT_FALSE(pdf->enabled);
    EXPECT_FALSE(findRibbonItem("Word.Markwarden.Test")->visible);
    EXPECT_FALSE(findRibbonItem("Excel.Markwarden.Test")->visible);

    const auto* seal = findRibbonItem(ribbon::kSealBox);
    EXPECT_TRUE(seal->visible);
    // The seal box must be a toggle, so it can hold a pressed state.
    EXPECT_TRUE(seal->toggle);
    EXPECT_EQ(seal->screenTip, "Encrypt Attachments");
    // The expected super tip ends with a space, and the comparison is exact.
    EXPECT_EQ(findRibbonItem("OutlookCompose.Admin.ShowXHeader")->superTip,
              "Displays X-Header information written or detected by Markwarden ");
    EXPECT_EQ(findRibbonItem(ribbon::kReadMailGroup)->kind, RibbonKind::Group);
    EXPECT_EQ(findRibbonItem(ribbon::kExplorerGroup)->kind, RibbonKind::Group);
}

TEST(RibbonLayout, PowerPointPdfMenuPassesItsTags)
{
    // Each menu item carries a tag that need not match its slide count. For example, "Four Slides
    // per page" carries 8 and "Six Slides per page" carries 4. Both the pairs and their order are
    // fixed here.
    const std::vector<std::pair<std::string, int>> expected{{"One Slide per page", 1},
                                                            {"Two Slides per page", 2},
                                                            {"Four Slides per page", 8},
                                                            {"Six Slides per page", 4},
                                                            {"Nine Slides per page", 9},
                                                            {"Notes", 5},
                                                            {"Outline", 6}};
    std::vector<std::pair<std::string, int>> items;
    for (const auto& item : ribbonLayout())
        if (item.parent == "PowerPoint.Markwarden.PdfExport.Menu") {
            items.emplace_back(item.caption, item.tag);
            // All seven menu items share one handler, so the handler can only tell them apart by
            // their tag.
            EXPECT_EQ(item.handler, "rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click");
        }
    EXPECT_EQ(items, expected);
}

TEST(RibbonLayout, NamesEveryHandlerOfTheForm)
{
    // The comparison is exact set equality. Adding a new handler name or dropping one fails, while
    // a name shared by several controls counts once.
    const std::set<std::string> expected{
        "adxRibbonTab1Controls0Controls0Click",
        "rtMarkwardenOutlookControls0Controls0Controls0Controls1Click",
        "rtMarkwardenOutlookControls0Controls4Click",
        "rtMarkwardenOutlookControls0Controls7Click",
        "rtMarkwardenOutlookControls0Controls8Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls1Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls2Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls3Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls5Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls7Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls8Click",
        "rtMarkwardenOutlookControls0Controls4Controls0Controls9Click",
        "rtMarkwardenOutlookControls0Controls1Controls0Controls10Click",
        "rtMarkwardenOutlookControls0Controls6Click",
        "rtMarkwardenOutlookControls0Controls2Click",
        "rtMarkwardenOutlookControls1Controls2Click",
        "rtMarkwardenWordControls0Controls3Click",
        "rtMarkwardenWordControls0Controls4Click",
        "rtMarkwardenWordControls0Controls5Click",
        "rtMarkwardenExcelControls0Controls3Click",
        "rtMarkwardenExcelControls0Controls4Click",
        "rtMarkwardenExcelControls0Controls5Click",
        "rtMarkwardenPowerPointControls0Controls3Click",
        "rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click",
        "rtOLExplorerControls0Controls0Controls0Controls1Click",
        "rtOLExplorerControls0Controls0Controls0Controls2Click",
        "adxRibbonContextMenu1Controls0Click",
    };
    std::set<std::string> named;
    // Controls without a handler, such as unbound Quick Select slots, are skipped.
    for (const auto& item : ribbonLayout())
        if (!item.handler.empty()) named.insert(item.handler);
    EXPECT_EQ(named, expected);
}

} // namespace
} // namespace mkw::addin
