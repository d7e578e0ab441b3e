#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "sim/pdf_render.hpp"
#include "support/test_files.hpp"

namespace {

using namespace mkw::host;

using ScenarioPdf = HostTest;

TEST_F(ScenarioPdf, SavesTheActiveDocumentAsAFileAndShowsAPdfsMetadata)
{
    mkw::test::TempFolder dir;
    mkw::sim::writeSimulatedPdf(dir / "Deck.pdf", {"PowerPoint", {"Deck"}, {}});
    ScenarioRunner runner(machine, library);
    const std::string folder = dir.path().string();
    int failures = runner.run(parseScenario("start powerpoint\n"
                                            "new-document Deck.pptx\n"
                                            "save-as \"" +
                                            folder +
                                            "/Deck.pptx\"\n"
                                            "show pdf \"" +
                                            folder +
                                            "/Deck.pdf\"\n"
                                            "show pdf \"" +
                                            folder +
                                            "/missing.pdf\"\n"
                                            "echo never\n"));
    EXPECT_EQ(failures, 1); // the missing PDF stops the scenario
    auto results = machine.transcript().entries("result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].field("save-as"), "saved");
    auto pdfs = machine.transcript().entries("pdf");
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0].field("metadata"), mkw::sim::simulatedXmpPacket({"PowerPoint", {"Deck"}, {}}));
    EXPECT_EQ(machine.transcript().entries("scenario-error").size(), 1u);
    for (const auto& note : machine.transcript().entries("note"))
        EXPECT_NE(note.field("text"), "never");
}

} // namespace
