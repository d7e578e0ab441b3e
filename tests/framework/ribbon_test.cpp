/*
 * Tests the ribbon model of TadxCOMAddInModule. ribbonControls flattens the component tree into
 * RibbonControlInfo records, and ribbonAction and ribbonChange route a host callback by control id
 * back to the component's handlers. RibbonModule builds one tab with a split button, a menu, a
 * toggle, a combo box and a dialog box launcher, plus a context menu. Ids come from each control's
 * place in the tree, and records reflect property changes at the next read. The tests check this
 * by listing ids, changing properties and clicking.
 */
#include "framework/module.hpp"
#include "framework_fixture.hpp"
#include "sim/outlook_app.hpp"

namespace {

using namespace mkw::framework;
using mkw::platform::RibbonControlInfo;
using mkw::platform::RibbonControlKind;
using mkw::platform::RibbonControlRef;

// A tab with every kind of control the ribbon offers.
class RibbonModule : public TadxCOMAddInModule {
public:
    RibbonModule()
    {
        AddInName = "Test";
        auto& tab = addComponent<TadxRibbonTab>("rtTab");
        tab.Caption = "Tab";
        tab.IdMso = "TabHome";
        tab.Ribbons = {msrWordDocument};
        auto& group = tab.add<TadxRibbonGroup>("Group");
        auto& split = group.add<TadxRibbonSplitButton>("Mark");
        split.Large = true;
        // The menu has no name, so its id comes only from its place as the split button's first
        // child.
        auto& menu = split.add<TadxRibbonMenu>();
        menu.add<TadxRibbonSeparator>("Quick Select");
        for (int slot = 1; slot <= 3; ++slot)
            menu.add<TadxRibbonButton>().Tag = slot;
        // The second argument makes the button a toggle, so its record has toggle set and
        // ribbonAction keeps its Pressed state.
        auto& toggle = group.add<TadxRibbonButton>("Generic", true);
        toggle.OnClick = [this](TadxRibbonCustomControl* Sender, const RibbonControlRef& Control, bool Pressed) {
            clicks.push_back(Sender->Caption + "/" + Control.id + "/" + (Pressed ? "down" : "up"));
        };
        auto& combo = group.add<TadxRibbonComboBox>("Level");
        combo.Items = {{"LOW", "low"}, {"HIGH", "high"}};
        combo.OnChange = [this](TadxRibbonCustomControl*, const RibbonControlRef&, const std::string& Text) {
            clicks.push_back("combo " + Text);
        };
        group.add<TadxRibbonDialogBoxLauncher>();
        auto& menuRoot = addComponent<TadxRibbonContextMenu>("adxRibbonContextMenu1");
        menuRoot.ContextMenuNames = {"Outlook.Mail.Read.ContextMenuAttachments"};
        menuRoot.add<TadxRibbonButton>("Attachment");
        // The menu's Controls[0] is the separator, so first points at the slot with Tag 1.
        first = menu.Controls[1].get();
    }
    std::vector<std::string> clicks;
    TadxRibbonCustomControl* first = nullptr;
};

// Keeps only the ids, in the order ribbonControls listed them.
std::vector<std::string> ids(const std::vector<RibbonControlInfo>& controls)
{
    std::vector<std::string> result;
    for (const auto& control : controls)
        result.push_back(control.id);
    return result;
}

using Ribbon = FrameworkTest;

TEST_F(Ribbon, ListsEveryControlInFormOrderWithUniqueIdsFromTheirPlace)
{
    RibbonModule module;
    auto controls = module.ribbonControls();
    // Root components use their name, and each child's id is its parent's id plus Controls and its
    // index, listed depth first. For example, the toggle is the second child of the tab's first
    // group, so its id is rtTabControls0Controls1.
    EXPECT_EQ(ids(controls),
              (std::vector<std::string>{
                  "rtTab", "rtTabControls0", "rtTabControls0Controls0", "rtTabControls0Controls0Controls0",
                  "rtTabControls0Controls0Controls0Controls0", "rtTabControls0Controls0Controls0Controls1",
                  "rtTabControls0Controls0Controls0Controls2", "rtTabControls0Controls0Controls0Controls3",
                  "rtTabControls0Controls1", "rtTabControls0Controls2", "rtTabControls0Controls3",
                  "adxRibbonContextMenu1", "adxRibbonContextMenu1Controls0"}));
    EXPECT_EQ(controls[0].kind, RibbonControlKind::Tab);
    EXPECT_EQ(controls[0].idMso, "TabHome");
    EXPECT_EQ(controls[0].ribbons, std::vector<std::string>{"msrWordDocument"});
    EXPECT_EQ(controls[2].kind, RibbonControlKind::SplitButton);
    EXPECT_TRUE(controls[2].large);
    EXPECT_EQ(controls[3].parentId, "rtTabControls0Controls0");
    EXPECT_EQ(controls[4].kind, RibbonControlKind::Separator);
    EXPECT_EQ(controls[4].caption, "Quick Select");
    EXPECT_EQ(controls[5].tag, 1);
    EXPECT_EQ(controls[7].tag, 3);
    EXPECT_TRUE(controls[8].toggle);
    EXPECT_EQ(controls[9].items, (std::vector<std::string>{"LOW", "HIGH"}));
    EXPECT_EQ(controls[10].kind, RibbonControlKind::DialogBoxLauncher);
    // A context menu's record reports its ContextMenuNames entry as idMso.
    EXPECT_EQ(controls[11].idMso, "Outlook.Mail.Read.ContextMenuAttachments");
}

TEST_F(Ribbon, PropertyChangesShowAtTheNextRead)
{
    RibbonModule module;
    TadxRibbonCustomControl& slot = *module.first;
    slot.Caption = "SECRET";
    slot.Description = "{\"x-class\":\"S\"}";
    slot.Visible = false;
    slot.Enabled = false;
    slot.ScreenTip = "tip";
    slot.SuperTip = "super";
    slot.Glyph = "seal";
    slot.Text = "t";
    // The properties set above all show in this read, taken after the changes, at controls[5], the
    // first slot.
    auto controls = module.ribbonControls();
    const RibbonControlInfo& info = controls[5];
    EXPECT_EQ(info.caption, "SECRET");
    EXPECT_EQ(info.description, "{\"x-class\":\"S\"}");
    EXPECT_FALSE(info.visible);
    EXPECT_FALSE(info.enabled);
    EXPECT_EQ(info.screenTip, "tip");
    EXPECT_EQ(info.superTip, "super");
    EXPECT_EQ(info.glyph, "seal");
    EXPECT_EQ(info.text, "t");
}

TEST_F(Ribbon, AClickReachesTheHandlerWithTheControlAsSenderAndOnClickCanBeReassigned)
{
    mkw::sim::outlook::Application outlook;
    RibbonModule module;
    module.OnConnection(outlook);
    // true is passed to the handler as Pressed and also kept in the toggle's Pressed property.
    module.ribbonAction({"rtTabControls0Controls1"}, true);
    EXPECT_TRUE(module.findRibbonControl("rtTabControls0Controls1")->Pressed);
    module.ribbonAction({"rtTabControls0Controls1"}, false);
    EXPECT_EQ(module.clicks,
              (std::vector<std::string>{"Generic/rtTabControls0Controls1/down", "Generic/rtTabControls0Controls1/up"}));

    // The handler a slot gets at run time; it may even replace itself.
    TadxRibbonCustomControl& slot = *module.first;
    // The handler assigns a new OnClick to its own Sender. The next action on the slot therefore
    // reaches the replacement, which logs replaced.
    slot.OnClick = [&](TadxRibbonCustomControl* Sender, const RibbonControlRef&, bool) {
        module.clicks.push_back("slot " + std::to_string(Sender->Tag));
        Sender->OnClick = [&](TadxRibbonCustomControl*, const RibbonControlRef&, bool) {
            module.clicks.push_back("replaced");
        };
    };
    module.ribbonAction({slot.Id}, false);
    module.ribbonAction({slot.Id}, false);
    module.ribbonChange({"rtTabControls0Controls2"}, "HIGH");
    // An unknown id calls no handler and shows no message box, as the empty boxes list confirms.
    module.ribbonAction({"no such id"}, false);
    EXPECT_EQ(module.clicks,
              (std::vector<std::string>{"Generic/rtTabControls0Controls1/down", "Generic/rtTabControls0Controls1/up",
                                        "slot 1", "replaced", "combo HIGH"}));
    // ribbonChange also stores the chosen text in the combo box's Text.
    EXPECT_EQ(module.findRibbonControl("rtTabControls0Controls2")->Text, "HIGH");
    EXPECT_TRUE(boxes().empty());
}

} // namespace
