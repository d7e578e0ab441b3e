/*
 * Implements the word processor's one scenario verb, show document. It writes the active document
 * to the transcript: its name and section count, then each non-empty story, first the main text
 * and then every section's three kinds of header and footer, then the document's variables.
 */
#include "host/scenario_word.hpp"

namespace mkw::host {

namespace {

const char* const kHeaderFooterKinds[] = {"primary", "first page", "even pages"};

void showStory(sim::Transcript& transcript, const std::string& where, const sim::word::Story& story)
{
    // A story holding only the final paragraph mark and no content controls counts as empty and is
    // skipped.
    if (story.text() == "\r" && story.controls().empty()) return; // an empty story
    transcript.add("word-story", {{"story", where}, {"content", story.dump()}});
}

void showDocument(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    auto& transcript = context.transcript;
    const auto doc = context.word("show document").active();
    if (!doc) {
        transcript.add("document", {{"document", "none"}});
        return;
    }
    transcript.add("document", {{"document", doc->Name()}, {"sections", std::to_string(doc->sectionCount())}});
    showStory(transcript, "main text", doc->mainStory());
    for (int s = 1; s <= doc->sectionCount(); ++s) {
        // Header and footer kinds are numbered from 1, so kind i is named by kHeaderFooterKinds[i
        // - 1].
        for (int i = 1; i <= 3; ++i) {
            const std::string section = "section " + std::to_string(s) + " ";
            showStory(transcript, section + "header " + kHeaderFooterKinds[i - 1], doc->header(s, i));
            showStory(transcript, section + "footer " + kHeaderFooterKinds[i - 1], doc->footer(s, i));
        }
    }
    for (const auto& [name, value] : doc->variables())
        transcript.add("word-variable", {{"name", name}, {"value", value}});
}

constexpr ScenarioVerb kVerbs[] = {
    {"show document", showDocument},
};

} // namespace

ScenarioVerbs wordScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
