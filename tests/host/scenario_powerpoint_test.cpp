/*
 * Plays PowerPoint scenarios and checks the transcript. New slides must get the default marking
 * both as a tag and as a named text shape, and the save must copy slide 1's marking into the
 * presentation's property. A further test checks that selecting a slide the deck lacks stops the
 * script.
 */
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

using PowerPointScenario = HostTest;

TEST_F(PowerPointScenario, NewSlidesGetTheDefaultMarkingAndThePresentationShowsIt)
{
    ScenarioRunner runner(machine, library);
    int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start powerpoint
advance 1s
new-document Deck
new-slide
advance 100ms
new-slide
advance 100ms
select-slides 2
answer form RelForm close
click "Stand. Class"
answer file "%DOCUMENTS%/Deck"
save
expect result saved
print
expect result printed
expect messages 0
show presentation
quit
)"));
    EXPECT_EQ(failures, 0);
    const auto& transcript = machine.transcript();
    // One tag per "new-slide".
    auto tags = transcript.entries("tag");
    ASSERT_EQ(tags.size(), 2u);
    for (const auto& tag : tags) {
        EXPECT_EQ(tag.field("name"), "X-MARKWARDEN-MARKING");
        EXPECT_EQ(tag.field("value"), R"({"app":"PowerPoint","x-class":"INTERNAL","x-rel":[],"type":"Normal"})");
    }
    auto shapes = transcript.entries("shape");
    ASSERT_EQ(shapes.size(), 2u);
    for (const auto& shape : shapes) {
        EXPECT_EQ(shape.field("name"), "Markwarden");
        // rfind from position 0 is a starts-with test on the shape's text.
        EXPECT_EQ(shape.field("text").rfind("INTERNAL", 0), 0u) << shape.field("text");
    }
    auto runs = transcript.entries("run");
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].field("font"), "Arial");
    EXPECT_EQ(runs[0].field("bold"), "1");
    // The save copied slide 1's marking into the presentation's property; no default was chosen.
    auto properties = transcript.entries("property");
    // Exactly one property: the save added only the marking.
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0].field("name"), "X-Markwarden-Marking");
    EXPECT_EQ(properties[0].field("value"), tags[0].field("value"));
    EXPECT_EQ(transcript.entries("master").size(), 3u);
}

TEST_F(PowerPointScenario, SelectingASlideThatDoesNotExistStopsTheScenario)
{
    ScenarioRunner runner(machine, library);
    // The deck has one slide, so "select-slides 2" fails and ends the script with a single
    // failure.
    int failures = runner.run(parseScenario("start powerpoint\nnew-document Deck\nnew-slide\nselect-slides 2\n"));
    EXPECT_EQ(failures, 1);
    auto errors = machine.transcript().entries("scenario-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("message"), "no slide 2 in the presentation");
}

} // namespace
