#pragma once
// Plain-text markings of the IISMC form found in mail bodies ("IISMC: // originator LABEL// REL TO A, B").
// A body may be long and hostile: it is read once, and a release list of any length costs time in proportion to it
// and no memory beyond the configured entries.

#include <string>
#include <string_view>

namespace mkw::addin {

class TRelForm;

// The class label and the release list ("A, B") of the first IISMC marking line in the text, as views into it; found
// is false when the text holds no complete marking line.
struct TTextMarking {
    bool found = false;
    std::string_view classLabel;
    std::string_view releaseList;
};
TTextMarking parseTextMarking(std::string_view text);

// The marking JSON text of the first IISMC marking in the text, or empty. The labels are the configured first
// translated labels; a known class label selects its classification in the form and the known release labels
// check their entries, so the form holds that marking afterwards.
std::string getXJSONFromIISMC(TRelForm& form, std::string_view text);

// A sample mail text holding marking lines.
std::string iismcTestSample();
// The hidden test command of the word processor: a sample mail text with its parse result.
std::string iismcTestMessage(TRelForm& form);

} // namespace mkw::addin
