#pragma once
// Reading a stored marking back into the classification dialog.

#include <optional>
#include <string>
#include <vector>

namespace mkw::addin {

class TRelForm;

// The members of a marking JSON text that selection reads, each taken as text.
struct TMarkingJsonRead {
    std::string xClass;                           // empty when absent
    std::optional<std::vector<std::string>> xRel; // absent, or not an array: nothing
    std::string app;                              // empty when absent
};

// Selects the classification of the code (ignoring case; the first one when the code is empty, none when no
// classification has it), checks the first entry of each release code (ignoring case) and, when the marking has
// a release array, takes its host over into the formatting record.
void setRelFormFromMarking(TRelForm& form, const TMarkingJsonRead& marking);

} // namespace mkw::addin
