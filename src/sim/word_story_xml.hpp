#pragma once
// A story of the simulated word processor as WordprocessingML, as its package keeps it: paragraphs (w:p) with their
// alignment and runs (w:r) with their character format, a tab and a line break as elements of their own, and the
// story's content controls as w:sdt with their tag, title (w:alias), type and locks, so that a document opened from
// the file has its controls again.
//
// A control within one paragraph is a run-level w:sdt inside it; a control over several paragraphs is a block-level
// w:sdt around them, and text of its first or last paragraph outside it becomes a paragraph of its own beside it, as
// a block-level control holds whole paragraphs. A control that crosses another's edge, which no document holds, is
// left out, its text kept.

#include "sim/word_story.hpp"

#include <string>

namespace mkw::sim::word {

// The story's paragraphs as the body of a w:document, w:hdr or w:ftr.
std::string storyXml(const Story& story);

} // namespace mkw::sim::word
