#pragma once
// Scenario commands of the word processor.

#include "sim/transcript.hpp"
#include "sim/word_app.hpp"

namespace mkw::host {

// "show document": the active document's name, every header and footer that holds something (paragraph by
// paragraph, with alignment, run formats and content controls), and its variables.
void showWordDocument(sim::Transcript& transcript, sim::word::Application& word);

} // namespace mkw::host
