// The marking steps of the add-in's start-up: the default marking selected in the classification dialog and kept
// as the initial marking.

#include "addin/core/add_in_fixture.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_marking_parser.hpp"

namespace {

using mkw::addin::AddInGlobals;
using mkw::addin::globals;
using mkw::addin::TAddInModule;

class MarkingStartUp : public AddInTest {};

TEST_F(MarkingStartUp, SelectsTheDefaultMarkingAndKeepsItForTheMailHost)
{
    TAddInModule module;
    module.OnConnection(word);
    AddInGlobals& g = globals();
    ASSERT_TRUE(g.RelForm);
    EXPECT_FALSE(g.RelForm->Visible());
    EXPECT_EQ(g.RelForm->caption(), " Markwarden v6.1");

    // What the configuration would load.
    mkw::addin::testing::fillClassifications(*g.RelForm);
    mkw::addin::testing::fillReleases(*g.RelForm, false);
    g.classificationFormat.app = "Word";
    g.defaultMarkingXJSON = R"({"x-class": "c", "x-rel": ["XCAN"], "app": "Excel"})";
    machine.loop().advance(500);

    // No configuration is published: that is reported, and the lists filled above stay.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].field("text").find("The configuration file is not available"), std::string::npos);
    EXPECT_EQ(g.RelForm->classificationIndex(), 2);
    EXPECT_EQ(g.classificationFormat.app, "Outlook");
    EXPECT_EQ(g.initialMarkingXJSON, R"({"type": "Normal",   "x-class": "C",   "x-rel":   ["XCAN"],  "app": "email"})");
    module.OnDisconnection();
    EXPECT_FALSE(globals().RelForm); // the instance read above is gone with the module
}

TEST_F(MarkingStartUp, AnUnknownDefaultClassificationLeavesNoInitialMarking)
{
    TAddInModule module;
    module.OnConnection(outlook);
    AddInGlobals& g = globals();
    mkw::addin::testing::fillClassifications(*g.RelForm);
    g.initialMarkingXJSON = "stale";
    g.defaultMarkingXJSON = R"({"x-class": "TOP SECRET"})";
    machine.loop().advance(500);
    EXPECT_EQ(g.RelForm->classificationIndex(), -1);
    EXPECT_EQ(g.initialMarkingXJSON, "");
    ASSERT_EQ(boxes().size(), 2u); // the missing configuration, then the missing initial marking
    EXPECT_EQ(boxes()[1].field("text"),
              "Markwarden_class error: the add-in has fired an exception.\r\nthe default marking selects no "
              "configured classification; there is no initial marking");
    module.OnDisconnection();
}

} // namespace

namespace {

TEST_F(MarkingStartUp, HiddenTestButtonShowsTheSampleAndItsMarking)
{
    TAddInModule module;
    module.OnConnection(word);
    AddInGlobals& g = globals();
    g.RelForm->addClassification({"RESTRICTED", "", 0xFF, true, "", "RESTRICTED", "", "R", "1", "1"});
    g.RelForm->addReleaseMarking({"NATO", "", "NATO", "", "XNATO", std::nullopt});
    g.classificationFormat.app = "Word";
    module.rtMarkwardenWordControls0Controls4Click(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].field("text"),
              mkw::addin::iismcTestSample() +
                  "\r\niismc: " + R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XNATO"],  "app": "Word"})");
    EXPECT_EQ(boxes()[0].field("icon"), "none");
    module.OnDisconnection();
}

} // namespace
