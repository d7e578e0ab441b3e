#pragma once
// The typed errors of marking composition and selection.

#include <stdexcept>

namespace mkw::addin {

// Composition or selection cannot proceed: no classification selected, an index outside a list, a missing
// release-as text.
class MarkingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The temporary marking RTF file could not be written after every attempt; the marking must not be applied.
class MarkingFileError : public MarkingError {
public:
    using MarkingError::MarkingError;
};

} // namespace mkw::addin
