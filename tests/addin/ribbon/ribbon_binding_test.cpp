// The ribbon built into a module from the layout: every control present with its state, handlers bound by name,
// and the run-time access that the configuration load uses.
#include "addin/ribbon/ribbon_binding.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "sim/machine.hpp"

#include <gtest/gtest.h>
#include <set>

namespace mkw::addin {
namespace {

// SetUp builds the ribbon from the layout with two recording handlers; every other layout handler
// name is reported as missing.
class RibbonBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records the sender's Id, so a test can tell which control fired.
        handlers[std::string(ribbon::kReloadConfigHandler)] = [this](framework::TadxRibbonCustomControl* sender,
                                                                     const platform::RibbonControlRef&,
                                                                     bool) { clicks.push_back(sender->Id); };
        // Records the Description, which carries the marking JSON that the configuration sets at
        // run time.
        handlers[std::string(ribbon::kQuickSelectHandler)] = [this](framework::TadxRibbonCustomControl* sender,
                                                                    const platform::RibbonControlRef&,
                                                                    bool) { clicks.push_back(sender->Description); };
        missing = buildRibbon(module, handlers);
    }
    // Searches by id; an unknown id fails the test but returns an empty info, so the test keeps
    // running.
    platform::RibbonControlInfo info(const std::string& id)
    {
        for (auto& control : module.ribbonControls())
            if (control.id == id) return control;
        ADD_FAILURE() << "no control " << id;
        return {};
    }

    // Members are built in declaration order, so the machine exists before the scoped system
    // refers to it, and the module is created while that system is in place.
    sim::Machine machine;
    sim::ScopedSystem scoped{machine};
    framework::TadxCOMAddInModule module;
    RibbonHandlers handlers;
    std::vector<std::string> missing;
    std::vector<std::string> clicks;
};

TEST_F(RibbonBindingTest, EveryLayoutItemBecomesAControl)
{
    const auto controls = module.ribbonControls();
    const auto& layout = ribbonLayout();
    // There is one control per layout item, in the same order, which makes the index-by-index
    // comparison valid.
    ASSERT_EQ(controls.size(), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(controls[i].id, layout[i].id);
        EXPECT_EQ(controls[i].parentId, layout[i].parent);
        EXPECT_EQ(controls[i].caption, layout[i].caption);
        EXPECT_EQ(controls[i].visible, layout[i].visible) << layout[i].id;
        EXPECT_EQ(controls[i].enabled, layout[i].enabled);
        EXPECT_EQ(controls[i].tag, layout[i].tag);
        EXPECT_EQ(controls[i].superTip, layout[i].superTip);
    }
    const auto tab = info("rtMarkwardenWord");
    EXPECT_EQ(tab.kind, platform::RibbonControlKind::Tab);
    EXPECT_EQ(tab.idMso, "TabHome");
    EXPECT_EQ(tab.ribbons, std::vector<std::string>{"msrWordDocument"});
    EXPECT_EQ(info("adxRibbonContextMenu1").kind, platform::RibbonControlKind::ContextMenu);
    EXPECT_EQ(info(std::string(ribbon::kSealBox)).kind, platform::RibbonControlKind::SplitButton);
    EXPECT_EQ(info("OutlookCompose.Markwarden.SealBox.Menu.Pin").kind, platform::RibbonControlKind::ToggleButton);
}

TEST_F(RibbonBindingTest, HandlersAreBoundByName)
{
    std::set<std::string> named;
    for (const auto& item : ribbonLayout())
        if (!item.handler.empty() && !handlers.count(item.handler)) named.insert(item.handler);
    EXPECT_EQ(std::set<std::string>(missing.begin(), missing.end()), named);
    // The set comparison ignores repeats, so the size check shows that each unbound name is
    // reported only once.
    EXPECT_EQ(missing.size(), named.size()); // each name once

    module.ribbonAction({std::string(ribbon::kReloadConfig)}, false);
    module.ribbonAction({"Word.Markwarden.Properties"}, false); // not built yet: no handler, nothing happens
    EXPECT_EQ(clicks, std::vector<std::string>{std::string(ribbon::kReloadConfig)});
}

TEST_F(RibbonBindingTest, RunTimeChangesShowInTheHost)
{
    // Run-time changes act on the live module; setHandler looks the name up in the same handler
    // map.
    ModuleRibbonAccess access(module, handlers);
    const auto slot = ribbon::quickSelectSlot("Excel", 3);
    access.setVisible(ribbon::kAdminGroup, true);
    access.setTag(slot, 3);
    access.setCaption(slot, "Secret");
    access.setDescription(slot, "{\"x-class\":\"SECRET\"}");
    access.setHandler(slot, ribbon::kQuickSelectHandler);
    EXPECT_TRUE(info(std::string(ribbon::kAdminGroup)).visible);
    EXPECT_EQ(info(slot).caption, "Secret");
    EXPECT_EQ(info(slot).tag, 3);
    module.ribbonAction({slot}, false);
    EXPECT_EQ(clicks, std::vector<std::string>{"{\"x-class\":\"SECRET\"}"});

    // A handler name that is not in the map unbinds the slot, so the next click records nothing,
    // while a control id that is not known throws out_of_range.
    access.setHandler(slot, "noSuchHandler");
    module.ribbonAction({slot}, false);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_THROW(access.setVisible("no such control", true), std::out_of_range);
}

} // namespace
} // namespace mkw::addin
